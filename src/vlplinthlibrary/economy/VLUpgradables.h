// VLUpgradables: an upgradable is something levelled up by purchases: its
// level is the purchase count of a private consumable product (named after
// the upgradable, kept out of the catalogue, counted in the catalogue's
// counts file) plus 1, and each level's price per currency comes from its
// configuration. Upgrading buys that product with credits through the shop;
// when the shop announces the purchase the upgradable posts
// "kVLUpgradableDidUpgradeNotification" with {name} as payload; listeners
// read the upgradable itself from VLUpgradableAnnouncements while the
// notification is delivered.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "vlplinthlibrary/economy/VLProductRecord.h"

namespace vl {

class Context;
class Upgradable;
class VLNotification;

inline constexpr const char* kVLUpgradableDidUpgradeNotification = "kVLUpgradableDidUpgradeNotification";

// The upgradable whose upgrade is being announced (null between announcements).
class VLUpgradableAnnouncements {
public:
    explicit VLUpgradableAnnouncements(Context&) {}
    const std::shared_ptr<Upgradable>& announced() const { return announced_; }

private:
    friend class Upgradable;
    std::shared_ptr<Upgradable> announced_;
};

// A price: credit name -> quantity. Prices by currency: currency -> price.
struct UpgradableConfig {
    struct Level {
        nlohmann::json chargeCredits;  // currency -> price, or null
        nlohmann::json info;           // a record, or null
    };
    std::vector<Level> levels;  // level 1 first
    // Either one for every level, taking precedence over the levels' own.
    nlohmann::json chargeCredits;
    std::function<nlohmann::json(const Upgradable&, const std::string& currency, int level)> chargeCreditsFor;
    nlohmann::json info;
    std::function<nlohmann::json(const Upgradable&, int level)> infoFor;
    std::optional<int> maxLevel;
    bool disableAnalytics = true;
};

class Upgradable : public std::enable_shared_from_this<Upgradable> {
public:
    static std::shared_ptr<Upgradable> create(Context& context, std::string name, UpgradableConfig configuration);

    const std::string& name() const { return name_; }
    const ProductPtr& product() const { return product_; }
    int getLevel() const;
    int getMaxLevel() const { return maxLevel_; }
    void resetLevel();
    std::optional<nlohmann::json> getInfoForLevel(int level) const;
    std::optional<nlohmann::json> getLevelInfo() const { return getInfoForLevel(getLevel()); }
    std::optional<nlohmann::json> getNextLevelInfo() const;
    std::optional<nlohmann::json> getPriceForLevel(int level, const std::string& currency) const;
    std::optional<nlohmann::json> getNextLevelPrice(const std::string& currency) const;
    bool canUpgradeWithCurrency(const std::string& currency);
    // Asks the shop to buy the next level; true once asked.
    bool upgrade(const std::string& currency, const std::optional<std::string>& offerIAP = {},
                 const std::optional<std::string>& offerMSG = {});

    Upgradable(Context& context, std::string name, UpgradableConfig configuration);

private:
    void setPrice(const std::optional<nlohmann::json>& price);
    void listen();
    void announceUpgrade(VLNotification& center);

    Context& context_;
    std::string name_;
    UpgradableConfig config_;
    ProductPtr product_;
    int maxLevel_ = 0;
};

}  // namespace vl
