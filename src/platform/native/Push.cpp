// Push: a locally made device token and the registration event.
#include "platform/native/Push.h"

#include <openssl/rand.h>

#include <random>

#include <fmt/format.h>

#include "platform/Runtime.h"
#include "platform/native/NotificationEvent.h"

namespace platform {

Push::Push(Runtime& runtime, const Files& files, PushParams params)
    : runtime_(runtime), params_(std::move(params)), record_(files, params_.tokenFile), alive_(std::make_shared<bool>(true)) {}

Push::~Push() = default;

// 32 random bytes in hexadecimal, the size of a phone's device token.
std::string Push::makeToken() {
    unsigned char bytes[32];
    if (RAND_bytes(bytes, sizeof bytes) != 1) {
        std::random_device device;
        for (unsigned char& byte : bytes) byte = static_cast<unsigned char>(device());
    }
    std::string token;
    for (unsigned char byte : bytes) token += fmt::format("{:02x}", byte);
    return token;
}

void Push::registerForPushNotifications(const nlohmann::json& options) {
    calls_.push_back({"registerForPushNotifications", options});
    nlohmann::json event = {{"name", notification_event::kName}, {"type", notification_event::kRemoteRegistration}};
    if (params_.mode == NativeMode::Scripted && params_.scriptedFailure) {
        event["isError"] = true;
        event["errorMessage"] = "Push registration refused";
    } else {
        if (token_.empty() && params_.mode == NativeMode::Scripted && !params_.scriptedToken.empty())
            token_ = params_.scriptedToken;
        if (token_.empty()) token_ = record_.load(nlohmann::json::object()).value("deviceToken", "");
        if (token_.empty()) {
            token_ = makeToken();
            record_.save({{"deviceToken", token_}});  // a lost token only means a new one next run
        }
        event["token"] = token_;
        event["isError"] = false;
    }
    std::weak_ptr<bool> alive = alive_;
    runtime_.post([this, alive, event = std::move(event)] {
        if (alive.lock()) runtime_.events().dispatch(notification_event::kName, event);
    });
}

void Push::deliverRemote(const nlohmann::json& notification, bool inForeground) {
    calls_.push_back({"deliverRemote", {{"notification", notification}, {"inForeground", inForeground}}});
    nlohmann::json event = notification.is_object() ? notification : nlohmann::json::object();
    event["name"] = notification_event::kName;
    event["type"] = notification_event::kRemote;
    event["applicationState"] = inForeground ? notification_event::kActive : notification_event::kInactive;
    std::weak_ptr<bool> alive = alive_;
    runtime_.post([this, alive, event = std::move(event)] {
        if (alive.lock()) runtime_.events().dispatch(notification_event::kName, event);
    });
}

}  // namespace platform
