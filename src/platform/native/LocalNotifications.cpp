// LocalNotifications: scheduled notifications kept in a file and delivered
// on the runtime's wall clock, while running or at the next start.
#include "platform/native/LocalNotifications.h"

#include <algorithm>
#include <cmath>
#include <ctime>

#include "platform/Files.h"
#include "platform/Runtime.h"
#include "platform/native/NotificationEvent.h"

namespace platform {

LocalNotifications::LocalNotifications(Runtime& runtime, const Files& files, LocalNotificationsParams params)
    : runtime_(runtime), params_(std::move(params)), record_(files, params_.file), alive_(std::make_shared<bool>(true)) {
    load();
    // What fell due while the game was not running is shown by the system
    // then; the game hears of it once it runs again.
    deliverDue(runtime_.wallSeconds(), notification_event::kInactive);
    // Delivery comes before flush(), so what it changes can be written in the same frame. Other
    // changes only mark the record, and several in one frame share one write.
    frameHook_ = runtime_.addFrameHook(FramePhase::Input, [this](const FrameInfo&) {
        // The empty check is needed because earliestDue_ is 0 for an empty list, which the wall
        // clock has long passed.
        if (!scheduled_.empty() && runtime_.wallSeconds() >= earliestDue_)
            deliverDue(runtime_.wallSeconds(), notification_event::kActive);
        flush();
    });
}

LocalNotifications::~LocalNotifications() {
    runtime_.removeFrameHook(frameHook_);
    writeChanges();
}

void LocalNotifications::load() {
    nlohmann::json record = record_.load(nlohmann::json::object());
    // Loading is all or nothing: an entry without "id" or "due", or a value of the wrong type,
    // throws, and the handler clears whatever was read so far.
    try {
        nextId_ = record.value("nextId", NotificationId{1});
        badge_ = record.value("badge", 0);
        for (const auto& entry : record.value("scheduled", nlohmann::json::array())) {
            scheduled_.push_back({entry.at("id").get<NotificationId>(), entry.at("due").get<double>(),
                                  entry.value("options", nlohmann::json::object())});
        }
    } catch (const nlohmann::json::exception& problem) {
        record_.reject(problem.what());
        scheduled_.clear();
        nextId_ = 1;
        badge_ = 0;
    }
    // The list must stay ordered by due time: updateEarliest() reads its front, add() searches it
    // by halves and deliverDue() cuts off its head. Equal times keep their order from the file.
    std::stable_sort(scheduled_.begin(), scheduled_.end(),
                     [](const auto& a, const auto& b) { return a.dueSeconds < b.dueSeconds; });
    updateEarliest();
}

// Writes nothing itself: it marks the state as changed for the next flush() and lifts any hold.
// False means the record cannot be written, which add() answers by undoing its insertion.
bool LocalNotifications::save() {
    if (!record_.writable()) return false;
    dirty_ = true;
    held_ = false;
    return true;
}

// Keeps unsaved changes in memory until the next save() lifts the hold. After a delivery it writes
// at once instead, since the file still lists the delivered notifications and a restart would
// deliver them again.
void LocalNotifications::holdChanges() {
    if (delivered_) {
        flush();
        return;
    }
    held_ = dirty_;
}

void LocalNotifications::flush() {
    // Held changes stay dirty, so they are not lost, only postponed.
    if (!dirty_ || held_) return;
    dirty_ = false;
    delivered_ = false;
    nlohmann::json list = nlohmann::json::array();
    for (const auto& notification : scheduled_)
        list.push_back({{"id", notification.id}, {"due", notification.dueSeconds}, {"options", notification.options}});
    record_.save({{"nextId", nextId_}, {"badge", badge_}, {"scheduled", std::move(list)}});
}

void LocalNotifications::updateEarliest() { earliestDue_ = scheduled_.empty() ? 0 : scheduled_.front().dueSeconds; }

NotificationId LocalNotifications::schedule(double secondsFromNow, const nlohmann::json& options) {
    calls_.push_back({"scheduleNotification", {{"secondsFromNow", secondsFromNow}, {"options", options}}});
    // Zero seconds is accepted and falls due at the next frame hook; negative, infinite and NaN
    // delays get id 0, which means not scheduled.
    if (!std::isfinite(secondsFromNow) || secondsFromNow < 0) return 0;
    return add(runtime_.wallSeconds() + secondsFromNow, options);
}

NotificationId LocalNotifications::scheduleAt(double epochSeconds, const nlohmann::json& options) {
    calls_.push_back({"scheduleAt", {{"seconds", epochSeconds}, {"options", options}}});
    // A time already past is accepted too and is delivered by the next frame hook.
    return add(epochSeconds, options);
}

NotificationId LocalNotifications::add(double epochSeconds, const nlohmann::json& options) {
    if (!std::isfinite(epochSeconds)) return 0;
    ScheduledNotification notification{nextId_, epochSeconds, options.is_object() ? options : nlohmann::json::object()};
    // upper_bound places a new entry after those with the same time: a 20 added to 10, 20, 20, 30
    // lands at index 3, so ties are delivered in the order they were scheduled.
    auto place = std::upper_bound(scheduled_.begin(), scheduled_.end(), epochSeconds,
                                  [](double due, const ScheduledNotification& other) { return due < other.dueSeconds; });
    place = scheduled_.insert(place, notification);
    ++nextId_;
    // Undoes the insertion and the id, so a refused notification leaves no trace in the list.
    // earliestDue_ needs no repair because it is updated only after this check.
    if (!save()) {
        scheduled_.erase(place);
        --nextId_;
        return 0;
    }
    updateEarliest();
    return notification.id;
}

NotificationId LocalNotifications::scheduleAtUtc(const nlohmann::json& utcDate, const nlohmann::json& options) {
    if (!utcDate.is_object()) return 0;
    // Missing or non-numeric fields take the fallback, and fractions are cut off.
    auto field = [&utcDate](const char* key, int fallback) {
        auto found = utcDate.find(key);
        return found != utcDate.end() && found->is_number() ? found->get<int>() : fallback;
    };
    std::tm parts{};
    // std::tm counts years from 1900 and months from 0, so year 2024 and month 3 become 124 and 2.
    // Without further fields that means 1 March, 00:00.
    parts.tm_year = field("year", 1970) - 1900;
    parts.tm_mon = field("month", 1) - 1;
    parts.tm_mday = field("day", 1);
    parts.tm_hour = field("hour", 0);
    parts.tm_min = field("min", 0);
    parts.tm_sec = field("sec", 0);
    calls_.push_back({"scheduleAtUtc", {{"date", utcDate}, {"options", options}}});
    // timegm reads the fields as UTC, where mktime would apply the local time zone. It also
    // carries over fields out of range: month 13 becomes January of the next year.
    return add(static_cast<double>(timegm(&parts)), options);
}

bool LocalNotifications::cancel(NotificationId id) {
    calls_.push_back({"cancelNotification", {{"id", id}}});
    auto found = std::find_if(scheduled_.begin(), scheduled_.end(), [id](const auto& n) { return n.id == id; });
    if (found == scheduled_.end()) return false;
    scheduled_.erase(found);
    updateEarliest();
    // The result is ignored: the removal holds in memory even if the record cannot be written.
    save();
    return true;
}

void LocalNotifications::cancelAll() {
    calls_.push_back({"cancelNotification", nlohmann::json::object()});
    // nextId_ is left alone, so ids handed out earlier are not given to new notifications.
    scheduled_.clear();
    updateEarliest();
    save();
}

void LocalNotifications::setBadge(int number) {
    calls_.push_back({"setBadge", {{"number", number}}});
    badge_ = std::max(0, number);
    save();
}

// Takes every due notification off the list before any listener runs, so a
// listener may schedule or cancel freely.
void LocalNotifications::deliverDue(double nowSeconds, std::string_view applicationState) {
    // A notification due exactly now counts as due: at 100, the times 90, 100 and 130 yield the
    // first two.
    auto firstLater = std::find_if(scheduled_.begin(), scheduled_.end(),
                                   [nowSeconds](const auto& n) { return n.dueSeconds > nowSeconds; });
    if (firstLater == scheduled_.begin()) return;
    std::vector<ScheduledNotification> due(scheduled_.begin(), firstLater);
    scheduled_.erase(scheduled_.begin(), firstLater);
    // Set before any listener runs, together with the save() below, so that a listener calling
    // holdChanges() gets the removal written rather than held.
    delivered_ = true;
    updateEarliest();
    const bool atStart = applicationState == notification_event::kInactive;
    if (atStart) {
        // Goes through the list in due order, so the latest notification with an integer badge
        // decides. A delivery while running leaves badge_ as it is.
        for (const auto& notification : due) {
            const auto& badge = notification.options.find("badge");
            if (badge != notification.options.end() && badge->is_number_integer()) badge_ = badge->get<int>();
        }
    }
    save();
    if (atStart) {
        // Delivered on the first frame, once start-up has added its listeners.
        std::weak_ptr<bool> alive = alive_;
        // The task owns the list, because the local vector is gone by the time it runs.
        runtime_.post([this, alive, due = std::move(due)] {
            if (!alive.lock()) return;
            for (const auto& notification : due) dispatch(notification, notification_event::kInactive);
        });
        return;
    }
    for (const auto& notification : due) dispatch(notification, applicationState);
}

void LocalNotifications::dispatch(const ScheduledNotification& notification, std::string_view applicationState) {
    // The options are copied first and the fixed fields set over them, so an option called "name"
    // or "id" cannot replace the real one.
    nlohmann::json event = notification.options;
    event["name"] = notification_event::kName;
    event["type"] = notification_event::kLocal;
    event["applicationState"] = applicationState;
    event["id"] = notification.id;
    runtime_.events().dispatch(notification_event::kName, event);
}

}  // namespace platform
