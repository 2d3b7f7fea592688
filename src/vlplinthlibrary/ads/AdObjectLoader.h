// AdObjectLoader: asks a queue of adapters for one ad. Each attempt starts
// the next adapter of the backfill queue when its own is slower than its
// try-next time, and gives its adapter up after the prepare time limit.
// Every attempt that succeeds reports success; the last one that fails
// reports failure, so one chain can report several times.
// Ownership: the loader owns its running attempts. Timers and the answers
// handed to adapters hold them weakly (an adapter keeps an answer as long
// as it likes), and the loader cancels every timer when it goes.
// AdObjectStorage: the ready ads per adapter, telling listeners of every
// addition and removal.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "vlplinthlibrary/ads/NetworkModule.h"

namespace vl {
class Context;
}

namespace vl::ads {

struct AdObjectLoaderParams {
    double timeToTryNext = 0;
    double prepareTimeLimit = 0;
    std::optional<std::string> screen;
    std::string networkType;
    bool logCacheEvents = true;  // "vl_ads_cache_completed" after each attempt
    // Asks one adapter for one ad; the adapter calls the answer.
    std::function<void(const NetworkPtr& network, AdAnswer answer)> prepareAdObject;
};

using Backfill = std::shared_ptr<std::deque<NetworkPtr>>;
// `object` is the ad of a successful attempt, null on failure.
using LoadOutcome = std::function<void(bool success, const AdObjectPtr& object)>;

class AdObjectLoader {
public:
    AdObjectLoader(Context& context, AdObjectLoaderParams params);
    ~AdObjectLoader();
    AdObjectLoader(const AdObjectLoader&) = delete;
    AdObjectLoader& operator=(const AdObjectLoader&) = delete;

    void prepareNetwork(const NetworkPtr& network, Backfill backfill, LoadOutcome callback);
    void setTimeToTryNext(double ms) { params_.timeToTryNext = ms; }
    double timeToTryNext() const { return params_.timeToTryNext; }

private:
    struct Attempt;
    void finish(const std::shared_ptr<Attempt>& attempt, bool success, const AdObjectPtr& object);
    void startNext(const std::shared_ptr<Attempt>& attempt);
    void ask(const std::shared_ptr<Attempt>& attempt);

    Context& context_;
    AdObjectLoaderParams params_;
    std::set<std::shared_ptr<Attempt>> running_;
};

class AdObjectStorage {
public:
    using Listener = std::function<void(AdObjectStorage& storage, const AdObjectPtr& object)>;

    void add(const AdObjectPtr& object);
    void remove(const AdObjectPtr& object);
    const std::set<AdObjectPtr>& getStorageForNetwork(const NetworkPtr& network);
    bool isNetworkEmpty(const NetworkPtr& network);
    bool isEmpty() const;
    std::set<NetworkPtr> getNetworksSetWithStorageFromArray(const std::vector<NetworkPtr>& networks);

    std::vector<Listener> onAdd;
    std::vector<Listener> onRemove;

private:
    std::map<NetworkPtr, std::set<AdObjectPtr>> storage_;
};

}  // namespace vl::ads
