// VLN: the ad-network adapter frame (see the header).
#include "vlplinthlibrary/ads/VLN.h"

#include "platform/Device.h"
#include "platform/vendors/AdSdkPlugin.h"
#include "vlplinthlibrary/ads/AdConstants.h"
#include "vlplinthlibrary/ads/AdsSupport.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLDevices.h"
#include "vlplinthlibrary/core/VLHelpers.h"
#include "vlplinthlibrary/core/VLLogger.h"
#include "vlplinthlibrary/core/VLNativeInfo.h"
#include "vlplinthlibrary/core/VLNativePluginLoader.h"
#include "vlplinthlibrary/core/VLSafeCall.h"

namespace vl::ads {

using nlohmann::json;

// Settles once which native side serves the network, the plug-in or on the second platform a
// bridge, and sends requests there. init registers callbacks on each call but starts the native
// side a single time. A preparation answers at once from a filled slot; otherwise it stores the
// answer and asks for an ad, and the load event later fills the slot and calls that answer.
// Showing empties the slot, so the next preparation asks anew. Event handlers are wrapped by
// guarded, which needs the adapter to be owned by a shared_ptr already, so they are registered
// from startPlugin and not from a constructor.
VLN::VLN(Context& context, std::string loaderName, std::string pluginName, bool quiet, const std::string& bridgeModule)
    : context_(context), loaderName_(std::move(loaderName)), pluginName_(std::move(pluginName)) {
    name = loaderName_;
    if (!pluginName_.empty())
        plugin_ = std::dynamic_pointer_cast<platform::vendors::AdSdkPlugin>(
            context.get<VLNativePluginLoader>().findQuietly(pluginName_));
    const auto* devices = context.find<VLDevices>();
    if (!plugin_ && !bridgeModule.empty() && devices != nullptr && devices->winphone)
        bridge_ = NativePlugin::findBridge(context, pluginName_, bridgeModule);
    if (!hasPlugin() && !quiet) context.get<VLLogger>().printLine("Plinth Enterprise: " + pluginName_ + " missing.");
}

VLN::~VLN() = default;

// --- the plug-in's side ---

json VLN::call(std::string_view function, json args) const {
    if (plugin_) return plugin_->call(function, args);
    return bridge_.call(function, std::move(args));
}

void VLN::onPlugin(std::string_view registration, std::function<void(const json&)> handler) const {
    if (plugin_)
        plugin_->registerCallback(registration, std::move(handler));
    else if (bridge_.available())
        bridge_.setCallback(std::string(registration), std::move(handler));
}

// Answers false whenever the bridge stands in, so optional features tested this way stay off
// there.
bool VLN::pluginOffers(std::string_view function) const { return plugin_ && plugin_->offers(function); }

void VLN::forward(std::string_view registration, std::function<void()> callback) const {
    // Calling an empty std::function throws, so a do-nothing callback takes its place. The handler
    // captures the callback alone and not the adapter, which is why it needs no guarded wrapper.
    if (!callback) callback = kfEmpty;
    onPlugin(registration, [callback](const json&) { callback(); });
}

// A missing or non-boolean argument counts as false, so a load event without arguments is taken as
// a failed load.
bool VLN::flag(const json& args, std::size_t index) {
    return args.is_array() && args.size() > index && args[index].is_boolean() && args[index].get<bool>();
}

std::optional<std::string> VLN::textParam(const json& params, const std::string& field) {
    if (!params.is_object() || !params.contains(field) || !params[field].is_string()) return std::nullopt;
    return params[field].get<std::string>();
}

bool VLN::isTablet() const {
    const auto* device = context_.find<platform::DeviceInfo>();
    return device != nullptr && device->isTablet;
}

bool VLN::isAndroid() const {
    const auto* device = context_.find<platform::DeviceInfo>();
    return device != nullptr && device->isAndroid;
}

// --- initialisation ---

bool VLN::init(const json& networkParams, std::string_view kind, const AdCallbacks& callbacks) {
    // Comes before the initialized_ test because kinds register one by one: after a banner init,
    // an interstitial init still has to hand over its callbacks before returning true on the next
    // line.
    if (hasPlugin()) registerCallbacks(kind, callbacks);
    if (initialized_) return true;
    // By default the parameter checks below run even without a native side, so bad parameters show
    // up there too; adapters that set checksNeedPlugin_ leave before them.
    if (checksNeedPlugin_ && !hasPlugin()) return false;
    checkParameters(networkParams);
    chooseBannerSize(networkParams);
    if (!hasPlugin()) return false;
    startPlugin(networkParams);
    // Set last: if startPlugin throws, the adapter stays uninitialised and a later init tries
    // again.
    initialized_ = true;
    return true;
}

void VLN::registerCallbacks(std::string_view kind, const AdCallbacks& callbacks) {
    if (kind == kind::kBanner) {
        forward("registerBlockInterface", callbacks.banner.blockUI);
        if (forwardsBannerClicks_) forward("registerBannerClickedCallback", callbacks.banner.click);
    } else if (kind == kind::kInterstitial) {
        forward("registerInterstitialClosedCallback", callbacks.interstitial.close);
        forward("registerInterstitialClickedCallback", callbacks.interstitial.click);
    } else if (kind == kind::kIncentivizedInterstitial) {
        // Kept as a whole because the frame itself calls `available` and `invalidate` when the
        // slot fills and empties; the click goes straight to the plug-in.
        rewardedCallbacks_ = callbacks.incentivizedInterstitial;
        forward("registerIncentivizedInterstitialClickedCallback", callbacks.incentivizedInterstitial.click);
    }
}

// Video ads pause the sound: the plug-in's one video callback is told which edge.
void VLN::registerVideoCallbacks() {
    onPlugin("registerVideoCallbacks", guarded([this](const json& args) {
        // Anything other than "started" as the first argument, including no argument at all, is
        // posted as a stop.
        const bool started = args.is_array() && !args.empty() && args[0] == "started";
        postNotification(context_, started ? kVLAdsWillStartVideo : kVLAdsDidStopVideo);
    }));
}

void VLN::registerInterstitialLoaded() {
    onPlugin("registerInterstitialLoadedCallback",
             guarded([this](const json& args) { onInterstitialLoaded(flag(args, 0)); }));
}

void VLN::registerRewardedLoaded() {
    onPlugin("registerIncentivizedInterstitialLoadedCallback",
             guarded([this](const json& args) { onRewardedLoaded(flag(args, 0)); }));
}

void VLN::registerRewardedClosed() {
    onPlugin("registerIncentivizedInterstitialClosedCallback",
             guarded([this](const json& args) { onRewardedClosed(flag(args, 0)); }));
}

void VLN::registerBannerLoaded() {
    onPlugin("registerBannerLoadedCallback", guarded([this](const json& args) {
        // The answer is not cleared, so each further load event reports to the caller of the
        // latest showBanner. Before the first showBanner there is none to call.
        if (bannerAnswer_) bannerAnswer_(flag(args, 0), loaderName_);
    }));
}

// --- banners ---

void VLN::setBannerSize(double width, double height) {
    auto [nativeWidth, nativeHeight] = context_.get<VLNativeInfo>().convertPlinthSizeToNative(width, height);
    bannerWidth_ = nativeWidth;
    bannerHeight_ = nativeHeight;
}

std::pair<double, double> VLN::bannerPoint(double x, double y) const {
    return context_.get<VLNativeInfo>().convertPlinthPointToNative(x, y);
}

void VLN::showBanner(double x, double y, std::optional<AnchorPoint> anchor, BannerAnswer answer) {
    if (anchor) {
        x -= anchor->dx * bannerWidth_;
        y -= anchor->dy * bannerHeight_;
    }
    auto [nativeX, nativeY] = bannerPoint(x, y);
    bannerAnswer_ = answer;
    // A refusal is answered before showBanner returns. After a request, the answer comes from the
    // load event, for adapters that called registerBannerLoaded.
    if (!hasPlugin() || !hasBannerId()) {
        if (answer) answer(false, loaderName_);
        return;
    }
    json args = json::array({nativeX, nativeY});
    for (const auto& argument : bannerArguments()) args.push_back(argument);
    call("showBanner", args);
}

void VLN::hideBanner() { call("hideBanner"); }

// --- single-slot interstitials ---

void VLN::prepareInterstitial(const std::string& screen, AdAnswer answer) {
    // A filled slot is handed out again without a new request, so repeated preparations receive
    // the same object until it is shown or found stale.
    if (interstitial_) {
        if (answer) answer(true, interstitial_);
        return;
    }
    if (!hasPlugin() || !hasInterstitialId()) {
        if (answer) answer(false, nullptr);
        return;
    }
    // Stored before the request, so that a load event raised inside the call already finds it.
    interstitialAnswer_ = answer;
    cacheInterstitial(screen);
}

// The pending answer stays: a later load calls it again and the managers
// ignore answers they no longer wait for.
void VLN::onInterstitialLoaded(bool loaded) {
    AdObjectPtr object;
    // The fresh object serves as the ad's identity: displayInterstitial compares pointers, so an
    // object from an earlier load is refused. A failed load leaves the slot as it was.
    if (loaded) interstitial_ = object = std::make_shared<AdObject>();
    if (interstitialAnswer_) safeCall(context_, [&] { interstitialAnswer_(loaded, object); });
}

void VLN::displayInterstitial(const AdObjectPtr& object, const std::string& /*screen*/) {
    if (!hasPlugin() || !object || object != interstitial_) return;
    beforeShow();
    call("showInterstitial");
    interstitial_ = nullptr;
}

AdObjectPtr VLN::getPreparedInterstitial(const std::string& /*screen*/) { return interstitial_; }

bool VLN::validateCache(const AdObjectPtr& object) {
    if (!hasPlugin() || !object) return true;
    const json ready = call("hasInterstitialReady");
    // Just an explicit false empties the slot. A plug-in that answers with something other than a
    // boolean gives no verdict, and the ad counts as ready.
    if (ready.is_boolean() && !ready.get<bool>()) {
        interstitial_ = nullptr;
        return false;
    }
    return true;
}

// --- the rewarded slot ---

void VLN::prepareIncentivizedInterstitial(AdAnswer answer) {
    if (rewarded_) {
        if (answer) answer(true, rewarded_);
        return;
    }
    if (!hasPlugin() || !hasRewardedId()) {
        if (answer) answer(false, nullptr);
        return;
    }
    // As with interstitials, the answer must be in place before the request goes out. A newer
    // preparation made while the slot is still empty replaces the older answer.
    rewardedAnswer_ = answer;
    cacheRewarded();
}

// The manager shows only objects offered through `available`; the pending
// answer only ends its attempt.
void VLN::onRewardedLoaded(bool loaded) {
    AdObjectPtr object;
    if (loaded) {
        object = std::make_shared<AdObject>();
        if (rewardedCallbacks_.available) rewardedCallbacks_.available(object);
        rewarded_ = object;
    }
    if (rewardedAnswer_) safeCall(context_, [&] { rewardedAnswer_(loaded, object); });
}

void VLN::showIncentivizedInterstitial(const AdObjectPtr& object, VideoAnswer answer) {
    // The test for an empty slot is needed on its own: a null object would otherwise equal a null
    // rewarded_ and pass.
    if (!hasPlugin() || !rewarded_ || object != rewarded_) return;
    // Emptied before `invalidate` runs, so a preparation started from that callback cannot be
    // given the video that is about to play.
    rewarded_ = nullptr;
    if (rewardedCallbacks_.invalidate) rewardedCallbacks_.invalidate(object);
    // Stored before the show request, so that the close event can deliver the reward decision to
    // it.
    videoAnswer_ = answer;
    beforeShow();
    call("showIncentivizedInterstitial");
}

void VLN::onRewardedClosed(bool giveReward) {
    // The reward is reported before the next video is requested. As the show already emptied the
    // slot, the preparation below sends a real request unless another video has loaded meanwhile.
    if (videoAnswer_) videoAnswer_(giveReward);
    if (autoCacheKinds_.count(kind::kIncentivizedInterstitial) > 0) prepareIncentivizedInterstitial(kfEmpty);
}

void VLN::simulateAutoCache(std::string_view kind) {
    autoCacheKinds_.insert(std::string(kind));
    // Starts the cycle: this first preparation fills the slot, and onRewardedClosed prepares again
    // after each video. The callback passed does nothing because the manager learns of a loaded
    // video through `available`. Other kinds are recorded but start no request here.
    if (kind == kind::kIncentivizedInterstitial) prepareIncentivizedInterstitial(kfEmpty);
}

}  // namespace vl::ads
