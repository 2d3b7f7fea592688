// VLAdX: the AdX adapter and its per-name instances (see the header).
#include "vlplinthlibrary/ads/VLAdX.h"

#include "platform/vendors/AdSdkPlugin.h"
#include "vlplinthlibrary/ads/AdConstants.h"
#include "vlplinthlibrary/ads/WPAdBridges.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLDevices.h"
#include "vlplinthlibrary/core/VLRequire.h"
#include "vlplinthlibrary/core/VLError.h"
#include "vlplinthlibrary/core/VLLogger.h"
#include "vlplinthlibrary/core/VLNativePluginLoader.h"

namespace vl::ads {

using nlohmann::json;

// Runs AdX ads through a separate SDK instance for each configured name. VLAdXFactory looks up the
// native factory plug-in when it is built, turns to the bridge factory on winphone if there is
// none, and getInstance() creates an adapter on the first request for a name and returns the same
// one afterwards. The adapter checks and reads its ids from the network's parameters, and
// startPlugin() hands them to the SDK before it registers the load callbacks.
VLAdX::VLAdX(Context& context, const std::string& configuredName, const std::string& sdkName,
             const std::string& bridgeModule)
    : VLN(context, configuredName, sdkName, true, bridgeModule) {
    forwardsBannerClicks_ = true;
}

void VLAdX::checkParameters(const json& params) {
    if (!textParam(params, "bannerId") && !textParam(params, "interstitialId"))
        throw Error("VLAds :: Error :: VLAdX requires at least a bannerId or an interstitialId");
}

// A phone gets 320x50 whatever the option says. On a tablet "smallBanner", also the default, gives
// 480x60 and another text gives 728x90; that text is kept in sizeName_, which bannerArguments()
// passes on.
void VLAdX::chooseBannerSize(const json& params) {
    const std::string option = textParam(params, "tabletBannerSize").value_or("smallBanner");
    if (!isTablet()) {
        sizeName_ = "phone";
        setBannerSize(320, 50);
        return;
    }
    sizeName_ = option;
    if (option == "smallBanner")
        setBannerSize(480, 60);
    else
        setBannerSize(728, 90);
}

void VLAdX::startPlugin(const json& params) {
    bannerId_ = textParam(params, "bannerId");
    interstitialId_ = textParam(params, "interstitialId");
    // A missing id is sent as null so that the other one keeps its argument position.
    call("init", json::array({bannerId_ ? json(*bannerId_) : json(), interstitialId_ ? json(*interstitialId_) : json()}));
    call("setAutorefresh", json::array({params.value("autorefresh", false)}));
    registerBannerLoaded();
    registerInterstitialLoaded();
}

// Banner answers carry the instance's configured name (the loader may have renamed it).
void VLAdX::showBanner(double x, double y, std::optional<AnchorPoint> anchor, BannerAnswer answer) {
    loaderName_ = name;
    VLN::showBanner(x, y, anchor, std::move(answer));
}

VLAdXFactory::VLAdXFactory(Context& context)
    : context_(context),
      factory_(std::dynamic_pointer_cast<platform::vendors::AdXFactoryPlugin>(
          context.get<VLNativePluginLoader>().findQuietly(platform::vendors::AdXFactoryPlugin::kName))) {
    const auto* devices = context.find<VLDevices>();
    if (!factory_ && devices != nullptr && devices->winphone)
        bridgeFactory_ = context.get<VLRequire>().require<AdxFactoryWrapper>(NativePlugin::bridgePath(context, "AdxFactoryWrapper"));
    if (!factory_ && !bridgeFactory_) context.get<VLLogger>().printLine("Plinth Enterprise: VLNAdXFactory missing.");
}

NetworkPtr VLAdXFactory::getInstance(const std::string& name) {
    auto it = instances_.find(name);
    if (it != instances_.end()) return it->second;
    std::shared_ptr<VLAdX> instance;
    // With neither factory the adapter is still made, with an empty SDK name, and stored like the
    // others, so callers get an object for each name.
    if (bridgeFactory_)
        instance = std::make_shared<VLAdX>(context_, name, std::string(), bridgeFactory_->newInstance());
    else
        instance = std::make_shared<VLAdX>(context_, name, factory_ ? factory_->newInstance() : std::string());
    instances_[name] = instance;
    return instance;
}

}  // namespace vl::ads
