// WindowsPhoneServicesSide: the services' native side answering the bridges.
#include "platform/vendors/WindowsPhoneServicesSide.h"

#include "platform/Runtime.h"
#include "platform/native/LocalNotifications.h"

namespace platform::vendors {

using nlohmann::json;

namespace {

constexpr double kPhoneTokenLifetimeSeconds = 60.0 * 60 * 24 * 60;

}  // namespace

WindowsPhoneServicesSide::WindowsPhoneServicesSide(Runtime& runtime, WindowsPhoneServicesParams params)
    : runtime_(runtime), params_(std::move(params)) {
    listen("WP8-rateApp", [](const json&) { return json(true); });
    listen("WP8-getAnonId", [this](const json&) {
        return params_.anonymousId.empty() ? json() : json(params_.anonymousId);
    });
    listen("WP8-Display.SetBackgroundRendering", [this](const json& data) {
        backgroundRendering_ = data.value("enable", true);
        return json();
    });
    listen("WP8-Display.TryCaptureScreen", [this](const json& data) { return tryCapture(data); });
    listen("WP8-scheduleNotification", [this](const json& data) { return schedule(data); });
    listen("WP8-cancelNotification", [this](const json& data) {
        const json id = data.value("notificationId", json());
        if (params_.notifications == nullptr || !id.is_number_unsigned()) return json(false);
        return json(params_.notifications->cancel(id.get<NotificationId>()));
    });
    listen("WP8-VLShare", [](const json&) { return json(); });
    listen("WP8-WPMoreGames", [](const json&) { return json(true); });
    listenSocial();
}

WindowsPhoneServicesSide::~WindowsPhoneServicesSide() {
    for (TimerId id : timers_) runtime_.cancelTimer(id);
}

size_t WindowsPhoneServicesSide::callCount(const std::string& name) const {
    size_t count = 0;
    for (const Call& call : calls_) count += call.name == name ? 1 : 0;
    return count;
}

void WindowsPhoneServicesSide::listen(const char* name, std::function<json(const json&)> handler) {
    listeners_.emplace_back(runtime_.events(),
                            runtime_.events().addListener(name, [this, handler = std::move(handler)](const Event& event) {
                                calls_.push_back({event.name, event.data});
                                json answer = handler(event.data.is_object() ? event.data : json::object());
                                if (!answer.is_null()) event.answer = std::move(answer);
                            }));
}

void WindowsPhoneServicesSide::listenSocial() {
    listen("WP8-WPFacebookWrapper.login", [this](const json& data) {
        session_ = {{"token", "desktop-token"},
                    {"expirationDate", runtime_.wallSeconds() + kPhoneTokenLifetimeSeconds},
                    {"grantedPermissions", data.value("permissions", json::array())}};
        answerLater({{"type", "session"}, {"phase", "login"}, {"isError", false}, {"token", session_["token"]}});
        return json(true);
    });
    listen("WP8-WPFacebookWrapper.logout", [this](const json&) {
        session_ = nullptr;
        answerLater({{"type", "session"}, {"phase", "logout"}, {"isError", false}});
        return json(true);
    });
    listen("WP8-WPFacebookWrapper.request", [this](const json&) {
        answerLater({{"type", "request"}, {"isError", true}, {"response", "The social network cannot be reached"}});
        return json(true);
    });
    listen("WP8-WPFacebookWrapper.showDialog", [this](const json&) {
        answerLater({{"type", "dialog"}, {"isError", true}, {"response", "The social network cannot be reached"}});
        return json(true);
    });
    listen("WP8-WPFacebookWrapper.getCurrentAccessToken",
           [this](const json&) { return session_.is_null() ? json::object() : session_; });
}

json WindowsPhoneServicesSide::tryCapture(const json& data) {
    // The screen is only captured once the app stopped rendering behind it.
    if (backgroundRendering_ || !params_.capture) return false;
    const json region = {{"xMin", data.value("xMin", 0.0)}, {"xMax", data.value("xMax", 0.0)},
                         {"yMin", data.value("yMin", 0.0)}, {"yMax", data.value("yMax", 0.0)}};
    return params_.capture(data.value("filename", ""), region);
}

json WindowsPhoneServicesSide::schedule(const json& data) {
    if (params_.notifications == nullptr) return nullptr;
    const json options = {{"alert", data.value("alert", json())}, {"title", data.value("title", json())}};
    NotificationId id = 0;
    if (data.contains("secondsFromNow") && data["secondsFromNow"].is_number()) {
        id = params_.notifications->schedule(data["secondsFromNow"].get<double>(), options);
    } else if (data.contains("coordinatedUniversalTime") && data["coordinatedUniversalTime"].is_object()) {
        id = params_.notifications->scheduleAtUtc(data["coordinatedUniversalTime"], options);
    }
    return id == 0 ? json() : json(id);
}

// The social network's outcomes arrive after the call returned, as a real
// SDK's would.
void WindowsPhoneServicesSide::answerLater(json event) {
    timers_.push_back(runtime_.performWithDelay(0, [this, event = std::move(event)](const auto&) {
        runtime_.events().dispatch("WP8-WPFacebookWrapper.listener", event);
    }));
}

}  // namespace platform::vendors
