// VLPush: registers the push device token with the push service and handles
// arriving push notifications (in the foreground the player is asked first;
// a link taken from the notification's text may be opened).
// the configuration VLPushConfig: `serviceURL` (the push service's address; none:
// nothing is sent), `appKey`, `appSecret` (the build's credentials, kept in
// configuration and never printed), `linkBaseURL`, `linkRegex`.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Events.h"

namespace vl {

class Context;

class VLPush {
public:
    static constexpr const char* kConfigName = "VLPushConfig";
    static constexpr const char* kDefaultLinkPattern = "([tT][rR][yY] %P*).*$";
    // The maker's short-link service, for `linkBaseURL` when it is not configured.
    static constexpr const char* kDefaultLinkBaseURL = "https://go.velmogames.com/";

    // Shows an alert (title, text, buttons) and answers the 1-based button
    // pressed, 0 when dismissed.
    using AlertPresenter = std::function<void(const std::string& title, const std::string& text,
                                              const std::vector<std::string>& buttons, std::function<void(int)> answer)>;
    using UrlOpener = std::function<void(const std::string& url)>;

    // Adds the notification listener (init).
    explicit VLPush(Context& context);

    void receivedNotification(const nlohmann::json& notification);
    // The link of a notification text, or none: an "http://" link first, else
    // the link pattern's capture behind the base address; only http(s) links.
    std::optional<std::string> linkOf(const std::string& text) const;
    // A pattern of the configuration's syntax ("%P", "%a", "-"...) as a regex.
    static std::string patternToRegex(const std::string& pattern);

    void setAlertPresenter(AlertPresenter presenter) { presenter_ = std::move(presenter); }
    void setUrlOpener(UrlOpener opener) { opener_ = std::move(opener); }

private:
    void onNotification(const nlohmann::json& event);
    void registerToken(const std::string& token);
    void openLink(const std::string& text);

    Context& context_;
    nlohmann::json config_ = nlohmann::json::object();
    AlertPresenter presenter_;
    UrlOpener opener_;
    platform::ScopedListener listener_;
};

}  // namespace vl
