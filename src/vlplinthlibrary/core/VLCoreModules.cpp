// VLCoreModules: factories of the library core's modules by dotted path.
#include "vlplinthlibrary/core/VLCoreModules.h"

#include <functional>

#include <nlohmann/json.hpp>

#include "platform/Runtime.h"
#include "platform/native/NativeUi.h"

#include "vlplinthlibrary/core/VLBuildSettingsInfo.h"
#include "vlplinthlibrary/core/VLConfigRoot.h"
#include "vlplinthlibrary/core/VLConfigSelectorByStore.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLDebug.h"
#include "vlplinthlibrary/core/VLDevices.h"
#include "vlplinthlibrary/core/VLErrorAnalytics.h"
#include "vlplinthlibrary/core/VLGeolocation.h"
#include "vlplinthlibrary/core/VLHelpers.h"
#include "vlplinthlibrary/core/VLMath.h"
#include "vlplinthlibrary/core/VLInternet.h"
#include "vlplinthlibrary/core/VLLogger.h"
#include "vlplinthlibrary/core/VLMain.h"
#include "vlplinthlibrary/core/VLModuleFactories.h"
#include "vlplinthlibrary/core/VLModuleRegistry.h"
#include "vlplinthlibrary/core/VLNativeInfo.h"
#include "vlplinthlibrary/core/VLNotification.h"
#include "vlplinthlibrary/core/VLPausableTimer.h"
#include "vlplinthlibrary/core/VLNativePluginLoader.h"
#include "vlplinthlibrary/core/VLRequire.h"
#include "vlplinthlibrary/core/VLScreenDimensions.h"
#include "vlplinthlibrary/core/VLStartupContracts.h"
#include "vlplinthlibrary/core/VLTimer.h"
#include "vlplinthlibrary/core/VLVibrate.h"

