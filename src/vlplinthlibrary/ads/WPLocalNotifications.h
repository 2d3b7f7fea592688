// WPLocalNotifications: the local-notification plug-in's operations on the
// second platform, over "WP8-scheduleNotification" and
// "WP8-cancelNotification". It is found by the local-notification service
// under the plug-in name kPluginName when the maker's plug-in is absent.
#pragma once

#include <string>

#include "platform/Plugins.h"
#include "vlplinthlibrary/ads/VLWPWrappers.h"
#include "vlplinthlibrary/analytics/VLNativeCalls.h"

namespace vl {

class WPLocalNotifications : public platform::Plugin, public VLNativeCalls {
public:
    static constexpr const char* kPluginName = "VLWPLocalNotifications";

    explicit WPLocalNotifications(Context& context) : bridge_(context) {}
    std::string name() const override { return kPluginName; }

    // `firstArg` a date record (sent as `coordinatedUniversalTime`) or a
    // number of seconds (`secondsFromNow`); anything else throws. `alert`
    // comes from `options`, `title` is the app's name from the build settings.
    nlohmann::json scheduleNotification(const nlohmann::json& firstArg, const nlohmann::json& options) const;
    nlohmann::json cancelNotification(const nlohmann::json& notificationId) const;

    nlohmann::json call(std::string_view function, nlohmann::json args) override;
    void setCallback(std::string, Callback) override {}

private:
    VLWPWrappers bridge_;
};

}  // namespace vl
