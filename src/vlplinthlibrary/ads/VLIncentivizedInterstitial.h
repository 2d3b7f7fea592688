// VLIncentivizedInterstitial: rewarded videos. All rewarded networks share
// one ordering ("IncentivizedScreen"); ready ads are kept in one storage and
// loaded by one loader. The service posts when the first ad becomes
// available and when the last is gone, shows one video at a time and tells
// the caller whether it was watched to its end.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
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

class VLIncentivizedInterstitial {
public:
    static constexpr const char* kScreenName = "IncentivizedScreen";
    static constexpr const char* kDebugNetwork = "dummyIncentivizedInterstitial";
    static constexpr double kTimeToAutocancelVideoMs = 60000;
    static constexpr double kPrepareTimeLimitMs = 240000;
    static constexpr double kSuspendToNewSession = 1800;
    static constexpr double kBusyAnswerDelayMs = 10;

    explicit VLIncentivizedInterstitial(Context& context);
    ~VLIncentivizedInterstitial();
    VLIncentivizedInterstitial(const VLIncentivizedInterstitial&) = delete;
    VLIncentivizedInterstitial& operator=(const VLIncentivizedInterstitial&) = delete;

    void addNetwork(const nlohmann::json& networkInfo);
    void setup();
    void setConfiguration(const nlohmann::json& config);
    void setDebugMode(bool enabled);
    // `callback` gets true when the video was watched to its end. When no
    // video can be shown it gets false 10 ms later.
    void showIncentivizedInterstitial(std::function<void(bool completed)> callback);
    bool hasOfferAvailable();
    bool isOnScreen() const { return videoOnScreen_; }
    void clickedIncentivizedInterstitial();

    AdObjectStorage& storage() { return storage_; }
    double timeToTryNext() const { return loader_.timeToTryNext(); }

    // Whether a fill is running (until its answer or its time limit).
    bool loadingInProgress() const { return loadingInProgress_; }

private:
    void fill();
    void fillLater();
    AdObjectPtr chooseAd();
    void answerLater(std::function<void(bool)> callback, bool value);
    void onSuspend();
    void onResume();

    Context& context_;
    std::shared_ptr<VLNPersistence> persistence_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::unique_ptr<NetworkOrdering> screenOrdering_;
    AdObjectStorage storage_;
    AdObjectLoader loader_;
    bool isStorageEmpty_ = true;
    bool loadingInProgress_ = false;
    bool videoOnScreen_ = false;
    TimerHandle videoResetTimer_;
    bool debugMode_ = false;
    int sessionImpressions_ = 0;
    std::string lastImpressionId_;
    double suspendedAt_ = 0;
    std::uint64_t systemListener_ = 0;
};

}  // namespace vl::ads
