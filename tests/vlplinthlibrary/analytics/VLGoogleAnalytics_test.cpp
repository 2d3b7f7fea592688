// Tests of the native tracker wrapper.
#include "vlplinthlibrary/analytics/VLGoogleAnalytics.h"

#include <functional>
#include <vector>

#include "vlplinthlibrary/analytics/AnalyticsFixture.h"

namespace {

using analyticstest::AnalyticsRun;
using json = nlohmann::json;

// Drives the wrapper against a recording fake of the plug-in and compares the recorded function
// names and arguments with the calls made. The order of set-up matters: the fake is registered
// with the run first, and the wrapper meant to reach it is constructed afterwards. A wrapper used
// while no plug-in is registered has to return quietly from its calls, and its getter then gives
// an empty optional. The last test adds a store flag that redirects the same calls to another
// tracker.
TEST(VLGoogleAnalytics, ForwardsEveryOperationOrDoesNothing) {
    testsupport::TempDir dir;
    AnalyticsRun run(dir);
    run.setDebug(true);  // the absence is printed in debug builds only
    {
        vl::VLGoogleAnalytics missing(run.context);
        EXPECT_TRUE(run.printed("Plinth Enterprise: VLNGoogleAnalytics missing."));
        missing.setSessionTimeout(30);
        EXPECT_EQ(missing.isDryRunEnabled(), std::nullopt);
    }
    auto plugin = run.fake(vl::VLGoogleAnalytics::kPluginName);
    // The canned answer lets the getter's result be told apart: true comes from the plug-in,
    // nullopt from the wrapper without one.
    plugin->answer("isDryRunEnabled", true);
    vl::VLGoogleAnalytics tracker(run.context);
    tracker.setSessionTimeout(30);
    // An absent optional keeps its position as null, so the 2.0 stays the fourth argument instead
    // of sliding into the third.
    tracker.sendEventHit(std::string("c"), std::string("a"), std::nullopt, 2.0);
    tracker.sendPurchaseHit("p", std::nullopt, std::string("EUR"));
    EXPECT_EQ(tracker.isDryRunEnabled(), true);
    EXPECT_EQ(plugin->log(), json::parse(R"([
        {"function": "setSessionTimeout", "args": [30.0]},
        {"function": "sendEventHit", "args": ["c", "a", null, 2.0]},
        {"function": "sendPurchaseHit", "args": ["p", null, "EUR"]},
        {"function": "isDryRunEnabled", "args": []}])"));
}

// Each of the fifteen operations reaches the plug-in's operation of the same
// name with its arguments unchanged, and does nothing without the plug-in.
TEST(VLGoogleAnalytics, EveryOneOfTheFifteenOperationsIsForwarded) {
    struct Case {
        const char* function;
        std::function<void(vl::VLGoogleAnalytics&)> call;
        json args;
    };
    // Row order is also the expected log order. A braced list such as {"UA-1"} becomes a
    // one-element JSON array, while calls without arguments spell out json::array() because empty
    // braces would give null.
    const std::vector<Case> cases = {
        {"newTracker", [](auto& t) { t.newTracker("UA-1"); }, {"UA-1"}},
        {"setScreenName", [](auto& t) { t.setScreenName("home"); }, {"home"}},
        {"sendViewHit", [](auto& t) { t.sendViewHit(); }, json::array()},
        {"dispatchLocalHits", [](auto& t) { t.dispatchLocalHits(); }, json::array()},
        {"isDryRunEnabled", [](auto& t) { t.isDryRunEnabled(); }, json::array()},
        {"setDryRun", [](auto& t) { t.setDryRun(true); }, {true}},
        {"setLocalDispatchPeriod", [](auto& t) { t.setLocalDispatchPeriod(120); }, {120.0}},
        {"setAppOptOut", [](auto& t) { t.setAppOptOut(false); }, {false}},
        {"setSampleRate", [](auto& t) { t.setSampleRate(25); }, {25.0}},
        {"setSessionTimeout", [](auto& t) { t.setSessionTimeout(30); }, {30.0}},
        {"sendSocialHit", [](auto& t) { t.sendSocialHit(std::string("fb"), std::string("like"), std::nullopt); },
         {"fb", "like", nullptr}},
        {"sendTimingHit",
         [](auto& t) { t.sendTimingHit(std::string("load"), 1.5, std::string("boot"), std::nullopt); },
         {"load", 1.5, "boot", nullptr}},
        {"sendEventHit", [](auto& t) { t.sendEventHit(std::string("c"), std::string("a"), std::nullopt, 2.0); },
         {"c", "a", nullptr, 2.0}},
        {"sendPurchaseHit", [](auto& t) { t.sendPurchaseHit("p", 0.99, std::string("EUR")); }, {"p", 0.99, "EUR"}},
        {"sendErrorHit", [](auto& t) { t.sendErrorHit("boom"); }, {"boom"}},
    };
    // The loops below would pass just as well with a row lost, so the count is pinned here.
    ASSERT_EQ(cases.size(), 15u);
    testsupport::TempDir dir;
    AnalyticsRun run(dir);
    vl::VLGoogleAnalytics missing(run.context);
    for (const auto& c : cases) c.call(missing);  // nothing to reach, nothing breaks
    auto plugin = run.fake(vl::VLGoogleAnalytics::kPluginName);
    vl::VLGoogleAnalytics tracker(run.context);
    json expected = json::array();
    for (const auto& c : cases) {
        c.call(tracker);
        expected.push_back({{"function", c.function}, {"args", c.args}});
    }
    // Comparing the whole log at once also catches extra calls, a changed order and anything
    // recorded from the wrapper without a plug-in.
    EXPECT_EQ(plugin->log(), expected);
}

TEST(VLGoogleAnalytics, AMicrosoftBuildUsesTheSecondPlatformsTracker) {
    testsupport::TempDir dir;
    AnalyticsRun run(dir);
    // The flag is set before the wrapper is constructed. Both fakes are registered, so the choice
    // must come from the flag and not from one tracker being absent.
    run.root().store = vl::VLStoreFlags{{{"microsoft", true}}};
    auto bridge = run.fake(vl::VLGoogleAnalytics::kSecondPlatformTracker);
    auto native = run.fake(vl::VLGoogleAnalytics::kPluginName);
    vl::VLGoogleAnalytics tracker(run.context);
    tracker.sendViewHit();
    EXPECT_EQ(bridge->callCount("sendViewHit"), 1u);
    EXPECT_EQ(native->callCount("sendViewHit"), 0u);
}

}  // namespace
