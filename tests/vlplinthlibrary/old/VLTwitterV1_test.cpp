// Tests of the earlier microblogging front: the saved token in the secure
// storage, the OAuth login when it fails, confirmed tweets and the service's
// known error codes.
#include "vlplinthlibrary/old/VLTwitterV1.h"

#include <optional>

#include "platform/native/Alerts.h"
#include "platform/native/NativeUi.h"
#include "platform/native/SecureStorage.h"
#include "vlplinthlibrary/VLLibraryModules.h"
#include "vlplinthlibrary/analytics/AnalyticsFixture.h"
#include "vlplinthlibrary/core/VLModuleRegistry.h"
#include "vlplinthlibrary/core/VLRequire.h"
#include "vlplinthlibrary/old/FakeMicroblogService.h"

namespace {

using nlohmann::json;

// Runs the microblogging front from login to posted message against a fake service, with scripted
// popups and alerts. The constructor first writes the configuration, the service's answers and the
// scripted user interface, and then loads the module. Results come back later through the callback
// made by keep(), and waitForResult() runs the program until one has arrived. A test that saves no
// token is led through the web popup, while one that writes the token record beforehand goes
// straight to the confirmation alert.
struct VLTwitterV1Front : ::testing::Test {
    VLTwitterV1Front() {
        analyticstest::writeResource(
            dir, "VLConfig/VLTwitterConfig.json",
            json{{"key", "ck"}, {"secret", "cs"}, {"webURL", "https://game.example/cb"}, {"apiHost", service.base()}}.dump());
        // The two OAuth answers are form-encoded and the account answer is JSON. AT and AS later
        // turn up in the saved token record, and frog as the screen name.
        service.answer("/oauth/request_token", "oauth_token=RT&oauth_token_secret=RS");
        service.answer("/oauth/access_token", "oauth_token=AT&oauth_token_secret=AS&user_id=42&screen_name=frog");
        service.answer("/1.1/account/verify_credentials.json", R"({"screen_name": "frog", "id": 42})");
        run.context.set(std::make_shared<platform::NativeUi>(run.runtime, run.files,
                                                             platform::NativeUiParams{platform::NativeMode::Scripted}));
        run.context.set(std::make_shared<platform::Alerts>(run.runtime, platform::AlertsParams{platform::NativeMode::Scripted}));
        vl::registerLibraryModules(run.context.get<vl::VLModuleRegistry>(), "vlplinthlibrary.");
        module = run.context.get<vl::VLRequire>().require("vlplinthlibrary.VLTwitter-v1");
    }
    vl::VLTwitterV1& front() { return *module.as<vl::VLTwitterV1>(); }
    platform::NativeUi& ui() { return *run.context.find<platform::NativeUi>(); }
    platform::Alerts& alerts() { return *run.context.find<platform::Alerts>(); }
    // A new object over the same files at each call, so it reads what the front has written and
    // writes what the front will read.
    platform::SecureStorage storage() { return platform::SecureStorage(run.files); }
    // Clears the previous result first; otherwise waitForResult() would return at once with the
    // answer of an earlier operation.
    vl::VLTwitterV1::Callback keep() {
        result.reset();
        return [this](const json& answer) { result = answer; };
    }
    bool waitForResult() { return run.runUntil([this] { return result.has_value(); }); }

