// VLRealWorldAlarms: notifications posted at given wall-clock times, also
// across restarts. The alarms form a schedule sorted by time (equal times in
// the order they were added), saved whole as "vlrealworldalarms.json" after
// every change. One timer, "kAlarm", waits for the next alarm; when it fires,
// every alarm due between that alarm's time and now is posted on the shared
// notification center with its time (wall-clock seconds) as payload. Posted
// alarms stay in the schedule until cleaned or cancelled, so
// notifyPastAlarmsOf() can post them again (for instance the alarms that fell
// due while the application was closed). Delays given to newAlarm are ms.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "vlplinthlibrary/core/GameObjectSeam.h"
#include "vlplinthlibrary/core/VLNotification.h"
#include "vlplinthlibrary/core/VLTimerControls.h"

namespace vl {

class Context;

struct VLRealWorldAlarmsConfig {
    std::string filename = "vlrealworldalarms.json";
    GameObjectNotifications gameObjectNotifications;
};

struct Alarm {
    SignalPath notification;
    double time = 0;  // wall-clock seconds
};

class VLRealWorldAlarms {
public:
    static std::shared_ptr<VLRealWorldAlarms> create(Context& context, VLRealWorldAlarmsConfig config = {});
    VLRealWorldAlarms(Context& context, VLRealWorldAlarmsConfig config);
    VLRealWorldAlarms(const VLRealWorldAlarms&) = delete;
    VLRealWorldAlarms& operator=(const VLRealWorldAlarms&) = delete;

    void newAbsoluteAlarm(const SignalRef& notification, double time);
    void newAlarm(const SignalRef& notification, double milliseconds);
    // Removes the notification's alarms earlier than `upTo`.
    void cleanAlarmsOfUpTo(const SignalRef& notification, double upTo);
    // Its past alarms.
    void cleanAlarmsOf(const SignalRef& notification);
    // All of its alarms.
    void cancelAllAlarmsOf(const SignalRef& notification);
    void cancelAllAlarms();
    // Posts, in schedule order, the notification's alarms not later than now.
    void notifyPastAlarmsOf(const SignalRef& notification);
    void save();
    void load();

    const std::vector<Alarm>& schedule() const { return schedule_; }
    std::optional<double> skippedTime() const { return skippedTime_; }

    // Game-object life cycle: start loads the schedule, stop saves it.
    void gameObjectStart() { life_.start(); }
    void gameObjectStop() { life_.stop(); }
    void gameObjectPause() { life_.pause(); }
    void gameObjectResume() { life_.resume(); }
    VLTimerControls& timers() { return timers_; }

private:
    double now() const;
    void scheduleNext(std::optional<double> from = std::nullopt);
    void fire(double alarmTime);
    void post(const Alarm& alarm);

    Context& context_;
    VLRealWorldAlarmsConfig config_;
    std::vector<Alarm> schedule_;
    std::optional<double> skippedTime_;
    VLTimerControls timers_;
    GameObjectSeam life_;
};

}  // namespace vl
