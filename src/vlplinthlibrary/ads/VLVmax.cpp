// VLVmax: the Vmax adapter (see the header).
#include "vlplinthlibrary/ads/VLVmax.h"

#include "vlplinthlibrary/ads/AdConstants.h"
#include "vlplinthlibrary/core/VLError.h"

namespace vl::ads {

using nlohmann::json;

// Connects banner and interstitial callbacks to the plug-in, then starts it with its ids and the
// autorefresh setting, and last registers for the loaded reports.
VLVmax::VLVmax(Context& context) : VLN(context, "vmax", "VLNVmax", false, NativePlugin::bridgePath(context, "VmaxWrapper")) {}

// A kind other than these two registers nothing.
void VLVmax::registerCallbacks(std::string_view kind, const AdCallbacks& callbacks) {
    if (kind == kind::kBanner)
        forward("registerBlockInterface", callbacks.banner.blockUI);
    else if (kind == kind::kInterstitial)
        forward("registerInterstitialClosedCallback", callbacks.interstitial.close);
}

// The ids go to the plug-in unchecked.
void VLVmax::startPlugin(const json& params) {
    if (!params.is_object() || params.empty()) throw Error("VLVmax requires networkParams");
    // A missing id is passed as null to hold its place: with only interstitialId "i" the arguments
    // are [null, "i"], so "i" is not taken for the banner id.
    call("init", json::array({params.value("bannerId", json()), params.value("interstitialId", json())}));
    call("setAutorefresh", json::array({params.value("autorefresh", false)}));
    registerBannerLoaded();
    registerInterstitialLoaded();
}

}  // namespace vl::ads