    // The order matters: run is built from dir, and the constructor's configuration needs the
    // service's address. Members are destroyed in reverse, so the module handle goes before the
    // run and the folder goes last.
    testsupport::TempDir dir;
    oldtest::FakeMicroblogService service;
    analyticstest::AnalyticsRun run{dir, true};
    vl::Module module;
    // An empty optional means "no answer yet", which differs from a successful login, whose answer
    // is an empty JSON object.
    std::optional<json> result;
};

TEST_F(VLTwitterV1Front, WithoutASavedTokenTheOAuthFlowRunsAndSavesTheToken) {
    front().login(keep());
    // The popup does not open at once, since the flow first needs the request token from the
    // service.
    ASSERT_TRUE(run.runUntil([this] { return ui().webPopup().has_value(); }));
    run.runtime.runFrame();
    // The popup is sent to the configured callback address with the token from the request step
    // and a verifier, which completes the login.
    ui().webPopupNavigate("https://game.example/cb?oauth_token=RT&oauth_verifier=V");
    ASSERT_TRUE(waitForResult());
    EXPECT_EQ(*result, json::object());
    EXPECT_TRUE(front().isLoggedIn());
    EXPECT_EQ(front().getScreenName(), "frog");
    EXPECT_EQ(storage().read(vl::VLTwitterV1::kTokenRecord), json({{"token", "AT"}, {"secret", "AS"}}));

    front().logout(keep());
    EXPECT_FALSE(front().isLoggedIn());
    // Making a new callback clears the result again, so an answer to the logout cannot pass for
    // the answer to the restore.
    front().restoreSavedAccessToken(keep());
    ASSERT_TRUE(waitForResult());
    EXPECT_EQ(*result, json({{"isError", true}})) << "the saved record is empty after logout";
}

TEST_F(VLTwitterV1Front, ACancelledLoginFailsTheTweet) {
    front().tweet("Jumped 300 m!", keep());
    ASSERT_TRUE(run.runUntil([this] { return ui().webPopup().has_value(); }));
    run.runtime.runFrame();
    // With "denied" in place of a verifier the login ends as cancelled, and the waiting tweet gets
    // that error.
    ui().webPopupNavigate("https://game.example/cb?denied=RT");
    ASSERT_TRUE(waitForResult());
    EXPECT_EQ(*result, json({{"isError", true}, {"message", "User cancelled login."}}));
}

TEST_F(VLTwitterV1Front, ConfirmedTweetsReportTheServicesKnownErrors) {
    struct Case {
        int button;
        std::string answer;
        json expected;
        bool failureAlert;
    };
    // Button 2 confirms and button 1 refuses. In the second case code 187 is recognised although
    // an unknown code stands before it; code 34 alone gives a bare error with no message and no
    // alert.
    const std::vector<Case> cases = {
        {2, R"({"id": 1})", {{"isError", false}}, false},
        {2, R"({"errors": [{"code": 34, "message": "gone"}, {"code": 187, "message": "dup"}]})",
         {{"isError", true}, {"message", "You've already recently shared this message."}, {"expected", true}}, true},
        {2, R"({"errors": [{"code": 34, "message": "gone"}]})", {{"isError", true}}, false},
        {1, R"({"id": 1})", {{"isError", true}, {"message", "User refused Tweet."}}, false},
    };
    storage().write(vl::VLTwitterV1::kTokenRecord, json{{"token", "AT"}, {"secret", "AS"}});
    for (const Case& c : cases) {
        service.answer("/1.1/statuses/update.json", c.answer);
        // The list of shown alerts grows from case to case, so each case counts from its own
        // starting point.
        const size_t alertsBefore = alerts().shown().size();
        // Scripted before the tweet because the confirmation opens while the operation runs.
        alerts().scriptClick(c.button);
        front().tweet("Jumped 300 m!", keep());
        ASSERT_TRUE(waitForResult()) << c.answer;
        EXPECT_EQ(*result, c.expected) << c.answer;
        ASSERT_GT(alerts().shown().size(), alertsBefore);
        EXPECT_EQ(alerts().shown()[alertsBefore].message,
                  "The following message will be posted to frog's timeline:\nJumped 300 m!");
        // The confirmation counts for one; a duplicate message adds a second alert that explains
        // the failure.
        EXPECT_EQ(alerts().shown().size() - alertsBefore, c.failureAlert ? 2u : 1u) << c.answer;
        // Closes the failure alert so that it does not stay open into the next case.
        if (c.failureAlert) alerts().press(alerts().shown().back().id, 1);
    }
    const auto seen = service.seen();
    // The last case was refused and posted nothing, so the newest request is still a tweet; its
    // spaces and exclamation mark are percent-encoded.
    EXPECT_EQ(seen.back().body, "status=Jumped%20300%20m%21");
    for (const auto& request : seen) EXPECT_EQ(request.target.find("AT"), std::string::npos) << request.target;
}

TEST_F(VLTwitterV1Front, AnIncompleteConfigurationStopsTheOperation) {
    // Replaces the file after the constructor loaded the module, so the error shows that the
    // configuration is read when an operation needs it.
    analyticstest::writeResource(dir, "VLConfig/VLTwitterConfig.json", R"({"key": "ck"})");
    // With a token saved, the failure can only come from the configuration and not from a missing
    // login.
    storage().write(vl::VLTwitterV1::kTokenRecord, json{{"token", "AT"}, {"secret", "AS"}});
    EXPECT_THROW(front().restoreSavedAccessToken(keep()), vl::Error);
}

}  // namespace
