// VLAdsModules: factories of the advertising core's modules.
#include "vlplinthlibrary/ads/VLAdsModules.h"

#include "vlplinthlibrary/ads/NetworkLoader.h"
#include "vlplinthlibrary/ads/VLAdX.h"
#include "vlplinthlibrary/ads/VLAdcolony.h"
#include "vlplinthlibrary/ads/VLAppLovin.h"
#include "vlplinthlibrary/ads/VLChartboost.h"
#include "vlplinthlibrary/ads/VLAmazonAds.h"
#include "vlplinthlibrary/ads/VLInMobi.h"
#include "vlplinthlibrary/ads/VLMobileCore.h"
#include "vlplinthlibrary/ads/VLStartApp.h"
#include "vlplinthlibrary/ads/VLSupersonic.h"
#include "vlplinthlibrary/ads/VLVmax.h"
#include "vlplinthlibrary/ads/VLLeadbolt.h"
#include "vlplinthlibrary/ads/VLMoPub.h"
#include "vlplinthlibrary/ads/VLPubNative.h"
#include "vlplinthlibrary/ads/VLVungle.h"
#include "vlplinthlibrary/ads/VLAds.h"
#include "vlplinthlibrary/ads/VLAdsMoreGames.h"
#include "vlplinthlibrary/ads/VLAdsOverlay.h"
#include "vlplinthlibrary/ads/VLBanner.h"
#include "vlplinthlibrary/ads/VLDummyBanner.h"
#include "vlplinthlibrary/ads/VLDummyIncentivizedInterstitial.h"
#include "vlplinthlibrary/ads/VLDummyInterstitial.h"
#include "vlplinthlibrary/ads/VLIncentivizedInterstitial.h"
#include "vlplinthlibrary/ads/VLInterstitial.h"
#include "vlplinthlibrary/ads/VLInterstitialHTML.h"
#include "vlplinthlibrary/ads/VLMediaBrix.h"
#include "vlplinthlibrary/ads/VLMoreGames.h"
#include "vlplinthlibrary/ads/VLNativeAd.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLModuleFactories.h"
#include "vlplinthlibrary/core/VLModuleRegistry.h"
#include "vlplinthlibrary/core/VLScreenContracts.h"

