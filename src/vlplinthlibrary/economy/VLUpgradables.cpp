// VLUpgradables: levels bought one purchase at a time (see the header).
#include "vlplinthlibrary/economy/VLUpgradables.h"

#include <utility>

#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLNotification.h"
#include "vlplinthlibrary/economy/VLProducts.h"
#include "vlplinthlibrary/economy/VLShop.h"

namespace vl {

using nlohmann::json;

std::shared_ptr<Upgradable> Upgradable::create(Context& context, std::string name, UpgradableConfig configuration) {
    auto upgradable = std::make_shared<Upgradable>(context, std::move(name), std::move(configuration));
    upgradable->listen();
    return upgradable;
}

Upgradable::Upgradable(Context& context, std::string name, UpgradableConfig configuration)
    : context_(context), name_(std::move(name)), config_(std::move(configuration)) {
    maxLevel_ = config_.maxLevel.value_or(static_cast<int>(config_.levels.size()));
    product_ = std::make_shared<Product>();
    product_->name = name_;
    product_->consumable = true;
    product_->disableAnalytics = config_.disableAnalytics;
    context_.get<VLProducts>().addProductFunctions(*product_);
}

void Upgradable::listen() {
    // Held weakly by the center: the registration ends with the upgradable.
    context_.get<VLNotification>().registerObserver(
        kNotificationDidBuy, shared_from_this(), "didBuy", [](Upgradable& self, VLNotification& center, const json& payload) {
            if (payload.is_object() && payload.value("name", "") == self.name_) self.announceUpgrade(center);
        });
}

void Upgradable::announceUpgrade(VLNotification& center) {
    auto& announcements = context_.get<VLUpgradableAnnouncements>();
    std::shared_ptr<Upgradable> previous = std::exchange(announcements.announced_, shared_from_this());
    center.notify(kVLUpgradableDidUpgradeNotification, json{{"name", name_}});
    announcements.announced_ = std::move(previous);
}

int Upgradable::getLevel() const { return static_cast<int>(product_->getPurchaseCount()) + 1; }

void Upgradable::resetLevel() { product_->resetPurchaseCount(); }

std::optional<json> Upgradable::getInfoForLevel(int level) const {
    if (level > maxLevel_) return std::nullopt;
    if (config_.infoFor) return config_.infoFor(*this, level);
    if (!config_.info.is_null()) return config_.info;
    if (level >= 1 && level <= static_cast<int>(config_.levels.size()) && !config_.levels[level - 1].info.is_null())
        return config_.levels[level - 1].info;
    return json::object();
}

std::optional<json> Upgradable::getNextLevelInfo() const {
    if (getLevel() >= maxLevel_) return std::nullopt;
    return getInfoForLevel(getLevel() + 1);
}

std::optional<json> Upgradable::getPriceForLevel(int level, const std::string& currency) const {
    if (level > maxLevel_) return std::nullopt;
    if (config_.chargeCreditsFor) {
        json price = config_.chargeCreditsFor(*this, currency, level);
        return price.is_null() ? std::nullopt : std::optional<json>(price);
    }
    const json* prices = &config_.chargeCredits;
    if (prices->is_null()) {
        if (level < 1 || level > static_cast<int>(config_.levels.size())) return std::nullopt;
        prices = &config_.levels[level - 1].chargeCredits;
    }
    if (!prices->is_object() || !prices->contains(currency)) return std::nullopt;
    return (*prices)[currency];
}

std::optional<json> Upgradable::getNextLevelPrice(const std::string& currency) const {
    if (getLevel() >= maxLevel_) return std::nullopt;
    return getPriceForLevel(getLevel() + 1, currency);
}

void Upgradable::setPrice(const std::optional<json>& price) {
    if (!price || !price->is_object()) {
        product_->chargeCredits.reset();  // unaffordable: the shop treats it as credits short
        return;
    }
    CreditList list;
    for (auto it = price->begin(); it != price->end(); ++it)
        if (it->is_number()) list.push_back({it.key(), it->get<double>()});
    product_->chargeCredits = std::move(list);
}

bool Upgradable::canUpgradeWithCurrency(const std::string& currency) {
    if (getLevel() >= maxLevel_) return false;
    setPrice(getNextLevelPrice(currency));
    return product_->canBuyProductWithCredits();
}

bool Upgradable::upgrade(const std::string& currency, const std::optional<std::string>& offerIAP,
                         const std::optional<std::string>& offerMSG) {
    if (getLevel() >= maxLevel_) return false;
    setPrice(getNextLevelPrice(currency));
    context_.get<VLShop>().buy(product_, false, offerIAP, offerMSG);
    return true;
}

}  // namespace vl
