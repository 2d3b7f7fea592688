// WPLocalNotifications: the scheduling events of the second platform.
#include "vlplinthlibrary/ads/WPLocalNotifications.h"

#include "vlplinthlibrary/core/VLBuildSettingsInfo.h"
#include "vlplinthlibrary/core/VLError.h"

namespace vl {

using nlohmann::json;

namespace {

// The argument's kind as the callers' documentation names it.
std::string kindName(const json& value) {
    if (value.is_null()) return "nil";
    if (value.is_boolean()) return "boolean";
    if (value.is_string()) return "string";
    if (value.is_array()) return "array";
    // Numbers and objects would end here too, but scheduleNotification accepts both before it asks
    // for a kind.
    return "userdata";
}

// A missing argument reads as null, so scheduling without any arguments ends in the error "got
// nil".
json argumentAt(const json& args, size_t index) { return args.is_array() && args.size() > index ? args[index] : json(); }

}  // namespace

json WPLocalNotifications::scheduleNotification(const json& firstArg, const json& options) const {
    json fields = json::object();
    // The JSON type alone picks the field: 30 is sent as secondsFromNow, a record as
    // coordinatedUniversalTime, and never both.
    if (firstArg.is_object()) {
        fields["coordinatedUniversalTime"] = firstArg;
    } else if (firstArg.is_number()) {
        fields["secondsFromNow"] = firstArg;
    } else {
        throw Error::exact("Invalid first argument to WPLocalNotifications.scheduleNotification: "
                           "expected either number or table, got " + kindName(firstArg));
    }
    // Without an alert the field is absent and the notification is still sent.
    if (options.is_object() && options.contains("alert")) fields["alert"] = options["alert"];
    const VLBuildSettingsInfo build = VLBuildSettingsInfo::read(bridge_.context());
    // Build settings that give no app name leave the title out.
    if (build.appName) fields["title"] = *build.appName;
    return bridge_.send("WP8-scheduleNotification", fields);
}

json WPLocalNotifications::cancelNotification(const json& notificationId) const {
    return bridge_.send("WP8-cancelNotification", {{"notificationId", notificationId}});
}

json WPLocalNotifications::call(std::string_view function, json args) {
    if (function == "scheduleNotification") return scheduleNotification(argumentAt(args, 0), argumentAt(args, 1));
    if (function == "cancelNotification") return cancelNotification(argumentAt(args, 0));
    // An unknown function name is answered with null instead of an error, so a misspelt name goes
    // unnoticed.
    return nullptr;
}

}  // namespace vl
