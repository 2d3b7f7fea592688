// VLStartApp: the StartApp adapter ("startapp") for banners and
// interstitials, with the network's own banner size names.
#pragma once

#include "vlplinthlibrary/ads/VLN.h"

namespace vl::ads {

class VLStartApp : public VLN {
public:
    explicit VLStartApp(Context& context);
    const std::string& bannerSizeName() const { return sizeName_; }
    std::pair<double, double> bannerSize() const { return {bannerWidth_, bannerHeight_}; }

protected:
    void checkParameters(const nlohmann::json& params) override;
    void chooseBannerSize(const nlohmann::json& params) override;
    void startPlugin(const nlohmann::json& params) override;
    nlohmann::json bannerArguments() const override { return nlohmann::json::array({sizeName_}); }

private:
    std::string sizeName_;
};

}  // namespace vl::ads
