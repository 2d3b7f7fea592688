// Tests of the earlier single regenerating counter on the virtual wall clock:
// whole periods paid across a restart with the rest of the elapsed time
// dropped, the cap, the time to a full counter, a clock set back and a second
// init.
#include "vlplinthlibrary/old/VLTrialsManagerV1.h"

#include <gtest/gtest.h>

#include "vlplinthlibrary/core/VLError.h"
#include "vlplinthlibrary/core/VLRequire.h"
#include "vlplinthlibrary/economy/VLCredits.h"
#include "vlplinthlibrary/persistence/VLSettingsFile.h"
#include "vlplinthlibrary/progression/ProgressionFixture.h"

namespace {

using nlohmann::json;

class VLTrialsManagerV1 : public progressiontest::ProgressionFixture {
protected:
    // Through the loader's versioned name, as its callers reach it.
    vl::VLTrialsManagerV1& counter() {
        auto module = get<vl::VLRequire>().require<vl::VLTrialsManagerV1>("vlplinthlibrary.VLTrialsManager-v1");
        EXPECT_TRUE(module);
        return *module;
    }
    vl::VLCredits& credits() { return *require("vlplinthlibrary.VLCredits").as<vl::VLCredits>(); }
    // Five crates at most, one every ten minutes.
    vl::VLTrialsManagerV1& crates(double stock) {
        credits().setCredits("crates", stock);
        counter().init({"crates", 1, 5, 600});
        return counter();
    }
    double storedTime() { return get<vl::VLSettingsFile>().read("kTrialsManagerKey").value("lastUpdateTime", -1.0); }
};

TEST_F(VLTrialsManagerV1, ACheckPaysWholePeriodsAcrossARestartAndDropsTheRest) {
    crates(1);
    EXPECT_EQ(storedTime(), wall);
    restart(wall + 1500);  // closed for 25 minutes
    vl::VLTrialsManagerV1& counter = crates(1);
    EXPECT_EQ(storedTime(), wall - 1500) << "init keeps the stored time";
    counter.check();
    EXPECT_EQ(credits().getCredits("crates"), 3);  // two whole periods
    EXPECT_EQ(storedTime(), wall) << "the 300 s beyond them are dropped";
    EXPECT_DOUBLE_EQ(counter.timeToUpdate(), 600);
    run->runtime.virtualClock()->setWallSeconds(wall + 599);
    counter.check();
    EXPECT_EQ(credits().getCredits("crates"), 3);
    run->runtime.virtualClock()->setWallSeconds(wall + 600);
    counter.check();
    EXPECT_EQ(credits().getCredits("crates"), 4);
}

TEST_F(VLTrialsManagerV1, TheCapAndTheTimeToFull) {
    struct Case {
        double stock, away, trialsForUpdate, expected, timeToFull;
    };
    // Away 1300 s with room for 2: two periods, no more than the room left.
    // Three periods due at 2 per period with room for 4: 4. Above the cap:
    // untouched. The time to full counts whole periods from now.
    for (const Case& c : {Case{3, 1300, 1, 5, 0}, Case{1, 1800, 2, 5, 0}, Case{7, 6000, 1, 7, 0},
                          Case{3, 100, 1, 3, 1200}, Case{3, 599, 1, 3, 1200}, Case{0, 0, 2, 0, 3000}}) {
        credits().setCredits("crates", c.stock);
        get<vl::VLSettingsFile>().write("kTrialsManagerKey", {{"lastUpdateTime", wall - c.away}});
        vl::VLTrialsManagerV1& counter = this->counter();
        counter.init({"crates", c.trialsForUpdate, 5, 600});
        counter.check();
        EXPECT_EQ(credits().getCredits("crates"), c.expected) << c.stock << " after " << c.away;
        EXPECT_EQ(counter.isMaxed(), c.expected >= 5);
        EXPECT_DOUBLE_EQ(counter.timeToFullTrials(), c.timeToFull) << c.stock << " after " << c.away;
    }
    // A full counter restarts its clock at a check that finds a period passed.
    get<vl::VLSettingsFile>().write("kTrialsManagerKey", {{"lastUpdateTime", wall - 700}});
    crates(5).check();
    EXPECT_EQ(storedTime(), wall);
}

TEST_F(VLTrialsManagerV1, AClockSetBackRestartsThePeriodFromNow) {
    const double aYear = 365.0 * 24 * 3600;
    get<vl::VLSettingsFile>().write("kTrialsManagerKey", {{"lastUpdateTime", wall + aYear}});
    vl::VLTrialsManagerV1& counter = crates(2);
    EXPECT_GT(counter.timeToUpdate(), aYear);
    counter.check();
    EXPECT_EQ(credits().getCredits("crates"), 2);
    EXPECT_EQ(storedTime(), wall);
    EXPECT_DOUBLE_EQ(counter.timeToUpdate(), 600);
    run->runtime.virtualClock()->setWallSeconds(wall + 600);
    counter.check();
    EXPECT_EQ(credits().getCredits("crates"), 3) << "one period after the check, not a year";
}

TEST_F(VLTrialsManagerV1, InitIsRequiredAndNeedsACreditAndAPositivePeriod) {
    EXPECT_THROW(counter().check(), vl::Error);
    EXPECT_THROW(counter().init({"", 1, 5, 600}), vl::Error);
    EXPECT_EQ(vl::VLTrialsV1Params{}.trialsCredit, "kCreditTrial");
    EXPECT_THROW(counter().init({"crates", 1, 5, 0}), vl::Error);
    EXPECT_FALSE(counter().initialised());
    crates(0);
    EXPECT_EQ(counter().params().maxTrials, 5);
    counter().init({"crates", 1, 9, 600});
    EXPECT_EQ(counter().params().maxTrials, 9) << "a later init replaces the parameters";
    EXPECT_EQ(storedTime(), wall);
}

}  // namespace
