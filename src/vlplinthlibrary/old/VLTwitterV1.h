// VLTwitterV1: the earlier microblogging front, loaded only as
// "vlplinthlibrary.old.VLTwitter-v1". It logs the player in itself (a saved
// token in the platform's secure storage, validated again before use, else
// the OAuth flow of the earlier client), asks the player to confirm each
// tweet in a native alert and posts it, turning the service's known error
// codes into messages. Every callback receives one record with `isError`.
// Tokens and consumer secrets are never printed or sent to analytics.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "vlplinthlibrary/old/ExternalLibraries/TwitterV1.h"

namespace platform {
class SecureStorage;
}

namespace vl {

class Context;

class VLTwitterV1 {
public:
    using Callback = std::function<void(const nlohmann::json&)>;
    static constexpr const char* kTokenRecord = "vltwitter-token.json";
    static constexpr const char* kInvalidConfig = "ERRROR - Invalid VLTwitterConfig.";

    explicit VLTwitterV1(Context& context);

    void restoreSavedAccessToken(Callback callback, bool backgroundRequest = false);
    void login(Callback callback, bool skipRestore = false);
    void logout(Callback callback);
    bool isLoggedIn() const { return token_.has_value(); }
    std::optional<std::string> getScreenName() const { return screenName_; }
    void tweet(const std::string& message, Callback callback);

    // The message shown for a known error code of the service, or nothing.
    static std::optional<std::string> expectedErrorMessage(long long code);

private:
    struct Token {
        std::string token, secret;
    };
    // The configuration `VLTwitterConfig`; a missing or incomplete one is a vl::Error.
    TwitterV1::Config config() const;
    TwitterV1& client();
    void validate(const nlohmann::json& record, Callback done);
    void requestAccessToken(Callback callback);
    void publish(const std::string& message, Callback callback);
    void onPublished(const nlohmann::json& answer, bool failed, const std::string& body, const Callback& callback);
    void errorHit(const std::string& description);
    void setIndicator(bool visible);
    platform::SecureStorage& storage();
    nlohmann::json savedRecord();

    Context& context_;
    std::shared_ptr<TwitterV1> client_;
    std::optional<Token> token_;
    std::optional<std::string> screenName_, userId_;
};

}  // namespace vl
