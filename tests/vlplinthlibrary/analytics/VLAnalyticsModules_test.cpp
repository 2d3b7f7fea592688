// Tests of the analytics module table: the start-up finds each module by
// name with the operations it calls.
#include "vlplinthlibrary/analytics/VLAnalyticsModules.h"

#include "vlplinthlibrary/analytics/AnalyticsFixture.h"
#include "vlplinthlibrary/analytics/VLAnalytics.h"
#include "vlplinthlibrary/analytics/VLCrashlytics.h"
#include "vlplinthlibrary/core/VLErrorAnalytics.h"
#include "vlplinthlibrary/core/VLModuleRegistry.h"
#include "vlplinthlibrary/core/VLStartupContracts.h"
#include "vlplinthlibrary/persistence/VLTagsManager.h"

namespace {

using analyticstest::AnalyticsRun;

// Registers the analytics modules, then loads them by name as the start-up does and asks them for
// the interfaces it calls. After that it looks at the analytics backends and sends one error
// through the error front to a fake crash reporter, which shows that loading by name leads to
// working modules.
TEST(VLAnalyticsModules, TheStartUpFindsEachModuleWithItsOperations) {
    testsupport::TempDir dir;
    AnalyticsRun run(dir);
    // The fake is registered before any module is loaded, so the crash reporter finds its plug-in
    // when the error front loads it.
    auto reporter = run.fake(vl::VLCrashlytics::kPluginName);
    vl::VLModuleRegistry& registry = run.context.get<vl::VLModuleRegistry>();
    vl::registerAnalyticsModules(registry);

    EXPECT_TRUE(registry.load("vlplinthlibrary.VLAnalytics").module.as<vl::contract::HitCollection>());
    auto omniata = registry.load("vlplinthlibrary.VLOmniata").module;
    // One loaded module has to serve both as the load tracker and as a tag provider.
    EXPECT_TRUE(omniata.as<vl::contract::LoadTracker>());
    EXPECT_TRUE(omniata.as<vl::TagProvider>());
    EXPECT_TRUE(registry.load("vlplinthlibrary.VLNatives.VLFacebookAppEvents").ok());
    EXPECT_TRUE(registry.load("vlplinthlibrary.VLRegister").module.as<vl::contract::InstallRegistration>());
    EXPECT_TRUE(registry.load("vlplinthlibrary.VLGTM").module.as<vl::TagProvider>());
    for (const char* name : {"VLGoogleAnalytics", "VLAppTracker", "VLFBInstall", "VLPush", "VLPushNotifications",
                             "VLNatives.VLNativeLocalNotifications", "VLLocalNotifications"}) {
        EXPECT_TRUE(registry.load(std::string("vlplinthlibrary.") + name).ok()) << name;
    }
    const auto& backends = run.context.get<vl::VLAnalytics>().backends();
    // Asserted, because the two index accesses below would run past the end of a shorter list. The
    // order of the backends is part of the check.
    ASSERT_EQ(backends.size(), 2u);
    EXPECT_EQ(backends[0]->name(), "omniata");
    EXPECT_EQ(backends[1]->name(), "facebook_appevents");

    // The error front loads the crash reporter by name and reports through it.
    vl::VLErrorAnalytics& errors = run.context.get<vl::VLErrorAnalytics>();
    errors.init();
    ASSERT_TRUE(errors.isInitialised());
    errors.sendErrorMessage("storage failed", "storage failed\nstack traceback:\n\tVLIO.cpp:12: in read");
    EXPECT_EQ(reporter->lastArgs("logVeskException"),
              nlohmann::json({"storage failed", R"([{"file":"VLIO.cpp","line":12,"location":"read"}])"}));
}

}  // namespace
