// WindowsPhoneServicesSide: the native side of the second phone platform's
// service bridges on the desktop. It answers the runtime events the library's
// bridges dispatch, synchronously from the dispatch:
//   "WP8-rateApp"                        -> true (the rating page was opened)
//   "WP8-getAnonId"                      -> the device's anonymous id
//   "WP8-Display.SetBackgroundRendering" {enable}
//   "WP8-Display.TryCaptureScreen" {filename, xMin, xMax, yMin, yMax}
//                                        -> true once the capturer wrote the file
//                                           (never while background rendering is on)
//   "WP8-WPFacebookWrapper.login/logout/request/showDialog" -> true; the outcome
//       follows on a 0 ms timer as "WP8-WPFacebookWrapper.listener" {type, phase,
//       isError, response}; no social network is reachable from the desktop, so
//       requests and dialogs end in errors
//   "WP8-WPFacebookWrapper.getCurrentAccessToken" -> {token, expirationDate,
//       grantedPermissions} while logged in, {} otherwise
//   "WP8-scheduleNotification" {secondsFromNow | coordinatedUniversalTime, alert,
//       title} -> the scheduled notification's id; "WP8-cancelNotification"
//       {notificationId} -> whether it was cancelled
//   "WP8-VLShare" {message, url, filename}, "WP8-WPMoreGames" -> true
// Every handled event is kept in calls(), in order.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Events.h"
#include "platform/Timers.h"

namespace platform {
class Runtime;
class LocalNotifications;
}  // namespace platform

namespace platform::vendors {

struct WindowsPhoneServicesParams {
    std::string anonymousId;  // empty: the device has none
    // Writes the screen region {xMin, xMax, yMin, yMax} (all 0: the whole
    // screen) to the file; answers whether it was written.
    std::function<bool(const std::string& path, const nlohmann::json& region)> capture;
    LocalNotifications* notifications = nullptr;
};

class WindowsPhoneServicesSide {
public:
    WindowsPhoneServicesSide(Runtime& runtime, WindowsPhoneServicesParams params);
    ~WindowsPhoneServicesSide();
    WindowsPhoneServicesSide(const WindowsPhoneServicesSide&) = delete;
    WindowsPhoneServicesSide& operator=(const WindowsPhoneServicesSide&) = delete;

    struct Call {
        std::string name;
        nlohmann::json data;
    };
    const std::vector<Call>& calls() const { return calls_; }
    size_t callCount(const std::string& name) const;
    bool backgroundRendering() const { return backgroundRendering_; }
    void setAnonymousId(std::string id) { params_.anonymousId = std::move(id); }
    void setCapture(decltype(WindowsPhoneServicesParams::capture) capture) { params_.capture = std::move(capture); }

private:
    void listen(const char* name, std::function<nlohmann::json(const nlohmann::json&)> handler);
    void listenSocial();
    nlohmann::json tryCapture(const nlohmann::json& data);
    nlohmann::json schedule(const nlohmann::json& data);
    void answerLater(nlohmann::json event);

    Runtime& runtime_;
    WindowsPhoneServicesParams params_;
    std::vector<ScopedListener> listeners_;
    std::vector<TimerId> timers_;
    std::vector<Call> calls_;
    bool backgroundRendering_ = true;
    nlohmann::json session_;  // the logged-in player's token record, null when logged out
};

}  // namespace platform::vendors
