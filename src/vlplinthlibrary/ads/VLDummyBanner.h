// VLDummyBanner: the test banner network ("dummyBanner"): a 320 by 50 strip
// "Dummy Banner Ad" that always loads at once.
#pragma once

#include "vlplinthlibrary/ads/NetworkModule.h"

namespace vl {
class Context;
}

namespace vl::ads {

class VLDummyBanner : public NetworkModule {
public:
    explicit VLDummyBanner(Context& context) : context_(context) {}
    bool init(const nlohmann::json&, std::string_view, const AdCallbacks&) override { return true; }
    void showBanner(double x, double y, std::optional<AnchorPoint> anchor, BannerAnswer answer) override;
    void hideBanner() override;
    // The top-left corner of the banner shown last.
    std::pair<double, double> lastCorner() const { return corner_; }

private:
    Context& context_;
    std::pair<double, double> corner_{0, 0};
};

}  // namespace vl::ads
