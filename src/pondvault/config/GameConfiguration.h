// GameConfiguration: the record one visit of the game scene hands to the run
// and its heads-up display: the run chronometer's pace, how long each
// power-up lasts at the player's upgrade levels, and the high-score category.
// A fresh record is built on every call; upgrades bought later count from
// the next visit. Also the placeholder level list of the level manager.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace vl {
class Context;
}

namespace pv {

// Upgradable items of the power-ups (names of the upgradable-items configuration).
inline constexpr std::string_view kUpgradableItemBubble = "kUpgradableItemBubble";
inline constexpr std::string_view kUpgradableItemMagnet = "kUpgradableItemMagnet";
inline constexpr std::string_view kUpgradableItemTurbo = "kUpgradableItemTurbo";

struct ChronometerSettings {
    double tick = 100;  // ms between ticks
    double initialTime = 0;
};

struct RunConfiguration {
    ChronometerSettings gameChronometer;
    // Collectible type (bubble, turbo, magnet) to its duration in ms.
    std::map<std::string, double, std::less<>> powerUpDurations;
    std::string highScoreCategory;
};

// The current level (1 to 4) of an upgradable item.
using UpgradeLevelOf = std::function<int(std::string_view upgradableItem)>;

class GameConfiguration {
public:
    // Durations at the levels `levelOf` answers (levels outside 1..4 are clamped).
    static RunConfiguration create(const UpgradeLevelOf& levelOf);
    // Levels from the upgradable-items module ("vlplinthlibrary.VLUpgradableItems"
    // through the module loader, offering vl::contract::UpgradeLevels); while it
    // is missing every item is at level 1.
    static RunConfiguration create(vl::Context& context);

    static double bubbleDuration(int level) { return 2500 + 2750 * (level - 1); }
    static double turboDuration(int level) { return 3670 + 3125 * (level - 1); }
    static double magnetDuration(int level) { return 6250 + 6250 * (level - 1); }
};

// The placeholder list of twenty levels for the level manager; levels 2 to
// 20 start locked.
nlohmann::json gameLevels();

}  // namespace pv
