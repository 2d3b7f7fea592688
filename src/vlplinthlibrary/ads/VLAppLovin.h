// VLAppLovin: the AppLovin adapter ("applovin") for interstitials and
// rewarded videos; its plug-in starts without identifiers and it needs no
// network parameters.
#pragma once

#include "vlplinthlibrary/ads/VLN.h"

namespace vl::ads {

class VLAppLovin : public VLN {
public:
    explicit VLAppLovin(Context& context);

protected:
    void startPlugin(const nlohmann::json& params) override;
};

}  // namespace vl::ads
