// VLSupersonic: the Supersonic adapter (see the header).
#include "vlplinthlibrary/ads/VLSupersonic.h"

#include "vlplinthlibrary/ads/AdConstants.h"
#include "vlplinthlibrary/ads/AdsSupport.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLError.h"
#include "vlplinthlibrary/core/VLNativeInfo.h"
#include "vlplinthlibrary/core/VLSafeCall.h"

namespace vl::ads {

using nlohmann::json;

// Drives the Supersonic plugin for interstitials and rewarded videos, with at most one rewarded
// object at a time, held in rewarded_. Once init has started the plugin, reports arrive in
// onRewardedReady and onAvailabilityChanged, which fill the slot, and in onRewardedClosed, which
// passes on the reward. prepareIncentivizedInterstitial answers from the slot or asks the plugin
// on a zero-delay timer.
VLSupersonic::VLSupersonic(Context& context) : VLN(context, "supersonic", kPluginName, true) {}

VLSupersonic::~VLSupersonic() { cancelTimer(readinessCheck_); }

// Without an advertising identifier the adapter stays uninitialised, and the
// next kind's init tries again.
bool VLSupersonic::init(const json& networkParams, std::string_view kind, const AdCallbacks& callbacks) {
    // Callbacks are taken before the initialized_ check: init runs once per kind, and the later
    // kinds would otherwise return early and lose theirs.
    if (plugin_) {
        if (kind == kind::kInterstitial) forward("registerInterstitialClosedCallback", callbacks.interstitial.close);
        if (kind == kind::kIncentivizedInterstitial) rewardedCallbacks_ = callbacks.incentivizedInterstitial;
    }
    if (initialized_) return true;
    if (!plugin_) return false;
    auto advertisingId = context_.get<VLNativeInfo>().getAdvertisingId();
    if (!advertisingId) {
        printLine(context_, "VLAds :: Warning :: Failed to get Advertising Id - Skipping Supersonic Init");
        return false;
    }
    if (!networkParams.is_object() || networkParams.empty()) throw Error("VLSupersonic requires networkParams");
    advertisingId_ = *advertisingId;
    startPlugin(networkParams);
    // Set last, so that a throw on the way leaves the adapter uninitialised and open to another
    // try.
    initialized_ = true;
    return true;
}

void VLSupersonic::startPlugin(const json& params) {
    call("init", json::array({advertisingId_, params.value("appKey", json())}));
    registerVideoCallbacks();
    registerInterstitialLoaded();
    onPlugin("registerIncentivizedInterstitialLoadedCallback",
             guarded([this](const json& args) { onRewardedReady(flag(args, 0)); }));
    registerRewardedClosed();
    // Registered only where the plugin has it; without these reports nothing empties the slot.
    if (pluginOffers("registerIncentivizedInterstitialAvailabilityChangedCallback"))
        onPlugin("registerIncentivizedInterstitialAvailabilityChangedCallback",
                 guarded([this](const json& args) { onAvailabilityChanged(flag(args, 0)); }));
}

void VLSupersonic::cacheInterstitial(const std::string& screen) { call("cacheInterstitial", json::array({screen})); }

void VLSupersonic::prepareIncentivizedInterstitial(AdAnswer answer) {
    if (rewarded_) {
        if (answer) answer(true, rewarded_);
        return;
    }
    if (!plugin_) {
        if (answer) answer(false, nullptr);
        return;
    }
    rewardedAnswer_ = answer;
    // A newer request takes over both the answer and the timer, so two quick requests lead to one
    // check.
    cancelTimer(readinessCheck_);
    readinessCheck_ = afterMs(context_, 0, guarded([this] {
        const json ready = call("hasIncentivizedInterstitialReady");
        // Any reply that is not a boolean counts as not ready.
        onRewardedReady(ready.is_boolean() && ready.get<bool>());
    }));
}

// A video found ready before any availability report is offered too, so the
// rewarded manager never misses an object that sits in the slot.
void VLSupersonic::onRewardedReady(bool loaded) {
    if (loaded && !rewarded_) {
        rewarded_ = std::make_shared<AdObject>();
        if (rewardedCallbacks_.available) rewardedCallbacks_.available(rewarded_);
    }
    AdObjectPtr object = loaded ? rewarded_ : nullptr;
    if (rewardedAnswer_) safeCall(context_, [&] { rewardedAnswer_(loaded, object); });
}

// The slot keeps its object: only the SDK's availability report withdraws it.
void VLSupersonic::showIncentivizedInterstitial(const AdObjectPtr& object, VideoAnswer answer) {
    // Only the object now in the slot can be shown; one withdrawn in the meantime no longer
    // matches.
    if (!plugin_ || !rewarded_ || object != rewarded_) return;
    videoAnswer_ = answer;
    call("showIncentivizedInterstitial");
}

void VLSupersonic::onRewardedClosed(bool giveReward) {
    if (videoAnswer_) videoAnswer_(giveReward);
}

void VLSupersonic::onAvailabilityChanged(bool available) {
    // Acts on changes only: a repeated report finds the slot already in the right state and
    // triggers no callback.
    if (available && !rewarded_) {
        rewarded_ = std::make_shared<AdObject>();
        if (rewardedCallbacks_.available) rewardedCallbacks_.available(rewarded_);
    } else if (!available && rewarded_) {
        AdObjectPtr gone = rewarded_;
        // Emptied before the callback runs, so a manager that asks for a new video from within it
        // is not handed the withdrawn object.
        rewarded_ = nullptr;
        if (rewardedCallbacks_.invalidate) rewardedCallbacks_.invalidate(gone);
    }
}

}  // namespace vl::ads
