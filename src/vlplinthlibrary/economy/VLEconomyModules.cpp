// VLEconomyModules: factories of the economy's modules.
#include "vlplinthlibrary/economy/VLEconomyModules.h"

#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLModuleFactories.h"
#include "vlplinthlibrary/core/VLModuleRegistry.h"
#include "vlplinthlibrary/core/VLStartupContracts.h"
#include "vlplinthlibrary/economy/VLAmazonIAP.h"
#include "vlplinthlibrary/economy/VLCredits.h"
#include "vlplinthlibrary/economy/VLDummyStore.h"
#include "vlplinthlibrary/economy/VLGoogleIAPv3.h"
#include "vlplinthlibrary/economy/VLProducts.h"
#include "vlplinthlibrary/economy/VLProductsDB.h"
#include "vlplinthlibrary/economy/VLShop.h"
#include "vlplinthlibrary/economy/VLShopTransaction.h"
#include "vlplinthlibrary/economy/VLStoreRedirector.h"
#include "vlplinthlibrary/economy/VLUpgradableItems.h"
#include "vlplinthlibrary/economy/VLWindowsPhoneIAP.h"

namespace vl {

namespace {

// Fills the module registry with factories under dotted paths; a service is built when its path is
// loaded, not when it is registered. Factories that depend on other services load those through
// the registry first, so loading VLShop brings up VLProducts, which in turn brings up VLCredits.
// Store modules differ from the other services in that they are also published under the common
// StoreModule interface.
template <class T>
Module storeModule(ModuleLoad& load) {
    // T must be constructible from a Context and derive from StoreModule, or the instantiation
    // does not compile.
    auto module = std::make_shared<T>(load.context);
    // Publishing the same object under StoreModule lets a caller use whichever store was loaded
    // without knowing its class.
    return Module::of(module).template with<StoreModule>(module);
}

// The paths are part of the contract: a store is found by exactly this text after libPath,
// including the "VLPluginWrappers." or "VLNatives." part.
void registerStoreModules(VLModuleRegistry& registry, const std::string& libPath) {
    registry.add(libPath + "VLPluginWrappers.VLGoogleIAPv3", storeModule<VLGoogleIAPv3>);
    registry.add(libPath + "VLNatives.VLAmazonIAP", storeModule<VLAmazonIAP>);
    registry.add(libPath + "VLNatives.VLWindowsPhoneIAP", storeModule<VLWindowsPhoneIAP>);
    // Chosen at build time: a release build has no debug store to pick.
    if (kDebugStoreBuilt) registry.add(libPath + "VLPluginWrappers.VLDummyStore", storeModule<VLDummyStore>);
}

// The shop's latest purchase request, for the analytics back-ends.
class ShopPurchaseRequests : public contract::PurchaseRequests {
public:
    explicit ShopPurchaseRequests(Context& context) : context_(context) {}
    std::optional<std::string> getLastIAPRequestId() override {
        // The shop is looked up at each request, so this object may exist before the shop does;
        // until then the answer is "no request" and not an error.
        const auto* shop = context_.find<VLShop>();
        return shop != nullptr ? shop->getLastIAPRequestId() : std::nullopt;
    }

private:
    Context& context_;
};

}  // namespace

void registerEconomyModules(VLModuleRegistry& registry, const std::string& libPath) {
    registry.add(libPath + "VLCredits", [](ModuleLoad& load) {
        Module module = serviceModule<VLCredits>(load.context);
        // Running init inside the factory means that modules which load VLCredits first find a
        // ledger that is already initialised.
        load.context.get<VLCredits>().init();
        return module;
    });
    // The catalogue moves credits: the ledger is loaded (and completed) first.
    registry.add(libPath + "VLProducts", [libPath](ModuleLoad& load) {
        load.context.get<VLModuleRegistry>().load(libPath + "VLCredits");
        return serviceModule<VLProducts>(load.context);
    });
    registry.add(libPath + "VLProductsDB", [libPath](ModuleLoad& load) {
        load.context.get<VLModuleRegistry>().load(libPath + "VLCredits");
        return serviceModule<VLProductsDB>(load.context);
    });
    // Loading VLProducts is enough to have the ledger too, because that factory loads VLCredits
    // itself.
    registry.add(libPath + "VLUpgradableItems", [libPath](ModuleLoad& load) {
        load.context.get<VLModuleRegistry>().load(libPath + "VLProducts");
        return serviceModule<VLUpgradableItems>(load.context);
    });
    // This path has no service of its own: loading it brings up the shop and answers with a
    // marker.
    registry.add(libPath + "VLUpgradables", [libPath](ModuleLoad& load) {
        load.context.get<VLModuleRegistry>().load(libPath + "VLShop");
        return Module::marker("VLUpgradables");
    });
    registry.add(libPath + "VLStoreRedirector",
                 [](ModuleLoad& load) { return serviceModule<VLStoreRedirector>(load.context); });
    for (const char* name : {"VLOffers.VLOffer", "VLOffers.VLOffersManager"}) {
        // name is captured as a pointer, which stays valid after the loop because it points to a
        // string literal.
        registry.add(libPath + name, [libPath, name](ModuleLoad& load) {
            load.context.get<VLModuleRegistry>().load(libPath + "VLShop");
            return Module::marker(name);
        });
    }
    registerStoreModules(registry, libPath);
    registry.add(libPath + "VLShopTransaction", [](ModuleLoad& load) {
        Module module = serviceModule<VLShopTransaction>(load.context);
        load.context.get<VLShopTransaction>().init();
        return module;
    });
    registry.add(libPath + "VLShop", [libPath](ModuleLoad& load) {
        // The registry is taken from the load's context, hiding the outer parameter of the same
        // name, so the factory keeps no reference to that parameter.
        auto& registry = load.context.get<VLModuleRegistry>();
        registry.load(libPath + "VLProducts");
        // The shop cannot work without its transactions, so a failed load is turned into an error
        // before VLShop is built.
        if (!registry.load(libPath + "VLShopTransaction").ok())
            throw Error("VLShop: the store transactions could not be loaded");
        Module module = serviceModule<VLShop>(load.context);
        load.context.get<VLShop>().init();
        // The adapter is attached to the shop's module, so whoever loads VLShop can ask it for
        // PurchaseRequests without depending on the VLShop class.
        return module.with<contract::PurchaseRequests>(std::make_shared<ShopPurchaseRequests>(load.context));
    });
}

}  // namespace vl
