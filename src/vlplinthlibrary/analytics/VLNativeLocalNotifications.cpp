// VLNativeLocalNotifications: the native scheduler, when the build has one.
#include "vlplinthlibrary/analytics/VLNativeLocalNotifications.h"

#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLDevices.h"
#include "vlplinthlibrary/core/VLLogger.h"

namespace vl {

// Forwards scheduling and cancelling to a plug-in chosen once, in the constructor: the registered
// one first, then on winphone the bridge, and the missing line is printed only when neither was
// found. With no plug-in the calls pass through the empty handle and answer null. The Android
// level is tested in isAvailable() alone, so callers ask it before they rely on scheduling.
VLNativeLocalNotifications::VLNativeLocalNotifications(Context& context, VLNativeLocalNotificationsParams params)
    : context_(context), params_(params) {
    plugin_ = NativePlugin::find(context, kPluginName, false);
    const auto* devices = context.find<VLDevices>();
    if (!plugin_.available() && devices != nullptr && devices->winphone) {
        plugin_ = NativePlugin::findBridge(context, kSecondPlatformBridge,
                                           NativePlugin::bridgePath(context, "WPLocalNotifications"));
    }
    if (!plugin_.available()) context.get<VLLogger>().printLine(std::string("Plinth Enterprise: ") + kPluginName + " missing.");
}

nlohmann::json VLNativeLocalNotifications::scheduleNotification(const nlohmann::json& firstArg,
                                                                const nlohmann::json& options) {
    return plugin_.call("scheduleNotification", nlohmann::json::array({firstArg, options}));
}

void VLNativeLocalNotifications::cancelNotification(const nlohmann::json& notificationId) {
    plugin_.call("cancelNotification", nlohmann::json::array({notificationId}));
}

bool VLNativeLocalNotifications::isAvailable() const {
    if (!plugin_.available()) return false;
    const auto* devices = context_.find<VLDevices>();
    // The level defaults to 0, and 0 >= 21 is false, so on Android the scheduler counts as
    // unavailable until the creator passes the real level.
    if (devices != nullptr && devices->android) return params_.androidApiLevel >= kMinimumAndroidApiLevel;
    return true;
}

}  // namespace vl
