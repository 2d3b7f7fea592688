// Tests of the social-network app events back-end and the install registrations.
#include "vlplinthlibrary/analytics/VLFacebookAppEvents.h"

#include "vlplinthlibrary/analytics/AnalyticsFixture.h"
#include "vlplinthlibrary/analytics/VLAnalytics.h"
#include "vlplinthlibrary/analytics/VLFBInstall.h"
#include "vlplinthlibrary/analytics/VLRegister.h"
#include "vlplinthlibrary/core/VLError.h"

namespace {

using analyticstest::AnalyticsRun;
using json = nlohmann::json;

TEST(VLFacebookAppEvents, TheDeferredLinkBecomesTheAttributionEvent) {
    // Pairs are split at "&" and then at the first "=", so "k=a=b" keeps "a=b" as its value. "x"
    // has no "=" and "=y" has no key, so both are dropped; "src=" stays with an empty value, and
    // the later campaign wins.
    EXPECT_EQ(vl::VLFacebookAppEvents::attributionOf("campaign=spring&src=&x&=y&k=a=b&campaign=summer"),
              json({{"campaign", "summer"}, {"src", ""}, {"k", "a=b"}}));

    testsupport::TempDir dir;
    AnalyticsRun run(dir);
    auto plugin = run.fake(vl::VLFacebookAppEvents::kPluginName);
    auto events = std::make_shared<vl::VLFacebookAppEvents>(run.context);
    events->load();
    EXPECT_EQ(plugin->callCount("start"), 1u);
    // fire() must find a listener, which shows that load() subscribed to the event.
    ASSERT_TRUE(plugin->fire("deferredAppLink", {{"query", "campaign=spring&src=&x"}}));
    EXPECT_EQ(plugin->lastArgs("track"), json({"vl_attribution", R"({"campaign":"spring","src":""})"}));
    // A link event without a query sends no attribution, so the count stays at 1.
    plugin->fire("deferredAppLink", json::object());
    EXPECT_EQ(plugin->callCount("track"), 1u);
}

TEST(VLFacebookAppEvents, TrackingChecksItsParametersAndStaysQuietInDebugBuilds) {
    EXPECT_EQ(vl::VLFacebookAppEvents::encodeParameters(nullptr), "{}");
    // A list is not an accepted parameter value; encoding it throws.
    EXPECT_THROW(vl::VLFacebookAppEvents::encodeParameters({{"t", json::array()}}), vl::Error);

    testsupport::TempDir dir;
    AnalyticsRun run(dir);
    run.setDebug(true);
    auto plugin = run.fake(vl::VLFacebookAppEvents::kPluginName);
    auto events = std::make_shared<vl::VLFacebookAppEvents>(run.context);
    events->load();
    // load() has attached the back-end to the front, so no addModule is needed here. The list that
    // would throw when encoded causes no error, because debug builds skip the event before that
    // step.
    run.context.get<vl::VLAnalytics>().logEvent("e", {{"t", json::array()}});  // nothing checked: nothing sent
    EXPECT_EQ(plugin->callCount("track"), 0u);
    // Purchases are not held back in debug builds.
    run.context.get<vl::VLAnalytics>().logPurchase("coinpack1", 1.99, "USD");
    EXPECT_EQ(plugin->lastArgs("logPurchase"), json({"coinpack1", 1.99, "USD"}));
}

TEST(VLFacebookAppEvents, InstallRegistrations) {
    testsupport::TempDir dir;
    AnalyticsRun run(dir);
    auto platformPlugin = run.fake(vl::VLRegister::kPluginName);
    vl::VLRegister registration(run.context);
    // The call is put off to the next frame, so the plug-in has seen nothing until one frame has
    // passed.
    registration.registerInstall();
    EXPECT_EQ(platformPlugin->callCount("publishInstall"), 0u);
    run.runtime.advanceFrames(1);
    EXPECT_EQ(platformPlugin->callCount("publishInstall"), 1u);

    auto native = run.fake(vl::VLFBInstall::kPluginName);
    vl::VLFBInstall install(run.context);
    // This registration reaches its plug-in at once, with a single null argument.
    install.registerInstall();
    EXPECT_EQ(native->lastArgs("registerInstall"), json::array({nullptr}));
}

}  // namespace