namespace vl {

namespace {

// The screens' interstitial requests: they ask and do not wait for an answer.
struct ScreenInterstitials : contract::Interstitials {
    // The adapter shares ownership of the facade and keeps no state of its own, so a request made
    // here acts on the same banner and interstitial state as a direct call to VLAds.
    explicit ScreenInterstitials(std::shared_ptr<ads::VLAds> facade) : ads(std::move(facade)) {}
    // VLAds answers this request with a bool, while the contract's method returns void. An
    // override cannot change the return type that way, so VLAds could not take on this contract as
    // a base class and the adapter drops the answer instead.
    void showInterstitialIfNoCredits(const std::string& screenTag) override { ads->showInterstitialIfNoCredits(screenTag); }
    void ignorePendingInterstitial() override { ads->ignorePendingInterstitial(); }
    std::shared_ptr<ads::VLAds> ads;
};

// The ads overlay's advertisement.
struct OverlayWebAd : contract::FullScreenWebAd {
    explicit OverlayWebAd(std::shared_ptr<ads::VLAds> facade) : ads(std::move(facade)) {}
    // The facade's answer is dropped, so the overlay is not told when no advertisement appears,
    // for example because advertising was bought away or no page is configured. It stays open with
    // its buttons either way.
    void showFullScreenWebAd(double x, double y, double width, double height) override {
        ads->showFullScreenWebAd(x, y, width, height);
    }
    void hideFullScreenWebAd() override { ads->hideFullScreenWebAd(); }
    std::shared_ptr<ads::VLAds> ads;
};

// The screens' more-games buttons: they pass no page and use no answer.
struct ScreenMoreGames : contract::MoreGames {
    // Unlike the two adapters above, this one wraps the VLMoreGames service and not the ads
    // facade.
    explicit ScreenMoreGames(std::shared_ptr<ads::VLMoreGames> entry) : moreGames(std::move(entry)) {}
    void open(const std::string& url) override { moreGames->open(url); }
    std::shared_ptr<ads::VLMoreGames> moreGames;
};
// One adapter object for the whole run, by the network registry's module path.
template <class Adapter>
void addAdapter(VLModuleRegistry& registry, const std::string& path) {
    // Registering only stores the function. The adapter is built when the path is loaded, with the
    // context of that load, so a network that is never asked for costs nothing at start-up.
    registry.add(path, [](ModuleLoad& load) {
        auto network = std::make_shared<Adapter>(load.context);
        // The same object is offered twice: as its concrete type and as the NetworkModule
        // interface through which callers that know no concrete adapter reach it. The word
        // "template" is required because the type of the expression depends on Adapter; without it
        // the compiler would read the angle bracket as a comparison.
        return Module::of(network).template with<ads::NetworkModule>(network);
    });
}

void registerAdapters(VLModuleRegistry& registry, const std::string& libPath) {
    // Paths are joined without a separator, so libPath has to bring its own final dot:
    // "vlplinthlibrary." gives "vlplinthlibrary.VLNatives.VLChartboost". A changed path here no
    // longer matches whoever loads the network by the old one.
    addAdapter<ads::VLChartboost>(registry, libPath + "VLNatives.VLChartboost");
    addAdapter<ads::VLMoPub>(registry, libPath + "VLNatives.VLMoPub");
    addAdapter<ads::VLAdcolony>(registry, libPath + "VLNatives.VLAdcolony");
    addAdapter<ads::VLAppLovin>(registry, libPath + "VLNatives.VLAppLovin");
    addAdapter<ads::VLVungle>(registry, libPath + "VLNatives.VLVungle");
    addAdapter<ads::VLInMobi>(registry, libPath + "VLNatives.VLInMobi");
    addAdapter<ads::VLAmazonAds>(registry, libPath + "VLNatives.VLAmazonAds");
    addAdapter<ads::VLStartApp>(registry, libPath + "VLNatives.VLStartApp");
    addAdapter<ads::VLVmax>(registry, libPath + "VLNatives.VLVmax");
    addAdapter<ads::VLMobileCore>(registry, libPath + "VLNatives.VLMobileCore");
    addAdapter<ads::VLSupersonic>(registry, libPath + "VLNatives.VLSupersonic");
    // This path gives out a factory of network instances and not one shared adapter, so addAdapter
    // does not fit. Code that loads it has to ask the module for NetworkInstanceFactory, not for
    // NetworkModule.
    registry.add(libPath + "VLNatives.VLAdX", [](ModuleLoad& load) {
        auto factory = std::make_shared<ads::VLAdXFactory>(load.context);
        return Module::of(factory).with<ads::NetworkInstanceFactory>(factory);
    });
    // The last two adapters live under the VLPluginWrappers prefix; the ones above use VLNatives.
    addAdapter<ads::VLLeadbolt>(registry, libPath + "VLPluginWrappers.VLLeadbolt");
    addAdapter<ads::VLPubNative>(registry, libPath + "VLPluginWrappers.VLPubNative");
}

}  // namespace

// Fills the table and creates no service itself, so the order of the entries does not decide the
// order in which services come to life. The prefix must equal the libPath other code puts before a
// module name; the ads overlay, for one, loads its facade as libPath followed by "VLAds".
void registerAdsModules(VLModuleRegistry& registry, const std::string& libPath) {
    registry.add(libPath + "VLAds", [](ModuleLoad& load) {
        // The call is made for its effect and its result is ignored: it makes sure the facade
        // exists in the context, so that the lookup on the next line has an object to share.
        load.context.get<ads::VLAds>();
        auto ads = load.context.findShared<ads::VLAds>();
        // One facade serves five contracts. The first three are base classes of VLAds and take the
        // pointer directly; the other two go through the small adapters above. All of them end at
        // the same object, so a banner hidden through one contract is hidden for every user.
        return Module::of(ads)
            .with<contract::Init>(ads)
            .with<contract::NoAdsCredits>(ads)
            .with<contract::AdBanner>(ads)
            .with<contract::Interstitials>(std::make_shared<ScreenInterstitials>(ads))
            .with<contract::FullScreenWebAd>(std::make_shared<OverlayWebAd>(ads));
    });
    registry.add(libPath + "VLMoreGames", [](ModuleLoad& load) {
        // This has to be read before serviceModule runs, because afterwards the service is found
        // in any case and a first load could not be told from a later one.
        const bool first = load.context.find<ads::VLMoreGames>() == nullptr;
        Module module = serviceModule<ads::VLMoreGames>(load.context);
        auto moreGames = load.context.findShared<ads::VLMoreGames>();
        // Installing is tied to the creation of the service. If other code had already created
        // VLMoreGames in this context, "first" is false and the load only hands out the existing
        // object.
        if (first) moreGames->install();
        return module.with<contract::MoreGames>(std::make_shared<ScreenMoreGames>(moreGames));
    });
    // Entries made with serviceModule hand out the service held by the context, so they keep their
    // state in common with code that asks the context directly, as VLAdsMoreGames does with
    // NetworkLoader. The network entries further down build their object in the function itself.
    registry.add(libPath + "VLAds.NetworkLoader",
                 [](ModuleLoad& load) { return serviceModule<ads::NetworkLoader>(load.context); });
    registry.add(libPath + "VLAds.VLBanner", [](ModuleLoad& load) { return serviceModule<ads::VLBanner>(load.context); });
    registry.add(libPath + "VLAds.VLInterstitial",
                 [](ModuleLoad& load) { return serviceModule<ads::VLInterstitial>(load.context); });
    registry.add(libPath + "VLAds.VLIncentivizedInterstitial",
                 [](ModuleLoad& load) { return serviceModule<ads::VLIncentivizedInterstitial>(load.context); });
    // The test networks, by the registry's module paths.
    registry.add(libPath + "VLAds.Modules.VLDummyBanner", [](ModuleLoad& load) {
        auto network = std::make_shared<ads::VLDummyBanner>(load.context);
        return Module::of(network).with<ads::NetworkModule>(network);
    });
    registry.add(libPath + "VLAds.Modules.VLDummyInterstitial", [](ModuleLoad& load) {
        auto network = std::make_shared<ads::VLDummyInterstitial>(load.context);
        return Module::of(network).with<ads::NetworkModule>(network);
    });
    // The rewarded test network is offered as an instance factory, like VLAdX, while the other two
    // test networks are single NetworkModule objects.
    registry.add(libPath + "VLAds.Modules.VLDummyIncentivizedInterstitial", [](ModuleLoad& load) {
        auto factory = std::make_shared<ads::VLDummyIncentivizedFactory>(load.context);
        return Module::of(factory).with<ads::NetworkInstanceFactory>(factory);
    });
    registry.add(libPath + "VLAds.Modules.VLMediaBrix", [](ModuleLoad& load) {
        auto network = std::make_shared<ads::VLMediaBrix>(load.context);
        return Module::of(network).with<ads::NetworkModule>(network);
    });
    // The adapters get the same prefix, so the test networks and the real ones are found under one
    // root.
    registerAdapters(registry, libPath);
    // The older interstitial interface; nothing in the game loads them.
    registry.add(libPath + "VLAds.Modules.VLInterstitialHTML",
                 [](ModuleLoad& load) { return Module::of(std::make_shared<ads::VLInterstitialHTML>(load.context)); });
    // The load argument has no name because this module is built without a context.
    registry.add(libPath + "VLAds.Modules.VLInterstitialModule",
                 [](ModuleLoad&) { return Module::of(std::make_shared<ads::VLInterstitialModule>()); });
    // Not to be confused with the "VLMoreGames" entry above: this service draws among the ad
    // networks' own pages, while the other backs the screens' more-games buttons.
    registry.add(libPath + "VLAds.VLAdsMoreGames",
                 [](ModuleLoad& load) { return serviceModule<ads::VLAdsMoreGames>(load.context); });
    registry.add(libPath + "VLAds.VLNativeAd",
                 [](ModuleLoad& load) { return serviceModule<ads::VLNativeAd>(load.context); });
}

}  // namespace vl