namespace vl {

namespace {

// Fills the module registry with one factory per dotted path; a factory's body runs when its
// module is loaded, not when it is registered. Many factories hand out a service held by the
// context, some after wiring in the platform's facilities or loading another module they depend
// on. Modules with nothing to set up return a marker carrying their name. State passes between
// factories through the context, where the device, build settings and store records are stored by
// type. registerCoreModules runs the three groups of registrations.
Module relativeModule(ModuleLoad& load, const std::string& relative);

HttpGet transportOf(Context& context) { return contextHttpGet(context); }

// The switch lives in the settings file (reached through the loader) and
// the vibration is the platform's.
void wireVibrate(Context& context, VLVibrate& vibrate, const std::string& libPath) {
    // The settings module is loaded through VLRequire here, so loading VLVibrate can load
    // VLSettingsFile too. A module that does not offer contract::Settings leaves the vibration
    // without stored settings.
    Module settingsModule = context.get<VLRequire>().require(libPath + "VLSettingsFile");
    if (auto settings = settingsModule.as<contract::Settings>()) {
        vibrate.setSettings(BoolSettings{
            [settings](const std::string& key) -> std::optional<bool> {
                const nlohmann::json value = settings->read(key);
                // Only a JSON boolean counts as stored. A null, a 1 or the text "true" gives no
                // value, which keeps "never set" apart from a stored false.
                return value.is_boolean() ? std::optional<bool>(value.get<bool>()) : std::nullopt;
            },
            [settings](const std::string& key, bool enabled) { settings->write(key, enabled); }});
    }
    // The vibrator keeps this raw pointer, so the NativeUi service has to stay installed for as
    // long as VLVibrate may vibrate.
    if (auto* ui = context.find<platform::NativeUi>()) vibrate.setVibrator([ui] { ui->vibrate(); });
}

// The start-up, loader, errors, logging and device modules.
void registerStartupModules(VLModuleRegistry& registry, const std::string& libPath) {
    registry.add(libPath + "VLErrorAnalytics", [](ModuleLoad& load) {
        Module module = serviceModule<VLErrorAnalytics>(load.context);
        // The init callback can run after this load has ended, so it captures the context's
        // address and not the ModuleLoad. The service is looked up again when init is called.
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
        // Loading is what installs the screen dimensions; the service is created by then and is
        // the same object the module hands out.
        load.context.get<VLScreenDimensions>().install();
        return module;
    });
    registry.add(libPath + "VLDevices", [](ModuleLoad& load) {
        const auto* system = load.context.find<DeviceSystemInfo>();
        // A host that put a DeviceSystemInfo in the context decides what is described; otherwise a
        // default-constructed one is used. The result replaces any VLDevices already in the
        // context.
        auto devices = std::make_shared<VLDevices>(VLDevices::describe(system ? *system : DeviceSystemInfo{}));
        load.context.set(devices);
        return Module::of(devices);
    });
    registry.add(libPath + "VLLogger", [](ModuleLoad& load) {
        // The logger takes its configuration from the context before the module is handed out, so
        // the loading code receives it configured.
        load.context.get<VLLogger>().configureFromContext();
        return serviceModule<VLLogger>(load.context);
    });
    registry.add(libPath + "VLDebug", [](ModuleLoad& load) { return serviceModule<VLDebug>(load.context); });
    registry.add(libPath + "VLBuildSettingsInfo", [](ModuleLoad& load) {
        // A record already in the context wins, so the file is not read again and a host can
        // install its own settings beforehand. A failed read is stored as well: the empty record
        // is then reused without another attempt.
        if (auto existing = load.context.findShared<VLBuildSettingsInfo>()) return Module::of(existing);
        auto settings = std::make_shared<VLBuildSettingsInfo>(VLBuildSettingsInfo::read(load.context));
        load.context.set(settings);
        return Module::of(settings);
    });
    registry.add(libPath + "VLConfigSelectorByStore", [](ModuleLoad& load) {
        const auto* root = load.context.find<VLConfigRoot>();
        // The selector decides once, in its constructor, so flags set later would not reach it;
        // loading too early therefore throws. A VLStore that is present with no flag set passes
        // and gives a selector without a current store.
        if (root == nullptr || !root->store) throw Error("VLConfigSelectorByStore: VLStore must be set before loading");
        auto selector = std::make_shared<VLConfigSelectorByStore>(*root->store);
        load.context.set(selector);
        return Module::of(selector);
    });
    registry.add(libPath + "VLInternet", [](ModuleLoad& load) {
        Module module = serviceModule<VLInternet>(load.context);
        load.context.get<VLInternet>().install(transportOf(load.context));
        return module;
    });
    registry.add(libPath + "VLVibrate", [libPath](ModuleLoad& load) {
        Module module = serviceModule<VLVibrate>(load.context);
        auto& vibrate = load.context.get<VLVibrate>();
        // Settings and vibrator are wired before init, so that init runs with both in place.
        wireVibrate(load.context, vibrate, libPath);
        vibrate.init();
        return module;
    });
    registry.add(libPath + "VLGeolocation", [](ModuleLoad& load) {
        Module module = serviceModule<VLGeolocation>(load.context);
        load.context.get<VLGeolocation>().install(transportOf(load.context));
        return module;
    });
    registry.add(libPath + "VLNativeInfo", [libPath](ModuleLoad& load) {
        // Loaded for its effect, which is to put VLDevices into the context; the returned module
        // is not needed.
        load.context.get<VLRequire>().require(libPath + "VLDevices");
        Module module = serviceModule<VLNativeInfo>(load.context);
        // Only a plug-in the native side registered in advance is taken.
        auto plugin = std::dynamic_pointer_cast<VLNNativeInfoPlugin>(
            load.context.get<VLNativePluginLoader>().findQuietly("VLNNativeInfo"));
        // The plugin is null when none was found or when it is of another type, and install is
        // called in either case.
        load.context.get<VLNativeInfo>().install(plugin);
        return module;
    });
    registry.add(libPath + "VLMain", [](ModuleLoad& load) { return serviceModule<VLMain>(load.context); });
    registry.add(libPath + "VLLibrary", [](ModuleLoad& load) {
        // Loading this module starts the library through VLMain; the marker returned has no
        // functions of its own.
        load.context.get<VLMain>().legacyStart();
        return Module::marker("VLLibrary");
    });
}

// The table, string, math and general helpers.
void registerHelperModules(VLModuleRegistry& registry, const std::string& libPath) {
    registry.add(libPath + "VLUtil", [](ModuleLoad& load) {
        // The global helpers need no installing; loading seeds the random
        // source, with the host's fixed seed when it gave one.
        try {
            auto* seed = load.context.find<VLRandomSeed>();
            // The new record goes into the context so that the seed chosen below can be read back
            // later.
            if (!seed) seed = &load.context.set(std::make_shared<VLRandomSeed>());
            const double wallSeconds = load.context.runtime().wallSeconds();
            // A fixed seed makes the random sequence repeatable; without one the seed follows the
            // wall clock. It is recorded before the random source is asked for, so it is kept even
            // when random() throws for want of a source.
            seed->used = seed->fixed.value_or(seedFromWallClock(wallSeconds));
            setRandomSeed(load.context.random(), wallSeconds, seed->used);
        } catch (const Error&) {
            // A context without a random source (some tests) keeps it unseeded.
        }
        return Module::marker("VLUtil");
    });
    for (const char* name : {"VLString", "VLTable", "VLTableProxy", "VLMath", "VLObjectListeners"}) {
        // The lambda copies a pointer to a string literal, which stays valid after the loop has
        // ended. A name built at run time would have to be captured as a std::string.
        registry.add(libPath + name, [name](ModuleLoad&) { return Module::marker(name); });
    }
}

// The notification center, timers, state machine and clocks.
void registerEventAndTimeModules(VLModuleRegistry& registry, const std::string& libPath) {
    registry.add(libPath + "VLNotification", [](ModuleLoad& load) { return serviceModule<VLNotification>(load.context); });
    registry.add(libPath + "VLPausableTimer", [](ModuleLoad& load) { return serviceModule<VLPausableTimer>(load.context); });
    registry.add(libPath + "VLTimer", [libPath](ModuleLoad& load) {
        // Makes sure the pausable timer module is loaded before VLTimer is handed out.
        load.context.get<VLRequire>().require(libPath + "VLPausableTimer");
        return serviceModule<VLTimer>(load.context);
    });
    registry.add(libPath + "VLTimerControls", [](ModuleLoad&) { return Module::marker("VLTimerControls"); });
    for (const char* name : {"VLLeakDetector", "VLStateMachine", "VLCache", "VLChronometer", "VLReactionTimer", "VLAsyncData",
                             "VLRealWorldClocks", "VLRealWorldAlarms", "VLTimeManager"}) {
        registry.add(libPath + name, [name](ModuleLoad&) { return Module::marker(name); });
    }
}

}  // namespace

// Names are appended to libPath as it stands, so it must bring its own separator:
// "vlplinthlibrary." gives "vlplinthlibrary.VLTimer".
void registerCoreModules(VLModuleRegistry& registry, const std::string& libPath) {
    registerStartupModules(registry, libPath);
    registerHelperModules(registry, libPath);
    registerEventAndTimeModules(registry, libPath);
}

namespace {

// Resolves the name against the path of the module being loaded, so the target follows the library
// when libPath changes. It goes through VLRequire like any other request, and the module found
// there is returned as this one's.
Module relativeModule(ModuleLoad& load, const std::string& relative) {
    return load.context.get<VLRequire>().require(relativePath(relative, load.path));
}

}  // namespace

}  // namespace vl
