// VLUpgradableItems: item levels from the products owned (see the header).
#include "vlplinthlibrary/economy/VLUpgradableItems.h"

#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/economy/VLEconomyConfig.h"
#include "vlplinthlibrary/economy/VLProducts.h"

namespace vl {

using nlohmann::json;

std::shared_ptr<UpgradableItem> UpgradableItem::fromJson(const std::string& name, const json& record) {
    auto item = std::make_shared<UpgradableItem>();
    item->name = name;
    if (record.is_object()) {
        if (auto levels = record.find("levels"); levels != record.end() && levels->is_array()) item->levels = *levels;
        item->initialLevel = record.value("initialLevel", 1);
    }
    return item;
}

VLUpgradableItems::VLUpgradableItems(Context& context) : context_(context) {
    const json config = loadConfigModule(context, kConfigName);
    if (!config.is_object()) return;
    for (auto it = config.begin(); it != config.end(); ++it) items_.push_back(UpgradableItem::fromJson(it.key(), *it));
}

UpgradableItemPtr VLUpgradableItems::item(const std::string& name) const {
    for (const auto& item : items_)
        if (item->name == name) return item;
    return nullptr;
}

std::optional<std::pair<int, int>> VLUpgradableItems::getCurrentLevelForItem(const UpgradableItemPtr& item) const {
    if (!item) return std::nullopt;
    const int highest = static_cast<int>(item->levels.size());
    auto& products = context_.get<VLProducts>();
    // A level whose product is no product name never qualifies.
    for (int level = highest; level >= 1; --level) {
        const json& entry = item->levels[level - 1];
        auto product = entry.is_object() ? entry.find("product") : entry.end();
        if (!entry.is_object() || product == entry.end() || !product->is_string()) continue;
        ProductPtr owned = products.getProduct(product->get<std::string>());
        if (owned && owned->alreadyBoughtProduct()) return std::make_pair(level, highest);
    }
    return std::make_pair(1, highest);
}

std::optional<UpgradableItemLevel> VLUpgradableItems::getItemLevel(const UpgradableItemPtr& item, int level) const {
    if (!item || level < 1 || level > static_cast<int>(item->levels.size())) return std::nullopt;
    return UpgradableItemLevel{item->levels[level - 1], item, level, static_cast<int>(item->levels.size())};
}

std::optional<UpgradableItemLevel> VLUpgradableItems::getItem(const UpgradableItemPtr& item) const {
    auto current = getCurrentLevelForItem(item);
    if (!current) return std::nullopt;
    return getItemLevel(item, current->first);
}

}  // namespace vl
