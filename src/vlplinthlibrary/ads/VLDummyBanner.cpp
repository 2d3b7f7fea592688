// VLDummyBanner: the test banner network (see the header).
#include "vlplinthlibrary/ads/VLDummyBanner.h"

#include "platform/vendors/AdNetworks.h"
#include "vlplinthlibrary/ads/VLDummyNetworks.h"

namespace vl::ads {

void VLDummyBanner::showBanner(double x, double y, std::optional<AnchorPoint> anchor, BannerAnswer answer) {
    if (anchor) {
        x -= anchor->dx * platform::vendors::AdNetworks::kBannerWidth;
        y -= anchor->dy * platform::vendors::AdNetworks::kBannerHeight;
    }
    corner_ = {x, y};
    adNetworksOf(context_).showBanner(x, y, "Dummy Banner Ad");
    if (answer) answer(true, "dummyBanner");
}

void VLDummyBanner::hideBanner() { adNetworksOf(context_).hideBanner(); }

}  // namespace vl::ads
