// VLSupersonic: the Supersonic adapter ("supersonic") for interstitials and
// rewarded videos. The SDK starts with the device's advertising identifier
// as the user id, and its availability reports decide which rewarded video
// the rewarded manager may show: a video is offered when reported available
// and withdrawn when reported gone, not when it is shown.
#pragma once

#include "vlplinthlibrary/ads/VLN.h"
#include "vlplinthlibrary/core/VLPausableTimer.h"

namespace vl::ads {

class VLSupersonic : public VLN {
public:
    static constexpr const char* kPluginName = "plugin.supersonic";

    explicit VLSupersonic(Context& context);
    ~VLSupersonic() override;

    bool init(const nlohmann::json& networkParams, std::string_view kind, const AdCallbacks& callbacks) override;
    void prepareIncentivizedInterstitial(AdAnswer answer) override;
    void showIncentivizedInterstitial(const AdObjectPtr& object, VideoAnswer answer) override;
    bool offersSimulateAutoCache() const override { return false; }

protected:
    void startPlugin(const nlohmann::json& params) override;
    void cacheInterstitial(const std::string& screen) override;
    void onRewardedClosed(bool giveReward) override;

private:
    void onRewardedReady(bool loaded);
    void onAvailabilityChanged(bool available);

    TimerHandle readinessCheck_;
    std::string advertisingId_;
};

}  // namespace vl::ads
