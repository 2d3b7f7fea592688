// VLStartApp: the StartApp adapter (see the header).
#include "vlplinthlibrary/ads/VLStartApp.h"

#include "vlplinthlibrary/core/VLError.h"

namespace vl::ads {

using nlohmann::json;

// Gives the VLN base what is particular to StartApp: the required ids, the banner sizes and the
// plugin's start. One choice in chooseBannerSize sets both the name that bannerArguments passes on
// and the numbers that bannerSize reports, so the two have to change together.
VLStartApp::VLStartApp(Context& context) : VLN(context, "startapp", "VLNStartApp") { checksNeedPlugin_ = true; }

void VLStartApp::checkParameters(const json& params) {
    if (!textParam(params, "devId") || !textParam(params, "appId"))
        throw Error("VLAds :: Error :: VLStartApp requires devId and appId");
}

void VLStartApp::chooseBannerSize(const json& params) {
    const char* field = isTablet() ? "tabletBannerSize" : "phoneBannerSize";
    // Without a configured size a tablet gets 768 by 90, and a phone gets smallPortrait, which the
    // last branch below sets to 320 by 50.
    sizeName_ = textParam(params, field).value_or(isTablet() ? "largePortrait" : "smallPortrait");
    if (sizeName_ == "smallLandscape")
        setBannerSize(480, 50);
    else if (sizeName_ == "largePortrait")
        setBannerSize(768, 90);
    else if (sizeName_ == "largeLandscape")
        setBannerSize(1024, 90);
    else
        setBannerSize(320, 50);
}

void VLStartApp::startPlugin(const json& params) {
    // Both ids are indexed unchecked, so checkParameters must have passed first.
    call("init", json::array({params["devId"], params["appId"]}));
    call("setAutorefresh", json::array({params.value("autorefresh", false)}));
    registerBannerLoaded();
    registerInterstitialLoaded();
}

}  // namespace vl::ads
