// VLChartboost: the Chartboost adapter (see the header).
#include "vlplinthlibrary/ads/VLChartboost.h"

#include "vlplinthlibrary/ads/AdConstants.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLError.h"
#include "vlplinthlibrary/core/VLHelpers.h"
#include "vlplinthlibrary/core/VLSafeCall.h"

namespace vl::ads {

using nlohmann::json;

// Drives the Chartboost plug-in and keeps loaded interstitials in slots_, one per location.
// prepareInterstitial asks for a load, onLocationLoaded fills the slot and displayInterstitial
// empties it. Showing a full-screen ad puts the back key listener into the context's chain, and
// the callbacks for its closing take it out again, with backKeyInserted_ keeping both steps from
// being repeated.
VLChartboost::VLChartboost(Context& context) : VLN(context, "chartboost", "VLNChartboost") {
    autoCaching_ = true;
    // The listener only forwards the key; the chain consumes it either way.
    backKeyListener_ = makeBackKeyListener([this] {
        if (pluginOffers("backKeyPressed")) call("backKeyPressed");
    });
}

// The listener's function uses this object, so it must not stay in the chain after it.
VLChartboost::~VLChartboost() {
    if (backKeyInserted_) context_.get<VLBackKeyListeners>().removeBackKeyListener(backKeyListener_);
}

// Both texts are required because startPlugin reads both by key.
void VLChartboost::checkParameters(const json& params) {
    if (!textParam(params, "appId") || !textParam(params, "appSignature")) throw Error("VLChartboost - missing app info");
}

void VLChartboost::registerCallbacks(std::string_view kind, const AdCallbacks& callbacks) {
    if (kind == kind::kBanner) {
        forward("registerBlockInterface", callbacks.banner.blockUI);
    } else if (kind == kind::kInterstitial) {
        // Calling an empty std::function throws, so a missing callback is replaced by one that
        // does nothing.
        std::function<void()> close = callbacks.interstitial.close ? callbacks.interstitial.close : kfEmpty;
        onPlugin("registerInterstitialClosedCallback", guarded([this, close](const json&) {
            // The listener goes before close runs: if close shows another ad, that ad inserts it
            // anew, and removing it afterwards would leave the new ad without it.
            removeBackKeyListener();
            close();
        }));
        forward("registerInterstitialClickedCallback", callbacks.interstitial.click);
    } else if (kind == kind::kIncentivizedInterstitial) {
        rewardedCallbacks_ = callbacks.incentivizedInterstitial;
        forward("registerIncentivizedInterstitialClickedCallback", callbacks.incentivizedInterstitial.click);
    } else if (kind == kind::kMoreGames) {
        std::function<void()> close = callbacks.moreGames.close ? callbacks.moreGames.close : kfEmpty;
        std::function<void()> fail = callbacks.moreGames.fail ? callbacks.moreGames.fail : kfEmpty;
        onPlugin("registerMoreGamesClosedCallback", guarded([this, close](const json&) {
            removeBackKeyListener();
            close();
        }));
        // A failure counts only for a page that was asked for.
        onPlugin("registerMoreGamesFailCallback", guarded([this, fail](const json&) {
            if (!moreGamesFailureExpected_) return;
            removeBackKeyListener();
            // Cleared before fail runs, so a second report for the same request is ignored, while
            // a request made inside fail can set it again.
            moreGamesFailureExpected_ = false;
            fail();
        }));
    }
}

void VLChartboost::startPlugin(const json& params) {
    call("init", json::array({params["appId"], params["appSignature"]}));
    registerVideoCallbacks();
    // The plug-in sends the result and then the location: [true, "Home"] fills the slot "Home". If
    // the second item is missing or not a string, the location is empty.
    onPlugin("registerInterstitialLoadedCallback", guarded([this](const json& args) {
        const bool hasLocation = args.is_array() && args.size() > 1 && args[1].is_string();
        onLocationLoaded(flag(args, 0), hasLocation ? args[1].get<std::string>() : std::string());
    }));
    registerRewardedLoaded();
    registerRewardedClosed();
}

// --- interstitials per location ---

void VLChartboost::prepareInterstitial(const std::string& screen, AdAnswer answer) {
    // A location already loaded is answered at once without asking the plug-in again.
    if (auto it = slots_.find(screen); it != slots_.end()) {
        if (answer) answer(true, it->second);
        return;
    }
    if (!plugin_) {
        if (answer) answer(false, nullptr);
        return;
    }
    // There is one place for the answer, so a later prepare for another location replaces it. It
    // is set before the call in case the plug-in replies during it.
    interstitialAnswer_ = answer;
    call("cacheInterstitial", json::array({screen}));
}

// The object names its location, so the manager can drop an answer for a
// location other than the one it is preparing.
void VLChartboost::onLocationLoaded(bool loaded, const std::string& location) {
    // Stays null after a failed load, and the slots are left as they were.
    AdObjectPtr object;
    if (loaded) {
        object = std::make_shared<AdObject>();
        object->screen = location;
        object->data["screen"] = location;
        slots_[location] = object;
    }
    if (interstitialAnswer_) safeCall(context_, [&] { interstitialAnswer_(loaded, object); });
}

// The location comes from the object, not from the screen argument. Nothing happens unless its
// slot is filled, and the back key is taken over only after that check, so a refused display does
// not leave the listener in the chain.
void VLChartboost::displayInterstitial(const AdObjectPtr& object, const std::string& /*screen*/) {
    if (!plugin_ || !object || !object->screen) return;
    auto it = slots_.find(*object->screen);
    if (it == slots_.end()) return;
    insertBackKeyListener();
    call("showInterstitial", json::array({*object->screen}));
    // A loaded ad serves one display; the next prepare has to load again.
    slots_.erase(it);
}

AdObjectPtr VLChartboost::getPreparedInterstitial(const std::string& screen) {
    auto it = slots_.find(screen);
    return it == slots_.end() ? nullptr : it->second;
}

bool VLChartboost::validateCache(const AdObjectPtr& object) {
    if (!plugin_ || !object || !object->screen) return true;
    const json ready = call("hasInterstitialReady", json::array({*object->screen}));
    // Only a clear false drops the slot, so that the next prepare loads afresh. An answer of
    // another type leaves the ad valid.
    if (ready.is_boolean() && !ready.get<bool>()) {
        slots_.erase(*object->screen);
        return false;
    }
    return true;
}

// --- rewarded videos and more games ---

void VLChartboost::onRewardedClosed(bool giveReward) {
    removeBackKeyListener();
    VLN::onRewardedClosed(giveReward);
}

void VLChartboost::showMoreGames() {
    if (!plugin_) return;
    insertBackKeyListener();
    // Set before the call, so a failure reported during it already counts.
    moreGamesFailureExpected_ = true;
    call("showMoreGames");
}

void VLChartboost::enableMoreGamesCache() {
    if (pluginOffers("enableMoreGamesCache")) call("enableMoreGamesCache");
}

// --- back key ---

void VLChartboost::insertBackKeyListener() {
    if (backKeyInserted_) return;
    context_.get<VLBackKeyListeners>().insertBackKeyListener(backKeyListener_);
    backKeyInserted_ = true;
}

void VLChartboost::removeBackKeyListener() {
    if (!backKeyInserted_) return;
    context_.get<VLBackKeyListeners>().removeBackKeyListener(backKeyListener_);
    backKeyInserted_ = false;
}

}  // namespace vl::ads
