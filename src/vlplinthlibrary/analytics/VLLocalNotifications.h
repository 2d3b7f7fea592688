// VLLocalNotifications: the game's local notifications (reminders the system
// shows while the game is not running), from named records of
// the configuration VLLocalNotificationsConfig. Optional daily time windows,
// repeats, the on/off switch "kVLLocalNotificationsEnabled" in the settings,
// the iOS permission probe and the badge. Scheduling goes through the native
// scheduler when available, else the platform's notifications plug-in, else
// the platform's built-in scheduler (platform::LocalNotifications found in
// the context).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "vlplinthlibrary/analytics/VLNativeLocalNotifications.h"

namespace vl {

class Context;

struct VLLocalNotificationsParams {
    VLNativeLocalNotificationsParams native;
};

class VLLocalNotifications {
public:
    static constexpr const char* kConfigName = "VLLocalNotificationsConfig";
    static constexpr const char* kEnabledKey = "kVLLocalNotificationsEnabled";
    static constexpr const char* kPlatformPlugin = "plugin.notifications";

    // Registration result: whether every occurrence was scheduled, and one
    // info {scheduled, rescheduled?, secondsFromNow} per occurrence.
    using Result = std::pair<bool, nlohmann::json>;

    explicit VLLocalNotifications(Context& context, VLLocalNotificationsParams params = {});

    // The configured records, each with `custom.pretty` = its name.
    const nlohmann::json& records() const { return records_; }

    // Nothing on a refused call (an infinite delay; a record that is not an object).
    std::optional<Result> registerNotification(const nlohmann::json& notifOptions, double secondsFromNow,
                                               int repeatTimes = 0, double repeatAfterSeconds = 0);
    // {false, {"disabled": true}} when switched off.
    std::optional<Result> registerIfEnabled(const nlohmann::json& notifInfo, double secondsFromNow, int repeatTimes = 0,
                                            double repeatAfterSeconds = 0);
    void registerUTC(const nlohmann::json& notifInfo, const nlohmann::json& utcDate);
    static nlohmann::json formatUTCDate(double timeSeconds);
    nlohmann::json getUTCDate() const;
    void unregisterAll();
    void clearBadge();

    bool initEnableLocalNotifications();
    bool getEnableLocalNotifications();
    void setEnableLocalNotifications(bool enabled, bool force = false);

    // Which scheduler was chosen: "native", "plugin" or "builtin".
    const std::string& schedulerKind() const { return schedulerKind_; }

private:
    struct Occurrence {
        bool scheduled = true;
        bool rescheduled = false;
        double secondsFromNow = 0;
    };

    void loadRecords();
    void chooseScheduler();
    Occurrence checkWindow(const nlohmann::json& record, double seconds) const;
    nlohmann::json withConfiguredName(const nlohmann::json& record) const;
    void permissionRequest();
    bool debugBuild() const;
    bool onAndroid() const;

    Context& context_;
    VLNativeLocalNotifications native_;
    nlohmann::json records_ = nlohmann::json::object();
    bool startsDisabled_ = false;
    std::optional<bool> isEnabled_;
    std::string schedulerKind_;
    std::function<nlohmann::json(const nlohmann::json& when, const nlohmann::json& options)> schedule_;
    std::function<void(const nlohmann::json& id)> cancel_;
};

}  // namespace vl
