// SocialNetwork: the social network's plug-in on the desktop. No network is
// reachable, so a small local network stands in: one player with a profile,
// friends who play and friends who could be invited, scores, received app
// requests and granted permissions. It takes the plug-in's calls in their
// real shapes (graph paths with queries, HTTP methods, parameters, dialog
// actions) and answers on a later frame with the events the real plug-in
// delivers: "session" events for log-ins and log-outs, "request" events whose
// response is the graph API's JSON text (lists paged with next links, errors
// as the graph API's error records), and "dialog" events whose response is
// the dialog's result text. The log-in prompt and the dialogs are alerts
// drawn in the window; headless they answer by themselves, scripted runs
// answer what the test set. Every event echoes the `requestId` of the call it
// answers, so a caller can tell a late answer from the one it waits for. The
// session (logged in, granted permissions) and the player's score are kept
// in the documents directory.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Plugins.h"
#include "platform/native/NativeMode.h"
#include "platform/native/RecordFile.h"

namespace platform {
class Alerts;
class Files;
class Runtime;
}  // namespace platform

namespace platform::vendors {

using SocialListener = std::function<void(const nlohmann::json& event)>;

// The plug-in surface of the social network, as the library's client uses it.
// Every call answers exactly one event at the listener, never inside the call.
class SocialNetworkPlugin : public Plugin {
public:
    virtual void setFBConnectListener(SocialListener listener) = 0;
    // {"token", "expirationDate", "grantedPermissions"} while logged in, else null.
    virtual nlohmann::json getCurrentAccessToken() = 0;
    virtual void login(const std::vector<std::string>& permissions, std::uint64_t requestId) = 0;
    virtual void logout(std::uint64_t requestId) = 0;
    // `httpMethod` may be empty (GET); `params` an object or null.
    virtual void request(const std::string& path, const std::string& httpMethod, const nlohmann::json& params,
                         std::uint64_t requestId) = 0;
    // "feed", "send" or "requests" ("apprequests" in the older interface).
    virtual void showDialog(const std::string& action, const nlohmann::json& params, std::uint64_t requestId) = 0;
};

// What the local network holds besides the player's session.
struct SocialGraph {
    nlohmann::json profile;            // the player's user record
    nlohmann::json friendsWithApp;     // list of user records
    nlohmann::json invitableFriends;   // list of user records
    nlohmann::json appRequests;        // list of received app requests
    int pageSize = 25;                 // entries per page of a list answer
    std::string graphBase = "https://graph.facebook.com/";  // base of next-page links
    std::string pictureBase = "https://graph.facebook.com/pictures/";  // profile pictures: base, user id, ".png"
    static SocialGraph sample();
};

struct SocialNetworkParams {
    NativeMode mode = NativeMode::Desktop;
    std::string stateFile = "SocialNetwork.json";  // documents directory
    double answerDelayMs = 120;                    // a network's round trip
};

class SocialNetwork : public SocialNetworkPlugin {
public:
    static constexpr const char* kName = "plugin.facebook.v4";

    // `alerts` may be null: prompts are then answered as in scripted mode.
    SocialNetwork(Runtime& runtime, const Files& files, Alerts* alerts, SocialNetworkParams params = {});
    ~SocialNetwork() override;
    SocialNetwork(const SocialNetwork&) = delete;
    SocialNetwork& operator=(const SocialNetwork&) = delete;

    std::string name() const override { return kName; }
    void setFBConnectListener(SocialListener listener) override { listener_ = std::move(listener); }
    nlohmann::json getCurrentAccessToken() override;
    void login(const std::vector<std::string>& permissions, std::uint64_t requestId) override;
    void logout(std::uint64_t requestId) override;
    void request(const std::string& path, const std::string& httpMethod, const nlohmann::json& params,
                 std::uint64_t requestId) override;
    void showDialog(const std::string& action, const nlohmann::json& params, std::uint64_t requestId) override;

    // --- scripting (tests) ---
    // How the next log-in prompts answer in scripted mode (default Grant):
    // Grant gives every asked permission, Decline only "public_profile".
    enum class LoginAnswer { Grant, Decline, Cancel, Fail };
    void scriptLogin(LoginAnswer answer) { loginAnswer_ = answer; }
    // How scripted dialogs answer (default Confirm).
    enum class DialogAnswer { Confirm, Cancel };
    void scriptDialog(DialogAnswer answer) { dialogAnswer_ = answer; }
    // Keeps the answers of the next `count` calls until releaseHeld().
    void holdNextAnswers(int count) { holdCount_ = count; }
    // Delivers every held answer now, oldest first.
    void releaseHeld();
    SocialGraph& graph() { return graph_; }
    bool loggedIn() const { return session_.value("loggedIn", false); }
    const std::vector<NativeCall>& calls() const { return calls_; }

private:
    struct Query {
        std::string path;      // without leading "/", version segment or query
        nlohmann::json values; // query values and parameters, as texts
    };

    void answer(nlohmann::json event, std::uint64_t requestId);
    void deliver(const nlohmann::json& event);
    void record(std::string name, nlohmann::json args);
    void loadSession();
    void saveSession();
    void finishLogin(LoginAnswer outcome, const std::vector<std::string>& permissions, std::uint64_t requestId);
    void askLogin(const std::vector<std::string>& permissions, std::uint64_t requestId);
    bool granted(const std::string& permission) const;
    static Query parse(const std::string& path, const nlohmann::json& params);
    nlohmann::json graphAnswer(const Query& query, const std::string& method) const;
    nlohmann::json mutate(const Query& query);
    nlohmann::json page(const nlohmann::json& list, const Query& query) const;
    static nlohmann::json graphError(int code, const std::string& type, const std::string& message);
    static nlohmann::json selectFields(const nlohmann::json& record, const nlohmann::json& query);
    std::string dialogResult(const std::string& action, bool confirmed);

    Runtime& runtime_;
    Alerts* alerts_;
    SocialNetworkParams params_;
    RecordFile stateFile_;
    nlohmann::json session_ = nlohmann::json::object();
    SocialGraph graph_ = SocialGraph::sample();
    SocialListener listener_;
    LoginAnswer loginAnswer_ = LoginAnswer::Grant;
    DialogAnswer dialogAnswer_ = DialogAnswer::Confirm;
    int holdCount_ = 0;
    std::vector<nlohmann::json> held_;
    std::uint64_t nextObjectId_ = 1;
    CallLog calls_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace platform::vendors
