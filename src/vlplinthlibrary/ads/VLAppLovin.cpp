// VLAppLovin: the AppLovin adapter (see the header).
#include "vlplinthlibrary/ads/VLAppLovin.h"

namespace vl::ads {

VLAppLovin::VLAppLovin(Context& context) : VLN(context, "applovin", "VLNAppLovin") { autoCaching_ = true; }

void VLAppLovin::startPlugin(const nlohmann::json&) {
    call("init");
    registerVideoCallbacks();
    registerInterstitialLoaded();
    registerRewardedLoaded();
    registerRewardedClosed();
}

}  // namespace vl::ads
