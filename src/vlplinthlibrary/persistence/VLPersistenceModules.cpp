// VLPersistenceModules: the persistence services under their module names.
// Loading any of them first wires the storage layer's reports to the error
// front and the core's table-backed services to the table store.
#include <memory>

#include "vlplinthlibrary/core/VLErrorAnalytics.h"
#include "vlplinthlibrary/persistence/VLPersistenceModules.h"
#include "vlplinthlibrary/core/VLModuleFactories.h"
#include "vlplinthlibrary/persistence/VLSettingsFile.h"
#include "vlplinthlibrary/persistence/VLStorageReporter.h"
#include "vlplinthlibrary/persistence/VLTableStoreAdapter.h"
#include "vlplinthlibrary/persistence/VLTableToDisk.h"
#include "vlplinthlibrary/persistence/VLTableToFile.h"
#include "vlplinthlibrary/persistence/VLTagsManager.h"
#include "vlplinthlibrary/persistence/VLVersion.h"
#include "vlplinthlibrary/persistence/VLVersionChecker.h"

namespace vl {

namespace {

// Done once per context, before the first persistence service exists.
struct PersistenceWiring {
    // Both steps must precede the first service: the reporter needs its target before a service
    // can report a storage error, and the core's services need the table store installed. The
    // lambda keeps a reference to the context, so it must not be called after the context is gone.
    explicit PersistenceWiring(Context& context) {
        storageReporter(context).sendErrorMessage = [&context](const std::string& message) {
            sendErrorMessage(context, message);
        };
        installTableStorage(context);
    }
};

// The context keeps one PersistenceWiring, so asking for it again from another factory does not
// repeat the wiring.
void wirePersistence(Context& context) { context.get<PersistenceWiring>(); }

// Adapts the tags manager to the core's RemoteTags contract by forwarding each call; the manager
// is referenced, not owned.
struct RemoteTagsModule : contract::RemoteTags {
    explicit RemoteTagsModule(VLTagsManager& tags) : tags(tags) {}
    nlohmann::json apply() override { return tags.apply(); }
    void fetch(std::function<void(const nlohmann::json&)> onFinish) override {
        // The contract passes only a callback, so the second parameter is fixed here.
        tags.fetch(VLTagsFetchParams{std::move(onFinish), 5000});
    }
    void logFetchApplyAnalytics(const nlohmann::json& fetchResults, const nlohmann::json& applyResults) override {
        tags.logFetchApplyAnalytics(fetchResults, applyResults);
    }
    VLTagsManager& tags;
};

// Forwards the version gate contract to the version checker, which must outlive this adapter.
struct VersionGateModule : contract::VersionGate {
    explicit VersionGateModule(VLVersionChecker& checker) : checker(checker) {}
    bool validateAppVersion() override { return checker.validateAppVersion(); }
    void showBlockedVersionPopup(std::function<void()> callback) override {
        // The checker's callback receives a JSON value that the contract has no place for, so it
        // is dropped. The inner check is needed because calling an empty std::function throws.
        checker.showBlockedVersionPopup([callback](const nlohmann::json&) {
            if (callback) callback();
        });
    }
    VLVersionChecker& checker;
};

// Gives the core read and write access to the settings file without a dependency on its class.
struct SettingsModule : contract::Settings {
    explicit SettingsModule(VLSettingsFile& settings) : settings(settings) {}
    nlohmann::json read(const std::string& key) override { return settings.read(key); }
    void write(const std::string& key, const nlohmann::json& value) override { settings.write(key, value); }
    VLSettingsFile& settings;
};

// Serves two module names; each load makes its own adapter, but both refer to the context's single
// VLSettingsFile.
ModuleFactory settingsService() {
    return [](ModuleLoad& load) {
        wirePersistence(load.context);
        Module module = serviceModule<VLSettingsFile>(load.context);
        return module.with<contract::Settings>(std::make_shared<SettingsModule>(load.context.get<VLSettingsFile>()));
    };
}

template <class T>
ModuleFactory persistenceService() {
    // For services that need the wiring but offer no extra contract. The wiring runs inside the
    // factory, so it happens on loading and not on registration.
    return [](ModuleLoad& load) {
        wirePersistence(load.context);
        return serviceModule<T>(load.context);
    };
}

}  // namespace

// Only records factories; no service is built until its module is loaded. The path is joined as it
// is, so libPath must bring its own separator: "a.b." gives "a.b.VLSettings".
void registerPersistenceModules(VLModuleRegistry& registry, const std::string& libPath) {
    registry.add(libPath + "VLSettings", settingsService());
    registry.add(libPath + "VLSettingsFile", settingsService());
    registry.add(libPath + "VLTableToFile", persistenceService<VLTableToFile>());
    registry.add(libPath + "VLTableToDisk", persistenceService<VLTableToDisk>());
    registry.add(libPath + "VLVersion", [](ModuleLoad& load) {
        wirePersistence(load.context);
        Module module = serviceModule<VLVersion>(load.context);
        // The init function outlives this call, so it captures a pointer to the context and not
        // the `load` reference, which is valid only while the factory runs.
        Context* context = &load.context;
        return module.with<contract::Init>(std::make_shared<InitFunction>([context] { context->get<VLVersion>().init(); }));
    });
    registry.add(libPath + "VLTagsManager", [](ModuleLoad& load) {
        wirePersistence(load.context);
        Module module = serviceModule<VLTagsManager>(load.context);
        return module.with<contract::RemoteTags>(std::make_shared<RemoteTagsModule>(load.context.get<VLTagsManager>()));
    });
    registry.add(libPath + "VLVersionChecker", [](ModuleLoad& load) {
        wirePersistence(load.context);
        Module module = serviceModule<VLVersionChecker>(load.context);
        return module.with<contract::VersionGate>(
            std::make_shared<VersionGateModule>(load.context.get<VLVersionChecker>()));
    });
}

}  // namespace vl
