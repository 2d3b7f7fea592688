// VLBridgeModules: registration of the bridges and the promotion modules.
#include "vlplinthlibrary/ads/VLBridgeModules.h"

#include "vlplinthlibrary/ads/RateWrapper.h"
#include "vlplinthlibrary/ads/VLAdsOverlay.h"
#include "vlplinthlibrary/ads/VLInterAppCommunication.h"
#include "vlplinthlibrary/ads/VLPromo.h"
#include "vlplinthlibrary/ads/VLURLSchemeHandler.h"
#include "vlplinthlibrary/ads/SystemInfoWrapper.h"
#include "vlplinthlibrary/ads/VLGAWrapper.h"
#include "vlplinthlibrary/ads/WPAdBridges.h"
#include "vlplinthlibrary/ads/WPDisplayWrapper.h"
#include "vlplinthlibrary/ads/WPFacebookWrapper.h"
#include "vlplinthlibrary/ads/WPHtmlInterstitial.h"
#include "vlplinthlibrary/ads/WPLocalNotifications.h"
#include "vlplinthlibrary/ads/WPShareWrapper.h"
#include "vlplinthlibrary/core/VLModuleFactories.h"
#include "vlplinthlibrary/core/VLRequire.h"

namespace vl {

namespace {

// A bridge that also stands in for a native plug-in is found under that facet.
template <class T>
Module pluginBridge(Context& context) {
    // The service module comes first, and the plug-in facet then shares the context's instance
    // instead of building a second one.
    Module module = serviceModule<T>(context);
    return module.with<platform::Plugin>(context.findShared<T>());
}

}  // namespace

// Pairs each module path with a function that does the work when the path is loaded. Services come
// from the context of that load, so the functions keep no service of their own.
void registerBridgeModules(VLModuleRegistry& registry, const std::string& libPath) {
    // With the default libPath, the first entry becomes
    // "vlplinthlibrary.VLWPWrappers.RateWrapper". The prefix must already end in its dot.
    const std::string wp = libPath + "VLWPWrappers.";
    // This bridge is offered under its own contract, RateBridge, and not as a platform plug-in.
    registry.add(wp + "RateWrapper", [](ModuleLoad& load) {
        Module module = serviceModule<RateWrapper>(load.context);
        return module.with<contract::RateBridge>(load.context.findShared<RateWrapper>());
    });
    registry.add(wp + "SystemInfoWrapper", [](ModuleLoad& load) { return serviceModule<SystemInfoWrapper>(load.context); });
    // Entries made with pluginBridge can also be asked for as platform::Plugin; those made with
    // serviceModule alone lack that facet.
    registry.add(wp + "VLGAWrapper", [](ModuleLoad& load) { return pluginBridge<VLGAWrapper>(load.context); });
    registry.add(wp + "InMobiWrapper", [](ModuleLoad& load) { return pluginBridge<InMobiWrapper>(load.context); });
    registry.add(wp + "VmaxWrapper", [](ModuleLoad& load) { return pluginBridge<VmaxWrapper>(load.context); });
    registry.add(wp + "AdxFactoryWrapper", [](ModuleLoad& load) { return serviceModule<AdxFactoryWrapper>(load.context); });
    registry.add(wp + "WPHtmlInterstitial", [](ModuleLoad& load) { return serviceModule<WPHtmlInterstitial>(load.context); });
    registry.add(wp + "WPDisplayWrapper", [](ModuleLoad& load) { return serviceModule<WPDisplayWrapper>(load.context); });
    registry.add(wp + "WPFacebookWrapper", [](ModuleLoad& load) { return serviceModule<WPFacebookWrapper>(load.context); });
    registry.add(wp + "WPLocalNotifications",
                 [](ModuleLoad& load) { return pluginBridge<WPLocalNotifications>(load.context); });
    registry.add(wp + "WPShareWrapper", [](ModuleLoad& load) { return serviceModule<WPShareWrapper>(load.context); });

    // The handler listens from its first load on; the links load it with them.
    registry.add(libPath + "VLURLSchemeHandler", [](ModuleLoad& load) {
        // Must be read before serviceModule runs, because the service may exist afterwards and the
        // first load could no longer be told from later ones.
        const bool first = load.context.find<VLURLSchemeHandler>() == nullptr;
        Module module = serviceModule<VLURLSchemeHandler>(load.context);
        // init runs on the first load only, so loading the path again does not repeat it.
        if (first) load.context.get<VLURLSchemeHandler>().init();
        return module;
    });
    // libPath is captured by value, since the caller's string may be gone when the function runs.
    registry.add(libPath + "VLInterAppCommunication", [libPath](ModuleLoad& load) {
        // Loading the handler first means its init has run before the links service is handed out.
        load.context.get<VLRequire>().require(libPath + "VLURLSchemeHandler");
        return serviceModule<VLInterAppCommunication>(load.context);
    });
    // The overlay is a scene: loading the module makes it known to the scene manager by this path.
    registry.add(libPath + "VLAdsOverlay", [](ModuleLoad& load) {
        // The scene is registered under the path that was loaded, so the same string opens the
        // overlay.
        VLAdsOverlay::registerScene(load.context, load.path);
        // There is no service to share, so the load yields just a marker.
        return Module::marker("VLAdsOverlay");
    });
    registry.add(libPath + "VLPromo", [](ModuleLoad& load) {
        // As with the URL handler, this is read before the service is fetched, so that install
        // runs once per context and not on each load.
        const bool first = load.context.find<VLPromo>() == nullptr;
        Module module = serviceModule<VLPromo>(load.context);
        if (first) load.context.get<VLPromo>().install();
        return module;
    });
}

}  // namespace vl
