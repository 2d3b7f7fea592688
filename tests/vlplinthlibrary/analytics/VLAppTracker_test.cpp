// Tests of the install-attribution tracker.
#include "vlplinthlibrary/analytics/VLAppTracker.h"

#include "vlplinthlibrary/analytics/AnalyticsFixture.h"
#include "vlplinthlibrary/core/VLBuildSettingsInfo.h"

namespace {

using analyticstest::AnalyticsRun;
using json = nlohmann::json;

// Product ids lose the bundle id with its following dot, and ids without it pass through
// unchanged.
TEST(VLAppTracker, ShortenedProductIds) {
    const std::string bundle = "com.velmo.pondvault";
    EXPECT_EQ(vl::VLAppTracker::shortenedProductId(bundle + ".coinpack1", bundle), "coinpack1");
    EXPECT_EQ(vl::VLAppTracker::shortenedProductId("tokens_small", bundle), "tokens_small");
    const std::string fifty(50, 'p');
    // 53 characters come back as 45: the first 42 and the last 3, so the distinguishing end of a
    // long id survives the cut.
    EXPECT_EQ(vl::VLAppTracker::shortenedProductId(fifty + "XYZ", bundle), std::string(42, 'p') + "XYZ");
    // Each occurrence goes once: what the removals join is not searched again.
    EXPECT_EQ(vl::VLAppTracker::shortenedProductId("com.com.x.x.y", "com.x"), "com.x.y");
    // The prefix is removed wherever it occurs, not only at the start.
    EXPECT_EQ(vl::VLAppTracker::shortenedProductId("com.x.a.com.x.b", "com.x"), "a.b");
}

TEST(VLAppTracker, StartsWithTheConfiguredKeyAndReportsPurchases) {
    testsupport::TempDir dir;
    analyticstest::writeResource(dir, "VLConfig/VLAppTrackerConfig.json", R"({"developerKey": "KEY22"})");
    AnalyticsRun run(dir);
    run.root().configVL.appstoreID = "123456";
    auto build = std::make_shared<vl::VLBuildSettingsInfo>();
    build->bundleId = "com.velmo.pondvault";
    run.context.set(build);
    auto plugin = run.fake(vl::VLAppTracker::kPluginName);
    plugin->answer("logPurchase", true);
    // The constructor already calls the plug-in's init, so the key file, store id, bundle id and
    // fake must all be in place before this line.
    vl::VLAppTracker tracker(run.context);
    EXPECT_EQ(plugin->lastArgs("init"), json({"KEY22", "123456"}));
    EXPECT_EQ(tracker.logPurchase("com.velmo.pondvault.coinpack1", 0.99, "EUR"), true);
    EXPECT_EQ(plugin->lastArgs("logPurchase"), json({"coinpack1", 0.99, "EUR"}));

    // In debug mode logPurchase returns false without calling the plug-in, so the count stays at
    // the one purchase made before.
    run.setDebug(true);
    EXPECT_EQ(tracker.logPurchase("x", 1.0, "EUR"), false);
    EXPECT_EQ(plugin->callCount("logPurchase"), 1u);
}

}  // namespace
