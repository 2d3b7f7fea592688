// VLBannerContract: what the game's scenes ask of the advertising banner,
// reached through the module loader ("vlplinthlibrary.VLAds"): hide it, anchor
// and place it, and show it unless advertising was bought away.
#pragma once

#include <string>

namespace vl::contract {

struct AdBanner {
    virtual ~AdBanner() = default;
    virtual void hideBanner() = 0;
    virtual void setBannerAnchorPoint(const std::string& anchor) = 0;  // "topLeft", ...
    virtual void setBannerPosition(double x, double y) = 0;            // content units
    virtual void showBannerIfNoCredits() = 0;
};

}  // namespace vl::contract
