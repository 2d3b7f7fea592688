// VLInterstitial: the interstitial scheduler. It keeps ready interstitials
// per screen tag, loads them in the background one screen at a time through
// a queue (trying the next network after a try-next time and giving one up
// after 15 s), shows them by probability, cut-off time and call count, keeps
// the lifetime counters in "VLInterstitialInfo.json" and reports impressions.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "vlplinthlibrary/ads/AdObjectLoader.h"
#include "vlplinthlibrary/ads/NetworkOrdering.h"
#include "vlplinthlibrary/core/VLPausableTimer.h"

namespace vl {
class Context;
}

namespace vl::ads {

class VLNPersistence;

// Showing and loading share one slot: while onDisplay_ is set, no other ad is shown and the queue
// rests. The object cannot be copied, because its callbacks and timers hold its address.
class VLInterstitial {
public:
    // Stands in for any screen name that was not configured.
    static constexpr const char* kDefaultScreen = "defaultScreen";
    static constexpr const char* kInterstitialInfoFile = "VLInterstitialInfo.json";
    static constexpr const char* kDebugNetwork = "dummyInterstitial";
    static constexpr double kPrepareTimeLimitMs = 15000;
    // Milliseconds, like kPrepareTimeLimitMs; the three kSuspend limits below are seconds.
    static constexpr double kTimeToAutocancelOnDisplayMs = 15000;
    static constexpr double kSuspendToMarkNoAdOnDisplay = 30;
    static constexpr double kSuspendToNewSession = 1800;
    static constexpr double kSuspendToInvalidateCheck = 28800;

    explicit VLInterstitial(Context& context);
    ~VLInterstitial();
    VLInterstitial(const VLInterstitial&) = delete;
    VLInterstitial& operator=(const VLInterstitial&) = delete;

    void addNetwork(const nlohmann::json& networkInfo);
    void setConfiguration(const nlohmann::json& config);
    void setDebugMode(bool enabled);
    void addScreensInfo(const nlohmann::json& screenInfos);
    bool showInterstitial(const std::string& screen);
    // Null when the screen has nothing ready. The object stays in the cache until it is displayed
    // or invalidated.
    AdObjectPtr hasInterstitialReady(const std::string& screen);
    // Makes loads already under way end without a display; what they bring stays cached.
    void ignorePendingInterstitial() { pending_.clear(); }
    // Null when no ad holds the display slot, also once the auto-cancel time has run out.
    NetworkPtr isOnScreen() const { return onDisplay_; }
    void printDebugInformation();

    // Adapter callbacks.
    void didClose();
    void clickedInterstitial();
    void invalidateInterstitialAndCache(const AdObjectPtr& object);

    int showCount() const { return showCount_; }
    int impressionTotal() const { return impressionTotal_; }

private:
    struct Screen {
        std::unique_ptr<NetworkOrdering> ordering;
        double probability = 1;
        double initialLoadPriority = std::numeric_limits<double>::infinity();
        // Seconds that must pass since the last ad on any screen; -1 means no wait.
        double cutOffTimer = -1;
    };

    void configureScreen(const std::string& name, const nlohmann::json& info, std::deque<std::string>& startList,
                         std::map<std::string, double>& priorities);
    std::optional<bool> displayDecision(const std::string& screen);
    void display(const AdObjectPtr& object, const std::string& screen);
    void queueLoad(const std::string& screen, std::function<void(bool)> callback = {});
    void runWalker();
    void walkerStep();
    void loadScreen(const std::string& screen, std::function<void(bool)> done);
    void storeReady(const AdObjectPtr& object, const NetworkPtr& network);
    void removeEverywhere(const AdObjectPtr& object);
    void queueEmptyScreens();
    void saveCounters();
    void onSuspend();
    void onResume();

    Context& context_;
    std::shared_ptr<VLNPersistence> persistence_;
    // Delayed callbacks hold a weak pointer to this and give up once it has expired with the
    // object.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    bool debugMode_ = false;
    double cutOffTimer_ = -1;
    double showAfterCalls_ = 0;
    // When empty, loads use kTryNextInterstitialMs.
    std::optional<double> interstitialTryNext_;
    int showCount_ = 0;
    int impressionTotal_ = 0;
    // False when the stored counters could not be read and must not be overwritten.
    bool countersWritable_ = true;
    std::map<std::string, Screen> screens_;
    // The same object can be in several sets, so it has to be removed from all of them.
    std::map<std::string, std::set<AdObjectPtr>> caches_;
    std::set<std::string> pending_;
    NetworkPtr onDisplay_;
    TimerHandle displayResetTimer_;
    // Minus infinity lets the first ad pass any cut-off.
    double lastTimeShown_ = -std::numeric_limits<double>::infinity();
    int sessionTotal_ = 0;
    std::map<std::string, int> sessionPerScreen_;
    std::string lastImpressionId_;
    std::map<std::string, std::unique_ptr<AdObjectLoader>> loaders_;
    // The front entry is the one being loaded and stays until its result is handled.
    std::deque<std::string> queue_;
    // At most one callback for each screen; a later one replaces it.
    std::map<std::string, std::function<void(bool)>> queueCallbacks_;
    bool walkerRunning_ = false;
    double suspendedAt_ = 0;
    std::uint64_t systemListener_ = 0;
};

}  // namespace vl::ads
