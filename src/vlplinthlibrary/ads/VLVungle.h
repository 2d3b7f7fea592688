// VLVungle: the Vungle adapter ("vungle") for interstitials and rewarded
// videos. It never asks the plug-in to cache: it asks whether a video is
// ready and holds one video object shared by both kinds; whichever kind
// shows it consumes it for both, and the managers are told it is gone.
#pragma once

#include "vlplinthlibrary/ads/VLN.h"
#include "vlplinthlibrary/core/VLPausableTimer.h"

namespace vl::ads {

class VLVungle : public VLN {
public:
    explicit VLVungle(Context& context);
    ~VLVungle() override;

    void prepareInterstitial(const std::string& screen, AdAnswer answer) override;
    void displayInterstitial(const AdObjectPtr& object, const std::string& screen) override;
    AdObjectPtr getPreparedInterstitial(const std::string& screen) override;
    bool validateCache(const AdObjectPtr& object) override;
    void prepareIncentivizedInterstitial(AdAnswer answer) override;
    void showIncentivizedInterstitial(const AdObjectPtr& object, VideoAnswer answer) override;
    bool offersSimulateAutoCache() const override { return false; }

protected:
    void checkParameters(const nlohmann::json& params) override;
    void registerCallbacks(std::string_view kind, const AdCallbacks& callbacks) override;
    void startPlugin(const nlohmann::json& params) override;

private:
    AdObjectPtr videoObject();
    void prepare(AdAnswer answer);
    // `kind`: the kind that showed the video, or empty.
    void consume(std::string_view kind);
    void onAvailabilityChanged(bool available);
    void later(double delayMs, std::function<void()> action);

    AdObjectPtr video_;
    AdCallbacks::Interstitial interstitialCallbacks_;
    std::vector<TimerHandle> timers_;
};

}  // namespace vl::ads
