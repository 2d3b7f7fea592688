// VLLocalNotifications: windows, repeats, the switch and the schedulers.
#include "vlplinthlibrary/analytics/VLLocalNotifications.h"

#include <cmath>

#include "platform/DateTime.h"
#include "platform/Runtime.h"
#include "platform/native/LocalNotifications.h"
#include "vlplinthlibrary/core/VLConfiguration.h"
#include "vlplinthlibrary/analytics/VLAnalytics.h"
#include "vlplinthlibrary/core/VLConfigRoot.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLDevices.h"
#include "vlplinthlibrary/core/VLErrorAnalytics.h"
#include "vlplinthlibrary/core/VLLogger.h"
#include "vlplinthlibrary/core/VLModuleRegistry.h"
#include "vlplinthlibrary/persistence/VLSettingsFile.h"

namespace vl {

using json = nlohmann::json;

// Schedules local notifications, moves them into a permitted time of day and keeps the player's
// on/off switch. Construction loads the configured records, picks one of three schedulers and
// reads the switch. Registrations normally enter through registerIfEnabled(), which checks the
// switch, and go on to registerNotification(), which works out all occurrences before handing any
// to schedule_. The functions schedule_ and cancel_ hide which scheduler is in use. Changing the
// switch stores it, then asks for permission or cancels what is pending.
VLLocalNotifications::VLLocalNotifications(Context& context, VLLocalNotificationsParams params)
    : context_(context), native_(context, params.native) {
    // The order matters: initEnableLocalNotifications() needs startsDisabled_ from loadRecords()
    // and, when it asks for permission, the functions set by chooseScheduler().
    loadRecords();
    chooseScheduler();
    initEnableLocalNotifications();
}

bool VLLocalNotifications::debugBuild() const {
    const auto* root = context_.find<VLConfigRoot>();
    return root != nullptr && root->configVL.debug;
}

bool VLLocalNotifications::onAndroid() const {
    const auto* devices = context_.find<VLDevices>();
    return devices != nullptr && devices->android;
}

void VLLocalNotifications::loadRecords() {
    const json config = configurationModule(context_, kConfigName);
    if (!config.is_object()) return;
    for (const auto& [name, record] : config.items()) {
        if (name == "startsDisabled") {
            // Anything but the boolean true counts as not disabled.
            startsDisabled_ = record.is_boolean() && record.get<bool>();
            continue;
        }
        if (!record.is_object()) continue;
        json prepared = record;
        // Every stored record gets a "custom" object with a "pretty" name, its own key unless it
        // brings one. withConfiguredName() has to undo these additions when it compares.
        if (!prepared.contains("custom") || !prepared["custom"].is_object()) prepared["custom"] = json::object();
        if (!prepared["custom"].contains("pretty")) prepared["custom"]["pretty"] = name;
        records_[name] = prepared;
    }
}

// Tries the native module, then the platform plug-in, then the built-in system service. All three
// take either a number of seconds from now or a UTC date table, and a null id is what
// unregisterAll() passes to cancel_.
void VLLocalNotifications::chooseScheduler() {
    if (native_.isAvailable()) {
        schedulerKind_ = "native";
        schedule_ = [this](const json& when, const json& options) { return native_.scheduleNotification(when, options); };
        cancel_ = [this](const json& id) { native_.cancelNotification(id); };
        return;
    }
    NativePlugin plugin = NativePlugin::find(context_, kPlatformPlugin, false);
    if (plugin.available()) {
        schedulerKind_ = "plugin";
        // The plug-in handle is captured by value, because the local variable is gone when the
        // function runs.
        schedule_ = [plugin](const json& when, const json& options) {
            return plugin.call("scheduleNotification", json::array({when, options}));
        };
        cancel_ = [plugin](const json& id) { plugin.call("cancelNotification", json::array({id})); };
        return;
    }
    context_.get<VLLogger>().printLine(std::string("VLLocalNotifications - ERROR: ") + kPlatformPlugin + " is missing");
    schedulerKind_ = "builtin";
    schedule_ = [this](const json& when, const json& options) -> json {
        auto* system = context_.find<platform::LocalNotifications>();
        if (system == nullptr) return nullptr;
        const platform::NotificationId id =
            when.is_number() ? system->schedule(when.get<double>(), options) : system->scheduleAtUtc(when, options);
        // The id 0 means that nothing was scheduled and is turned into null, which
        // permissionRequest() checks for.
        return id == 0 ? json() : json(id);
    };
    cancel_ = [this](const json& id) {
        auto* system = context_.find<platform::LocalNotifications>();
        if (system == nullptr) return;
        if (id.is_number_unsigned() || id.is_number_integer()) {
            system->cancel(id.get<platform::NotificationId>());
        } else if (id.is_null()) {
            system->cancelAll();
        }
    };
}

// A record given without its name (the game's entry reads the configuration
// itself) gets the configured record's name, so the open report can name it.
json VLLocalNotifications::withConfiguredName(const json& record) const {
    // A record that already has a "pretty" name needs no lookup.
    if (record.contains("custom") && record["custom"].is_object() && record["custom"].contains("pretty")) return record;
    for (const auto& [name, configured] : records_.items()) {
        // Removes what loadRecords() added, so that the original contents are compared. A record
        // {"alert": "Hi"} stored under "daily" is held as {"alert": "Hi", "custom": {"pretty":
        // "daily"}}; without the name and the then empty "custom" it equals the caller's record
        // again, and the named form is returned. Of two equal records the first in key order wins.
        json plain = configured;
        plain["custom"].erase("pretty");
        if (plain["custom"].empty() && !record.contains("custom")) plain.erase("custom");
        if (plain == record) return configured;
    }
    return record;
}

// Checks one occurrence against the record's "timeWindow", in whole local hours with "to"
// excluded. With from 9 and to 21, 20:59 stays as it is, 22:30 moves to 9:00 the next day and 7:15
// moves to 9:00 the same day. Without a complete window the time is unchanged.
VLLocalNotifications::Occurrence VLLocalNotifications::checkWindow(const json& record, double seconds) const {
    Occurrence occurrence;
    occurrence.secondsFromNow = seconds;
    const json window = record.value("timeWindow", json());
    if (!window.is_object() || !window.contains("from") || !window.contains("to")) return occurrence;
    const int from = window["from"].get<int>();
    const int to = window["to"].get<int>();
    const double now = context_.runtime().wallSeconds();
    platform::DateParts when = platform::localDate(now + seconds);
    if (from <= when.hour && when.hour < to) return occurrence;
    if (when.hour > from) ++when.day;  // normalised by makeLocalTime
    when.hour = from;
    when.minute = 0;
    when.second = 0;
    // Turned back into seconds from now, the form in which schedule_ takes a delay.
    occurrence.secondsFromNow = platform::makeLocalTime(when) - now;
    occurrence.rescheduled = true;
    // With "dontReschedule" the new time is still reported, but the occurrence is marked as not
    // scheduled.
    occurrence.scheduled = !window.value("dontReschedule", false);
    return occurrence;
}

// Returns nothing for input it refuses, and otherwise a Result with one entry per occurrence, also
// when nothing was scheduled. A non-table record throws in debug builds only.
std::optional<VLLocalNotifications::Result> VLLocalNotifications::registerNotification(const json& notifOptions,
                                                                                       double secondsFromNow,
                                                                                       int repeatTimes,
                                                                                       double repeatAfterSeconds) {
    if (std::isinf(secondsFromNow)) {
        sendErrorMessage(context_, "VLLocalNotifications tried to register notification for inf");
        return std::nullopt;
    }
    if (!notifOptions.is_object()) {
        if (debugBuild()) throw Error("Attempting to register a non-table notification.");
        return std::nullopt;
    }
    json record = withConfiguredName(notifOptions);
    std::vector<Occurrence> occurrences;
    bool allScheduled = true;
    // The first occurrence comes on top of the repeats: 3600 seconds with repeatTimes 2 and
    // repeatAfterSeconds 86400 gives 3600, 90000 and 176400. Each one is checked against the
    // window separately.
    for (int i = 0; i <= repeatTimes; ++i) {
        occurrences.push_back(checkWindow(record, secondsFromNow + repeatAfterSeconds * i));
        allScheduled = allScheduled && occurrences.back().scheduled;
    }
    json infos = json::array();
    for (const Occurrence& occurrence : occurrences) {
        json info = {{"scheduled", occurrence.scheduled}, {"secondsFromNow", occurrence.secondsFromNow}};
        if (occurrence.rescheduled) info["rescheduled"] = true;
        infos.push_back(info);
    }
    // All or nothing: a single occurrence held back by "dontReschedule" keeps the whole series
    // from being scheduled.
    if (allScheduled) {
        // Changes the local copy only; the caller's record keeps its sound.
        if (onAndroid() && record.value("sound", json()) == "default") record.erase("sound");
        for (const Occurrence& occurrence : occurrences) schedule_(occurrence.secondsFromNow, record);
    }
    return Result{allScheduled, infos};
}

std::optional<VLLocalNotifications::Result> VLLocalNotifications::registerIfEnabled(const json& notifInfo,
                                                                                    double secondsFromNow,
                                                                                    int repeatTimes,
                                                                                    double repeatAfterSeconds) {
    // With the switch off the details are the object {"disabled": true} instead of an array, so a
    // caller can tell this from a series held back by its window.
    if (!getEnableLocalNotifications()) return Result{false, json{{"disabled", true}}};
    return registerNotification(notifInfo, secondsFromNow, repeatTimes, repeatAfterSeconds);
}

// Schedules for a fixed UTC date, checking neither the switch nor the time window. Only alert,
// badge and sound are passed on, so "custom" data does not reach the scheduler.
void VLLocalNotifications::registerUTC(const json& notifInfo, const json& utcDate) {
    if (!notifInfo.is_object()) return;
    json options = json::object();
    for (const char* key : {"alert", "badge", "sound"}) {
        if (notifInfo.contains(key)) options[key] = notifInfo[key];
    }
    schedule_(utcDate, options);
}

// The key names are those of Lua's os.date("*t") table.
json VLLocalNotifications::formatUTCDate(double timeSeconds) {
    const platform::DateParts parts = platform::utcDate(timeSeconds);
    return {{"year", parts.year}, {"month", parts.month},     {"day", parts.day},       {"hour", parts.hour},
            {"min", parts.minute}, {"sec", parts.second},     {"wday", parts.weekday}, {"yday", parts.yearday},
            {"isdst", parts.isDst}};
}

json VLLocalNotifications::getUTCDate() const { return formatUTCDate(context_.runtime().wallSeconds()); }

// A null id stands for all notifications; the built-in scheduler turns it into cancelAll().
void VLLocalNotifications::unregisterAll() { cancel_(nullptr); }

void VLLocalNotifications::clearBadge() {
    if (!getEnableLocalNotifications()) return;
    // The badge is set through the system service directly, whichever scheduler was chosen.
    if (auto* system = context_.find<platform::LocalNotifications>()) system->setBadge(0);
}

void VLLocalNotifications::permissionRequest() {
    const auto* devices = context_.find<VLDevices>();
    if (devices == nullptr || !devices->ios) return;
    // An empty notification is scheduled 60 seconds ahead and cancelled at once, so that the
    // scheduling is all that takes effect.
    const json id = schedule_(60, json{{"alert", ""}, {"badge", 0}});
    // The null check matters: cancel_ with null means every notification, so a failed scheduling
    // would otherwise wipe all pending ones.
    if (!id.is_null()) cancel_(id);
}

// A stored boolean wins over the configured default, which is on unless "startsDisabled" is true.
// The default is not written back, so a later change of the configuration still takes effect for
// players who never used the switch.
bool VLLocalNotifications::initEnableLocalNotifications() {
    const json stored = context_.get<VLSettingsFile>().read(kEnabledKey);
    const bool enabled = stored.is_boolean() ? stored.get<bool>() : !startsDisabled_;
    if (enabled) permissionRequest();
    isEnabled_ = enabled;
    return enabled;
}

bool VLLocalNotifications::getEnableLocalNotifications() {
    if (!isEnabled_) return initEnableLocalNotifications();
    return *isEnabled_;
}

void VLLocalNotifications::setEnableLocalNotifications(bool enabled, bool force) {
    // Setting the same value again does nothing, with no write and no analytics event, unless
    // force is given.
    if (isEnabled_ && *isEnabled_ == enabled && !force) return;
    isEnabled_ = enabled;
    context_.get<VLSettingsFile>().write(kEnabledKey, enabled);
    if (enabled) {
        permissionRequest();
    } else {
        // Cancelled notifications do not come back when the switch is turned on again; the game
        // has to register them anew.
        unregisterAll();
    }
    context_.get<VLAnalytics>().logEvent("vl_change_local_notification", {{"vl_local_notification", enabled}});
}

}  // namespace vl
