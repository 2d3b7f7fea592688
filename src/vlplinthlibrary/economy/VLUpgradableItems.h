// VLUpgradableItems: things sold by levels, where each level after the first
// is one non-consumable product of the catalogue and the current level is
// read off the products the player owns: the highest level whose product is
// bought. The game's items (magnet, bubble, turbo) come from its
// configuration module VLUpgradableItemsConfig, one record per item name
// {initialLevel, levels: [{title, description, image, product}]}.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace vl {

class Context;

struct UpgradableItem {
    std::string name;
    nlohmann::json levels = nlohmann::json::array();  // level 1 first
    int initialLevel = 1;

    static std::shared_ptr<UpgradableItem> fromJson(const std::string& name, const nlohmann::json& record);
};
using UpgradableItemPtr = std::shared_ptr<const UpgradableItem>;

// One level of an item as handed to callers: a copy of the level's entry.
struct UpgradableItemLevel {
    nlohmann::json entry;
    UpgradableItemPtr item;
    int currentLevel = 1;  // the level asked for
    int maxLevel = 1;
};

class VLUpgradableItems {
public:
    static constexpr const char* kConfigName = "VLUpgradableItemsConfig";

    explicit VLUpgradableItems(Context& context);

    // The game's item of that name, or null.
    UpgradableItemPtr item(const std::string& name) const;
    const std::vector<UpgradableItemPtr>& items() const { return items_; }

    // {current level, highest level}; nothing for no item.
    std::optional<std::pair<int, int>> getCurrentLevelForItem(const UpgradableItemPtr& item) const;
    // Nothing for no item or a level outside 1..highest.
    std::optional<UpgradableItemLevel> getItemLevel(const UpgradableItemPtr& item, int level) const;
    std::optional<UpgradableItemLevel> getItem(const UpgradableItemPtr& item) const;

private:
    Context& context_;
    std::vector<UpgradableItemPtr> items_;
};

}  // namespace vl
