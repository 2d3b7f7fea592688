// VLLibraryModules: factories of the library's modules by dotted path.
#include "vlplinthlibrary/core/VLLibraryModules.h"

#include <functional>

#include "vlplinthlibrary/core/VLBuildSettingsInfo.h"
#include "vlplinthlibrary/core/VLConfigRoot.h"
#include "vlplinthlibrary/core/VLConfigSelectorByStore.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLDebug.h"
#include "vlplinthlibrary/core/VLDevices.h"
#include "vlplinthlibrary/core/VLErrorAnalytics.h"
#include "vlplinthlibrary/core/VLLogger.h"
#include "vlplinthlibrary/core/VLMain.h"
#include "vlplinthlibrary/core/VLModuleRegistry.h"
#include "vlplinthlibrary/core/VLNativePluginLoader.h"
#include "vlplinthlibrary/core/VLRequire.h"
#include "vlplinthlibrary/core/VLScreenDimensions.h"
#include "vlplinthlibrary/core/VLStartupContracts.h"

namespace vl {

namespace {

// Fills a registry with factories keyed by library path plus module name. A factory gets the
// ModuleLoad being served and returns a Module: a context service, an object it builds and stores
// in the context, or a bare marker. Some factories act while loading, so the moment a module is
// loaded matters: VLScreenDimensions installs itself, VLLogger reads its debug flag and VLLibrary
// runs the whole legacy start. What the factories share lives in the Context, where VLMain later
// looks up such things as VLDevices.
struct InitFunction : contract::Init {
    explicit InitFunction(std::function<void()> function) : run(std::move(function)) {}
    void init() override { run(); }
    std::function<void()> run;
};

// The context's service T as the module's value.
template <class T>
Module serviceModule(Context& context) {
    // This call makes the service on first use, so the lookup on the next line has an instance to
    // share.
    context.get<T>();
    return Module::of(context.findShared<T>());
}

Module relativeModule(ModuleLoad& load, const std::string& relative);

}  // namespace

// `libPath` is joined to the names as it stands, so it must bring its own final dot:
// "vlplinthlibrary." + "VLRequire" gives "vlplinthlibrary.VLRequire".
void registerCoreModules(VLModuleRegistry& registry, const std::string& libPath) {
    registry.add(libPath + "VLErrorAnalytics", [](ModuleLoad& load) {
        Module module = serviceModule<VLErrorAnalytics>(load.context);
        // The init closure outlives this factory call, so it keeps a pointer to the context rather
        // than the `load` reference. The context must outlive the module. VLMain::requireCore is
        // what calls this init.
        Context* context = &load.context;
        return module.with<contract::Init>(
            std::make_shared<InitFunction>([context] { context->get<VLErrorAnalytics>().init(); }));
    });
    registry.add(libPath + "VLSafeCall", [](ModuleLoad&) { return Module::marker("VLSafeCall"); });
    registry.add(libPath + "VLRequire", [](ModuleLoad& load) { return serviceModule<VLRequire>(load.context); });
    registry.add(libPath + "VLUnrequire", [](ModuleLoad&) { return Module::marker("VLUnrequire"); });
    registry.add(libPath + "VLNativePluginLoader",
                 [](ModuleLoad& load) { return serviceModule<VLNativePluginLoader>(load.context); });
    registry.add(libPath + "VLSkeleton", [](ModuleLoad& load) { return relativeModule(load, "../vlspine.VLSkeleton"); });
    registry.add(libPath + "VLNonPreemptionManager", [](ModuleLoad&) { return Module::marker("VLNonPreemptionManager"); });
    registry.add(libPath + "VLScreenDimensions", [](ModuleLoad& load) {
        Module module = serviceModule<VLScreenDimensions>(load.context);
        // Installing is part of loading, so whoever needs the dimensions in place has to load this
        // module first.
        load.context.get<VLScreenDimensions>().install();
        return module;
    });
    registry.add(libPath + "VLDevices", [](ModuleLoad& load) {
        // Without system information in the context, a default DeviceSystemInfo is described, so
        // loading still yields a VLDevices. Storing it in the context lets VLMain find it and read
        // `winphone` and `simulator`.
        const auto* system = load.context.find<DeviceSystemInfo>();
        auto devices = std::make_shared<VLDevices>(VLDevices::describe(system ? *system : DeviceSystemInfo{}));
        load.context.set(devices);
        return Module::of(devices);
    });
    registry.add(libPath + "VLLogger", [](ModuleLoad& load) {
        // The logger may have been made earlier by a plain `get`, so its debug flag is decided
        // afresh here from the present configuration.
        load.context.get<VLLogger>().configureFromContext();
        return serviceModule<VLLogger>(load.context);
    });
    registry.add(libPath + "VLDebug", [](ModuleLoad& load) { return serviceModule<VLDebug>(load.context); });
    registry.add(libPath + "VLBuildSettingsInfo", [](ModuleLoad& load) {
        // Settings already in the context win; the context is read only when there are none.
        if (auto existing = load.context.findShared<VLBuildSettingsInfo>()) return Module::of(existing);
        auto settings = std::make_shared<VLBuildSettingsInfo>(VLBuildSettingsInfo::read(load.context));
        load.context.set(settings);
        return Module::of(settings);
    });
    registry.add(libPath + "VLConfigSelectorByStore", [](ModuleLoad& load) {
        const auto* root = load.context.find<VLConfigRoot>();
        // The selector is built from the store, so a missing root or store ends the load with an
        // error before anything is put in the context.
        if (root == nullptr || !root->store) throw Error("VLConfigSelectorByStore: VLStore must be set before loading");
        auto selector = std::make_shared<VLConfigSelectorByStore>(*root->store);
        load.context.set(selector);
        return Module::of(selector);
    });
    registry.add(libPath + "VLMain", [](ModuleLoad& load) { return serviceModule<VLMain>(load.context); });
    registry.add(libPath + "VLLibrary", [](ModuleLoad& load) {
        // The legacy sequence loads many other modules by name, so those loads run nested inside
        // this one and the marker is returned after them.
        load.context.get<VLMain>().legacyStart();
        return Module::marker("VLLibrary");
    });
}

void registerLibraryModules(VLModuleRegistry& registry, const std::string& libPath) {
    registerCoreModules(registry, libPath);
    // Each subsystem adds its registration here as it lands.
}

namespace {

// A path taken relative to the folder of the module being loaded: each "../"
// climbs one folder ("vlplinthlibrary.VLSkeleton" + "../vlspine.VLSkeleton"
// is "vlspine.VLSkeleton").
Module relativeModule(ModuleLoad& load, const std::string& relative) {
    ModulePath self = VLRequire::splitPath(load.path);
    std::vector<std::string> folders = stringSplit(self.folder, "\\.");
    std::string rest = relative;
    while (rest.rfind("../", 0) == 0) {
        // A "../" with no folder left to climb is dropped without an error, so the path stops at
        // the top.
        if (!folders.empty()) folders.pop_back();
        rest = rest.substr(3);
    }
    std::string path;
    // Folders get their dots back: {"a", "b"} with "../C.X" leaves {"a"} and gives "a.C.X". With
    // no folders left, `rest` alone is the path.
    for (const std::string& folder : folders) path += folder + ".";
    return load.context.get<VLRequire>().require(path + rest);
}

}  // namespace

}  // namespace vl
