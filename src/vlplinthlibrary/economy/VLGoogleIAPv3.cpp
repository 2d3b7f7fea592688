// VLGoogleIAPv3: the Google store's module (see the header).
#include "vlplinthlibrary/economy/VLGoogleIAPv3.h"

#include "platform/vendors/Store.h"
#include "vlplinthlibrary/core/VLError.h"

namespace vl {

// Lets one purchase at a time through to the platform store. Products and subscriptions share
// busy_, which begin sets and which a transaction event or the "busy" timer clears.
VLGoogleIAPv3::VLGoogleIAPv3(Context& context) : VLPlatformStore(context), timers_(context) {}

bool VLGoogleIAPv3::begin(const std::vector<std::string>& productIds) {
    // Tested before the list's size, so a call during a purchase is dropped without an error even
    // when its list is malformed.
    if (busy_) return false;
    if (productIds.size() != 1) throw Error("ERROR : VLGoogleIAPv3 : purchase - exactly one product id is needed");
    busy_ = true;
    timers_.startTimer("busy", kBusyTimeoutMs, [this](const TimerFiring&) { busy_ = false; }, false);
    return true;
}

void VLGoogleIAPv3::purchase(const std::vector<std::string>& productIds) {
    if (begin(productIds)) store().purchase(productIds.front());
}

void VLGoogleIAPv3::purchaseSubscription(const std::vector<std::string>& productIds) {
    if (begin(productIds)) store().purchaseSubscription(productIds.front());
}

void VLGoogleIAPv3::consumePurchase(const std::string& productId) { store().consume(productId); }

void VLGoogleIAPv3::onTransaction(const nlohmann::json& event) {
    // Released before the base class handles the event, so a purchase started from that handling
    // is accepted. Stopping the timer keeps the old time-out from releasing a later purchase
    // early.
    busy_ = false;
    timers_.stopTimer("busy");
    VLPlatformStore::onTransaction(event);
}

}  // namespace vl
