// CratesManager: the timed crates. A stock of crates (the credit
// kCreditCrates) refills by one every ten minutes of wall-clock time, up to
// five, also while the game is closed; a ladder of seven crate levels, each
// with its weighted loot list, is kept under the settings key
// "CratesManager". The refill is the library's earlier single regenerating
// counter ("vlplinthlibrary.VLTrialsManager-v1"), reached through the module
// loader; without it the stock never refills. Every 300 ms a check refills
// what is due and posts the seconds to the next crate and the stock. Nothing
// in the game shows crates yet: the module ("CratesManager") is a service
// for a crates screen.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "vlplinthlibrary/core/VLPausableTimer.h"

namespace vl {
class Context;
class VLGameLevelsManager;
class VLModuleRegistry;
class VLTrialsManagerV1;
}  // namespace vl

namespace pv {

// Credits and products the crates name; stored, never renamed.
inline constexpr std::string_view kCreditCrates = "kCreditCrates";
inline constexpr std::string_view kCreditWeaponMaria = "kCreditWeaponMaria";
inline constexpr std::string_view kCreditWeaponConsuelo = "kCreditWeaponConsuelo";
inline constexpr std::string_view kCreditWeaponLupita = "kCreditWeaponLupita";
inline constexpr std::string_view kCreditWeaponCarmen = "kCreditWeaponCarmen";
inline constexpr std::string_view kCreditWeaponConstanza = "kCreditWeaponConstanza";
inline constexpr std::string_view kCreditWeaponRosario = "kCreditWeaponRosario";
inline constexpr std::string_view kCreditWeaponDolores = "kCreditWeaponDolores";
inline constexpr std::string_view kProductCrateLevelUp1 = "kProductCrateLevelUp1";
inline constexpr std::string_view kProductCrateLevelUp2 = "kProductCrateLevelUp2";
inline constexpr std::string_view kProductCrateLevelUp3 = "kProductCrateLevelUp3";
inline constexpr std::string_view kProductCrateLevelUp4 = "kProductCrateLevelUp4";
inline constexpr std::string_view kProductCrateLevelUp5 = "kProductCrateLevelUp5";
inline constexpr std::string_view kProductCrateLevelUp6 = "kProductCrateLevelUp6";

inline constexpr int kMaxCrates = 5;
inline constexpr int kMaxNumberOfCratesManagerLevel = 7;
inline constexpr double kReplenishCrateTime = 600;  // seconds per crate
// Posted every check: the seconds to the next crate, then the stock.
inline constexpr std::string_view kTimeToUpdateCrateNotification = "kTimeToUpdateCrateNotification";
inline constexpr std::string_view kNumberOfCratesNotification = "kNumberOfCratesNotification";

class CratesManager {
public:
    static constexpr const char* kModuleName = "CratesManager";
    static constexpr const char* kLevelsKey = "CratesManager";
    static constexpr double kCheckIntervalMs = 300;

    explicit CratesManager(vl::Context& context);
    ~CratesManager();
    CratesManager(const CratesManager&) = delete;
    CratesManager& operator=(const CratesManager&) = delete;

    // Sets up the counter, the check timer and the ladder; once.
    void init();
    // Refills what is due, then posts the time to the next crate and the stock.
    void check();

    int numberOfCrates() const;
    int numberOfMaxCrates() const { return kMaxCrates; }
    // With a crate: takes it (saved), posts the new stock and answers true.
    bool consumeACrate();
    double timeToUpdate() const;
    double timeToMaxCrates() const;

    int currentLevelIndex() const;
    nlohmann::json currentLevel() const;
    int numberOfLevels() const { return kMaxNumberOfCratesManagerLevel; }
    std::string levelUpText() const;
    // To the next level, unlocking it first; nothing at the last level.
    void levelUp();

    vl::VLGameLevelsManager& cratesLevelsManager() { return *levels_; }
    // The seven crate levels in order: {items, upgradeProduct, upgradeText, name, locked}.
    static nlohmann::json levelRecords();

private:
    vl::Context& context_;
    std::shared_ptr<vl::VLTrialsManagerV1> counter_;
    std::unique_ptr<vl::VLGameLevelsManager> levels_;
    vl::TimerHandle checkTimer_;
};

// Registers the module "CratesManager": loading it makes and starts the crates.
void registerCratesManager(vl::VLModuleRegistry& registry);

}  // namespace pv
