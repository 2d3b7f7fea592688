// Push: registration for remote (push) notifications on the desktop. The
// device token is made locally (random, kept in the documents directory so it
// stays the same across runs) and announced on a later frame as the runtime
// event "notification" {"type": "remoteRegistration", "token"}; registering
// the token with a push service over HTTPS is the caller's business.
// deliverRemote() plays an arriving push notification (a test, a tool).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/native/NativeMode.h"
#include "platform/native/RecordFile.h"

namespace platform {

class Files;
class Runtime;

struct PushParams {
    NativeMode mode = NativeMode::Desktop;
    std::string tokenFile = "PushRegistration.json";  // documents directory
    // Scripted mode: the token to announce (a made one when empty), or a
    // failed registration {"isError": true, "errorMessage"} when set.
    std::string scriptedToken;
    bool scriptedFailure = false;
};

class Push {
public:
    Push(Runtime& runtime, const Files& files, PushParams params = {});
    Push(const Push&) = delete;
    Push& operator=(const Push&) = delete;
    ~Push();

    // Asks for a device token; every call announces it again.
    void registerForPushNotifications(const nlohmann::json& options = nlohmann::json::object());
    // The token, empty until the first registration.
    const std::string& deviceToken() const { return token_; }
    // An arriving push notification {"alert", "badge", "sound", "custom"},
    // dispatched on a later frame as {"type": "remote", "applicationState"}.
    void deliverRemote(const nlohmann::json& notification, bool inForeground);

    const std::vector<NativeCall>& calls() const { return calls_; }

private:
    std::string makeToken();

    Runtime& runtime_;
    PushParams params_;
    RecordFile record_;
    std::string token_;
    CallLog calls_;
    std::shared_ptr<bool> alive_;
};

}  // namespace platform
