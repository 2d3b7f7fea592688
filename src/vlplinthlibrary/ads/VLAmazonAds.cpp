// VLAmazonAds: the Amazon adapter (see the header).
#include "vlplinthlibrary/ads/VLAmazonAds.h"

#include "vlplinthlibrary/ads/AdConstants.h"
#include "vlplinthlibrary/core/VLError.h"

namespace vl::ads {

using nlohmann::json;

// Hands banner requests to the Amazon plug-in through the VLN base class. checkParameters rejects
// parameters without an appId, which startPlugin later reads. The tablet option kept by
// chooseBannerSize is also what bannerArguments sends, so the size and the arguments stay in step.
VLAmazonAds::VLAmazonAds(Context& context) : VLN(context, "amazon", "VLNAmazonAds") { checksNeedPlugin_ = true; }

void VLAmazonAds::checkParameters(const json& params) {
    if (!textParam(params, "appId"))
        throw Error("VLAmazonAds requires appId");
}

void VLAmazonAds::registerCallbacks(std::string_view kind, const AdCallbacks& callbacks) {
    if (kind == kind::kBanner) forward("registerBlockInterface", callbacks.banner.blockUI);
}

// Phones get 320 by 50 whatever the option says. On a tablet "smallBanner" gives 600 by 90 and
// another string 728 by 90; a value that is not a string counts as "smallBanner".
void VLAmazonAds::chooseBannerSize(const json& params) {
    const json option = params.value("tabletBannerSize", json("smallBanner"));
    tabletOption_ = option.is_string() ? option.get<std::string>() : "smallBanner";
    if (!isTablet())
        setBannerSize(320, 50);
    else if (tabletOption_ == "smallBanner")
        setBannerSize(600, 90);
    else
        setBannerSize(728, 90);
}

void VLAmazonAds::startPlugin(const json& params) {
    // The const lookup needs appId to be present.
    call("init", json::array({params["appId"]}));
    call("setAutorefresh", json::array({params.value("autorefresh", false)}));
    registerBannerLoaded();
}

json VLAmazonAds::bannerArguments() const { return json::array({!isTablet(), tabletOption_}); }

}  // namespace vl::ads
