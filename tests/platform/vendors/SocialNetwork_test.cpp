// Tests of the local social network: the log-in prompt and the dialogs as
// alerts, answers on a later frame echoing the call's id, the session kept
// across starts, and the graph API's answer and error shapes.
#include "platform/vendors/SocialNetwork.h"

#include <gtest/gtest.h>

#include "platform/Plugins.h"
#include "platform/native/Alerts.h"
#include "platform/native/NativeServices.h"
#include "platform/native/NativeTestSupport.h"
#include "platform/native/NativeUi.h"

namespace {

using json = nlohmann::json;
using platform::NativeMode;
using platform::vendors::SocialNetwork;

// Gathers events across every network it is attached to; it has to outlive them, since the
// callback points back at it.
struct Listener {
    std::vector<json> events;
    platform::vendors::SocialListener take() {
        return [this](const json& event) { events.push_back(event); };
    }
};

TEST(SocialNetwork, ThePromptAndTheDialogsAreAlertsAnsweredOnALaterFrame) {
    platform::Runtime runtime;
    nativetest::Sandbox sandbox;
    // The alerts are scripted so that they take the queued clicks, while the network runs in
    // desktop mode so that it really asks.
    platform::Alerts alerts(runtime, {NativeMode::Scripted});
    Listener listener;
    {
        SocialNetwork network(runtime, sandbox.files, &alerts, {NativeMode::Desktop});
        network.setFBConnectListener(listener.take());
        // Buttons count from 1, and the click is queued before the call that raises the alert.
        alerts.scriptClick(1);  // "Log In"
        network.login({"public_profile", "user_friends"}, 7);
        runtime.advance(300);
        ASSERT_EQ(listener.events.size(), 1u);
        // The answer carries the 7 given to login, which lets a caller match answers to calls.
        EXPECT_EQ(listener.events[0]["phase"], "login");
        EXPECT_EQ(listener.events[0]["requestId"], 7);
        EXPECT_EQ(alerts.shown().back().buttons, (std::vector<std::string>{"Log In", "Cancel"}));
        // The player reads what is asked in words, not the permissions' names.
        EXPECT_EQ(alerts.shown().back().message,
                  "Log in with Facebook and let the game use your public profile and your friends list?");
        EXPECT_EQ(network.getCurrentAccessToken()["grantedPermissions"], json({"public_profile", "user_friends"}));

        // Cancelling the feed dialog still answers with a success address, only with an empty
        // PostID; a caller has to look at the id to know whether something was posted.
        alerts.scriptClick(2);  // "Cancel" on the feed dialog
        network.showDialog("feed", {{"name", "Pond Vault"}, {"description", "I scored 10"}}, 8);
        EXPECT_EQ(listener.events.size(), 1u) << "never during the call";
        runtime.advance(300);
        EXPECT_EQ(alerts.shown().back().title, "Pond Vault");
        EXPECT_EQ(listener.events.back(), json({{"type", "dialog"}, {"response", "fbconnect://success?PostID="},
                                                {"requestId", 8}}));
        // Cancelling the requests dialog is reported differently, through error code 4201 in the
        // response address.
        alerts.scriptClick(2);
        network.showDialog("requests", {{"message", "Join me"}}, 9);
        runtime.advance(300);
        EXPECT_NE(listener.events.back()["response"].get<std::string>().find("error_code=4201"), std::string::npos);
    }
    SocialNetwork again(runtime, sandbox.files, &alerts, {NativeMode::Desktop});
    EXPECT_TRUE(again.loggedIn()) << "the session outlives the run";
    again.setFBConnectListener(listener.take());
    // The alerts object is shared with the first network, so the count is taken here and compared,
    // not expected to be zero.
    const size_t prompts = alerts.shown().size();
    // The earlier session already holds this permission, and a request for no more than what was
    // granted needs no question.
    again.login({"public_profile"}, 10);
    runtime.advance(300);
    EXPECT_EQ(alerts.shown().size(), prompts) << "granted already: no prompt";
    // The event before this one came from a dialog, so a phase of "login" shows that the second
    // network did answer.
    EXPECT_EQ(listener.events.back()["phase"], "login");
}

TEST(SocialNetwork, GraphAnswersKeepTheGraphApisShapes) {
    platform::Runtime runtime;
    nativetest::Sandbox sandbox;
    // There is no alerts object here; in scripted mode the logins below succeed without a prompt.
    SocialNetwork network(runtime, sandbox.files, nullptr, {NativeMode::Scripted});
    Listener listener;
    network.setFBConnectListener(listener.take());
    // Sends one call and returns its event. The 300 ms give the answer time to arrive, and back()
    // is then the answer to this call.
    auto answerOf = [&](const std::string& path, const std::string& method, const json& params) {
        network.request(path, method, params, 1);
        runtime.advance(300);
        return listener.events.back();
    };
    struct Case {
        const char* path;
        const char* method;
        json params;
        int errorCode;  // 0: success
    };
    // Asking for "me" without a session gives error 2500. This table runs before the login, which
    // would change the outcome.
    const std::vector<Case> loggedOut = {{"me", "GET", nullptr, 2500}};
    // The friends path has a version, a query and a trailing ampersand and must still be
    // understood. Posting a score with only public_profile gives 200, and the two calls that
    // cannot be served give 100.
    const std::vector<Case> loggedIn = {
        {"me", "GET", {{"fields", "name"}}, 0},
        {"v2.5/me/friends?limit=1&", "GET", nullptr, 0},
        {"me/scores", "POST", {{"score", 10}}, 200},
        {"platform", "", nullptr, 100},
        {"unknown_request_id", "POST", {{"method", "delete"}}, 100},
    };
    for (const Case& c : loggedOut) {
        const json body = json::parse(answerOf(c.path, c.method, c.params)["response"].get<std::string>());
        EXPECT_EQ(body["error"]["code"], c.errorCode);
    }
    network.login({"public_profile"}, 2);
    runtime.advance(300);
    for (const Case& c : loggedIn) {
        const json event = answerOf(c.path, c.method, c.params);
        const json body = json::parse(event["response"].get<std::string>());
        // A missing isError counts as success, so value() supplies false.
        EXPECT_EQ(event.value("isError", false), c.errorCode != 0) << c.path;
        if (c.errorCode != 0) {
            EXPECT_EQ(body["error"]["code"], c.errorCode) << c.path;
            EXPECT_TRUE(body["error"]["message"].is_string());
        }
    }
    // A further login asks for the friends permission, which the list read below relies on.
    network.login({"user_friends"}, 3);
    runtime.advance(300);
    const json friends = json::parse(answerOf("me/friends", "GET", {{"limit", 1}})["response"].get<std::string>());
    ASSERT_EQ(friends["data"].size(), 1u);
    // One friend was asked for from offset 0, so the next page starts at offset 1 with the same
    // limit.
    EXPECT_EQ(friends["paging"]["next"], "https://graph.facebook.com/v2.5/me/friends?limit=1&offset=1");
    const json me = json::parse(answerOf("me", "GET", {{"fields", "first_name"}})["response"].get<std::string>());
    EXPECT_EQ(me, json({{"id", "100000000000001"}, {"first_name", "Pond"}})) << "only the fields asked, and the id";
}

}  // namespace
