// VLInterstitial: the interstitial scheduler (see the header).
#include "vlplinthlibrary/ads/VLInterstitial.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/Random.h"
#include "vlplinthlibrary/ads/AdConstants.h"
#include "vlplinthlibrary/ads/AdsSupport.h"
#include "vlplinthlibrary/ads/NetworkLoader.h"
#include "vlplinthlibrary/ads/VLIncentivizedInterstitial.h"
#include "vlplinthlibrary/ads/VLNPersistence.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLMath.h"
#include "vlplinthlibrary/core/VLNotification.h"
#include "vlplinthlibrary/core/VLSafeCall.h"
#include "vlplinthlibrary/persistence/VLTableToDisk.h"

namespace vl::ads {

using nlohmann::json;

namespace {
const std::string kKind(kind::kInterstitial);

int counterOf(const json& table, const char* field) {
    auto value = numberField(table, field);
    return value ? static_cast<int>(*value) : 0;
}
}  // namespace

// Restores the lifetime counters and starts listening for suspend and resume. Counters that cannot
// be read start at 0, and whether they may be saved afterwards depends on how the read failed.
VLInterstitial::VLInterstitial(Context& context)
    : context_(context), persistence_(std::make_shared<VLNPersistence>(context)) {
    auto stored = context_.get<VLTableToDisk>().readTable(kInterstitialInfoFile, platform::Directory::Documents);
    if (stored.ok()) {
        showCount_ = counterOf(stored.table, "showCount");
        impressionTotal_ = counterOf(stored.table, "impressionTotal");
    } else if ((stored.status == TableReadStatus::Unreadable && !stored.keptAside) ||
               stored.status == TableReadStatus::Failed) {
        // An unreadable file with no copy kept aside, or a failed read, turns saving off for this
        // object's life. Otherwise the first saveCounters would replace the stored totals with
        // counts that began again at 0.
        countersWritable_ = false;  // keep the player's file as it is
    }
    // A resume that arrives before any suspend is measured from construction. With 0 here it would
    // look like a very long absence and trigger every step in onResume.
    suspendedAt_ = wallClockSeconds(context_);
    systemListener_ = listenToSuspendResume(context_, [this] { onSuspend(); }, [this] { onResume(); });
}

VLInterstitial::~VLInterstitial() {
    *alive_ = false;
    // This timer's handler uses the object without checking alive_, so it has to be cancelled
    // before the members go.
    cancelTimer(displayResetTimer_);
    stopListening(context_, systemListener_);
}

// Both counters go out in one table, so every save replaces the whole file. When writing is off,
// the counters still rise in memory and still steer showAfterCalls_.
void VLInterstitial::saveCounters() {
    if (!countersWritable_) return;
    context_.get<VLTableToDisk>().write(json{{"showCount", showCount_}, {"impressionTotal", impressionTotal_}},
                                         kInterstitialInfoFile, platform::Directory::Documents);
}

// Hands the network to the loader with callbacks that lead its events back here. Close frees the
// display slot and restarts loading, while invalidate drops the object and refills the screens
// left empty. In debug mode a network other than kDebugNetwork is ignored.
void VLInterstitial::addNetwork(const json& networkInfo) {
    if (debugMode_ && textField(networkInfo, "name") != kDebugNetwork) return;
    AdCallbacks callbacks;
    callbacks.interstitial.close = [this] { didClose(); };
    callbacks.interstitial.click = [this] { clickedInterstitial(); };
    callbacks.interstitial.invalidate = [this](const AdObjectPtr& object) { invalidateInterstitialAndCache(object); };
    context_.get<NetworkLoader>().initializeNetwork(networkInfo, kind::kInterstitial, callbacks);
}

void VLInterstitial::setConfiguration(const json& config) {
    // With -1 the cut-off never holds a show back, because no elapsed time of 0 or more is below
    // it.
    cutOffTimer_ = numberField(config, "cutOffTimer").value_or(-1);
    showAfterCalls_ = numberField(config, "showAfterCalls").value_or(0);
    interstitialTryNext_ = numberField(config, "interstitialTryNext");
    for (auto& [name, screen] : screens_) screen.cutOffTimer = cutOffTimer_;
}

// The debug network is initialised at most once, since a second enable finds it in the loader. The
// flag is read when networks are added and screens configured, so it must be set before
// addScreensInfo; screens already configured keep the networks they have.
void VLInterstitial::setDebugMode(bool enabled) {
    if (enabled && !context_.get<NetworkLoader>().isInitializedForType(kDebugNetwork, kind::kInterstitial)) {
        debugMode_ = true;
        addNetwork(json{{"name", kDebugNetwork},
                        {"enabled", true},
                        {"interstitialWeight", 100},
                        {"interstitialBackfillPriority", 1}});
    }
    debugMode_ = enabled;
}

// Builds the record of one screen and replaces any earlier one of that name. Screens to be loaded
// at start are only noted in `startList` and `priorities`; addScreensInfo sorts and queues them
// once all are known.
void VLInterstitial::configureScreen(const std::string& name, const json& info, std::deque<std::string>& startList,
                                     std::map<std::string, double>& priorities) {
    auto& loader = context_.get<NetworkLoader>();
    std::vector<std::string> names;
    if (info.contains("networks") && info["networks"].is_array()) {
        for (const auto& entry : info["networks"]) {
            if (entry.is_string()) {
                names.push_back(entry.get<std::string>());
            } else if (entry.is_object() && entry.contains("name") && entry["name"].is_string()) {
                std::string network = entry["name"].get<std::string>();
                if (auto instance = loader.getInstance(network)) {
                    // A weight or priority given here applies to this screen alone. It is attached
                    // to the network before the ordering below is generated.
                    instance->addExtraConfiguration(kKind, name,
                                                    {numberField(entry, "interstitialWeight"),
                                                     numberField(entry, "interstitialBackfillPriority"), {}});
                }
                names.push_back(network);
            }
        }
    } else {
        // Taken only when "networks" is absent or not an array. An empty array leaves the screen
        // with no networks but the debug one.
        names = loader.availableNetworksOfType(kind::kInterstitial);
    }
    if (debugMode_) names.push_back(kDebugNetwork);
    std::vector<NetworkPtr> networks;
    for (const auto& network : names) {
        // Names the loader has not initialised for interstitials are dropped, so networks have to
        // be added before the screens are configured. A network reached twice, for example listed
        // by hand and appended by debug mode, is kept once.
        if (!loader.isInitializedForType(network, kind::kInterstitial)) continue;
        NetworkPtr instance = loader.getInstance(network);
        if (instance && std::find(networks.begin(), networks.end(), instance) == networks.end())
            networks.push_back(instance);
    }
    Screen screen;
    screen.ordering = std::make_unique<NetworkOrdering>(context_, NetworkOrderingParams{kKind, name, networks});
    screen.ordering->generateNewOrderedNetworkList();
    screen.probability = numberField(info, "prob").value_or(1);
    // A screen without a priority gets infinity and loads after all that have one; a negative
    // priority leaves it out of the initial load. With priorities 2, none and -1, the first screen
    // is queued, then the second, and the third is not.
    screen.initialLoadPriority =
        numberField(info, "initialLoadPriority").value_or(std::numeric_limits<double>::infinity());
    screen.cutOffTimer = info.value("ignoreCutOff", json(false)) == json(true) ? -1 : cutOffTimer_;
    if (screen.initialLoadPriority >= 0) {
        startList.push_back(name);
        priorities[name] = screen.initialLoadPriority;
    }
    sessionPerScreen_[name] = 0;
    screens_[name] = std::move(screen);
}

// Sets up the default screen first, then each screen of the table. An entry that uses the default
// name or is not an object is skipped, so the default's probability of 0.3 cannot be overridden
// here.
void VLInterstitial::addScreensInfo(const json& screenInfos) {
    std::deque<std::string> startList;
    std::map<std::string, double> priorities;
    configureScreen(kDefaultScreen, json{{"prob", 0.3}, {"initialLoadPriority", -1}, {"ignoreCutOff", false}},
                    startList, priorities);
    if (screenInfos.is_object()) {
        for (const auto& [name, info] : screenInfos.items()) {
            if (name == kDefaultScreen || !info.is_object()) continue;
            configureScreen(name, info, startList, priorities);
            // Creates an empty cache, because queueEmptyScreens walks the caches and would
            // otherwise not see this screen until something was stored or requested for it.
            caches_[name];
        }
    }
    // The queue is worked from the front, so the order has to be settled before the first
    // queueLoad starts the walker. Equal priorities keep the order in which they were configured.
    std::stable_sort(startList.begin(), startList.end(),
                     [&](const std::string& a, const std::string& b) { return priorities[a] < priorities[b]; });
    for (const auto& name : startList) queueLoad(name);
}

// Returns true when an ad was handed to its network or when a load was queued that may show one
// later, so true does not prove that anything is visible. An unknown screen name is treated as the
// default screen.
bool VLInterstitial::showInterstitial(const std::string& requested) {
    std::string screen = screens_.count(requested) > 0 ? requested : std::string(kDefaultScreen);
    // Every call counts, refused ones included. With showAfterCalls_ at 3, calls 1 to 3 are
    // skipped and the fourth goes on. The count is restored at start, so the skipping does not
    // begin again with each launch.
    ++showCount_;
    saveCounters();
    if (showCount_ <= showAfterCalls_) {
        printLine(context_, "VLAds :: WARNING :: Still skipping calls");
        return false;
    }
    if (onDisplay_) {
        printLine(context_, "VLAds :: WARNING :: Interstitial currently on screen, ignoring call");
        return false;
    }
    if (auto* video = context_.find<VLIncentivizedInterstitial>(); video && video->isOnScreen()) {
        printLine(context_, "VLAds :: WARNING :: Incentivized interstitial currently on screen, ignoring call");
        return false;
    }
    auto configured = screens_.find(screen);
    if (configured == screens_.end()) {
        printLine(context_, "VLAds :: WARNING :: Unknown screen, VLInterstitial not configurated");
        return false;
    }
    // Marks the screen as wanted. If ignorePendingInterstitial empties the set while a load is
    // running, displayDecision refuses the ad when it arrives.
    pending_.insert(screen);
    caches_[screen];
    // With a cut-off of 60 and the last ad at 100 s, a call at 130 s is refused and one at 160 s
    // passes. Before the first ad lastTimeShown_ is minus infinity, so nothing is held back.
    if (runClockSeconds(context_) - lastTimeShown_ < configured->second.cutOffTimer) return false;
    if (hasInterstitialReady(screen)) return displayDecision(screen).value_or(false);
    for (const auto& network : configured->second.ordering->getOrderedNetworkList()) {
        if (!network->offersPreparedInterstitial()) continue;
        if (AdObjectPtr prepared = network->getPreparedInterstitial(screen)) {
            // This object did not pass through storeReady, which normally sets the network, and
            // display needs it to reach the adapter.
            prepared->network = network;
            display(prepared, screen);
            return true;
        }
    }
    // The decision is taken after the load, because by then the request may have been dropped or
    // another ad may be on display.
    queueLoad(screen, [this, screen](bool success) {
        if (success) displayDecision(screen);
    });
    return true;
}

// Answers false when the request was dropped or the draw missed, nothing while another ad is on
// display, and true otherwise, even if no ready object was found. showInterstitial turns the empty
// answer into false.
std::optional<bool> VLInterstitial::displayDecision(const std::string& screen) {
    if (pending_.count(screen) == 0) {
        printLine(context_, "VLAds :: WARNING :: Display aborted due to ignore pending");
        return false;
    }
    if (onDisplay_) return std::nullopt;
    // With probability 0.3 a draw of 0.29 shows the ad and a draw of 0.3 does not.
    if (uniformDraw(context_.random()) >= screens_[screen].probability) return false;
    if (AdObjectPtr ready = hasInterstitialReady(screen)) display(ready, screen);
    return true;
}

// Counts and reports the impression, hands the object to its network and then queues replacements.
// An object whose network is gone is still counted, under the name "nil", but nothing is shown and
// the display slot stays free.
void VLInterstitial::display(const AdObjectPtr& object, const std::string& screen) {
    NetworkPtr network = object->network.lock();
    const std::string networkName = network ? network->name : std::string("nil");
    if (isDebugBuild(context_)) printLine(context_, "VLAds :: Will show interstitial for network: " + networkName);
    ++sessionTotal_;
    int screenOrder = ++sessionPerScreen_[screen];
    ++impressionTotal_;
    saveCounters();
    // Kept in memory as well as stored, because clickedInterstitial reports the click under this
    // id.
    lastImpressionId_ = newImpressionId(context_);
    persistence_->storeKey(kImpressionUniqueIdKey, lastImpressionId_);
    logAdsEvent(context_, "vl_ads_impression",
                json{{"vl_ad_network", networkName},
                     {"vl_ad_type", kKind},
                     {"vl_ad_location", screen},
                     {"vl_ad_session_order", sessionTotal_},
                     {"vl_ad_session_location_order", screenOrder},
                     {"vl_ad_user_order", impressionTotal_},
                     {"vl_impression_id", lastImpressionId_},
                     {"view_complete", ""}});
    postNotification(context_, kVLWillBlockUI);
    // Set before the network is called. If the adapter reported a close from inside
    // displayInterstitial, setting it afterwards would mark an ad that is already gone as on
    // display.
    onDisplay_ = network;
    cancelTimer(displayResetTimer_);
    // Frees the slot if no close arrives in time; until then onDisplay_ blocks both further shows
    // and background loading. The timer of the previous ad is cancelled first so that it cannot
    // clear this one early.
    displayResetTimer_ = afterMs(context_, kTimeToAutocancelOnDisplayMs, [this] { onDisplay_.reset(); });
    if (network) safeCall(context_, [&] { network->displayInterstitial(object, screen); });
    lastTimeShown_ = runClockSeconds(context_);
    // One object may sit in the caches of several screens. It must leave all of them before
    // queueEmptyScreens runs, or those screens would still count as filled.
    removeEverywhere(object);
    queueLoad(screen);
    queueEmptyScreens();
}

// Follows the screen's network order and returns the first cached object of the best-placed
// network, so that order decides and not the age of the object. An object whose network is gone,
// or is not in the ordering, does not match. Null means nothing usable.
AdObjectPtr VLInterstitial::hasInterstitialReady(const std::string& requested) {
    std::string screen = screens_.count(requested) > 0 ? requested : std::string(kDefaultScreen);
    auto cache = caches_.find(screen);
    auto configured = screens_.find(screen);
    if (cache == caches_.end() || configured == screens_.end()) return nullptr;
    for (const auto& network : configured->second.ordering->getOrderedNetworkList()) {
        for (const auto& object : cache->second)
            if (object->network.lock() == network) return object;
    }
    return nullptr;
}

// A screen waits in the queue at most once. The one being loaded stays at the front until its
// result is handled, so a request for it meanwhile joins that load. A new callback replaces the
// stored one, while an empty one leaves it alone.
void VLInterstitial::queueLoad(const std::string& screen, std::function<void(bool)> callback) {
    if (std::find(queue_.begin(), queue_.end(), screen) == queue_.end()) queue_.push_back(screen);
    auto& stored = queueCallbacks_[screen];
    if (callback) stored = std::move(callback);
    if (!stored) stored = [](bool) {};
    runWalker();
}

void VLInterstitial::runWalker() {
    // Keeps the queue to one walker, and with it to one load at a time.
    if (walkerRunning_) return;
    walkerRunning_ = true;
    walkerStep();
}

void VLInterstitial::walkerStep() {
    // Loading pauses while an ad is on display. The queue keeps its entries, and didClose starts
    // the walker again.
    if (queue_.empty() || onDisplay_) {
        walkerRunning_ = false;
        return;
    }
    const std::string head = queue_.front();
    std::weak_ptr<bool> alive = alive_;
    loadScreen(head, [this, head, alive](bool success) {
        // The result is handled in a later timer turn, since loadScreen can answer before it
        // returns and a row of failing screens would otherwise nest one step inside another.
        afterMs(context_, 0, [this, head, alive, success] {
            if (alive.expired()) return;
            auto callback = queueCallbacks_[head];
            if (callback) callback(success);
            queueCallbacks_.erase(head);
            if (!queue_.empty() && queue_.front() == head) queue_.pop_front();
            walkerStep();
        });
    });
}

// Tries the screen's networks in a newly generated order and reports one result. Unknown screens,
// screens with probability 0 and screens without networks fail at once, which lets the walker move
// on.
void VLInterstitial::loadScreen(const std::string& screen, std::function<void(bool)> done) {
    // The first result of the chain counts; later ones are dropped.
    auto delivered = std::make_shared<bool>(false);
    auto deliver = [done = std::move(done), delivered](bool success) {
        if (*delivered) return;
        *delivered = true;
        done(success);
    };
    auto configured = screens_.find(screen);
    if (configured == screens_.end() || configured->second.probability == 0) {
        deliver(false);
        return;
    }
    const OrderedNetworkList& list = configured->second.ordering->generateNewOrderedNetworkList();
    if (list.empty()) {
        printLine(context_, "VLAds :: WARNING :: No networks configured for " + screen);
        deliver(false);
        return;
    }
    // Each screen's loader is made on its first load and reused. Only the try-next time is set
    // again for every load, so a changed configuration takes effect with the next one.
    auto& loader = loaders_[screen];
    if (!loader) {
        AdObjectLoaderParams params;
        params.prepareTimeLimit = kPrepareTimeLimitMs;
        params.screen = screen;
        params.networkType = kKind;
        params.prepareAdObject = [screen](const NetworkPtr& network, AdAnswer answer) {
            network->prepareInterstitial(screen, std::move(answer));
        };
        loader = std::make_unique<AdObjectLoader>(context_, std::move(params));
    }
    loader->setTimeToTryNext(interstitialTryNext_.value_or(kTryNextInterstitialMs));
    // The first network is tried directly and the rest wait as backfill: three networks give one
    // to start with and two behind it. The check for an empty list above makes begin() + 1 valid.
    auto backfill = std::make_shared<std::deque<NetworkPtr>>(list.begin() + 1, list.end());
    loader->prepareNetwork(list.front(), backfill, [this, deliver](bool success, const AdObjectPtr& object) {
        // Stored before the result is delivered, because the waiting callback looks for the object
        // in the cache. A success that comes after the first result is still stored, though no
        // longer reported.
        if (success) storeReady(object, object->network.lock());
        deliver(success);
    });
}

// An object made for one screen goes only into that screen's cache. One without a screen is shared
// by every screen whose ordering contains its network, so filling one screen can fill others too.
void VLInterstitial::storeReady(const AdObjectPtr& object, const NetworkPtr& network) {
    object->network = network;
    if (object->screen) {
        caches_[*object->screen].insert(object);
        return;
    }
    for (auto& [name, screen] : screens_) {
        if (screen.ordering->hasNetwork(network)) caches_[name].insert(object);
    }
}

void VLInterstitial::removeEverywhere(const AdObjectPtr& object) {
    for (auto& [name, cache] : caches_) cache.erase(object);
}

// Works on the caches, so a screen left out of the initial load for its negative priority is also
// filled from here.
void VLInterstitial::queueEmptyScreens() {
    for (const auto& [name, cache] : caches_) {
        if (!hasInterstitialReady(name)) queueLoad(name);
    }
}

void VLInterstitial::invalidateInterstitialAndCache(const AdObjectPtr& object) {
    removeEverywhere(object);
    queueEmptyScreens();
}

void VLInterstitial::didClose() {
    if (isDebugBuild(context_)) {
        printLine(context_, "VLAds :: Received didClose for network: " + (onDisplay_ ? onDisplay_->name : "nil"));
    }
    // Cleared before the event goes out, so a listener that asks for the next interstitial is not
    // refused because of this one.
    onDisplay_.reset();
    safeCall(context_, [this] { postNotification(context_, kVLInterstitialClosedEvent); });
    std::weak_ptr<bool> alive = alive_;
    // The walker stopped when the ad went up and has to be started again. Where it is still
    // running, runWalker does nothing.
    afterMs(context_, 0, [this, alive] {
        if (!alive.expired()) runWalker();
    });
}

void VLInterstitial::clickedInterstitial() {
    logAdsEvent(context_, "vl_ads_impression_clicked", json{{"vl_impression_id", lastImpressionId_}});
    persistence_->retrieveKey(kImpressionClickedKey);
}

void VLInterstitial::onSuspend() { suspendedAt_ = wallClockSeconds(context_); }

// The three limits are in seconds and are checked separately. After 40 s away only an ad still
// marked as on display is closed, after 2000 s the session counts restart as well, and after 30000
// s the cached objects are also validated.
void VLInterstitial::onResume() {
    double away = wallClockSeconds(context_) - suspendedAt_;
    if (away > kSuspendToMarkNoAdOnDisplay && onDisplay_) didClose();
    if (away > kSuspendToNewSession) {
        sessionTotal_ = 0;
        for (auto& [name, count] : sessionPerScreen_) count = 0;
    }
    if (away > kSuspendToInvalidateCheck) {
        // Collected into a set of its own because removeEverywhere changes the caches during the
        // loop. It also means an object shared by several screens is validated once.
        std::set<AdObjectPtr> all;
        for (const auto& [name, cache] : caches_) all.insert(cache.begin(), cache.end());
        for (const auto& object : all) {
            NetworkPtr network = object->network.lock();
            if (!network || !network->validateCache(object)) removeEverywhere(object);
        }
        queueEmptyScreens();
    }
}

void VLInterstitial::printDebugInformation() {
    printLine(context_, "screensCache");
    for (const auto& [name, cache] : caches_) {
        printLine(context_, name + ": ");
        for (const auto& object : cache) {
            auto network = object->network.lock();
            printLine(context_, fmt::format("\t[{} - {}/{}]", object->text(), network ? network->name : "nil",
                                            object->screen.value_or("nil")));
        }
    }
}

}  // namespace vl::ads
