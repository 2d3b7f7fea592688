// VLDummyInterstitial: the test interstitial network ("dummyInterstitial"):
// a prepare takes 1.5 to 2.5 s and never fails and builds the screen's view
// (DummyAdViews: "Dummy Interstitial Ad" with the screen tag under it).
#pragma once

#include <map>

#include "vlplinthlibrary/ads/NetworkModule.h"

namespace vl {
class Context;
}

namespace vl::ads {
class DummyInterstitialView;
}

namespace vl::ads {

class VLDummyInterstitial : public NetworkModule {
public:
    explicit VLDummyInterstitial(Context& context) : context_(context) {}
    ~VLDummyInterstitial() override;
    bool init(const nlohmann::json&, std::string_view kind, const AdCallbacks& callbacks) override;
    void prepareInterstitial(const std::string& screen, AdAnswer answer) override;
    void displayInterstitial(const AdObjectPtr& object, const std::string& screen) override;
    bool offersPreparedInterstitial() const override { return true; }
    AdObjectPtr getPreparedInterstitial(const std::string& screen) override;
    // A test interstitial is never kept through a validity check.
    bool validateCache(const AdObjectPtr& object) override;

    // The interstitial on screen, or null.
    DummyInterstitialView* viewOnScreen() const { return showing_.get(); }

private:
    Context& context_;
    std::map<std::string, AdObjectPtr> prepared_;
    std::shared_ptr<DummyInterstitialView> showing_;
    std::function<void()> close_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace vl::ads
