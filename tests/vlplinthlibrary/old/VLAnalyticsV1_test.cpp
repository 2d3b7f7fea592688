// Tests of the earlier analytics front: reached by its versioned name only,
// hits folded into event names, errors logged, the current front untouched.
#include "vlplinthlibrary/old/VLAnalyticsV1.h"

#include <stdexcept>

#include "vlplinthlibrary/VLLibraryModules.h"
#include "vlplinthlibrary/analytics/AnalyticsFixture.h"
#include "vlplinthlibrary/analytics/VLAnalytics.h"
#include "vlplinthlibrary/core/VLModuleRegistry.h"
#include "vlplinthlibrary/core/VLRequire.h"

namespace {

using analyticstest::AnalyticsRun;
using nlohmann::json;

// Loads the earlier front through the module registry and watches what it passes to a fake usage
// plugin. Each test builds a run, which writes the key file, installs the fake and registers the
// library's modules, and then calls load(). Device or debug settings are changed before load(),
// and the plugin's recorded calls are compared afterwards.
struct VLAnalyticsV1Run : AnalyticsRun {
    explicit VLAnalyticsV1Run(const testsupport::TempDir& dir) : AnalyticsRun(dir) {
        analyticstest::writeResource(dir, "VLConfig/VLAnalyticsConfig.json", R"({"android": "KEY-A", "iOS": "KEY-I"})");
        usage = fake(vl::VLAnalyticsV1::kUsagePlugin);
        vl::registerLibraryModules(context.get<vl::VLModuleRegistry>(), "vlplinthlibrary.");
    }
    vl::VLAnalyticsV1& load() {
        // Kept in a field, so the reference returned below does not depend on a local module.
        module = context.get<vl::VLRequire>().require("vlplinthlibrary.VLAnalytics-v1");
        return *module.as<vl::VLAnalyticsV1>();
    }
    std::shared_ptr<analyticstest::FakePlugin> usage;
    vl::Module module;
};

TEST(VLAnalyticsV1, LoadsByVersionedNameAndStartsWithTheStoreKey) {
    testsupport::TempDir dir;
    VLAnalyticsV1Run run(dir);
    run.load();
    EXPECT_TRUE(run.printed("Using old analytics !!!"));
    // The key file holds two stores, and this run picks the android one.
    EXPECT_EQ(run.usage->lastArgs("init"), json({"KEY-A"}));
    // The current front is not made or changed by the earlier one.
    EXPECT_EQ(run.context.find<vl::VLAnalytics>(), nullptr);
}

TEST(VLAnalyticsV1, HitsBecomeEventNames) {
    testsupport::TempDir dir;
    VLAnalyticsV1Run run(dir);
    vl::VLAnalyticsV1& old = run.load();
    old.sendEventHit("Shop", "Buy", std::nullopt, 0.0);
    // The missing label is left out, but the value 0.0 still counts and is written as 0, giving
    // Shop-Buy-0.
    EXPECT_EQ(run.usage->lastArgs("logEvent"), json({"Shop-Buy-0", json::object()}));
    old.sendSocialHit("Twitter", "Send", "Home");
    EXPECT_EQ(run.usage->lastArgs("logEvent"), json({"Twitter-Send-Home", json::object()}));
    old.sendEventHit("Run", "End", "Lake", 2.5);
    EXPECT_EQ(run.usage->lastArgs("logEvent")[0], "Run-End-Lake-2.5");
}

TEST(VLAnalyticsV1, UnhandledErrorsAreLoggedAndFailingSendsReportedOnce) {
    testsupport::TempDir dir;
    VLAnalyticsV1Run run(dir);
    run.load();
    run.runtime.events().dispatch("unhandledError", json{{"errorMessage", "boom"}, {"stackTrace", "at x"}});
    // The event's errorMessage is passed on under the shorter key error.
    EXPECT_EQ(run.usage->lastArgs("logEvent"), json({"plinthError", {{"error", "boom"}, {"stackTrace", "at x"}}}));

    // A service that raises: one "analyticsError" attempt, then nothing more.
    run.usage->handle("logEvent", [](const json&) -> json { throw std::runtime_error("service down"); });
    // Drops the calls made so far, so the count below covers this one hit.
    run.usage->clearCalls();
    EXPECT_NO_THROW(run.load().sendEventHit("A", "B"));
    // The first call is A-B and the second reports its failure. The second raises as well, and
    // must not lead to a third.
    ASSERT_EQ(run.usage->callCount("logEvent"), 2u);
    EXPECT_EQ(run.usage->lastArgs("logEvent"), json({"analyticsError", {{"event", "A-B"}}}));
}

TEST(VLAnalyticsV1, SimulatorAndDebugBuildsSendNothing) {
    // The first pass is a simulator without debug, the second a debug build without the simulator,
    // so each condition is tested alone.
    for (bool debug : {false, true}) {
        testsupport::TempDir dir;
        VLAnalyticsV1Run run(dir);
        run.setDebug(debug);
        if (!debug) run.devices().simulator = true;
        run.load().sendEventHit("Shop", "Buy");
        EXPECT_EQ(run.usage->callCount("logEvent"), 0u) << debug;
        if (debug) {
            // A debug build prints the event's name in place of sending it.
            EXPECT_TRUE(run.printed("Shop-Buy"));
        }
    }
}

}  // namespace
