// VLOffer: one timed offer (see the header).
#include "vlplinthlibrary/economy/VLOffer.h"

#include <cmath>

#include "platform/Runtime.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLRealWorldClocks.h"
#include "vlplinthlibrary/economy/VLEconomyConfig.h"
#include "vlplinthlibrary/economy/VLShop.h"

namespace vl {

using nlohmann::json;

// Runs one timed offer from its conditions, a real-world clock and the shop's purchase notices.
// Offers must be made here and not by the constructor alone, because registerListeners uses
// shared_from_this, which needs an owning shared_ptr. Clock notices reach onClock, which either
// stops the offer or passes the elapsed time to update; calling update without a time can start or
// stop it. saveData_ keeps what must outlast a run: the last version shown, the last stop and the
// purchases.
std::shared_ptr<VLOffer> VLOffer::create(Context& context, OfferParams params) {
    auto offer = std::make_shared<VLOffer>(context, std::move(params));
    offer->life_.start();
    return offer;
}

VLOffer::VLOffer(Context& context, OfferParams params)
    : context_(context),
      offerId_(std::move(params.offerId)),
      config_(std::move(params.offerConfig)),
      saveFilename_(std::move(params.saveFilename)),
      prefix_(std::move(params.notificationsPrefix)),
      clocks_(std::move(params.realWorldClocks)),
      timers_(context),
      life_(context, timers_, GameObjectSeam::Hooks{[this] { registerListeners(); }, [this] { deregisterListeners(); }, {}, {}}) {
    // The file is shared between offers and keyed by offer id; a missing or malformed record
    // leaves saveData_ at its initial value.
    StoredTable stored = readStoredTable(context, saveFilename_, "VLOffer");
    if (auto found = stored.table.find(offerId_); found != stored.table.end() && found->is_object()) saveData_ = *found;
}

VLOffer::~VLOffer() { deregisterListeners(); }

void VLOffer::registerListeners() {
    auto& center = context_.get<VLNotification>();
    // The center holds the offer weakly; the listeners go with it.
    center.registerObserver(prefix_, shared_from_this(), "clock",
                            [](VLOffer& self, VLNotification&, const json& payload) { self.onClock(payload); });
    center.registerObserver(kNotificationDidBuy, shared_from_this(), "purchase",
                            [](VLOffer& self, VLNotification&, const json&) { self.onPurchase(); });
}

// Also called from the destructor, where shared_from_this would throw, so the observer is named by
// its plain pointer. The center may already be gone by then, hence the lookup with find.
void VLOffer::deregisterListeners() {
    if (auto* center = context_.find<VLNotification>()) {
        center->deregisterObserver(prefix_, this, "clock");
        center->deregisterObserver(kNotificationDidBuy, this, "purchase");
    }
}

// An empty list holds, and so does an unset predicate; the first one that fails ends the test.
bool VLOffer::allHold(const std::vector<OfferConfig::Predicate>& predicates) const {
    for (const auto& predicate : predicates)
        if (predicate && !predicate(*this)) return false;
    return true;
}

void VLOffer::update(std::optional<double> elapsedSeconds) {
    const bool conditions = allHold(config_.conditions);
    // Failed conditions end a running offer before its elapsed time is considered.
    if (!conditions && active_) {
        stopOffer();
    } else if (elapsedSeconds) {
        active_ = true;
        if (config_.discount) {
            // Computed in milliseconds: a discount of 7200 s with 1800 s elapsed has 5400000 left.
            // At exactly zero the discount is off and no remaining time is reported.
            const double remaining = config_.discount->duration * kHourSeconds * 1000 - *elapsedSeconds * 1000;
            discountActive_ = remaining > 0;
            discountRemainingTime_ = remaining > 0 ? std::optional<double>(remaining) : std::nullopt;
        }
    } else if (conditions && !active_ && allHold(config_.triggers)) {
        const double now = context_.runtime().wallSeconds();
        const double lastEnd = saveData_.value("lastTimeOffered", 0.0);
        const bool newVersion = saveData_.value("lastVersionOffered", json()) != config_.version;
        // The pause is measured from the last stop, and a changed version skips it. With a delay
        // of 86400 s and a stop 50000 s ago, the same version stays off while a new one starts at
        // once.
        if (newVersion || now - lastEnd >= config_.delay * kHourSeconds) startOffer();
    }
    // Sent after the state is settled, even when this call changed nothing.
    context_.get<VLNotification>().notify(kVLOfferUpdatedNotification, json{{"offerId", offerId_}});
}

void VLOffer::startOffer() {
    // Set before the clock, so that a stop made during that first clock update is not overwritten
    // afterwards.
    active_ = true;
    // Setting the clock posts it at once: the offer hears one clock update first.
    clocks_->setClock(offerId_, config_.duration * kHourSeconds * 1000);
    saveData_["lastVersionOffered"] = config_.version;
    save();
    if (config_.onStart) config_.onStart(*this);
}

void VLOffer::stopOffer() {
    active_ = false;
    clocks_->clearClock(offerId_);
    // Recorded in whole seconds and saved before onStop runs; update measures the next pause from
    // this value.
    saveData_["lastTimeOffered"] = std::floor(context_.runtime().wallSeconds());
    save();
    if (config_.onStop) config_.onStop(*this);
    context_.get<VLNotification>().notify(kVLOfferStopedNotification, json{{"offerId", offerId_}});
}

void VLOffer::onClock(const json& payload) {
    // The payload is a pair of clock record and clock id. Clocks with the same prefix arrive here
    // too, so another id is ignored.
    if (!payload.is_array() || payload.size() != 2 || payload[1] != offerId_ || !payload[0].is_object()) return;
    const ClockValues values = clocks_->getValuesOf(payload[0]);
    const double fraction = VLRealWorldClocks::clampElapsedFraction(values.elapsedFraction);
    if (fraction >= 1) {
        stopOffer();
    } else {
        update(values.now - values.startTime);
    }
    remainingSeconds_ = values.endTime - values.now;
}

void VLOffer::onPurchase() {
    auto* shop = context_.find<VLShop>();
    const ProductPtr bought = shop ? shop->announcedProduct() : nullptr;
    if (!bought) return;
    // Compares product pointers and not ids, so the shop must announce the very object the
    // configuration holds. The discounted product counts even after its discount has run out.
    const bool ours = bought == config_.product || (config_.discount && bought == config_.discount->product);
    if (!ours) return;
    // A purchase ends the showing but is no stop: no onStop, no stop
    // notification, and the time of the last stop stays as it was.
    if (!config_.keepActiveAfterBuy) {
        clocks_->clearClock(offerId_);
        active_ = false;
    }
    // A missing or malformed history is replaced by an empty array, so that the append below has a
    // list to extend.
    if (!saveData_.contains("purchaseHistory") || !saveData_["purchaseHistory"].is_array())
        saveData_["purchaseHistory"] = json::array();
    saveData_["purchaseHistory"].push_back({{"version", config_.version}});
    save();
    if (config_.onDidBuy) config_.onDidBuy(*this);
}

void VLOffer::buy() {
    // No elapsed time is passed, so this rechecks conditions and triggers; the discount state
    // changes only through a clock notice.
    update();
    context_.get<VLShop>().buy(getOfferedProduct());
}

std::optional<OfferDiscountState> VLOffer::getDiscount() const {
    if (!config_.discount) return std::nullopt;
    return OfferDiscountState{config_.discount->value, config_.discount->product, discountActive_, discountRemainingTime_};
}

const ProductPtr& VLOffer::getOfferedProduct() const {
    return discountActive_ && config_.discount ? config_.discount->product : config_.product;
}

std::optional<json> VLOffer::getLastVersionPurchased() const {
    auto history = saveData_.find("purchaseHistory");
    // No value means never bought, whereas a JSON null means that a purchase was recorded without
    // a version.
    if (history == saveData_.end() || !history->is_array() || history->empty()) return std::nullopt;
    return history->back().value("version", json());
}

void VLOffer::save() {
    // The whole file keeps every offer's record; an unreadable one is never written over.
    StoredTable stored = readStoredTable(context_, saveFilename_, "VLOffer");
    // The file has just been read again, so replacing this one key keeps what other offers have
    // saved since this one was built.
    stored.table[offerId_] = saveData_;
    // If the write is refused, saveData_ still holds the full record in memory and the next save
    // tries it again.
    writeStoredTable(context_, stored.table, saveFilename_, stored.keepsFileIntact, "VLOffer");
}

}  // namespace vl
