// WPFacebookWrapper: the social network's plug-in operations on the second
// platform, each a "WP8-WPFacebookWrapper.<operation>" bridge event. Session,
// request and dialog outcomes arrive as "WP8-WPFacebookWrapper.listener"
// events, handed to the listener set last; its result is the answer the
// native side receives.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "vlplinthlibrary/ads/VLWPWrappers.h"

namespace vl {

struct WPAccessToken {
    nlohmann::json token;
    nlohmann::json expirationDate;
    nlohmann::json grantedPermissions;
};

class WPFacebookWrapper {
public:
    using Listener = std::function<nlohmann::json(const nlohmann::json& event)>;

    explicit WPFacebookWrapper(Context& context);

    void setFBConnectListener(Listener listener) { listener_ = std::move(listener); }
    // Sends `appId` of VLFBConfig (absent without that configuration).
    nlohmann::json login(const nlohmann::json& permissions);
    nlohmann::json logout();
    nlohmann::json request(const nlohmann::json& path, const nlohmann::json& httpMethod, const nlohmann::json& params);
    // The outcome comes through the listener, never through a callback.
    nlohmann::json showDialog(const nlohmann::json& action, const nlohmann::json& params);
    // Nothing when nobody is logged in (or nothing answers).
    std::optional<WPAccessToken> getCurrentAccessToken();

private:
    VLWPWrappers bridge_;
    Listener listener_;
};

}  // namespace vl
