// VLDummyBanner: the test banner network (see the header).
#include "vlplinthlibrary/ads/VLDummyBanner.h"

#include "platform/display/Group.h"
#include "vlplinthlibrary/ads/DummyAdViews.h"

namespace vl::ads {

// Builds a placeholder strip, reports it as loaded within the same call, and takes it off the
// screen on hiding or destruction.
VLDummyBanner::~VLDummyBanner() { hideBanner(); }

void VLDummyBanner::showBanner(double x, double y, std::optional<AnchorPoint> anchor, BannerAnswer answer) {
    // The anchor is a fraction of the size: (0.5, 1) at (160, 480) puts the corner at (0, 430).
    if (anchor) {
        x -= anchor->dx * kDummyBannerWidth;
        y -= anchor->dy * kDummyBannerHeight;
    }
    corner_ = {x, y};
    banner_ = newDummyBanner(context_, x, y);
    showing_ = true;
    if (answer) answer(true, "dummyBanner");
}

void VLDummyBanner::hideBanner() {
    showing_ = false;
    if (banner_) banner_->removeSelf();
    banner_.reset();
}

}  // namespace vl::ads
