// VLDummyIncentivizedInterstitial: the test rewarded-video network
// ("dummyIncentivizedInterstitial", one instance per name): a simulated
// download of `downloadDelay` ms (default 2000) gives one video; the video
// view (DummyAdViews) counts 5 seconds down and reports watched only after
// the countdown.
#pragma once

#include <vector>

#include "vlplinthlibrary/ads/NetworkModule.h"

namespace vl {
class Context;
}

namespace vl::ads {
class DummyVideoView;
}

namespace vl::ads {

class VLDummyIncentivizedInterstitial : public NetworkModule {
public:
    explicit VLDummyIncentivizedInterstitial(Context& context) : context_(context) {}
    ~VLDummyIncentivizedInterstitial() override;
    bool init(const nlohmann::json& networkParams, std::string_view kind, const AdCallbacks& callbacks) override;
    bool offersSimulateAutoCache() const override { return true; }
    void simulateAutoCache(std::string_view kind) override;
    void prepareIncentivizedInterstitial(AdAnswer answer) override;
    void showIncentivizedInterstitial(const AdObjectPtr& object, VideoAnswer answer) override;

    // The video on screen, or null.
    DummyVideoView* videoOnScreen() const { return showing_.get(); }

private:
    void videoEnded(bool watched);

    Context& context_;
    std::shared_ptr<DummyVideoView> showing_;
    VideoAnswer end_;
    double downloadDelayMs_ = 2000;
    std::function<void(const AdObjectPtr&)> available_;
    std::function<void(const AdObjectPtr&)> invalidate_;
    AdObjectPtr stored_;
    std::optional<std::vector<AdAnswer>> waiting_;
    bool autoCache_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The module's instance factory: every name its own instance.
struct VLDummyIncentivizedFactory : NetworkInstanceFactory {
    explicit VLDummyIncentivizedFactory(Context& context) : context_(context) {}
    NetworkPtr getInstance(const std::string& name) override;
    Context& context_;
};

}  // namespace vl::ads
