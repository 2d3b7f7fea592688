// VLAnalyticsModules: factories of the analytics and notification modules.
#include "vlplinthlibrary/analytics/VLAnalyticsModules.h"

#include <nlohmann/json.hpp>

#include "vlplinthlibrary/analytics/VLAnalytics.h"
#include "vlplinthlibrary/analytics/VLAppTracker.h"
#include "vlplinthlibrary/analytics/VLCrashlytics.h"
#include "vlplinthlibrary/analytics/VLFBInstall.h"
#include "vlplinthlibrary/analytics/VLFacebookAppEvents.h"
#include "vlplinthlibrary/analytics/VLGTM.h"
#include "vlplinthlibrary/analytics/VLGoogleAnalytics.h"
#include "vlplinthlibrary/analytics/VLLocalNotifications.h"
#include "vlplinthlibrary/analytics/VLNativeLocalNotifications.h"
#include "vlplinthlibrary/analytics/VLOmniata.h"
#include "vlplinthlibrary/analytics/VLPush.h"
#include "vlplinthlibrary/analytics/VLPushNotifications.h"
#include "vlplinthlibrary/analytics/VLRegister.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLModuleRegistry.h"
#include "vlplinthlibrary/core/VLStartupContracts.h"

namespace vl {

namespace {

// The start-up's view of the local notifications: the entry's reminder and badge.
class LocalNotificationsContract : public contract::LocalNotifications {
public:
    // Takes a share in the service, so the contract stays usable for as long as someone holds this
    // adapter, even if the context lets go of its own pointer.
    explicit LocalNotificationsContract(std::shared_ptr<VLLocalNotifications> notes) : notes_(std::move(notes)) {}
    void unregisterAll() override { notes_->unregisterAll(); }
    void registerIfEnabled(const nlohmann::json& notification, double secondsFromNow, int repeatCount,
                           int repeatInterval) override {
        notes_->registerIfEnabled(notification, secondsFromNow, repeatCount, repeatInterval);
    }
    void clearBadge() override { notes_->clearBadge(); }

private:
    std::shared_ptr<VLLocalNotifications> notes_;
};

// The context's service T (made on first use) as the module's value.
template <class T>
std::shared_ptr<T> service(Context& context) {
    // Called for its effect alone: the result is dropped, and the call makes sure T exists before
    // findShared looks it up. Without it, the first module to ask could get an empty pointer.
    context.get<T>();
    return context.findShared<T>();
}

}  // namespace

// The prefix is joined by plain concatenation, so libPath must bring its own trailing dot:
// "vlplinthlibrary." gives "vlplinthlibrary.VLCrashlytics", while "vlplinthlibrary" would give
// "vlplinthlibraryVLCrashlytics" and a lookup by dotted path would miss it. The factories capture
// nothing and take the context from the ModuleLoad they are given, so they do not depend on
// libPath outliving this call.
void registerAnalyticsModules(VLModuleRegistry& registry, const std::string& libPath) {
    registry.add(libPath + "VLCrashlytics", [](ModuleLoad& load) {
        auto crashlytics = service<VLCrashlytics>(load.context);
        return Module::of(crashlytics).with<CrashReporter>(crashlytics);
    });
    registry.add(libPath + "VLAnalytics", [](ModuleLoad& load) {
        auto analytics = service<VLAnalytics>(load.context);
        // Runs before the module is handed out, so whoever receives the HitCollection contract
        // gets a front whose tracker and listeners are already set up. A second run of this
        // factory would find the same service but call load() on it again.
        analytics->load();
        return Module::of(analytics).with<contract::HitCollection>(analytics);
    });
    // Without a with<> call, the module offers just the service itself and no further interface.
    registry.add(libPath + "VLGoogleAnalytics",
                 [](ModuleLoad& load) { return Module::of(service<VLGoogleAnalytics>(load.context)); });
    registry.add(libPath + "VLOmniata", [](ModuleLoad& load) {
        // Does not go through service(): each run of this factory builds a new object. It is put
        // in the context before load(), so code reached from there can already look it up.
        load.context.set(std::make_shared<VLOmniata>(load.context));
        auto shared = load.context.findShared<VLOmniata>();
        shared->load();
        // One object answers under three types, so state changed through one interface shows
        // through the others. TagProvider is also offered by VLGTM below.
        return Module::of(shared).with<contract::LoadTracker>(shared).with<TagProvider>(shared);
    });
    registry.add(libPath + "VLGTM", [](ModuleLoad& load) {
        auto gtm = service<VLGTM>(load.context);
        return Module::of(gtm).with<TagProvider>(gtm);
    });
    registry.add(libPath + "VLNatives.VLFacebookAppEvents", [](ModuleLoad& load) {
        auto events = service<VLFacebookAppEvents>(load.context);
        events->load();
        return Module::of(events);
    });
    registry.add(libPath + "VLRegister", [](ModuleLoad& load) {
        auto registration = service<VLRegister>(load.context);
        return Module::of(registration).with<contract::InstallRegistration>(registration);
    });
    registry.add(libPath + "VLFBInstall", [](ModuleLoad& load) { return Module::of(service<VLFBInstall>(load.context)); });
    registry.add(libPath + "VLAppTracker",
                 [](ModuleLoad& load) { return Module::of(service<VLAppTracker>(load.context)); });
    registry.add(libPath + "VLNatives.VLNativeLocalNotifications",
                 [](ModuleLoad& load) { return Module::of(service<VLNativeLocalNotifications>(load.context)); });
    registry.add(libPath + "VLLocalNotifications", [](ModuleLoad& load) {
        auto notes = service<VLLocalNotifications>(load.context);
        // The module's value is the service, while the contract is answered by the adapter. Both
        // share the same object, so a call through either acts on the same notifications.
        return Module::of(notes).with<contract::LocalNotifications>(std::make_shared<LocalNotificationsContract>(notes));
    });
    registry.add(libPath + "VLPushNotifications",
                 [](ModuleLoad& load) { return Module::of(service<VLPushNotifications>(load.context)); });
    registry.add(libPath + "VLPush", [](ModuleLoad& load) { return Module::of(service<VLPush>(load.context)); });
}

}  // namespace vl
