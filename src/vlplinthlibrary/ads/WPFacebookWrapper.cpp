// WPFacebookWrapper: the social network's bridge events.
#include "vlplinthlibrary/ads/WPFacebookWrapper.h"

#include "vlplinthlibrary/core/VLConfiguration.h"

namespace vl {

using nlohmann::json;

// Forwards each operation to the native side as a bridge event and returns the bridge's answer.
// Events coming the other way go through the handler registered here, which looks up listener_ at
// the moment an event arrives: a listener set or replaced later takes effect at once, and an event
// without one is answered with null.
WPFacebookWrapper::WPFacebookWrapper(Context& context) : bridge_(context) {
    bridge_.answer("WP8-WPFacebookWrapper.listener", [this](const json& event) {
        return listener_ ? listener_(event) : json();
    });
}

json WPFacebookWrapper::login(const json& permissions) {
    const json config = configurationModule(bridge_.context(), "VLFBConfig");
    json fields = {{"permissions", permissions}};
    // The key is left out, not sent as null, when the configuration has no appId.
    if (config.is_object() && config.contains("appId")) fields["appId"] = config["appId"];
    return bridge_.send("WP8-WPFacebookWrapper.login", fields);
}

json WPFacebookWrapper::logout() { return bridge_.send("WP8-WPFacebookWrapper.logout"); }

json WPFacebookWrapper::request(const json& path, const json& httpMethod, const json& params) {
    return bridge_.send("WP8-WPFacebookWrapper.request", {{"path", path}, {"httpMethod", httpMethod}, {"params", params}});
}

json WPFacebookWrapper::showDialog(const json& action, const json& params) {
    return bridge_.send("WP8-WPFacebookWrapper.showDialog", {{"action", action}, {"params", params}});
}

std::optional<WPAccessToken> WPFacebookWrapper::getCurrentAccessToken() {
    const json answer = bridge_.send("WP8-WPFacebookWrapper.getCurrentAccessToken");
    // An answer without a usable token counts as logged out; the other two fields may be missing
    // and then become null.
    if (!answer.is_object() || !answer.contains("token") || answer["token"].is_null()) return std::nullopt;
    return WPAccessToken{answer["token"], answer.value("expirationDate", json()),
                         answer.value("grantedPermissions", json())};
}

}  // namespace vl
