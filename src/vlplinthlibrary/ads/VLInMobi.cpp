// VLInMobi: the InMobi adapter (see the header).
#include "vlplinthlibrary/ads/VLInMobi.h"

#include "vlplinthlibrary/core/VLError.h"

namespace vl::ads {

using nlohmann::json;

// Starts with the phone size, matching the initial sizeName_, until init chooses another.
VLInMobi::VLInMobi(Context& context) : VLN(context, "inmobi", "VLNInMobi", false, NativePlugin::bridgePath(context, "InMobiWrapper")) { bannerWidth_ = 320, bannerHeight_ = 50; }

// InMobi checks its parameters only once it has its plug-in.
bool VLInMobi::init(const json& networkParams, std::string_view kind, const AdCallbacks& callbacks) {
    // Registered before the early return below, so a second init for another ad kind still
    // connects its callbacks although the plug-in is started just once.
    if (hasPlugin()) registerCallbacks(kind, callbacks);
    if (initialized_ || !hasPlugin()) return initialized_;
    if (!textParam(networkParams, "appId"))
        throw Error("VLAds :: Error :: VLInMobi requires appId");
    const json option = networkParams.value("tabletBannerSize", json("smallBanner"));
    // Phones ignore the option. On a tablet an option that is not text becomes an empty name,
    // which matches no size and ends in the error below.
    const std::string name = isTablet() ? (option.is_string() ? option.get<std::string>() : std::string()) : "phone";
    if (name == "phone") {
        setBannerSize(320, 50);
    } else if (name == "smallBanner") {
        setBannerSize(468, 60);
    } else if (name == "largeBanner") {
        setBannerSize(728, 90);
    } else {
        const std::string optionText = option.is_string() ? option.get<std::string>() : option.dump();
        // Thrown before sizeName_ and initialized_ change, so a later init checks its parameters
        // afresh.
        throw Error("VLAds :: Error :: VLInMobi received unknown bannerSize: " + name + " (tablet: " +
                    (isTablet() ? "true" : "false") + ", info.tabletBannerSize: " + optionText + ")");
    }
    sizeName_ = name;
    startPlugin(networkParams);
    initialized_ = true;
    return true;
}

void VLInMobi::startPlugin(const json& params) {
    // Relies on init having checked appId: indexing a const JSON object requires the key to be
    // there.
    call("init", json::array({params["appId"]}));
    call("setAutorefresh", json::array({params.value("autorefresh", false)}));
    registerBannerLoaded();
    registerInterstitialLoaded();
}

}  // namespace vl::ads
