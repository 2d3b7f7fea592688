// AdObjectLoader and AdObjectStorage (see the header).
#include "vlplinthlibrary/ads/AdObjectLoader.h"

#include <fmt/format.h>

#include "vlplinthlibrary/ads/AdsSupport.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLError.h"

namespace vl::ads {

// Runs chains of timed attempts to get an ad, and keeps the ads that are ready. prepareNetwork
// puts an attempt in running_, arms its timers and asks the adapter a turn later; the answer or
// the abort timer ends in finish, which drops the attempt, may start the next adapter and reports.
// The attempts of a chain share one backfill queue and one callback, so an adapter taken by one
// attempt is gone for the others. The storage is separate and tells its listeners about changes.
struct AdObjectLoader::Attempt {
    NetworkPtr network;
    Backfill backfill;
    LoadOutcome callback;
    double startSeconds = 0;
    TimerHandle tryNextTimer;
    TimerHandle abortTimer;
    // Set when the try-next time has passed, even if the queue was empty then; startedNext is set
    // only when a successor really began.
    bool tryNextFired = false;
    bool startedNext = false;
    bool finished = false;
};

AdObjectLoader::AdObjectLoader(Context& context, AdObjectLoaderParams params)
    : context_(context), params_(std::move(params)) {}

// The zero-delay timer of prepareNetwork is not kept in the attempt; it holds only a weak pointer,
// which has expired once running_ is gone.
AdObjectLoader::~AdObjectLoader() {
    for (const auto& attempt : running_) {
        cancelTimer(attempt->tryNextTimer);
        cancelTimer(attempt->abortTimer);
    }
}

void AdObjectLoader::prepareNetwork(const NetworkPtr& network, Backfill backfill, LoadOutcome callback) {
    // A null queue means no successors. An empty one is made so that the later steps can use it
    // without a test.
    if (!backfill) backfill = std::make_shared<std::deque<NetworkPtr>>();
    auto attempt = std::make_shared<Attempt>();
    attempt->network = network;
    attempt->backfill = std::move(backfill);
    attempt->callback = std::move(callback);
    attempt->startSeconds = runClockSeconds(context_);
    running_.insert(attempt);
    // The adapter's own try-next time for this ad type and screen wins over the loader's default.
    double tryNext = network->getConfigurationField(params_.networkType, params_.screen.value_or(""),
                                                    &NetworkConfiguration::tryNextTime)
                         .value_or(params_.timeToTryNext);
    if (isDebugBuild(context_)) {
        printLine(context_, fmt::format("AdObjectLoader({}) start {} backfill {}", params_.networkType,
                                        network->text(), attempt->backfill->size()));
    }
    std::weak_ptr<Attempt> weak = attempt;
    attempt->tryNextTimer = afterMs(context_, tryNext, [this, weak] {
        auto running = weak.lock();
        if (!running || running->finished) return;
        // Set before the successor starts, so that a later failure of this attempt does not start
        // a second one.
        running->tryNextFired = true;
        startNext(running);
    });
    attempt->abortTimer = afterMs(context_, params_.prepareTimeLimit, [this, weak] {
        if (auto running = weak.lock()) finish(running, false, nullptr);
    });
    // Asking waits for a timer turn, so an adapter that answers at once does so after
    // prepareNetwork has returned.
    afterMs(context_, 0, [this, weak] {
        if (auto running = weak.lock(); running && !running->finished) ask(running);
    });
}

void AdObjectLoader::ask(const std::shared_ptr<Attempt>& attempt) {
    if (!params_.prepareAdObject) throw Error("prepareAdObject must be implemented");
    std::weak_ptr<Attempt> weak = attempt;
    params_.prepareAdObject(attempt->network, [this, weak](bool success, const AdObjectPtr& object) {
        if (auto running = weak.lock()) finish(running, success, object);
    });
}

void AdObjectLoader::startNext(const std::shared_ptr<Attempt>& attempt) {
    if (attempt->backfill->empty()) return;
    NetworkPtr next = attempt->backfill->front();
    // Taken out before the new attempt starts: with B and C queued behind A, B runs and sees only
    // C left.
    attempt->backfill->pop_front();
    attempt->startedNext = true;
    prepareNetwork(next, attempt->backfill, attempt->callback);
}

void AdObjectLoader::finish(const std::shared_ptr<Attempt>& attempt, bool success, const AdObjectPtr& object) {
    if (object) convertTable(object, attempt->network);
    if (attempt->finished) return;
    // An ad meant for a screen is only the answer of that screen's loader:
    // another one (or one that serves no screen) goes on waiting.
    if (object && object->screen && (!params_.screen || *object->screen != *params_.screen)) return;
    // Marked and removed before any callback runs, so a second answer cannot report again. The
    // caller's shared pointer keeps the attempt alive to the end of this method.
    attempt->finished = true;
    running_.erase(attempt);
    cancelTimer(attempt->tryNextTimer);
    cancelTimer(attempt->abortTimer);
    // A success without an ad counts as a failure.
    success = success && object != nullptr;
    if (!success && !attempt->tryNextFired) startNext(attempt);
    if (isDebugBuild(context_)) {
        printLine(context_, fmt::format("AdObjectLoader({}) answer {} success {} backfill {}", params_.networkType,
                                        attempt->network->text(), success, attempt->backfill->size()));
    }
    if (params_.logCacheEvents)
        logAdsEvent(context_, "vl_ads_cache_completed",
                    nlohmann::json{{"vl_ad_network", attempt->network->name},
                                   {"vl_ad_type", params_.networkType},
                                   {"vl_cache_load_time", runClockSeconds(context_) - attempt->startSeconds},
                                   {"vl_cache_completed", success ? 1 : 0}});
    // Say A is slow and B has been started. If A then fails it stays silent and leaves the answer
    // to B; if both succeed, the callback runs twice.
    if (success) {
        attempt->callback(true, object);
    } else if (!attempt->startedNext) {
        attempt->callback(false, nullptr);
    }
}

void AdObjectStorage::add(const AdObjectPtr& object) {
    storage_[object->network.lock()].insert(object);
    // Goes through a copy of the list, so a listener may add or remove listeners while being told.
    for (const auto& listener : std::vector<Listener>(onAdd)) listener(*this, object);
}

void AdObjectStorage::remove(const AdObjectPtr& object) {
    // A null object skips only the erasing; the listeners are still told, and must expect null.
    if (object) storage_[object->network.lock()].erase(object);
    for (const auto& listener : std::vector<Listener>(onRemove)) listener(*this, object);
}

const std::set<AdObjectPtr>& AdObjectStorage::getStorageForNetwork(const NetworkPtr& network) {
    // An unknown network gets an empty set here, so there is something to refer to. The reference
    // is to the live set and shows later changes.
    return storage_[network];
}

bool AdObjectStorage::isNetworkEmpty(const NetworkPtr& network) { return storage_[network].empty(); }

// Sets stay in the map after their last ad is removed, so each one has to be looked at.
bool AdObjectStorage::isEmpty() const {
    for (const auto& [network, objects] : storage_)
        if (!objects.empty()) return false;
    return true;
}

std::set<NetworkPtr> AdObjectStorage::getNetworksSetWithStorageFromArray(const std::vector<NetworkPtr>& networks) {
    std::set<NetworkPtr> holding;
    for (const auto& network : networks)
        if (!isNetworkEmpty(network)) holding.insert(network);
    return holding;
}

}  // namespace vl::ads
