// VLNativeLocalNotifications: the wrapper of the maker's native scheduler of
// local notifications ("VLNNativeLocalNotifications"; on the second phone
// platform its bridge "VLWPLocalNotifications"). Without either every
// operation does nothing and answers nothing.
#pragma once

#include <nlohmann/json.hpp>

#include "vlplinthlibrary/analytics/VLNativeCalls.h"

namespace vl {

class Context;

struct VLNativeLocalNotificationsParams {
    // The Android API level the system reports (0 when it reports none).
    int androidApiLevel = 0;
};

class VLNativeLocalNotifications {
public:
    static constexpr const char* kPluginName = "VLNNativeLocalNotifications";
    static constexpr const char* kSecondPlatformBridge = "VLWPLocalNotifications";
    static constexpr int kMinimumAndroidApiLevel = 21;

    explicit VLNativeLocalNotifications(Context& context, VLNativeLocalNotificationsParams params = {});

    // `firstArg` a delay in seconds or a UTC date record; answers the id.
    nlohmann::json scheduleNotification(const nlohmann::json& firstArg, const nlohmann::json& options);
    // A null id cancels every scheduled notification.
    void cancelNotification(const nlohmann::json& notificationId);
    bool isAvailable() const;

private:
    Context& context_;
    VLNativeLocalNotificationsParams params_;
    NativePlugin plugin_;
};

}  // namespace vl
