// VLMediaBrix: the MediaBrix adapter (see the header).
#include "vlplinthlibrary/ads/VLMediaBrix.h"

#include <fmt/format.h>

#include "platform/Device.h"
#include "platform/vendors/MediaBrixPlugin.h"
#include "vlplinthlibrary/ads/AdConstants.h"
#include "vlplinthlibrary/ads/AdsSupport.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLHelpers.h"
#include "vlplinthlibrary/core/VLNativePluginLoader.h"

namespace vl::ads {

using nlohmann::json;

namespace {
const std::string kLog = "Log : VLMediaBrix : ";
const std::string kWarning = "WARNING : VLAds : VLMediaBrix : ";

// The separator goes in only once the text has content: {"IOS_Rally", "IOS_Rescue"} gives
// "IOS_Rally, IOS_Rescue", and an empty list gives an empty text.
std::string joined(const std::vector<std::string>& parts) {
    std::string text;
    for (const auto& part : parts) text += (text.empty() ? "" : ", ") + part;
    return text;
}
}  // namespace

// The cast leaves plugin_ null when the loader finds nothing or finds a plug-in of another type;
// checkSetup then makes init return false.
VLMediaBrix::VLMediaBrix(Context& context)
    : context_(context),
      plugin_(std::dynamic_pointer_cast<platform::vendors::MediaBrixPlugin>(
          context.get<VLNativePluginLoader>().findQuietly(platform::vendors::MediaBrixPlugin::kName))) {}

// --- logging ---

void VLMediaBrix::log(const std::string& line) { printLine(context_, line); }

void VLMediaBrix::dump(const json& value) {
    printTable(value, {}, [this](const std::string& line) { printLine(context_, line); });
}

// Builds the log form of an ad on a copy, so adding the screen does not change the ad's own data.
// No ad gives a JSON null.
json VLMediaBrix::describe(const AdObjectPtr& object) {
    if (!object) return json();
    json record = object->data;
    if (object->screen) record["screen"] = *object->screen;
    return record;
}

// A missing ad or one without a placement gives an empty text, which is on no list of valid
// placements. That is how displayInterstitial turns away a null object without a test of its own.
std::string VLMediaBrix::placementOf(const AdObjectPtr& object) {
    return object ? object->data.value("placement", std::string()) : std::string();
}

// --- set-up ---

std::vector<std::string> VLMediaBrix::validPlacements() const {
    // Without device information, or on another platform, the list is empty and so no screen can
    // resolve to a placement.
    const auto* device = context_.find<platform::DeviceInfo>();
    if (device != nullptr && device->isIos) return {"IOS_Rally", "IOS_Rescue"};
    if (device != nullptr && device->isAndroid) return {"Android_Rally", "Android_Rescue"};
    return {};
}

bool VLMediaBrix::isValidPlacement(const std::string& placement) const {
    for (const auto& valid : validPlacements())
        if (valid == placement) return true;
    return false;
}

// Beyond checking the parameters, this guarantees init a known iOS or Android device and a
// plug-in, so init uses both pointers without testing them. Simulators are refused.
bool VLMediaBrix::checkSetup(const json& params) {
    log(kLog + "checking setup for config:");
    dump(params);
    if (!params.is_object() || !params.contains("appId") || !params["appId"].is_string() ||
        !params.contains("screens") || !params["screens"].is_object())
        return false;
    const auto* device = context_.find<platform::DeviceInfo>();
    if (device == nullptr || device->isSimulator || (!device->isIos && !device->isAndroid)) return false;
    return plugin_ != nullptr;
}

bool VLMediaBrix::isAvailable() {
    log(kLog + "Checking if native module is available.");
    return plugin_ != nullptr;
}

bool VLMediaBrix::init(const json& networkParams, std::string_view kind, const AdCallbacks& callbacks) {
    log(kLog + "Initializing VLMediaBrix.");
    // A true result means only that the start was requested. initialized_ is set later, by the
    // "init" event in adListener, and until then loads and displays are refused by
    // checkInitialized.
    if (initialized_) return true;
    if (!checkSetup(networkParams)) return false;
    config_ = networkParams;
    const auto* device = context_.find<platform::DeviceInfo>();
    // The rewarded screen gets its placement from the platform, replacing any entry the parameters
    // had for it. prepareIncentivizedInterstitial relies on this entry. The change is made in the
    // kept copy, not in the caller's parameters.
    config_["screens"][kRescueScreen] = json{{"placement", device->isIos ? "IOS_Rescue" : "Android_Rescue"}};
    // A kind met again keeps its callbacks and only gains those it lacks.
    if (kind == kind::kInterstitial) {
        auto& kept = interstitialCallbacks_;
        if (!kept.close) kept.close = callbacks.interstitial.close;
        if (!kept.click) kept.click = callbacks.interstitial.click;
        if (!kept.invalidate) kept.invalidate = callbacks.interstitial.invalidate;
    } else if (kind == kind::kIncentivizedInterstitial) {
        auto& kept = rewardedCallbacks_;
        if (!kept.available) kept.available = callbacks.incentivizedInterstitial.available;
        if (!kept.invalidate) kept.invalidate = callbacks.incentivizedInterstitial.invalidate;
        if (!kept.click) kept.click = callbacks.incentivizedInterstitial.click;
    }
    // The plug-in outlives no adapter it cannot reach: it holds this one weakly.
    std::weak_ptr<NetworkModule> self = weak_from_this();
    // The listener tests the weak pointer before it touches the adapter, so late events are
    // dropped. The adapter must therefore be owned by a shared_ptr when init runs: otherwise the
    // weak pointer is empty, every event is dropped and initialized_ stays false.
    plugin_->init(
        [this, self](const platform::vendors::MediaBrixEvent& event) {
            if (!self.expired()) adListener(event);
        },
        config_["appId"].get<std::string>());
    return true;
}

bool VLMediaBrix::checkInitialized(const std::string& operation) {
    if (initialized_) return true;
    log(fmt::format("{}{} : mediaBrix is not initialized.", kWarning, operation));
    return false;
}

// Resolves a screen through the configuration and accepts the result only if this platform knows
// it. With the screen "Menu" set to "IOS_Rally", an iOS device gets "IOS_Rally" while an Android
// device gets nullopt and a logged warning.
std::optional<std::string> VLMediaBrix::getPlacementFromScreen(const std::string& screen, const std::string& operation) {
    log(fmt::format("{}{} : getting placement from screen {}.", kLog, operation, screen));
    // value() returns a temporary; binding it to a const reference keeps it alive to the end of
    // the method, so the iterator found below stays valid.
    const json& screens = config_.value("screens", json::object());
    auto entry = screens.find(screen);
    if (entry == screens.end()) {
        log(fmt::format("{}{} : screen {} is not configured.", kWarning, operation, screen));
        return std::nullopt;
    }
    const std::string placement = entry->is_object() ? entry->value("placement", std::string()) : std::string();
    log(fmt::format("{}testing if {} is a valid placement.", kLog, placement));
    if (!isValidPlacement(placement)) {
        log(fmt::format("{}{} : screen {} is misconfigured.\nPlacement is {}, expected one of ({}).", kWarning,
                        operation, screen, placement, joined(validPlacements())));
        return std::nullopt;
    }
    return placement;
}

// --- load records ---

VLMediaBrix::LoadInfoPtr VLMediaBrix::getLoadInfoOfType(const std::string& placement, const std::string& screen,
                                                        const std::string& operation, const std::string& phase) {
    // Finds the oldest record of this placement and screen, except that the phase "loaded" prefers
    // one without an ad. If the first of two matching records holds an ad and the second waits,
    // "loaded" gets the second and "closed" the first. Other phase texts, such as "nil", only show
    // up in the log.
    log(fmt::format("{}{} : {} {} {}.", kLog, operation, placement, screen, phase));
    // A load still waiting for its ad answers before one that holds an ad.
    LoadInfoPtr found;
    for (const auto& info : loadInfos_) {
        if (info->placement != placement || info->screen != screen) continue;
        if (!found) found = info;
        if (phase == "loaded" && !info->adObject) return info;
    }
    // Reached for "loaded" when each matching record already holds an ad; the oldest is then
    // returned.
    if (found) return found;
    log(fmt::format("WARNING : VLMediaBrix : {} type {} phase {} : could not find a loadInfo with placement {} and "
                    "screen {}!",
                    operation, placement, phase, placement, screen));
    json all = json::array();
    for (const auto& info : loadInfos_) all.push_back(json{{"screen", info->screen}, {"placement", info->placement}});
    dump(all);
    return nullptr;
}

// Removes just the oldest matching record and calls no callback, unlike invalidateLoadInfoOfType.
// The loop must end at the erase, which makes the iterator invalid.
void VLMediaBrix::uncacheLoadInfoOfType(const std::string& placement, const std::string& screen) {
    log(fmt::format("{}uncaching loadInfo {} {}.", kLog, placement, screen));
    for (auto it = loadInfos_.begin(); it != loadInfos_.end(); ++it) {
        if ((*it)->placement == placement && (*it)->screen == screen) {
            loadInfos_.erase(it);
            return;
        }
    }
}

// The kind is read from the placement's name: "IOS_Rally" goes to the interstitial callback,
// "Android_Rescue" to the rewarded one. An unset callback is skipped.
void VLMediaBrix::invalidate(const std::string& placement, const AdObjectPtr& object) {
    if (placement.find("Rally") != std::string::npos && interstitialCallbacks_.invalidate) {
        interstitialCallbacks_.invalidate(object);
    } else if (placement.find("Rescue") != std::string::npos && rewardedCallbacks_.invalidate) {
        rewardedCallbacks_.invalidate(object);
    }
}

// Drops the records of a placement whatever their screen, and reports those that held an ad.
void VLMediaBrix::invalidateLoadInfoOfType(const std::string& placement) {
    log(fmt::format("{}invalidating loadInfos of placement {}.", kLog, placement));
    std::vector<AdObjectPtr> dropped;
    std::erase_if(loadInfos_, [&](const LoadInfoPtr& info) {
        if (info->placement != placement) return false;
        if (info->adObject) dropped.push_back(info->adObject);
        return true;
    });
    // The callbacks run after the erase, from a separate list. A callback may call back into the
    // adapter and change loadInfos_, which must not happen while erase_if walks it.
    for (const auto& object : dropped) invalidate(placement, object);
}

// A placement has a single slot, so a second load or display of it before the first one's event
// replaces the remembered screen, with a warning.
void VLMediaBrix::moveScreenToLocalStorage(ScreenSlots& slots, const char* which, const std::string& placement,
                                           const std::string& screen) {
    log(fmt::format("{}move{}ScreenToLocalStorage : {} from {}.", kLog, which, screen, placement));
    if (auto held = slots.find(placement); held != slots.end()) {
        log(fmt::format("{}move{}ScreenToLocalStorage : overwriting current{}Screen {} with {}!", kWarning, which,
                        which, held->second, screen));
    }
    slots[placement] = screen;
}

// Taking the screen empties the slot, so a second event for the same load or display finds nothing
// and its handler leaves the records alone.
std::optional<std::string> VLMediaBrix::moveScreenFromLocalStorage(ScreenSlots& slots, const char* which,
                                                                   const std::string& placement) {
    log(fmt::format("{}move{}ScreenFromLocalStorage : {}.", kLog, which, placement));
    auto held = slots.find(placement);
    if (held == slots.end()) {
        log(fmt::format("{}move{}ScreenFromLocalStorage : current{}Screen is missing!", kWarning, which, which));
        return std::nullopt;
    }
    // Copied before the erase, which destroys the stored text.
    std::string screen = held->second;
    slots.erase(held);
    return screen;
}

// --- the adapter interface ---

void VLMediaBrix::simulateAutoCache(std::string_view kind) {
    // The kind is remembered so that adListener can request the next ad after a display. The
    // request below can pass an empty answer because prepareIncentivizedInterstitial reports a
    // success through the available callback as well. Before the "init" event that request just
    // fails, and only the remembered kind has an effect.
    simulateAutoCacheConfig_.insert(std::string(kind));
    if (kind == kind::kIncentivizedInterstitial) prepareIncentivizedInterstitial([](bool, const AdObjectPtr&) {});
}

void VLMediaBrix::prepareInterstitial(const std::string& screen, AdAnswer answer) {
    log(fmt::format("{}prepareInterstitial {}.", kLog, screen));
    if (!checkInitialized("prepareInterstitial")) {
        if (answer) answer(false, nullptr);
        return;
    }
    auto placement = getPlacementFromScreen(screen, "prepareInterstitial");
    if (!placement) return;  // the caller's own time limits apply
    auto info = std::make_shared<LoadInfo>();
    info->callback = std::move(answer);
    info->screen = screen;
    info->placement = *placement;
    // The record and the screen slot must both be in place before load() is called: onLoaded and
    // onFailed take the screen from the slot and use it to find the record, and without either
    // they drop the event.
    loadInfos_.push_back(info);
    log("Log : Storing loadInfo");
    dump(json{{"screen", screen}, {"placement", *placement}});
    moveScreenToLocalStorage(currentLoadScreens_, "Load", *placement, screen);
    plugin_->load(*placement);
}

void VLMediaBrix::prepareIncentivizedInterstitial(AdAnswer answer) {
    log(kLog + "prepareIncentivizedInterstitial.");
    // Goes through the interstitial path under the rewarded screen. On success the available
    // callback hears of the ad before the caller's own answer does.
    prepareInterstitial(kRescueScreen, [this, answer = std::move(answer)](bool success, const AdObjectPtr& object) {
        if (success && rewardedCallbacks_.available) rewardedCallbacks_.available(object);
        if (answer) answer(success, object);
    });
}

void VLMediaBrix::displayInterstitial(const AdObjectPtr& object, const std::string& screen) {
    log(fmt::format("{}displayInterstitial {}.", kLog, screen));
    dump(describe(object));
    if (!checkInitialized("displayInterstitial")) return;
    auto placement = getPlacementFromScreen(screen, "displayInterstitial");
    if (!placement) return;
    // The ad must belong to the screen's placement: an ad of "IOS_Rescue" is not shown on a screen
    // set to "IOS_Rally".
    if (*placement != placementOf(object)) {
        log(fmt::format("{}displayInterstitial : screen {} matches placement {}, not {}.", kWarning, screen, *placement,
                        placementOf(object)));
        return;
    }
    if (plugin_->isLoaded(*placement)) {
        // Stored before show(), since onReward and onClosed learn the screen from this slot.
        moveScreenToLocalStorage(currentShowScreens_, "Show", *placement, screen);
        plugin_->show(*placement);
        return;
    }
    log(fmt::format("{}displayInterstitial : placement {} has no loaded ads!", kWarning, *placement));
    // The plug-in no longer has an ad for the placement, so the records kept for it are stale and
    // their ads are reported as invalid.
    invalidateLoadInfoOfType(*placement);
}

AdObjectPtr VLMediaBrix::getPreparedInterstitial(const std::string& screen) {
    log(fmt::format("{}getPreparedInterstitial {}.", kLog, screen));
    if (!checkInitialized("getPreparedInterstitial")) return nullptr;
    auto placement = getPlacementFromScreen(screen, "getPreparedInterstitial");
    if (!placement) return nullptr;
    if (plugin_->isLoaded(*placement)) {
        // The plug-in knows placements only, so the record decides whether the ad was loaded for
        // this screen. The result is null if no record matches or the matching one has no ad yet.
        auto info = getLoadInfoOfType(*placement, screen, "getPreparedInterstitial", "nil");
        return info ? info->adObject : nullptr;
    }
    invalidateLoadInfoOfType(*placement);
    return nullptr;
}

bool VLMediaBrix::validateCache(const AdObjectPtr& object) {
    log(kLog + "validateCache.");
    dump(describe(object));
    if (!checkInitialized("validateCache")) return false;
    const std::string placement = placementOf(object);
    if (plugin_->isLoaded(placement)) return true;
    // The order matters: the first record of the ad's screen goes quietly, then the rest of the
    // placement goes with invalidate callbacks. The other way round, that first record would be
    // reported too.
    uncacheLoadInfoOfType(placement, object && object->screen ? *object->screen : std::string());
    invalidateLoadInfoOfType(placement);
    return false;
}

void VLMediaBrix::showIncentivizedInterstitial(const AdObjectPtr& object, VideoAnswer answer) {
    log(kLog + "showIncentivizedInterstitial.");
    dump(describe(object));
    const std::string screen = object && object->screen ? *object->screen : std::string();
    auto info = getLoadInfoOfType(placementOf(object), screen, "showIncentivizedInterstitial", "nil");
    if (!info) return;
    // The answer waits on the record until onClosed calls it with the reward result, so it has to
    // be stored before the display starts. With no matching record the method has already
    // returned, without display or answer.
    info->rewardCallback = std::move(answer);
    if (rewardedCallbacks_.invalidate) rewardedCallbacks_.invalidate(object);
    displayInterstitial(object, kRescueScreen);
}

// --- MediaBrix's events ---

void VLMediaBrix::adListener(const platform::vendors::MediaBrixEvent& event) {
    log("MediaBrix adListener called");
    dump(json{{"phase", event.phase}, {"placementId", event.placementId}});
    const std::string& placement = event.placementId;
    // Until "init" arrives, other events are ignored. Afterwards a repeated "init" matches no
    // branch below.
    if (!initialized_) {
        if (event.phase == "init") {
            log("MediaBrix event: initialization successful.");
            initialized_ = true;
        }
        return;
    }
    if (event.phase == "loaded") {
        onLoaded(placement);
    } else if (event.phase == "failed") {
        onFailed(placement);
    } else if (event.phase == "displayed") {
        log(fmt::format("MediaBrix event: {} ad displayed.", placement));
        // The next rewarded ad is requested while the current one is still on screen, whichever
        // placement was displayed. A placement and screen can thus have two records at once, which
        // is why getLoadInfoOfType treats "loaded" differently.
        if (simulateAutoCacheConfig_.count(kind::kIncentivizedInterstitial) > 0)
            prepareIncentivizedInterstitial([](bool, const AdObjectPtr&) {});
    } else if (event.phase == "reward") {
        onReward(placement);
    } else if (event.phase == "closed") {
        onClosed(placement);
    }
}

// Completes a load: the event's placement gives the screen, both give the record, and the record
// receives the new ad. The placement is written into the ad's data because placementOf reads it
// there for later checks.
void VLMediaBrix::onLoaded(const std::string& placement) {
    log(fmt::format("MediaBrix event: {} ad loaded successfully.", placement));
    auto screen = moveScreenFromLocalStorage(currentLoadScreens_, "Load", placement);
    if (!screen) return;
    auto info = getLoadInfoOfType(placement, *screen, "adListener", "loaded");
    if (!info) return;
    auto object = std::make_shared<AdObject>();
    object->screen = info->screen;
    object->data["placement"] = placement;
    // Stored before the callback runs, so a callback that calls getPreparedInterstitial can
    // already find this ad.
    info->adObject = object;
    log(kLog + "storing adObject in loadInfo:");
    dump(describe(object));
    if (AdAnswer callback = info->callback) callback(true, object);
}

void VLMediaBrix::onFailed(const std::string& placement) {
    log(fmt::format("MediaBrix event: {} ad failed to load.", placement));
    auto screen = moveScreenFromLocalStorage(currentLoadScreens_, "Load", placement);
    if (!screen) return;
    auto info = getLoadInfoOfType(placement, *screen, "adListener", "failed");
    if (!info) return;
    // Erased before the callback, which may request the same screen again and must not meet the
    // failed record. The local pointer keeps the record alive for the call below.
    std::erase(loadInfos_, info);
    if (info->callback) info->callback(false, nullptr);
}

void VLMediaBrix::onReward(const std::string& placement) {
    log(fmt::format("MediaBrix event: {} rewarded ad viewed and reward accepted.", placement));
    auto screen = moveScreenFromLocalStorage(currentShowScreens_, "Show", placement);
    if (!screen) return;
    // The screen was taken only to read it and goes straight back, because onClosed still needs
    // it. The reward is just marked on the record here; the caller hears of it at the close.
    moveScreenToLocalStorage(currentShowScreens_, "Show", placement, *screen);
    if (auto info = getLoadInfoOfType(placement, *screen, "adListener", "reward")) info->giveReward = true;
}

void VLMediaBrix::onClosed(const std::string& placement) {
    log(fmt::format("MediaBrix event: {} ad closed.", placement));
    if (auto screen = moveScreenFromLocalStorage(currentShowScreens_, "Show", placement)) {
        // Fetched before the record is uncached; the shared pointer keeps it usable for the
        // answer. If "reward" came before "closed" the answer gets true, otherwise false.
        auto info = getLoadInfoOfType(placement, *screen, "adListener", "closed");
        uncacheLoadInfoOfType(placement, *screen);
        if (info) {
            log(fmt::format("{}has reward callback? {}. Has reward? {}.", kLog, static_cast<bool>(info->rewardCallback),
                            info->giveReward));
            if (info->rewardCallback) info->rewardCallback(info->giveReward);
        }
        invalidateLoadInfoOfType(placement);
    }
    // Outside the block above, so the interstitial close callback runs even when no screen was
    // remembered for the display.
    if (placement.find("Rally") != std::string::npos && interstitialCallbacks_.close) interstitialCallbacks_.close();
}

}  // namespace vl::ads
