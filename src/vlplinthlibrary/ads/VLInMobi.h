// VLInMobi: the InMobi adapter ("inmobi") for banners and interstitials.
// On tablets the banner's size is chosen by name ("phone", "smallBanner",
// "largeBanner"); any other name is a configuration error.
#pragma once

#include "vlplinthlibrary/ads/VLN.h"

namespace vl::ads {

class VLInMobi : public VLN {
public:
    explicit VLInMobi(Context& context);

    bool init(const nlohmann::json& networkParams, std::string_view kind, const AdCallbacks& callbacks) override;
    const std::string& bannerSizeName() const { return sizeName_; }
    std::pair<double, double> bannerSize() const { return {bannerWidth_, bannerHeight_}; }

protected:
    void startPlugin(const nlohmann::json& params) override;
    nlohmann::json bannerArguments() const override { return nlohmann::json::array({sizeName_}); }

private:
    std::string sizeName_ = "phone";
};

}  // namespace vl::ads
