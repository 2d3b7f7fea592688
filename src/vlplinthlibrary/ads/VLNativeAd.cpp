// VLNativeAd: native ads per screen (see the header).
#include "vlplinthlibrary/ads/VLNativeAd.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/display/DisplayObject.h"
#include "vlplinthlibrary/ads/AdConstants.h"
#include "vlplinthlibrary/ads/AdsSupport.h"
#include "vlplinthlibrary/ads/NetworkLoader.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLSafeCall.h"

namespace vl::ads {

using nlohmann::json;

namespace {
// Keeps prepared native ads for each screen and hands them out one at a time. Networks must come
// in through addNetwork first, because addScreensInfo resolves names only against networks_; it
// then builds each screen's ordering and starts a first filling. fill asks the screen's loader for
// an ad, the answer lands in caches_, and createNative takes from there in network order before
// filling again. One ad may sit in the caches of several screens, so taking it removes it from all
// of them.
const std::string kKind(kind::kNative);
const std::string kWarning = "VLAds - VLNativeAd :: WARNING :: ";
}  // namespace

void VLNativeAd::addNetwork(const json& networkInfo) {
    NetworkConfiguration configuration;
    configuration.weight = numberField(networkInfo, "nativeWeight");
    // The general weight stands in only when nativeWeight is absent: {"weight": 3} gives 3, while
    // {"nativeWeight": 0, "weight": 3} stays at 0.
    if (!configuration.weight) configuration.weight = numberField(networkInfo, "weight").value_or(0);
    configuration.backfillPriority = numberField(networkInfo, "nativeBackfillPriority").value_or(1);
    if (auto network = context_.get<NetworkLoader>().registerOwnNetwork(networkInfo, kind::kNative, AdCallbacks{},
                                                                        configuration, false)) {
        networks_[network->name] = network;
    }
}

void VLNativeAd::addScreensInfo(const json& screens) {
    if (!screens.is_object()) return;
    for (const auto& [screen, info] : screens.items()) {
        std::vector<NetworkPtr> instances;
        for (const auto& element : info.value("networks", json::array())) {
            std::string name = element.is_string() ? element.get<std::string>() : textField(element, "name");
            auto loaded = networks_.find(name);
            // Names that addNetwork did not register are skipped, so a screen may end up with
            // fewer networks than it lists, or none.
            if (loaded == networks_.end()) continue;
            if (element.is_object()) {
                loaded->second->addExtraConfiguration(
                    kKind, screen, {numberField(element, "nativeWeight"), numberField(element, "nativeBackfillPriority"), {}});
            }
            // A network listed twice takes part once, though the extra configuration of the second
            // entry has been applied by now.
            if (std::find(instances.begin(), instances.end(), loaded->second) == instances.end())
                instances.push_back(loaded->second);
        }
        auto ordering = std::make_unique<NetworkOrdering>(context_, NetworkOrderingParams{kKind, screen, instances});
        ordering->generateNewOrderedNetworkList();
        screens_[screen] = std::move(ordering);
        // Creates an empty cache for a new screen and leaves the ads of an already known one in
        // place.
        caches_[screen];
        fill(screen);
    }
}

AdObjectLoader& VLNativeAd::loaderFor(const std::string& screen) {
    auto& loader = loaders_[screen];
    if (!loader) {
        AdObjectLoaderParams params;
        params.timeToTryNext = kTimeToTryNextMs;
        params.prepareTimeLimit = kPrepareTimeLimitMs;
        params.screen = screen;
        params.networkType = kKind;
        params.logCacheEvents = false;
        // The screen name is captured by value, since the loader keeps this function long after
        // loaderFor has returned.
        params.prepareAdObject = [screen](const NetworkPtr& network, AdAnswer answer) {
            network->prepareNative(screen, std::move(answer));
        };
        loader = std::make_unique<AdObjectLoader>(context_, std::move(params));
    }
    return *loader;
}

void VLNativeAd::fill(const std::string& screen) {
    // One preparation per screen at a time; createNative can therefore call fill on every path
    // without piling up requests.
    if (inProgress_.count(screen) > 0) return;
    auto configured = screens_.find(screen);
    if (configured == screens_.end()) {
        printLine(context_, kWarning + "Unknown screen " + screen);
        return;
    }
    OrderedNetworkList list = configured->second->generateNewOrderedNetworkList();
    // Must precede list.front() and list.begin() + 1, which are not valid on an empty list.
    if (list.empty()) {
        printLine(context_, kWarning + "No networks configured for " + screen);
        return;
    }
    // Marked before the loader is called: an answer given at once would otherwise erase the mark
    // before it was set, and the screen would never fill again.
    inProgress_.insert(screen);
    // For the order A, B, C the loader starts with A and gets B, C as its backfill.
    auto backfill = std::make_shared<std::deque<NetworkPtr>>(list.begin() + 1, list.end());
    auto completed = std::make_shared<bool>(false);
    loaderFor(screen).prepareNetwork(list.front(), backfill,
                                     [this, screen, completed](bool success, const AdObjectPtr& object) {
        // Every success adds its ad, also after the filling was completed.
        if (success) {
            auto network = object->network.lock();
            if (object->screen) {
                caches_[*object->screen].insert(object);
            } else {
                // An ad without a screen of its own is offered to every screen whose ordering
                // holds its network.
                for (auto& [name, ordering] : screens_)
                    if (ordering->hasNetwork(network)) caches_[name].insert(object);
            }
        }
        // Only the first answer, success or not, ends the filling; a late one must not clear the
        // mark of a newer filling.
        if (*completed) return;
        *completed = true;
        inProgress_.erase(screen);
    });
}

std::shared_ptr<platform::DisplayObject> VLNativeAd::createNative(const std::string& screen, const json& params) {
    auto configured = screens_.find(screen);
    if (configured == screens_.end()) {
        printLine(context_, kWarning + "Unknown screen " + screen);
        fill(screen);
        return nullptr;
    }
    AdObjectPtr found;
    for (const auto& network : configured->second->getOrderedNetworkList()) {
        // The network order decides, not the age of the ads: a cached ad of the first network wins
        // over those of later ones.
        for (const auto& object : caches_[screen]) {
            if (object->network.lock() == network) {
                found = object;
                break;
            }
        }
        if (found) break;
    }
    if (!found) {
        fill(screen);
        return nullptr;
    }
    NetworkPtr network = found->network.lock();
    auto display = safeCall(context_, [&] { return network->createNative(found, screen, params); });
    // The ad is used up even when its network produced no display object, so a broken ad is not
    // tried again.
    for (auto& [name, cache] : caches_) cache.erase(found);
    fill(screen);
    return display ? *display : nullptr;
}

std::size_t VLNativeAd::cachedCount(const std::string& screen) const {
    auto cache = caches_.find(screen);
    return cache == caches_.end() ? 0 : cache->second.size();
}

}  // namespace vl::ads
