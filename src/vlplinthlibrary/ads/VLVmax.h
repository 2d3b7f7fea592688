// VLVmax: the Vmax adapter ("vmax") for banners and interstitials; one
// banner size on every device.
#pragma once

#include "vlplinthlibrary/ads/VLN.h"

namespace vl::ads {

class VLVmax : public VLN {
public:
    explicit VLVmax(Context& context);

protected:
    void registerCallbacks(std::string_view kind, const AdCallbacks& callbacks) override;
    void chooseBannerSize(const nlohmann::json&) override { setBannerSize(320, 50); }
    void startPlugin(const nlohmann::json& params) override;
};

}  // namespace vl::ads
