// VLAdcolony: the AdColony adapter ("adcolony") for interstitials and
// rewarded videos. Preparations are answered on the next frame: an
// interstitial by asking the plug-in whether one is ready, a rewarded video
// as ready without asking.
#pragma once

#include "vlplinthlibrary/ads/VLN.h"
#include "vlplinthlibrary/core/VLPausableTimer.h"

namespace vl::ads {

class VLAdcolony : public VLN {
public:
    explicit VLAdcolony(Context& context);
    ~VLAdcolony() override;

protected:
    void registerCallbacks(std::string_view kind, const AdCallbacks& callbacks) override;
    void startPlugin(const nlohmann::json& params) override;
    void cacheInterstitial(const std::string& screen) override;
    void cacheRewarded() override;

private:
    std::string clientOptions() const;
    TimerHandle interstitialCheck_;
    TimerHandle rewardedCheck_;
};

}  // namespace vl::ads
