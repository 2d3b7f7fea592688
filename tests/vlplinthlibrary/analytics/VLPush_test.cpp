// Tests of push registration and arriving pushes: the token registration's
// request shape, the links a push may open, the foreground question.
#include "vlplinthlibrary/analytics/VLPush.h"

#include "platform/Crypto.h"
#include "vlplinthlibrary/analytics/AnalyticsFixture.h"
#include "vlplinthlibrary/analytics/HttpRecorder.h"
#include "vlplinthlibrary/analytics/VLPushNotifications.h"
#include "vlplinthlibrary/core/VLBuildSettingsInfo.h"

namespace {

using analyticstest::AnalyticsRun;
using json = nlohmann::json;

// Builds the push module over a written config and replaces its two outward effects, opening a
// link and showing an alert, with lists the tests can read. The alert answers at once with the
// button chosen beforehand, so the whole path from an arriving push to an opened link runs inside
// one call. The callbacks hold a pointer to this object, so it has to stay where it was built.
// Pushes and tokens can also come in as runtime events of type "notification".
struct PushRun {
    PushRun(const testsupport::TempDir& dir, const json& config, bool withHttp = false) : run(dir, withHttp) {
        // The config has to be on disk before the module is constructed on the next line.
        analyticstest::writeResource(dir, "VLConfig/VLPushConfig.json", config.dump());
        push = std::make_unique<vl::VLPush>(run.context);
        push->setUrlOpener([this](const std::string& url) { opened.push_back(url); });
        push->setAlertPresenter([this](const std::string& title, const std::string& text,
                                       const std::vector<std::string>& buttons, std::function<void(int)> answer) {
            alerts.push_back({title, text, buttons});
            answer(button);
        });
    }
    AnalyticsRun run;
    std::unique_ptr<vl::VLPush> push;
    std::vector<std::string> opened;
    std::vector<json> alerts;
    // Buttons count from 1 in the order they are listed: 1 is Close and 2 is View.
    int button = 2;
};

const json kLinks = {{"linkBaseURL", "https://short.example/"}};

TEST(VLPush, LinksOfNotificationTexts) {
    testsupport::TempDir dir;
    PushRun p(dir, kLinks);
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases{
        {"Try the new levels!", "https://short.example/try-the-new-levels"},
        {"Now try Bonus Round, today", "https://short.example/try-bonus-round"},
        {"See http://example.com/a?b=1 now, try it", "http://example.com/a?b=1"},
        {"https://secure.example/x only", std::nullopt},
        {"http:// nothing after", std::nullopt},
        {"nothing here", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [text, link] : cases) EXPECT_EQ(p.push->linkOf(text), link) << text;

    testsupport::TempDir other;
    // A base with a scheme other than a web one yields no link at all, although the text contains
    // "Try".
    PushRun unsafe(other, {{"linkBaseURL", "javascript:alert(1)//"}});
    EXPECT_EQ(unsafe.push->linkOf("Try this"), std::nullopt);

    testsupport::TempDir bare;
    PushRun unconfigured(bare, json::object());
    EXPECT_EQ(unconfigured.push->linkOf("Try this"), std::string(vl::VLPush::kDefaultLinkBaseURL) + "try-this");
}

TEST(VLPush, ArrivingPushesAskFirstInTheForeground) {
    testsupport::TempDir dir;
    PushRun p(dir, kLinks);
    // A push that arrives while the app is inactive opens its link without asking.
    p.push->receivedNotification({{"alert", "Try the new levels!"}, {"applicationState", "inactive"}});
    EXPECT_EQ(p.opened, std::vector<std::string>{"https://short.example/try-the-new-levels"});
    EXPECT_TRUE(p.alerts.empty());

    p.button = 1;  // Close
    p.push->receivedNotification({{"alert", "Try again"}, {"applicationState", "active"}});
    ASSERT_EQ(p.alerts.size(), 1u);
    EXPECT_EQ(p.alerts[0], json({"Push Alert", "Try again", {"Close", "View"}}));
    // Close opens nothing, so the count stays at the one link from the inactive push.
    EXPECT_EQ(p.opened.size(), 1u);

    p.button = 2;  // View
    // The same push now comes in as a runtime event of type "remote" and must take the same path
    // as the direct call.
    p.run.runtime.events().dispatch("notification",
                                    {{"type", "remote"}, {"alert", "Try again"}, {"applicationState", "active"}});
    EXPECT_EQ(p.opened.back(), "https://short.example/try-again");
}

TEST(VLPush, TheDeviceTokenIsRegisteredWithTheConfiguredService) {
    testsupport::TempDir dir;
    analyticstest::HttpRecorder server;
    PushRun p(dir, {{"serviceURL", server.base()}, {"appKey", "key"}, {"appSecret", "s3cret"}}, true);
    // The same token is sent twice and makes two requests; a repeat is not filtered out.
    for (int i = 0; i < 2; ++i) {
        p.run.runtime.events().dispatch("notification", {{"type", "remoteRegistration"}, {"token", "AB CD"}});
    }
    ASSERT_TRUE(p.run.runUntil([&] { return server.count() == 2; }));
    const auto request = server.requests()[0];
    EXPECT_EQ(request.method, "PUT");
    // The token becomes the last part of the path, with its space and its capitals kept.
    EXPECT_EQ(request.path, "/api/device_tokens/AB CD");
    // Key and secret are joined by a colon and Base64-encoded, as HTTP Basic authentication
    // requires.
    EXPECT_EQ(request.headers.find("Authorization")->second, "Basic " + platform::base64Encode("key:s3cret"));
    EXPECT_TRUE(request.body.empty());
    for (const auto& line : p.run.console) EXPECT_EQ(line.find("s3cret"), std::string::npos) << line;

    testsupport::TempDir other;
    analyticstest::HttpRecorder silent;
    PushRun unconfigured(other, {{"appKey", "key"}}, true);
    unconfigured.run.runtime.events().dispatch("notification", {{"type", "remoteRegistration"}, {"token", "T"}});
    unconfigured.run.runtime.advance(100);
    EXPECT_EQ(silent.count(), 0u);
}

TEST(VLPush, RegistrationNeedsThePushFeature) {
    testsupport::TempDir dir;
    AnalyticsRun run(dir);
    auto build = std::make_shared<vl::VLBuildSettingsInfo>();
    run.context.set(build);
    vl::VLPushNotifications notifications(run.context);
    EXPECT_THROW(notifications.registerForPush(), vl::Error);

    // The features change after the object was built, and the plug-in is registered later too. The
    // same object then succeeds, so both are looked up when registerForPush is called.
    build->usesFeatures = std::vector<std::string>{"push"};
    auto plugin = run.fake(vl::VLPushNotifications::kAndroidPlugin);
    notifications.registerForPush();
    EXPECT_EQ(plugin->callCount("registerForPushNotifications"), 1u);
}

}  // namespace
