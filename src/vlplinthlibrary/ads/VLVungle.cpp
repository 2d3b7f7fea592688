// VLVungle: the Vungle adapter (see the header).
#include "vlplinthlibrary/ads/VLVungle.h"

#include "vlplinthlibrary/ads/AdConstants.h"
#include "vlplinthlibrary/ads/AdsSupport.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLError.h"
#include "vlplinthlibrary/core/VLNotification.h"
#include "vlplinthlibrary/core/VLSafeCall.h"

namespace vl::ads {

using nlohmann::json;

// Keeps one shared video object that stands for "the plug-in has a video ready". It is created
// when the plug-in is asked and says yes, or when it reports availability, and is dropped when
// shown, withdrawn or found stale. Showing requires the very object held here, so a manager's
// outdated pointer is turned down. Answers that must not arrive inside the caller's own call go
// through timers owned by the adapter.
VLVungle::VLVungle(Context& context) : VLN(context, "vungle", "VLNVungle") {}

// The delayed actions may capture this, so none may fire after the adapter is gone.
VLVungle::~VLVungle() {
    for (auto& timer : timers_) cancelTimer(timer);
}

void VLVungle::later(double delayMs, std::function<void()> action) {
    // Finished timers are dropped as new ones start, so the list stays short.
    std::erase_if(timers_, [](const TimerHandle& timer) { return !timer || timer->shouldRemove(); });
    timers_.push_back(afterMs(context_, delayMs, guarded(std::move(action))));
}

void VLVungle::checkParameters(const json& params) {
    if (!textParam(params, "appId"))
        throw Error("VLVungle - missing app info");
}

void VLVungle::registerCallbacks(std::string_view kind, const AdCallbacks& callbacks) {
    if (kind == kind::kBanner) {
        forward("registerBlockInterface", callbacks.banner.blockUI);
    } else if (kind == kind::kInterstitial) {
        // Kept besides being forwarded, because consume() and a refused display call them from
        // here.
        interstitialCallbacks_ = callbacks.interstitial;
        forward("registerInterstitialClosedCallback", callbacks.interstitial.close);
        forward("registerInterstitialClickedCallback", callbacks.interstitial.click);
    } else if (kind == kind::kIncentivizedInterstitial) {
        rewardedCallbacks_ = callbacks.incentivizedInterstitial;
        forward("registerIncentivizedInterstitialClickedCallback", callbacks.incentivizedInterstitial.click);
    }
}

void VLVungle::startPlugin(const json& params) {
    // Needs params that checkParameters accepts: operator[] on a const JSON object without the key
    // is undefined.
    call("init", json::array({params["appId"]}));
    registerVideoCallbacks();
    // Registered only where the plug-in has the function. The empty kind means no show used the
    // video up, so both managers are told.
    if (pluginOffers("registerInterstitialInvalidatedCallback"))
        onPlugin("registerInterstitialInvalidatedCallback", guarded([this](const json&) { consume(""); }));
    onPlugin("registerIncentivizedInterstitialClosedCallback", guarded([this](const json& args) {
        if (videoAnswer_) videoAnswer_(flag(args, 0));
    }));
    if (pluginOffers("registerIncentivizedInterstitialAvailabilityChangedCallback"))
        onPlugin("registerIncentivizedInterstitialAvailabilityChangedCallback",
                 guarded([this](const json& args) { onAvailabilityChanged(flag(args, 0)); }));
}

// Asks the plug-in only while no object is held; a held one is returned without a new check, which
// is the work of validateCache. Only a boolean true creates an object, so a null answer counts as
// not ready.
AdObjectPtr VLVungle::videoObject() {
    if (!video_ && plugin_) {
        const json ready = call("hasInterstitialReady");
        if (ready.is_boolean() && ready.get<bool>()) video_ = std::make_shared<AdObject>();
    }
    return video_;
}

// Both kinds answer on the next frame, and a ready video is offered to the
// rewarded manager whichever kind asked.
void VLVungle::prepare(AdAnswer answer) {
    AdObjectPtr object = videoObject();
    later(0, [this, object, answer] {
        // The offer comes before the answer, so the rewarded manager already knows the video when
        // the asking caller goes on.
        if (object && rewardedCallbacks_.available) rewardedCallbacks_.available(object);
        if (answer) safeCall(context_, [&] { answer(object != nullptr, object); });
    });
}

void VLVungle::prepareInterstitial(const std::string&, AdAnswer answer) { prepare(std::move(answer)); }
void VLVungle::prepareIncentivizedInterstitial(AdAnswer answer) { prepare(std::move(answer)); }

// The interstitial manager drops a shown interstitial itself.
void VLVungle::consume(std::string_view kind) {
    if (video_) {
        // This copy keeps the object alive while the managers' callbacks run. With no video held
        // nobody is told, so a withdrawal that follows a show is not reported twice.
        AdObjectPtr object = video_;
        if (kind != kind::kInterstitial && interstitialCallbacks_.invalidate) interstitialCallbacks_.invalidate(object);
        if (rewardedCallbacks_.invalidate) rewardedCallbacks_.invalidate(object);
    }
    video_ = nullptr;
}

void VLVungle::displayInterstitial(const AdObjectPtr& object, const std::string& screen) {
    // Pointer identity decides: an object from before the last consume() no longer matches, even
    // if a new video is ready.
    if (plugin_ && video_ && object == video_) {
        call("showInterstitial", json::array({screen}));
        consume(kind::kInterstitial);
        return;
    }
    // Nothing was shown, so no close will come from the plug-in; calling it here lets whoever
    // waits for the close continue.
    if (interstitialCallbacks_.close) safeCall(context_, [&] { interstitialCallbacks_.close(); });
}

AdObjectPtr VLVungle::getPreparedInterstitial(const std::string&) { return videoObject(); }

bool VLVungle::validateCache(const AdObjectPtr&) {
    // With no plug-in or no held video there is nothing to disprove, so the cache counts as valid.
    if (!plugin_ || !video_) return true;
    const json ready = call("hasInterstitialReady");
    // Only an explicit false drops the video; any other answer keeps it. The managers' invalidate
    // callbacks are not called here, the caller learns it from the result.
    if (ready.is_boolean() && !ready.get<bool>()) {
        video_ = nullptr;
        return false;
    }
    return true;
}

void VLVungle::showIncentivizedInterstitial(const AdObjectPtr& object, VideoAnswer answer) {
    if (plugin_ && video_ && object == video_) {
        // Stored before the show call, so a closed report finds the answer even if it arrives
        // during that call.
        videoAnswer_ = answer;
        postNotification(context_, kVLWillBlockUI);
        call("showIncentivizedInterstitial");
        consume(kind::kIncentivizedInterstitial);
        return;
    }
    // A refused show answers false about 10 ms later, not inside this call.
    later(10, [answer] {
        if (answer) answer(false);
    });
}

void VLVungle::onAvailabilityChanged(bool available) {
    if (!available) {
        consume("");
        return;
    }
    // A repeated report offers the same object again, so pointers the managers already hold stay
    // valid for showing.
    if (!video_) video_ = std::make_shared<AdObject>();
    if (rewardedCallbacks_.available) rewardedCallbacks_.available(video_);
}

}  // namespace vl::ads
