// VLDummyBanner: the test banner network ("dummyBanner"): a 320 by 50 strip
// "Dummy Banner Ad" (DummyAdViews) that always loads at once; hiding removes
// the banner built last.
#pragma once

#include "vlplinthlibrary/ads/NetworkModule.h"

namespace platform {
class Group;
}

namespace vl {
class Context;
}

namespace vl::ads {

class VLDummyBanner : public NetworkModule {
public:
    explicit VLDummyBanner(Context& context) : context_(context) {}
    ~VLDummyBanner() override;
    bool init(const nlohmann::json&, std::string_view, const AdCallbacks&) override { return true; }
    void showBanner(double x, double y, std::optional<AnchorPoint> anchor, BannerAnswer answer) override;
    void hideBanner() override;
    // The top-left corner of the banner shown last.
    std::pair<double, double> lastCorner() const { return corner_; }
    bool isShowing() const { return showing_; }
    // The banner built last (null without a display or once hidden).
    platform::Group* banner() const { return banner_.get(); }

private:
    Context& context_;
    std::pair<double, double> corner_{0, 0};
    std::shared_ptr<platform::Group> banner_;
    bool showing_ = false;
};

}  // namespace vl::ads
