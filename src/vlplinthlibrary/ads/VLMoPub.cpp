// VLMoPub: the MoPub adapter (see the header).
#include "vlplinthlibrary/ads/VLMoPub.h"

#include "vlplinthlibrary/ads/AdConstants.h"
#include "vlplinthlibrary/core/VLConfigRoot.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLError.h"

namespace vl::ads {

using nlohmann::json;

// The flag is a member of a base class, so it cannot be set in the initializer list.
VLMoPub::VLMoPub(Context& context) : VLN(context, "mopub", "VLNMoPub") { forwardsBannerClicks_ = true; }

// One id for either device kind is enough; a rewarded id alone is not. A phone given only
// "tabletBannerId" passes here, and startPlugin then finds no id for it.
void VLMoPub::checkParameters(const json& params) {
    for (const char* field : {"phoneBannerId", "phoneInterstitialId", "tabletBannerId", "tabletInterstitialId"})
        if (textParam(params, field)) return;
    throw Error("VLAds :: Error :: VLMoPub requires at least one bannerId or one interstitialId");
}

// No rewarded click goes to the plug-in; the rewarded callbacks are kept.
void VLMoPub::registerCallbacks(std::string_view kind, const AdCallbacks& callbacks) {
    if (kind == kind::kIncentivizedInterstitial)
        rewardedCallbacks_ = callbacks.incentivizedInterstitial;
    else
        VLN::registerCallbacks(kind, callbacks);
}

void VLMoPub::chooseBannerSize(const json&) {
    if (isTablet())
        setBannerSize(728, 90);
    else
        setBannerSize(320, 50);
}

// A rewarded unit id is taken only with an interstitial unit id, and only
// then is the plug-in started.
void VLMoPub::startPlugin(const json& params) {
    // The device kind is the prefix of the parameter names: on a tablet the banner id is read from
    // "tabletBannerId".
    const std::string device = isTablet() ? "tablet" : "phone";
    bannerId_ = textParam(params, device + "BannerId");
    interstitialId_ = textParam(params, device + "InterstitialId");
    if (interstitialId_) {
        rewardedId_ = textParam(params, device + "IncentivizedInterstitialId");
        const auto* root = context_.find<VLConfigRoot>();
        // The arguments go by position, so a missing rewarded id is sent as null and a missing
        // configuration as an empty store id.
        call("init", json::array({*interstitialId_, root ? root->configVL.appstoreID : std::string(),
                                  rewardedId_ ? json(*rewardedId_) : json()}));
    }
    registerVideoCallbacks();
    // Refresh stays off unless the parameters turn it on. The type test comes first because
    // value() throws on JSON that is not an object.
    call("setAutorefresh", json::array({params.is_object() && params.value("autorefresh", false)}));
    registerBannerLoaded();
    registerInterstitialLoaded();
    registerRewardedLoaded();
    registerRewardedClosed();
}

// The second argument is true on phones and false on tablets.
json VLMoPub::bannerArguments() const { return json::array({bannerId_.value_or(""), !isTablet()}); }

}  // namespace vl::ads
