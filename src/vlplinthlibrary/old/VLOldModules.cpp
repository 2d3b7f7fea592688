// VLOldModules: factories of the earlier module versions.
#include "vlplinthlibrary/old/VLOldModules.h"

#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLGlobals.h"
#include "vlplinthlibrary/core/VLModuleFactories.h"
#include "vlplinthlibrary/persistence/records/VLRecord.h"
#include "vlplinthlibrary/old/ExternalLibraries/TwitterV1.h"
#include "vlplinthlibrary/old/VLAnalyticsV1.h"
#include "vlplinthlibrary/old/VLFBV1.h"
#include "vlplinthlibrary/old/VLFBV2.h"
#include "vlplinthlibrary/old/VLProductsDBV1.h"
#include "vlplinthlibrary/old/VLStyleV1.h"
#include "vlplinthlibrary/old/VLTransitionV1.h"
#include "vlplinthlibrary/old/VLTrialsManagerV1.h"
#include "vlplinthlibrary/old/VLTwitterV1.h"

namespace vl {

namespace {

// A context service whose load-time effects run once, when it is first loaded.
template <class T>
Module loadedService(ModuleLoad& load) {
    Module module = serviceModule<T>(load.context);
    module.as<T>()->load();
    return module;
}

// Binds the loaded module to the global `name` (in place of any module bound there).
ModuleFactory bindingGlobal(ModuleFactory factory, std::string name) {
    return [factory = std::move(factory), name = std::move(name)](ModuleLoad& load) {
        Module module = factory(load);
        load.context.get<VLGlobals>().set(name, module);
        return module;
    };
}

Module productsDB(ModuleLoad& load) {
    Module module = serviceModule<VLProductsDBV1>(load.context);
    auto& globals = load.context.get<VLGlobals>();
    globals.set("VLProducts", module);
    globals.set("Product", Module::of(load.context.get<VLProductsDBV1>().productClassShared()));
    return module;
}

}  // namespace

void registerOldModules(VLModuleRegistry& registry, const std::string& libPath) {
    const std::string old = libPath + "old.";
    registry.add(old + "VLAnalytics-v1", bindingGlobal(loadedService<VLAnalyticsV1>, "analytics"));
    registry.add(old + "VLFB-v1", loadedService<VLFBV1>);
    registry.add(old + "VLFB-v2", loadedService<VLFBV2>);
    // Twitter-v1 is also bound under its module path.
    registry.add(old + "ExternalLibraries.Twitter-v1",
                 bindingGlobal([](ModuleLoad& load) { return serviceModule<TwitterV1>(load.context); },
                               old + "ExternalLibraries.Twitter-v1"));
    registry.add(old + "VLProductsDB-v1", productsDB);
    registry.add(old + "VLStyle-v1", loadedService<VLStyleV1>);
    registry.add(old + "VLTransition-v1", loadedService<VLTransitionV1>);
    registry.add(old + "VLTrialsManager-v1", [](ModuleLoad& load) { return serviceModule<VLTrialsManagerV1>(load.context); });
    registry.add(old + "VLTwitter-v1", [](ModuleLoad& load) { return serviceModule<VLTwitterV1>(load.context); });
}

}  // namespace vl
