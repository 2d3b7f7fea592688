// Tests of the native tracker wrapper.
#include "vlplinthlibrary/analytics/VLGoogleAnalytics.h"

#include "vlplinthlibrary/analytics/AnalyticsFixture.h"

namespace {

using analyticstest::AnalyticsRun;
using json = nlohmann::json;

TEST(VLGoogleAnalytics, ForwardsEveryOperationOrDoesNothing) {
    testsupport::TempDir dir;
    AnalyticsRun run(dir);
    {
        vl::VLGoogleAnalytics missing(run.context);
        EXPECT_TRUE(run.printed("Plinth Enterprise: VLNGoogleAnalytics missing."));
        missing.setSessionTimeout(30);
        EXPECT_EQ(missing.isDryRunEnabled(), std::nullopt);
    }
    auto plugin = run.fake(vl::VLGoogleAnalytics::kPluginName);
    plugin->answer("isDryRunEnabled", true);
    vl::VLGoogleAnalytics tracker(run.context);
    tracker.setSessionTimeout(30);
    tracker.sendEventHit(std::string("c"), std::string("a"), std::nullopt, 2.0);
    tracker.sendPurchaseHit("p", std::nullopt, std::string("EUR"));
    EXPECT_EQ(tracker.isDryRunEnabled(), true);
    EXPECT_EQ(plugin->log(), json::parse(R"([
        {"function": "setSessionTimeout", "args": [30.0]},
        {"function": "sendEventHit", "args": ["c", "a", null, 2.0]},
        {"function": "sendPurchaseHit", "args": ["p", null, "EUR"]},
        {"function": "isDryRunEnabled", "args": []}])"));
}

TEST(VLGoogleAnalytics, AMicrosoftBuildUsesTheSecondPlatformsTracker) {
    testsupport::TempDir dir;
    AnalyticsRun run(dir);
    run.root().store = vl::VLStoreFlags{{{"microsoft", true}}};
    auto bridge = run.fake(vl::VLGoogleAnalytics::kSecondPlatformTracker);
    auto native = run.fake(vl::VLGoogleAnalytics::kPluginName);
    vl::VLGoogleAnalytics tracker(run.context);
    tracker.sendViewHit();
    EXPECT_EQ(bridge->callCount("sendViewHit"), 1u);
    EXPECT_EQ(native->callCount("sendViewHit"), 0u);
}

}  // namespace
