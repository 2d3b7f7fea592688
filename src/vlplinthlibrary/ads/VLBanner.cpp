// VLBanner: the banner rotation (see the header).
#include "vlplinthlibrary/ads/VLBanner.h"

#include <algorithm>

#include <fmt/format.h>

#include "vlplinthlibrary/ads/AdConstants.h"
#include "vlplinthlibrary/ads/AdsSupport.h"
#include "vlplinthlibrary/ads/NetworkLoader.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLLogger.h"
#include "vlplinthlibrary/core/VLMath.h"
#include "vlplinthlibrary/core/VLNotification.h"
#include "vlplinthlibrary/core/VLSafeCall.h"

namespace vl::ads {

using nlohmann::json;

// Runs one banner at a time from the networks in networks_. showBanner locks the chosen network
// and starts its time-out, and answer receives either the network's reply or that time-out. A good
// load starts the cycle timer, which hides the banner and draws again; a failed one goes through
// answerFailure to a remembered request or to backfill. While a lock exists, new requests are only
// remembered.
VLBanner::VLBanner(Context& context) : context_(context) {}

// Callbacks hold weak pointers to alive_, which expire with this object, so a late answer or the
// failure delay, whose timer has no handle here, does nothing.
VLBanner::~VLBanner() {
    *alive_ = false;
    cancelTimer(cycleTimer_);
    for (auto& [name, timeout] : timeouts_) cancelTimer(timeout);
}

// An unset field reads as 0, which keeps the network out of the draw or the backfill.
double VLBanner::bannerField(const NetworkPtr& network, std::optional<double> NetworkConfiguration::*field) const {
    return network->getConfigurationField(kind::kBanner, kScreenName, field).value_or(0);
}

void VLBanner::addNetwork(const json& networkInfo) {
    if (debugMode_) return;
    AdCallbacks callbacks;
    callbacks.banner.blockUI = [this] { blockUI(); };
    NetworkConfiguration configuration;
    configuration.weight = numberField(networkInfo, "bannerWeight");
    // This tests whether a value is present, not whether it is zero: a bannerWeight of 0 stands
    // even beside a weight of 40, while a missing one takes the 40.
    if (!configuration.weight) configuration.weight = numberField(networkInfo, "weight").value_or(0);
    configuration.backfillPriority =
        numberField(networkInfo, "bannerBackfillPriority").value_or(kDefaultBackfillPriority);
    if (auto network = context_.get<NetworkLoader>().registerOwnNetwork(networkInfo, kind::kBanner, callbacks,
                                                                        configuration, true)) {
        networks_[network->name] = network;
    }
}

// names and weights grow together, so the drawn index fits both. The result is empty when nothing
// can be drawn, and showBanner then ends in its warning.
std::string VLBanner::drawNetwork() {
    std::vector<std::string> names;
    std::vector<double> weights;
    for (const auto& [name, network] : networks_) {
        double weight = bannerField(network, &NetworkConfiguration::weight);
        if (weight <= 0) continue;
        names.push_back(name);
        weights.push_back(weight);
    }
    auto drawn = drawIndexFromWeights(weights, context_.random());
    return drawn ? names[*drawn] : std::string();
}

void VLBanner::showBanner(const std::optional<std::string>& networkName) {
    if (!locks_.empty()) {
        // Only the latest request is kept. Without a name the draw happens now, not when the
        // request is served.
        pendingRequest_ = networkName ? *networkName : drawNetwork();
        return;
    }
    current_ = debugMode_ ? std::string(kDebugNetwork) : (networkName ? *networkName : drawNetwork());
    auto found = networks_.find(current_);
    if (found == networks_.end()) {
        context_.get<VLLogger>().printLine(
            "VLAds :: Warning : Trying to display banner from unavailable network or no network enabled");
        return;
    }
    // The callbacks need their own copy, because current_ may name another network by the time
    // they run.
    const std::string name = current_;
    // The lock, the time-out and activeBanner_ must be set before the network is asked:
    // VLDummyBanner answers inside the call, and without a lock that answer would be taken for a
    // late one.
    locks_[name] = Lock::Waiting;
    std::weak_ptr<bool> alive = alive_;
    cancelTimer(timeouts_[name]);
    // Running out of time is handled as a failed load.
    timeouts_[name] = afterMs(context_, kLoadTimeoutMs, [this, alive, name] {
        if (!alive.expired()) answer(false, name);
    });
    activeBanner_ = true;
    found->second->showBanner(x_, y_, anchor_, [this, alive](bool loaded, const std::string& answeredBy) {
        if (!alive.expired()) answer(loaded, answeredBy);
    });
}

// Locks are marked, not erased, since the networks still owe an answer; until it or the time-out
// comes, showBanner only remembers requests. pendingRequest_ is cleared here, so callers that
// still need it copy it first.
void VLBanner::hideStep() {
    for (auto& [name, lock] : locks_) lock = Lock::Canceled;
    cancelTimer(cycleTimer_);
    if (activeBanner_) {
        if (auto found = networks_.find(current_); found != networks_.end()) found->second->hideBanner();
    }
    activeBanner_ = false;
    pendingRequest_.reset();
}

void VLBanner::hideBanner() { hideStep(); }

void VLBanner::answer(bool loaded, const std::string& networkName) {
    // An answer without a name is credited to the current network.
    const std::string name = networkName.empty() ? current_ : networkName;
    std::optional<Lock> lock;
    if (auto found = locks_.find(name); found != locks_.end()) lock = found->second;
    // Only this network's own time-out ends: another network's load in
    // flight keeps its guard.
    if (auto timeout = timeouts_.find(name); timeout != timeouts_.end()) cancelTimer(timeout->second);
    if (!loaded) {
        std::weak_ptr<bool> alive = alive_;
        // The lock stays in place during this delay of 1 ms, so a showBanner call made meanwhile
        // is remembered instead of starting a second load.
        afterMs(context_, kFailureDelayMs, [this, alive, lock, name] {
            if (alive.expired()) return;
            if (lock) locks_.erase(name);
            answerFailure(lock);
        });
        return;
    }
    // A good load ends the chain of fallbacks, so the next failure may try the networks again.
    usedBackfill_.clear();
    if (!lock) {
        printLine(context_, "VLBanner :: Warning :: Somehow reached an unreachable state (late response)");
        // A banner that loaded after its time-out is not the one on show: it goes.
        if (!(activeBanner_ && name == current_)) {
            if (auto found = networks_.find(name); found != networks_.end()) found->second->hideBanner();
        }
        return;
    }
    locks_.erase(name);
    if (*lock == Lock::Waiting) {
        // The period is in seconds: 30 becomes 30000 ms. Zero or less keeps the banner without
        // rotation.
        if (cyclingPeriod_ > 0) {
            std::weak_ptr<bool> alive = alive_;
            cancelTimer(cycleTimer_);
            cycleTimer_ = afterMs(context_, cyclingPeriod_ * 1000, [this, alive] {
                if (alive.expired()) return;
                cycleTimer_.reset();
                hideStep();
                showBanner();
            });
        }
        return;
    }
    // The load was canceled while in flight; a request made since then is served now.
    std::optional<std::string> remembered = pendingRequest_;
    hideStep();
    if (remembered) showBanner(*remembered);
}

// A remembered request goes before the backfill. A canceled load without one ends here, as does a
// failure that no longer had a lock.
void VLBanner::answerFailure(std::optional<Lock> lock) {
    std::optional<std::string> remembered = pendingRequest_;
    hideStep();
    if (!lock) return;
    if (remembered) {
        showBanner(*remembered);
    } else if (*lock == Lock::Waiting) {
        backfill();
    }
}

// The lowest positive priority wins, and equal ones go to the first name in map order. With a at
// 2, b at 1 and c at 0, b replaces a and c is passed over.
void VLBanner::backfill() {
    NetworkPtr best;
    std::string bestName;
    double bestPriority = 0;
    for (const auto& [name, network] : networks_) {
        if (name == current_ || std::find(usedBackfill_.begin(), usedBackfill_.end(), name) != usedBackfill_.end())
            continue;
        double priority = bannerField(network, &NetworkConfiguration::backfillPriority);
        if (priority > 0 && (!best || priority < bestPriority)) {
            best = network;
            bestName = name;
            bestPriority = priority;
        }
    }
    if (!best) {
        // With no candidate left the chain is forgotten and nothing is scheduled; the next
        // showBanner starts afresh.
        usedBackfill_.clear();
        return;
    }
    // Noted before the call, so that if this network fails too, the next round passes it over.
    usedBackfill_.push_back(bestName);
    showBanner(bestName);
}

void VLBanner::blockUI() {
    // Stops the pending rotation from replacing the banner while the interface is blocked.
    cancelTimer(cycleTimer_);
    postNotification(context_, kVLWillBlockUI);
}

void VLBanner::setConfiguration(const json& config) {
    // A timer already running keeps its old delay; the new period counts from the next good load.
    cyclingPeriod_ = numberField(config, "cyclingPeriod").value_or(30);
}

void VLBanner::setDebugMode(bool enabled) {
    debugMode_ = enabled;
    if (!enabled) return;
    NetworkPtr dummy = context_.get<NetworkLoader>().getInstance(kDebugNetwork);
    // Debug mode is already on here, so without the test network showBanner has only its warning
    // to give, unless that network was added earlier.
    if (!dummy) return;
    safeCall(context_, [&] { dummy->init(json::object(), kind::kBanner, AdCallbacks{}); });
    dummy->addConfiguration(kind::kBanner, {100, 1, {}});
    networks_[kDebugNetwork] = dummy;
}

}  // namespace vl::ads
