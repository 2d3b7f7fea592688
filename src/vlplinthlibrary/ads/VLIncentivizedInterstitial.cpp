// VLIncentivizedInterstitial: rewarded videos (see the header).
#include "vlplinthlibrary/ads/VLIncentivizedInterstitial.h"

#include <fmt/format.h>

#include "vlplinthlibrary/ads/AdConstants.h"
#include "vlplinthlibrary/ads/AdsSupport.h"
#include "vlplinthlibrary/ads/NetworkLoader.h"
#include "vlplinthlibrary/ads/VLInterstitial.h"
#include "vlplinthlibrary/ads/VLNPersistence.h"
#include "vlplinthlibrary/core/VLContext.h"

namespace vl::ads {

using nlohmann::json;

namespace {
const std::string kKind(kind::kIncentivizedInterstitial);

// Settings for the shared loader, built while the constructor's member list runs. The time to try
// the next network is only a starting value, which setConfiguration can replace; the limit for a
// prepare stays at 240000 ms, or four minutes.
AdObjectLoaderParams loaderParams() {
    AdObjectLoaderParams params;
    params.timeToTryNext = kTryNextIncentivizedMs;
    params.prepareTimeLimit = VLIncentivizedInterstitial::kPrepareTimeLimitMs;
    params.networkType = kKind;
    params.prepareAdObject = [](const NetworkPtr& network, AdAnswer answer) {
        network->prepareIncentivizedInterstitial(std::move(answer));
    };
    return params;
}
}  // namespace

VLIncentivizedInterstitial::VLIncentivizedInterstitial(Context& context)
    : context_(context), persistence_(std::make_shared<VLNPersistence>(context)), loader_(context, loaderParams()) {
    storage_.onAdd.push_back([this](AdObjectStorage&, const AdObjectPtr& object) {
        if (isDebugBuild(context_)) printLine(context_, "VLIncentivizedInterstitial added " + object->text());
        // isStorageEmpty_ still holds the state before this add, so the notification goes out only
        // on the change from empty to filled. Two ads added in a row post it once.
        if (isStorageEmpty_) postNotification(context_, kVLAdsIncentivizedInterstitialLoaded);
        isStorageEmpty_ = false;
    });
    storage_.onRemove.push_back([this](AdObjectStorage& storage, const AdObjectPtr& object) {
        if (isDebugBuild(context_) && object) printLine(context_, "VLIncentivizedInterstitial removed " + object->text());
        // Taken from the storage itself, since other ads may remain. Only the removal that leaves
        // it empty posts the notification and asks for a refill.
        isStorageEmpty_ = storage.isEmpty();
        if (isStorageEmpty_) {
            postNotification(context_, kVLAdsIncentivizedInterstitialUnavailable);
            fillLater();
        }
    });
    suspendedAt_ = wallClockSeconds(context_);
    // The listener captures this object directly, so the destructor has to unregister it.
    systemListener_ = listenToSuspendResume(context_, [this] { onSuspend(); }, [this] { onResume(); });
}

VLIncentivizedInterstitial::~VLIncentivizedInterstitial() {
    *alive_ = false;
    // The reset timer's callback uses this without an alive_ check, so it must not be left running
    // after destruction.
    cancelTimer(videoResetTimer_);
    stopListening(context_, systemListener_);
}

void VLIncentivizedInterstitial::addNetwork(const json& networkInfo) {
    // While debug mode is on, networks other than the test network are not added.
    if (debugMode_ && textField(networkInfo, "name") != kDebugNetwork) return;
    if (isDebugBuild(context_)) {
        printLine(context_, fmt::format("addNetwork - name: {:>30}; weight: {:>3}; backfill: {:>3}",
                                        textField(networkInfo, "name"),
                                        numberField(networkInfo, "incentivizedInterstitialWeight").value_or(0),
                                        numberField(networkInfo, "incentivizedInterstitialBackfillPriority")
                                            .value_or(kDefaultBackfillPriority)));
    }
    // The network is known only once it is registered; its callbacks find it
    // through this shared slot.
    auto self = std::make_shared<std::weak_ptr<NetworkModule>>();
    AdCallbacks callbacks;
    // The slot is weak, so the callbacks do not keep the network alive. It is empty until
    // initializeNetwork has returned, and an ad reported before then is ignored.
    callbacks.incentivizedInterstitial.available = [this, self](const AdObjectPtr& object) {
        auto network = self->lock();
        if (!object || !network) return;
        storage_.add(convertTable(object, network));
    };
    // Removal goes through the storage, so its onRemove handler runs and may post the unavailable
    // notification and start a refill.
    callbacks.incentivizedInterstitial.invalidate = [this](const AdObjectPtr& object) { storage_.remove(object); };
    callbacks.incentivizedInterstitial.click = [this] { clickedIncentivizedInterstitial(); };
    *self = context_.get<NetworkLoader>().initializeNetwork(networkInfo, kind::kIncentivizedInterstitial, callbacks);
}

void VLIncentivizedInterstitial::setup() {
    // The ordering is built from the networks the loader has initialized by now, so addNetwork
    // calls belong before this one. Until it exists, fill does nothing and a show request is
    // answered false.
    screenOrdering_ = std::make_unique<NetworkOrdering>(
        context_, NetworkOrderingParams{kKind, kScreenName,
                                        context_.get<NetworkLoader>().getInitializedNetworkOfType(kKind)});
    fill();
}

void VLIncentivizedInterstitial::setConfiguration(const json& config) {
    if (auto tryNext = numberField(config, "incentivizedInterstitialTryNext")) loader_.setTimeToTryNext(*tryNext);
}

void VLIncentivizedInterstitial::setDebugMode(bool enabled) {
    // The test network is added only if it is not yet initialized for rewarded videos, so
    // switching the mode on twice does not add it twice. Switching it off only clears the flag;
    // the test network is not taken out.
    if (enabled && !context_.get<NetworkLoader>().isInitializedForType(kDebugNetwork, kKind)) {
        debugMode_ = true;
        addNetwork(json{{"name", kDebugNetwork},
                        {"enabled", true},
                        {"incentivizedInterstitialWeight", 100},
                        {"incentivizedInterstitialBackfillPriority", 1}});
    }
    debugMode_ = enabled;
}

void VLIncentivizedInterstitial::fill() {
    if (isDebugBuild(context_)) {
        printLine(context_, fmt::format("VLIncentivizedInterstitial fill - loading: {}, on screen: {}",
                                        loadingInProgress_, videoOnScreen_));
    }
    // One load at a time, and none while a video is on screen; the end of the video asks for a
    // fill again.
    if (loadingInProgress_ || videoOnScreen_ || !screenOrdering_) return;
    const OrderedNetworkList& list = screenOrdering_->generateNewOrderedNetworkList();
    if (list.empty()) {
        printLine(context_, "VLAds :: WARNING :: No networks configured for incentivizedInterstitial");
        return;
    }
    // Set before the loader is called, so that an answer given within that call is not overwritten
    // afterwards.
    loadingInProgress_ = true;
    // The first network is tried directly and the rest become its fallbacks: from A, B, C the
    // loader gets A with the queue B, C. The empty check above is what makes begin() + 1 valid.
    auto backfill = std::make_shared<std::deque<NetworkPtr>>(list.begin() + 1, list.end());
    // Success and failure are treated alike here: either one only allows the next fill.
    loader_.prepareNetwork(list.front(), backfill, [this](bool, const AdObjectPtr&) { loadingInProgress_ = false; });
}

// Runs fill from a zero-delay timer instead of inside the caller, which may be a storage handler
// or a video's answer. The weak pointer covers the service being destroyed in between.
void VLIncentivizedInterstitial::fillLater() {
    std::weak_ptr<bool> alive = alive_;
    afterMs(context_, 0, [this, alive] {
        if (!alive.expired()) fill();
    });
}

// Orders only the networks that hold a stored ad and takes the first ad of the first one, so a
// high-ranked network with nothing ready cannot block the others. It dereferences screenOrdering_,
// so the caller must have checked it.
AdObjectPtr VLIncentivizedInterstitial::chooseAd() {
    std::set<NetworkPtr> holding = storage_.getNetworksSetWithStorageFromArray(screenOrdering_->networks());
    for (const auto& network : screenOrdering_->generateOrderedNetworkListWithOnly(holding)) {
        const auto& ads = storage_.getStorageForNetwork(network);
        if (!ads.empty()) return *ads.begin();
    }
    return nullptr;
}

void VLIncentivizedInterstitial::answerLater(std::function<void(bool)> callback, bool value) {
    // The callback is never run inside the caller's own call. Nothing here refers to the service,
    // so the answer does not depend on it still existing.
    afterMs(context_, kBusyAnswerDelayMs, [callback = std::move(callback), value] {
        if (callback) callback(value);
    });
}

void VLIncentivizedInterstitial::showIncentivizedInterstitial(std::function<void(bool)> callback) {
    if (videoOnScreen_) {
        printLine(context_, "VLAds :: WARNING :: Incentivized interstitial currently on screen, ignoring call");
        answerLater(std::move(callback), false);
        return;
    }
    // The interstitial service may be absent from the context; a null pointer just means there is
    // nothing to collide with.
    auto* interstitials = context_.find<VLInterstitial>();
    if (interstitials && interstitials->isOnScreen()) {
        printLine(context_, "VLAds :: WARNING :: Interstitial currently on screen, ignoring call");
        answerLater(std::move(callback), false);
        return;
    }
    if (!screenOrdering_) {
        printLine(context_, "VLAds :: WARNING :: Incentivized interstitial not configured, ignoring call");
        answerLater(std::move(callback), false);
        return;
    }
    AdObjectPtr ad = chooseAd();
    // An ad holds its network weakly, so an ad whose network is gone counts as no ad.
    NetworkPtr network = ad ? ad->network.lock() : nullptr;
    if (!network) {
        answerLater(std::move(callback), false);
        return;
    }
    // Done only once a video is certain to be requested, so a refused call leaves a pending
    // interstitial alone.
    if (interstitials) interstitials->ignorePendingInterstitial();
    if (isDebugBuild(context_)) printLine(context_, "Will show incentivized interstitial for network: " + network->name);
    // Set before the network is called, so a second request or a fill during that call already
    // sees the screen as taken.
    videoOnScreen_ = true;
    cancelTimer(videoResetTimer_);
    // If the network never answers, this frees the screen after 60 seconds; otherwise later
    // requests would be refused for good.
    videoResetTimer_ = afterMs(context_, kTimeToAutocancelVideoMs, [this] { videoOnScreen_ = false; });
    ++sessionImpressions_;
    lastImpressionId_ = newImpressionId(context_);
    persistence_->storeKey(kImpressionUniqueIdKey, lastImpressionId_);
    logAdsEvent(context_, "vl_ads_impression",
                json{{"vl_ad_network", network->name},
                     {"vl_ad_type", kKind},
                     {"vl_ad_session_order", sessionImpressions_},
                     {"vl_impression_id", lastImpressionId_}});
    std::weak_ptr<bool> alive = alive_;
    // Copied for the answer below, because lastImpressionId_ changes with the next video while the
    // completion event must name this one.
    std::string impressionId = lastImpressionId_;
    std::string networkName = network->name;
    network->showIncentivizedInterstitial(
        ad, [this, alive, callback = std::move(callback), impressionId, networkName](bool complete) {
            if (alive.expired()) return;
            if (isDebugBuild(context_)) {
                printLine(context_, fmt::format("VLAds :: Received incentivized interstitial callback from '{}' with '{}'",
                                                networkName, complete));
            }
            logAdsEvent(context_, "vl_ads_impression_completed",
                        json{{"vl_impression_id", impressionId}, {"complete", complete}});
            // The state is cleared before the caller's callback, so the callback may request
            // another video straight away. The refill is deferred and runs after it; if a new
            // video is on screen by then, fill returns without loading.
            videoOnScreen_ = false;
            cancelTimer(videoResetTimer_);
            fillLater();
            if (callback) callback(complete);
        });
}

// Looks at stored ads only, so it can be true while a video is on screen and a new request would
// still be refused.
bool VLIncentivizedInterstitial::hasOfferAvailable() { return screenOrdering_ != nullptr && !storage_.isEmpty(); }

void VLIncentivizedInterstitial::clickedIncentivizedInterstitial() {
    // The click carries no ad, so it is credited to the impression started last.
    logAdsEvent(context_, "vl_ads_impression_clicked", json{{"vl_impression_id", lastImpressionId_}});
    persistence_->retrieveKey(kImpressionClickedKey);
}

void VLIncentivizedInterstitial::onSuspend() { suspendedAt_ = wallClockSeconds(context_); }

void VLIncentivizedInterstitial::onResume() {
    // An absence of more than 1800 seconds, half an hour, starts a new session: after 1801 seconds
    // the next impression has order 1 again, after exactly 1800 the count goes on.
    if (wallClockSeconds(context_) - suspendedAt_ > kSuspendToNewSession) sessionImpressions_ = 0;
}

}  // namespace vl::ads
