// LocalNotifications: the system's scheduler of local notifications and the
// application badge, simulated on the desktop. Scheduled notifications are
// kept in the documents directory; one that falls due while the game runs is
// dispatched as the runtime event "notification" {"type": "local",
// "applicationState": "active", "alert", "badge", "sound", "custom"}; one that
// fell due while the game was not running is dispatched the same way on the
// first frame after the next start, with "applicationState" = "inactive", and
// sets the badge as the system would have. Due times follow the runtime's
// wall clock (virtual in tests). Changes reach the file together at the
// start of the next frame (when the scheduler goes, or when asked), so a
// start-up that cancels, schedules and clears the badge writes it once; a
// start that holds its changes leaves them to the exit's write.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Events.h"
#include "platform/native/NativeMode.h"
#include "platform/native/RecordFile.h"

namespace platform {

class Files;
class Runtime;

using NotificationId = std::uint64_t;

struct ScheduledNotification {
    NotificationId id = 0;
    double dueSeconds = 0;  // wall-clock seconds since the epoch
    nlohmann::json options;  // alert, badge, sound, custom and the rest
};

struct LocalNotificationsParams {
    NativeMode mode = NativeMode::Desktop;
    std::string file = "LocalNotifications.json";  // documents directory
};

class LocalNotifications {
public:
    LocalNotifications(Runtime& runtime, const Files& files, LocalNotificationsParams params = {});
    LocalNotifications(const LocalNotifications&) = delete;
    LocalNotifications& operator=(const LocalNotifications&) = delete;
    ~LocalNotifications();

    // Schedules `options` for now plus `secondsFromNow` (a finite number not
    // below 0). Answers 0 when refused (a bad delay, or a file that cannot be
    // written since an unreadable one could not be kept aside).
    NotificationId schedule(double secondsFromNow, const nlohmann::json& options);
    // At wall-clock seconds since the epoch.
    NotificationId scheduleAt(double epochSeconds, const nlohmann::json& options);
    // At a UTC date record {year, month, day, hour, min, sec}.
    NotificationId scheduleAtUtc(const nlohmann::json& utcDate, const nlohmann::json& options);
    bool cancel(NotificationId id);
    void cancelAll();

    int badge() const { return badge_; }
    void setBadge(int number);

    // Writes the changes not written yet now (a start joins them to its own writes).
    void writeChanges() {
        held_ = false;
        flush();
    }
    // Leaves the changes made so far (a start's reminder and badge) to the
    // next write: the next change (the reminder made again when the game is
    // left) or the scheduler's end. A crash before then keeps what the file
    // held, the reminder set when the game was last left. Notifications
    // taken off the list as delivered are written at once, so none is
    // delivered twice.
    void holdChanges();

    const std::vector<ScheduledNotification>& scheduled() const { return scheduled_; }
    const std::vector<NativeCall>& calls() const { return calls_; }
    const std::string& problem() const { return record_.problem(); }

private:
    void load();
    // Marks the record for the next flush; false when the file cannot be written.
    bool save();
    void flush();
    NotificationId add(double epochSeconds, const nlohmann::json& options);
    void deliverDue(double nowSeconds, std::string_view applicationState);
    void dispatch(const ScheduledNotification& notification, std::string_view applicationState);
    void updateEarliest();

    Runtime& runtime_;
    LocalNotificationsParams params_;
    RecordFile record_;
    std::vector<ScheduledNotification> scheduled_;  // in order of due time
    double earliestDue_ = 0;
    NotificationId nextId_ = 1;
    int badge_ = 0;
    ListenerId frameHook_ = 0;
    bool dirty_ = false;
    bool held_ = false;
    bool delivered_ = false;  // taken off the list since the last write
    CallLog calls_;
    std::shared_ptr<bool> alive_;
};

}  // namespace platform
