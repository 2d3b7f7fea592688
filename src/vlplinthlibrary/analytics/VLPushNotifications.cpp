// VLPushNotifications: the registration request per platform.
#include "vlplinthlibrary/analytics/VLPushNotifications.h"

#include "platform/native/Push.h"
#include "vlplinthlibrary/analytics/VLNativeCalls.h"
#include "vlplinthlibrary/core/VLBuildSettingsInfo.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLDevices.h"

namespace vl {

// Checks the build settings first, then the platform, and passes the registration to the
// platform's plug-in or to the system's push service.
void VLPushNotifications::registerForPush() {
    const auto* build = context_.find<VLBuildSettingsInfo>();
    // Absent build settings count as a missing feature. The check precedes the platform test, so
    // the error also shows on a desktop run.
    if (build == nullptr || !build->usesFeature("push")) {
        throw Error("VLPushNotifications requires 'push' to be added to 'usesFeatures' in 'VLBuildSettings.json'");
    }
    const auto* devices = context_.find<VLDevices>();
    if (devices == nullptr || !(devices->ios || devices->android)) return;
    const bool ios = devices->ios;
    NativePlugin plugin = NativePlugin::load(context_, ios ? kIosPlugin : kAndroidPlugin,
                                             {"registerForPushNotifications"}, false, !ios);
    // Without a platform::Push in the context, the call below still goes to the substitute
    // plug-in.
    if (plugin.isSubstitute()) {
        if (auto* system = context_.find<platform::Push>()) {
            system->registerForPushNotifications();
            return;
        }
    }
    plugin.call("registerForPushNotifications");
}

}  // namespace vl
