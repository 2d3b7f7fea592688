// Tests of the simulator's social plug-in: the fake users chosen in an
// alert, the saved choice, fixed graph answers, feed posts as alerts and the
// answer delay.
#include "vlplinthlibrary/social/DummyFacebook.h"

#include "vlplinthlibrary/social/SocialFixture.h"

namespace {

using socialtest::Answers;
using socialtest::SocialRun;
using json = nlohmann::json;

// Runs the social client on a device flagged as a simulator, where a fake network asks for a user
// through an alert and answers after a delay. A test builds a run over a temporary directory,
// scripts the coming click or saves a user, makes its call and then moves the virtual clock,
// without which no answer arrives. The user's number lives under kCurrentUserKey in the settings
// file, and that file carries a choice from one run into the next.
constexpr double kPastLongestDelayMs = 160;  // past the longest delay

TEST(DummyFacebook, TheChosenUserIsRememberedUntilALogout) {
    testsupport::TempDir dir;
    {
        SocialRun run(dir, {.simulator = true});
        // Button 1 is "Abort", so button n picks user n - 1: a click on 3 saves the number 2,
        // which is also the token.
        run.alerts.scriptClick(3);  // "Fake Facebook User #2"
        Answers answers;
        run.fb().login({.callback = answers.take()});
        run.runtime.advance(kPastLongestDelayMs);
        ASSERT_EQ(run.alerts.shown().size(), 1u);
        EXPECT_EQ(run.alerts.shown()[0].message, "Who do you wish to login as?");
        ASSERT_EQ(answers.received.size(), 1u);
        EXPECT_EQ(answers.received[0]["phase"], "login");
        EXPECT_EQ(run.settings().read(vl::DummyFacebook::kCurrentUserKey), 2);
        EXPECT_EQ(run.fb().getAccessToken()["token"], 2);
    }
    // The first run ended with its block, so this one over the same directory sees just what was
    // written to files.
    SocialRun again(dir, {.simulator = true});
    Answers user;
    again.fb().getUserInfo("me", user.take());
    // Two delays have to pass here, one for the implicit log-in with the saved user and one for
    // the profile itself.
    again.runtime.advance(kPastLongestDelayMs * 2);
    EXPECT_TRUE(again.alerts.shown().empty()) << "the saved user logs in without asking";
    ASSERT_EQ(user.received.size(), 1u);
    EXPECT_EQ(user.received[0]["id"], "fake-2222222222");

    again.fb().logout();
    again.runtime.advance(kPastLongestDelayMs);
    EXPECT_TRUE(again.settings().read(vl::DummyFacebook::kCurrentUserKey).is_null());
}

TEST(DummyFacebook, AbortingTheChoiceFailsTheWaitingRequest) {
    testsupport::TempDir dir;
    SocialRun run(dir, {.simulator = true});
    run.alerts.scriptClick(1);  // "Abort"
    Answers user;
    run.fb().getUserInfo("me", user.take());
    run.runtime.advance(kPastLongestDelayMs * 2);
    // The profile request was never sent, yet its caller still hears exactly one false, and
    // nothing is saved that would skip the alert next time.
    EXPECT_EQ(user.received, std::vector<json>{false});
    EXPECT_FALSE(run.fb().didLogin());
    EXPECT_TRUE(run.settings().read(vl::DummyFacebook::kCurrentUserKey).is_null());
}

TEST(DummyFacebook, GraphPathsAnswerFixedDataOrUnsupported) {
    testsupport::TempDir dir;
    SocialRun run(dir, {.simulator = true});
    // Saving a user beforehand lets the log-in finish without an alert, so no click needs
    // scripting.
    run.settings().write(vl::DummyFacebook::kCurrentUserKey, 1);
    run.fb().login();
    run.runtime.advance(kPastLongestDelayMs);
    struct Case {
        const char* path;
        std::vector<std::string> ids;  // empty: an error event
    };
    // User 1 is logged in, so the friends are the other two fake users.
    for (const Case& c : {Case{"me/friends", {"fake-2222222222", "fake-3333333333"}},
                          Case{"me/invitable_friends", {"fake-88123123123"}}, Case{"me/apprequests", {}},
                          Case{"me/permissions", {}}, Case{"platform", {}}}) {
        auto request = std::make_shared<vl::VLFB::Request>();
        request->path = c.path;
        Answers answers;
        request->callback = answers.take();
        run.fb().makeRequest(request);
        run.runtime.advance(kPastLongestDelayMs);
        ASSERT_EQ(answers.received.size(), 1u) << c.path;
        const json& event = answers.received[0];
        // This path has no ids either but answers a valid empty list, so it must be tested before
        // the branch that takes empty ids for an error.
        if (std::string(c.path) == "me/apprequests") {
            EXPECT_EQ(json::parse(event["response"].get<std::string>()), json({{"data", json::array()}}));
        } else if (c.ids.empty()) {
            EXPECT_EQ(event["response"], "unsupported operation") << c.path;
            EXPECT_TRUE(answers.failed(0));
        } else {
            std::vector<std::string> ids;
            const json answer = json::parse(event["response"].get<std::string>());
            for (const auto& user : answer["data"]) ids.push_back(user["id"]);
            EXPECT_EQ(ids, c.ids) << c.path;
        }
    }
    EXPECT_TRUE(run.printed("DummyFacebook request doesn't know how to handle this path: platform"));
}

TEST(DummyFacebook, AFeedPostIsAnAlertAndEveryAnswerTakesItsTime) {
    testsupport::TempDir dir;
    SocialRun run(dir, {.simulator = true});
    run.settings().write(vl::DummyFacebook::kCurrentUserKey, 3);
    Answers login;
    run.fb().login({.callback = login.take()});
    run.runtime.advance(99);
    EXPECT_TRUE(login.received.empty()) << "at least 100 ms";
    // 99 + 52 = 151 ms, just past the upper bound, so the two checks together enclose the range
    // from 100 to 150 ms.
    run.runtime.advance(52);
    EXPECT_EQ(login.received.size(), 1u) << "at most 150 ms";
    // Button 1 is "Share!" and button 2 is "No", so the second pass alone must end in an error
    // event.
    for (int button : {1, 2}) {
        run.alerts.scriptClick(button);
        Answers posted;
        run.fb().postToWall({.requestParams = {{"name", "n"}, {"caption", "Pond Vault"}, {"description", "d"}},
                             .callback = posted.take()});
        run.runtime.advance(2 * kPastLongestDelayMs);  // the player's press, then the answer
        EXPECT_EQ(run.alerts.shown().back().title, "Pond Vault");
        EXPECT_EQ(run.alerts.shown().back().buttons, (std::vector<std::string>{"Share!", "No"}));
        ASSERT_EQ(posted.received.size(), 1u);
        EXPECT_EQ(posted.failed(0), button == 2);
    }
}

}  // namespace
