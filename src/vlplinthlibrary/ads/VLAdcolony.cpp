// VLAdcolony: the AdColony adapter (see the header).
#include "vlplinthlibrary/ads/VLAdcolony.h"

#include "vlplinthlibrary/ads/AdConstants.h"
#include "vlplinthlibrary/ads/AdsSupport.h"
#include "vlplinthlibrary/core/VLBuildSettingsInfo.h"
#include "vlplinthlibrary/core/VLConfigSelectorByStore.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLError.h"

namespace vl::ads {

using nlohmann::json;

// Connects AdColony's interstitials and rewarded videos to the shared adapter base. startPlugin()
// initialises the plug-in with the client options and zone ids, then registers the callbacks. Each
// cache request is answered from a zero-delay timer, so the answer comes after the request has
// returned; the two timer handles are the state that the cache methods and the destructor share.
VLAdcolony::VLAdcolony(Context& context) : VLN(context, "adcolony", "VLNAdcolony") { autoCaching_ = true; }

VLAdcolony::~VLAdcolony() {
    // Both timer callbacks capture this, so they must not outlive the adapter.
    cancelTimer(interstitialCheck_);
    cancelTimer(rewardedCheck_);
}

// Only the interstitial close goes to the plug-in; no click callbacks.
void VLAdcolony::registerCallbacks(std::string_view kind, const AdCallbacks& callbacks) {
    if (kind == kind::kInterstitial)
        forward("registerInterstitialClosedCallback", callbacks.interstitial.close);
    else if (kind == kind::kIncentivizedInterstitial)
        rewardedCallbacks_ = callbacks.incentivizedInterstitial;
}

// "version:<build version>,store:<current store>"
std::string VLAdcolony::clientOptions() const {
    const auto* build = context_.find<VLBuildSettingsInfo>();
    const auto* stores = context_.find<VLConfigSelectorByStore>();
    // Unknown parts stay empty, giving "version:,store:" when neither is known.
    const std::string version = build && build->version ? *build->version : std::string();
    const std::string store = stores && stores->getCurrentStore() ? *stores->getCurrentStore() : std::string();
    return "version:" + version + ",store:" + store;
}

void VLAdcolony::startPlugin(const json& params) {
    // An absent or empty record throws, while a single missing id is passed to init as null.
    if (!params.is_object() || params.empty()) throw Error("VLAdcolony requires networkParams");
    call("init", json::array({clientOptions(), params.value("appId", json()), params.value("interstitialZoneID", json()),
                              params.value("rewardedZoneID", json())}));
    registerVideoCallbacks();
    registerInterstitialLoaded();
    registerRewardedLoaded();
    registerRewardedClosed();
}

void VLAdcolony::cacheInterstitial(const std::string&) {
    // Dropping the pending check first means that two quick requests lead to one answer.
    cancelTimer(interstitialCheck_);
    interstitialCheck_ = afterMs(context_, 0, guarded([this] {
        const json ready = call("hasInterstitialReady");
        // An answer that is not a boolean counts as not ready.
        onInterstitialLoaded(ready.is_boolean() && ready.get<bool>());
    }));
}

void VLAdcolony::cacheRewarded() {
    cancelTimer(rewardedCheck_);
    rewardedCheck_ = afterMs(context_, 0, guarded([this] { onRewardedLoaded(true); }));
}

}  // namespace vl::ads
