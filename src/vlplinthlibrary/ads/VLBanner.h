// VLBanner: the banner rotation. It draws a banner network by weight, asks it
// for a banner at the stored position and anchor point, gives it 15 s to
// answer, falls back through the other networks by backfill priority when a
// load fails, and after a good load rotates to a fresh draw every cycling
// period. Each network's load has its own time-out.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "vlplinthlibrary/ads/NetworkModule.h"
#include "vlplinthlibrary/core/VLPausableTimer.h"

namespace vl {
class Context;
}

namespace vl::ads {

class VLBanner {
public:
    static constexpr const char* kScreenName = "BannerScreen";
    static constexpr const char* kDebugNetwork = "dummyBanner";
    static constexpr double kLoadTimeoutMs = 15000;
    static constexpr double kFailureDelayMs = 1;

    explicit VLBanner(Context& context);
    ~VLBanner();
    VLBanner(const VLBanner&) = delete;
    VLBanner& operator=(const VLBanner&) = delete;

    void addNetwork(const nlohmann::json& networkInfo);
    // From the named network, or from a weighted draw without a name.
    void showBanner(const std::optional<std::string>& networkName = std::nullopt);
    void hideBanner();
    void setBannerPosition(double x, double y) {
        x_ = x;
        y_ = y;
    }
    void setAnchorPoint(std::optional<AnchorPoint> anchor) { anchor_ = anchor; }
    void setConfiguration(const nlohmann::json& config);
    void setDebugMode(bool enabled);

    double cyclingPeriod() const { return cyclingPeriod_; }
    const std::string& currentNetwork() const { return current_; }
    bool hasLoadInFlight() const { return !locks_.empty(); }

private:
    enum class Lock { Waiting, Canceled };

    std::string drawNetwork();
    void hideStep();
    void answer(bool loaded, const std::string& networkName);
    void answerFailure(std::optional<Lock> lock);
    void backfill();
    void blockUI();
    double bannerField(const NetworkPtr& network, std::optional<double> NetworkConfiguration::*field) const;

    Context& context_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::map<std::string, NetworkPtr> networks_;
    std::map<std::string, Lock> locks_;
    std::map<std::string, TimerHandle> timeouts_;
    std::vector<std::string> usedBackfill_;
    std::optional<std::string> pendingRequest_;
    double cyclingPeriod_ = 30;
    TimerHandle cycleTimer_;
    bool debugMode_ = false;
    std::string current_;
    bool activeBanner_ = false;
    double x_ = 0;
    double y_ = 0;
    std::optional<AnchorPoint> anchor_;
};

}  // namespace vl::ads
