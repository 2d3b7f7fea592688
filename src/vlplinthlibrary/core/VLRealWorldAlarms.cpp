// VLRealWorldAlarms: the schedule, the "kAlarm" timer and saving.
#include "vlplinthlibrary/core/VLRealWorldAlarms.h"

#include <algorithm>
#include <limits>

#include <nlohmann/json.hpp>

#include "platform/Runtime.h"
#include "vlplinthlibrary/core/TableStoreSeam.h"
#include "vlplinthlibrary/core/VLContext.h"

namespace vl {

namespace {
// Keeps a time-sorted list of alarms and waits for one of them at a time. Adding or cleaning
// alarms edits schedule_, lets scheduleNext choose the alarm that kAlarm waits for, and saves the
// list. When the timer fires, fire posts the alarms that have come due and calls scheduleNext
// again from the last one posted. skippedTime_ links these steps by holding the time of the
// awaited alarm. The life-cycle hooks load the schedule on start and save it on stop.
constexpr double kEndOfTime = std::numeric_limits<double>::infinity();
constexpr const char* kAlarmTimer = "kAlarm";

nlohmann::json notificationToJson(const SignalPath& path) {
    return path.size() == 1 ? nlohmann::json(path[0]) : nlohmann::json(path);
}

// Integers become decimal text, so an array of "level" and 3 gives "level" and "3". One crumb of
// another type, or an empty array, rejects the whole path.
std::optional<SignalPath> notificationFromJson(const nlohmann::json& value) {
    SignalPath path;
    auto add = [&](const nlohmann::json& crumb) {
        if (crumb.is_string()) path.push_back(crumb.get<std::string>());
        else if (crumb.is_number_integer()) path.push_back(std::to_string(crumb.get<long long>()));
        else return false;
        return true;
    };
    if (value.is_array()) {
        for (const auto& crumb : value) {
            if (!add(crumb)) return std::nullopt;
        }
    } else if (!add(value)) {
        return std::nullopt;
    }
    if (path.empty()) return std::nullopt;
    return path;
}

bool sameNotification(const Alarm& alarm, const SignalRef& notification) {
    if (alarm.notification.size() != notification.size()) return false;
    for (std::size_t i = 0; i < notification.size(); ++i) {
        if (alarm.notification[i] != notification[i]) return false;
    }
    return true;
}
}  // namespace

std::shared_ptr<VLRealWorldAlarms> VLRealWorldAlarms::create(Context& context, VLRealWorldAlarmsConfig config) {
    return std::make_shared<VLRealWorldAlarms>(context, std::move(config));
}

VLRealWorldAlarms::VLRealWorldAlarms(Context& context, VLRealWorldAlarmsConfig config)
    : context_(context),
      config_(std::move(config)),
      timers_(context),
      life_(context, timers_,
            GameObjectSeam::Hooks{
                .onStart =
                    [this] {
                        // Must precede load: scheduleNext, called there, would otherwise choose by
                        // a time left from before the start.
                        skippedTime_.reset();
                        load();
                    },
                .onStop =
                    [this] {
                        save();
                        skippedTime_.reset();
                    },
                .onPause = nullptr,
                .onResume = nullptr,
            },
            config_.gameObjectNotifications) {}

double VLRealWorldAlarms::now() const { return context_.runtime().wallSeconds(); }

void VLRealWorldAlarms::newAbsoluteAlarm(const SignalRef& notification, double time) {
    // upper_bound places the alarm behind equal times: with 10, 20, 20, 30, a new 20 goes in just
    // before the 30.
    auto after = std::upper_bound(schedule_.begin(), schedule_.end(), time,
                                  [](double value, const Alarm& alarm) { return value < alarm.time; });
    schedule_.insert(after, Alarm{notification.toPath(), time});
    scheduleNext();
    save();
}

void VLRealWorldAlarms::newAlarm(const SignalRef& notification, double milliseconds) {
    newAbsoluteAlarm(notification, now() + milliseconds / 1000.0);
}

void VLRealWorldAlarms::cleanAlarmsOfUpTo(const SignalRef& notification, double upTo) {
    // The bound is strict, so an alarm exactly at upTo stays.
    std::erase_if(schedule_,
                  [&](const Alarm& alarm) { return alarm.time < upTo && sameNotification(alarm, notification); });
    scheduleNext();
    save();
}

void VLRealWorldAlarms::cleanAlarmsOf(const SignalRef& notification) { cleanAlarmsOfUpTo(notification, now()); }

void VLRealWorldAlarms::cancelAllAlarmsOf(const SignalRef& notification) {
    cleanAlarmsOfUpTo(notification, kEndOfTime);
}

void VLRealWorldAlarms::cancelAllAlarms() {
    schedule_.clear();
    timers_.stopTimer(kAlarmTimer);
    skippedTime_.reset();
    save();
}

void VLRealWorldAlarms::notifyPastAlarmsOf(const SignalRef& notification) {
    const double current = now();
    // Copied first, because listeners may change schedule_ while the alarms are being posted.
    std::vector<Alarm> due;
    for (const Alarm& alarm : schedule_) {
        if (alarm.time <= current && sameNotification(alarm, notification)) due.push_back(alarm);
    }
    for (const Alarm& alarm : due) post(alarm);
}

void VLRealWorldAlarms::post(const Alarm& alarm) {
    context_.get<VLNotification>().notify(alarm.notification, alarm.time);
}

// The delay of "kAlarm" is measured from the current time, so a late firing
// does not make the following alarms late as well.
void VLRealWorldAlarms::scheduleNext(std::optional<double> from) {
    const double current = from.value_or(now());
    // With no awaited alarm, infinity selects the first alarm later than current. If 100 was
    // awaited and it is now 130, alarms at 100, 120 and 150 give 100 again, with delay 0.
    const double skipped = skippedTime_.value_or(kEndOfTime);
    const Alarm* next = nullptr;
    for (const Alarm& alarm : schedule_) {
        // Without a firing, a pending alarm whose time has passed (the object
        // was paused) is still the next one.
        if (current < skipped ? alarm.time > current : alarm.time >= skipped) {
            next = &alarm;
            break;
        }
    }
    if (next == nullptr) return;
    // Copied, since next points into schedule_, which can change before the timer fires.
    const double alarmTime = next->time;
    const double delayMs = std::max(0.0, (alarmTime - now()) * 1000.0);
    timers_.startTimer(kAlarmTimer, delayMs, [this, alarmTime](const TimerFiring&) { fire(alarmTime); });
    skippedTime_ = alarmTime;
}

void VLRealWorldAlarms::fire(double alarmTime) {
    skippedTime_.reset();
    const double current = now();
    std::vector<Alarm> due;
    for (const Alarm& alarm : schedule_) {
        // The lower bound keeps older alarms, which stay in the schedule, from being posted again:
        // awaiting 100 at time 130 posts 100 and 120 but not 90.
        if (alarm.time >= alarmTime && alarm.time <= current) due.push_back(alarm);
    }
    for (const Alarm& alarm : due) post(alarm);  // listeners may change the schedule
    // Continuing from the last posted time, not from now, picks up an alarm that came due during
    // the posting. Nothing is due if the awaited alarm was removed meanwhile; the search then
    // starts from now.
    scheduleNext(due.empty() ? std::nullopt : std::optional<double>(due.back().time));
}

void VLRealWorldAlarms::save() {
    nlohmann::json alarms = nlohmann::json::array();
    for (const Alarm& alarm : schedule_) {
        alarms.push_back({{"notification", notificationToJson(alarm.notification)}, {"time", alarm.time}});
    }
    tableStoreOf(context_).write(config_.filename, alarms);
}

void VLRealWorldAlarms::load() {
    schedule_.clear();
    StoredTable stored = tableStoreOf(context_).read(config_.filename);
    if (stored.ok() && stored.table.is_array()) {
        for (const auto& entry : stored.table) {
            // A malformed entry is skipped alone. The contains check must come first, because
            // operator[] on a const object requires the key to exist.
            if (!entry.is_object() || !entry.contains("time") || !entry["time"].is_number()) continue;
            auto notification = notificationFromJson(entry.value("notification", nlohmann::json()));
            if (notification) schedule_.push_back(Alarm{std::move(*notification), entry["time"].get<double>()});
        }
        // Restores the order scheduleNext relies on when it stops at the first match.
        std::stable_sort(schedule_.begin(), schedule_.end(),
                         [](const Alarm& a, const Alarm& b) { return a.time < b.time; });
    }
    // With skippedTime_ empty, alarms already past are passed over here and stay available to
    // notifyPastAlarmsOf.
    scheduleNext();
}

}  // namespace vl
