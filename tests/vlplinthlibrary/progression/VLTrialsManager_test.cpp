// Tests of the regenerating counters on the virtual wall clock: periods
// counted across a restart, full counters, counting down, a clock set back,
// refused periods and the database model.
#include <cmath>

#include <gtest/gtest.h>

#include "vlplinthlibrary/core/VLError.h"
#include "vlplinthlibrary/economy/VLCredits.h"
#include "vlplinthlibrary/persistence/VLSettingsFile.h"
#include "vlplinthlibrary/persistence/records/VLRecord.h"
#include "vlplinthlibrary/progression/ProgressionFixture.h"
#include "vlplinthlibrary/progression/VLTrialsManager.h"

namespace {

using nlohmann::json;
using Trials = vl::VLTrialsManager;

// A counter is a credit plus the time of its last update; whole periods that have passed since
// then are turned into credits by check(). The tests move the wall clock, either by a restart at a
// later time or directly on the virtual clock, and then compare the credit, the stored time and
// the predicted waits. The time is kept in the settings file or, in the last test, in a database
// record. Trials names the tested class, since the plain name is the fixture.
class VLTrialsManager : public progressiontest::ProgressionFixture {
protected:
    vl::VLCredits& credits() { return *require("vlplinthlibrary.VLCredits").as<vl::VLCredits>(); }
};

TEST_F(VLTrialsManager, TriesRegenerateOnTheWallClockAcrossARestart) {
    credits().setCredits("kCreditTrial", 10);
    {
        Trials trials(context());
        trials.init();  // fills only a missing time: the file model holds now already
        EXPECT_TRUE(get<vl::VLSettingsFile>().read("kTrialsManagerDefaultKey").is_null());
    }
    get<vl::VLSettingsFile>().write("kTrialsManagerDefaultKey", {{"lastUpdateTime", wall}});  // saved earlier
    // The restart also moves the fixture's wall to the new time, which is why the checks below
    // compare with plain wall.
    restart(wall + 35);  // the game was closed for 35 s
    Trials trials(context());
    // Negative means overdue: 10 s for a period less the 35 s that passed. Three whole periods are
    // due, so check() raises 10 to 13.
    EXPECT_DOUBLE_EQ(trials.timeToUpdate(), -25);
    trials.check();
    EXPECT_EQ(trials.getCurrentTrials(), 13);
    EXPECT_EQ(trials.getLastUpdateTime(), wall);  // the 5 s beyond the last period are dropped
    EXPECT_DOUBLE_EQ(trials.timeToUpdate(), 10);
    // Two more at 10 s each. A number already reached takes no time, and one below the present
    // count is infinitely far for a counter that grows.
    EXPECT_DOUBLE_EQ(trials.timeToTrials(15), 20);
    EXPECT_DOUBLE_EQ(trials.timeToTrials(13), 0);
    EXPECT_TRUE(std::isinf(trials.timeToTrials(12)));
    // From 13 to the maximum of 50 there are 37 periods of 10 s.
    EXPECT_DOUBLE_EQ(trials.timeToFullTrials(), 370);

    // Bought above the maximum: check leaves it, update brings it back.
    trials.addCurrentTrials(47);
    restart(wall + 100);
    Trials full(context());
    full.check();
    EXPECT_EQ(full.getCurrentTrials(), 60);
    EXPECT_EQ(full.getLastUpdateTime(), wall);  // a full counter banks no time
    full.update();
    EXPECT_EQ(full.getCurrentTrials(), 50);
}

TEST_F(VLTrialsManager, ANewCounterCountsFromItsCreationAndIsSavedOnlyWhenItRegenerates) {
    credits().setCredits("kCreditTrial", 0);
    Trials trials(context());
    EXPECT_EQ(trials.getLastUpdateTime(), wall);
    EXPECT_TRUE(get<vl::VLSettingsFile>().read("kTrialsManagerDefaultKey").is_null()) << "unsaved until the first save";
    // Moves the clock without a restart, so wall still means the moment of creation.
    run->runtime.virtualClock()->setWallSeconds(wall + 9);
    trials.check();  // no init first: nothing is due yet, nothing is written
    EXPECT_TRUE(get<vl::VLSettingsFile>().read("kTrialsManagerDefaultKey").is_null());
    run->runtime.virtualClock()->setWallSeconds(wall + 25);
    trials.check();
    EXPECT_EQ(trials.getCurrentTrials(), 2) << "the time since the counter was made counts";
    // 25 s hold two whole periods. The time saved is now, not the end of the second period, so the
    // remaining 5 s are dropped here too.
    EXPECT_EQ(get<vl::VLSettingsFile>().read("kTrialsManagerDefaultKey"), (json{{"lastUpdateTime", wall + 25}}));
}

TEST_F(VLTrialsManager, CountingDownAndAClockSetBack) {
    credits().setCredits("countdown", 10);
    vl::VLTrialsParams params;
    params.key = "countdown";
    params.trialsCredit = "countdown";
    // A negative step makes the counter fall, so 0 is 10 periods away and 11 is out of reach.
    params.trialsForUpdate = -1;
    Trials trials(context(), params);
    trials.init();
    EXPECT_DOUBLE_EQ(trials.timeToTrials(0), 100);
    EXPECT_TRUE(std::isinf(trials.timeToTrials(11)));
    run->runtime.virtualClock()->setWallSeconds(wall + 1000);
    // 1000 s hold a hundred periods, but the count stops at 0.
    trials.check(true);  // the ledger is not saved, the time is
    EXPECT_EQ(trials.getCurrentTrials(), 0);
    EXPECT_EQ(get<vl::VLSettingsFile>().read("countdown")["lastUpdateTime"], wall + 1000);

    run->runtime.virtualClock()->setWallSeconds(wall + 1000 - 3600);  // an hour back
    // Raised from 0 so that a wrong step down would show; at 0 it could not fall further.
    credits().setCredits("countdown", 5);
    trials.check();
    EXPECT_EQ(trials.getCurrentTrials(), 5);
    // The last update now lies 3600 s ahead, and a period of 10 s follows it.
    EXPECT_DOUBLE_EQ(trials.timeToUpdate(), 3610);
    // Besides reporting the gap, this call moves the last update to the present, so the wait
    // afterwards is a normal period of 10 s instead of more than an hour.
    const auto [negative, magnitude, elapsed] = trials.checkForNegativeTime(true);
    EXPECT_TRUE(negative);
    EXPECT_DOUBLE_EQ(magnitude, 3600);
    EXPECT_DOUBLE_EQ(elapsed, -3600);
    EXPECT_DOUBLE_EQ(trials.timeToUpdate(), 10);
}

TEST_F(VLTrialsManager, APeriodOfZeroOrLessIsRefused) {
    for (double period : {0.0, -10.0}) {
        vl::VLTrialsParams params;
        params.updateTime = period;
        EXPECT_THROW(Trials(context(), params), vl::Error) << period;
    }
    Trials trials(context());
    EXPECT_THROW(trials.setUpdateTime(0), vl::Error);
    // The refused value must leave the old period in place.
    EXPECT_EQ(trials.getUpdateTime(), 10);
    vl::VLTrialsParams still;
    still.trialsForUpdate = 0;
    // With a step of 0 the count does not move, so the wait for another number is infinite rather
    // than a division by zero.
    EXPECT_TRUE(std::isinf(Trials(context(), still).timeToTrials(60)));
}

TEST_F(VLTrialsManager, TheDatabaseModelKeepsTheTimeInARecord) {
    EXPECT_THROW(vl::createTrialsDBPersistence(nullptr), vl::Error);
    auto& records = get<vl::VLRecords>();
    vl::RecordClassOptions options;
    // The counter's key is text and serves as the record's id, as the lookup below shows.
    options.primaryKeyType = vl::AttributeType::Text;
    options.sqlCreate = "CREATE TABLE IF NOT EXISTS VLTrialsManagerPersistence (id TEXT PRIMARY KEY, lastUpdateTime REAL)";
    auto persistence = records.persistent("VLTrialsManagerPersistence", options);
    persistence->establishConnection(temp.path() / "data" / "trials.db");
    // The table must exist before the first counter is made, because creating one already saves
    // its record.
    persistence->execute(options.sqlCreate);

    vl::VLTrialsParams params;
    params.persistenceModel = vl::createTrialsDBPersistence(persistence);
    credits().setCredits("kCreditTrial", 1);
    {
        Trials trials(context(), params);
        // This differs from the settings model, which writes nothing until the first save.
        EXPECT_EQ(persistence->find(json("kTrialsManagerDefaultKey")).size(), 1u);  // made and saved on creation
        EXPECT_EQ(trials.getLastUpdateTime(), wall);
    }
    run->runtime.virtualClock()->setWallSeconds(wall + 20);
    // The second counter takes its start from the record left by the first, so 20 s give two
    // periods and 1 becomes 3.
    Trials trials(context(), params);
    trials.check();
    EXPECT_EQ(trials.getCurrentTrials(), 3);
    EXPECT_EQ(persistence->find(json("kTrialsManagerDefaultKey"))[0]->get("lastUpdateTime"), wall + 20);
}

}  // namespace
