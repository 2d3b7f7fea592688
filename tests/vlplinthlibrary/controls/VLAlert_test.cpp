/*
 * Checks when an alert may be shown, given limits per session, over all launches and by time.
 * Alerts are registered under a title and then displayed by it; what must last is kept in a
 * database table. launch() swaps in a new object over the same database, which starts a new
 * session, and tests count the dialogs shown so far.
 */
#include "vlplinthlibrary/controls/VLAlert.h"

#include <gtest/gtest.h>

#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Runtime.h"
#include "vlplinthlibrary/core/VLContext.h"

namespace {

struct VLAlert : ::testing::Test {
    platform::TemporaryDataDir dir;
    platform::Runtime runtime{platform::ClockMode::Virtual};
    vl::Context context{vl::ContextPlatform{&runtime}};
    platform::Alerts& dialogs = context.set(std::make_shared<platform::Alerts>(runtime));
    std::unique_ptr<platform::SqlDatabase> db = platform::SqlDatabase::open(dir.path() / "data.db");
    std::unique_ptr<vl::VLAlert> alerts;

    VLAlert() {
        // The clock is set before the first launch, so stored times start from a known 1,000,000.
        runtime.virtualClock()->setWallSeconds(1'000'000);
        launch();
    }
    // A new session over the same table.
    void launch() { alerts = std::make_unique<vl::VLAlert>(context, *db); }
    size_t shown() const { return dialogs.shown().size(); }
    // Moves the wall clock only; runtime timers are not run.
    void wait(double seconds) { runtime.virtualClock()->setWallSeconds(runtime.wallSeconds() + seconds); }
};

TEST_F(VLAlert, LimitsPerSessionAndOverAllLaunchesHold) {
    // The title holds both kinds of quotes and SQL text, so the count across launches is right
    // only if it is stored and looked up unchanged.
    const std::string title = "Rate O'Brien's \"game\"; DROP TABLE alerts";
    for (int session = 1; session <= 4; ++session) {
        alerts->addAlert(title, "Like it?", {"Yes", "No"}, {}, 3);
        alerts->displayAlert(title);
        alerts->displayAlert(title);
        // One dialog per session despite two calls, and none in the fourth: registering again
        // keeps the stored total of 3.
        EXPECT_EQ(shown(), static_cast<size_t>(std::min(session, 3))) << "session " << session;
        launch();
    }
    // With 0 for both limits all five calls show, 3 + 5 = 8.
    alerts->addAlert("free", "m", {"OK"}, {}, 0, 0);
    for (int i = 0; i < 5; ++i) alerts->displayAlert("free");
    EXPECT_EQ(shown(), 8u) << "no limits at 0";
    alerts->displayAlert("never registered");
    EXPECT_EQ(shown(), 8u);
}

TEST_F(VLAlert, DontShowAgainHoldsAcrossLaunchesUntilReset) {
    alerts->addAlert("tip", "m", {"OK"}, {});
    // Registering alone already records a time, though nothing has been displayed.
    EXPECT_EQ(alerts->getLastTimeDisplayed("tip"), 1'000'000);
    wait(10);
    alerts->dontShowAgain("tip");
    EXPECT_EQ(alerts->getLastTimeDisplayed("tip"), 1'000'010);
    launch();
    // Adding the alert again after a launch does not lift the block; only the reset does, and at
    // once.
    alerts->addAlert("tip", "m", {"OK"}, {});
    alerts->displayAlert("tip");
    EXPECT_EQ(shown(), 0u);
    alerts->resetAlert("tip");
    alerts->displayAlert("tip");
    EXPECT_EQ(shown(), 1u);
    EXPECT_FALSE(alerts->getLastTimeDisplayed("unknown").has_value());
}

TEST_F(VLAlert, TimeControlledAlertsWaitTheirIntervalInSeconds) {
    alerts->addTimeControledAlert("news", "m", {"OK"}, {}, std::nullopt, 3600);
    alerts->displayAlert("news");
    EXPECT_EQ(shown(), 0u);
    wait(3600);  // exactly at dontShowBefore
    alerts->displayAlert("news");
    alerts->displayAlert("news");
    EXPECT_EQ(shown(), 1u) << "once per session";
    launch();
    alerts->addTimeControledAlert("news", "m", {"OK"}, {}, std::nullopt, 3600);
    // The alert was shown and registered again at 1,003,600, so it is due at 1,007,200. One second
    // earlier it stays hidden.
    wait(3599);
    alerts->displayAlert("news");
    EXPECT_EQ(shown(), 1u);
    wait(1);
    alerts->displayAlert("news");
    EXPECT_EQ(shown(), 2u);
}

}  // namespace
