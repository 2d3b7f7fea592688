// VLAmazonAds: the Amazon adapter ("amazon") for banners. The plug-in takes
// the banner's position in content units, not native ones.
#pragma once

#include "vlplinthlibrary/ads/VLN.h"

namespace vl::ads {

class VLAmazonAds : public VLN {
public:
    explicit VLAmazonAds(Context& context);

protected:
    void checkParameters(const nlohmann::json& params) override;
    void registerCallbacks(std::string_view kind, const AdCallbacks& callbacks) override;
    void chooseBannerSize(const nlohmann::json& params) override;
    void startPlugin(const nlohmann::json& params) override;
    nlohmann::json bannerArguments() const override;
    std::pair<double, double> bannerPoint(double x, double y) const override { return {x, y}; }

private:
    std::string tabletOption_ = "smallBanner";
};

}  // namespace vl::ads
