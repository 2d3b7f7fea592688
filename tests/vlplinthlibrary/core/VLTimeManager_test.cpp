/*
 * Checks how the seconds spent away are worked out from the last saved time, and what happens when
 * the clock is turned back. The fixture provides a virtual clock and a temporary directory, so a
 * test sets the wall time, triggers a lifecycle step and then compares the reported seconds, the
 * number of time travels and the saved JSON record. Managers made in one test share the same
 * files, which lets a second one play the part of a restart. Something must have been saved before
 * record() can be used.
 */
#include "vlplinthlibrary/core/VLTimeManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/Files.h"
#include "platform/Runtime.h"
#include "support/TempDir.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/objects/GameObjectLives.h"

using nlohmann::json;
using Manager = vl::VLTimeManager;

namespace {

// The order of the members matters: files needs dir, and context points to runtime and files. They
// are built from top to bottom and destroyed in reverse, so the context goes before the things it
// points to.
struct VLTimeManager : ::testing::Test {
    testsupport::TempDir dir;
    platform::Runtime runtime;
    platform::Files files{platform::Files::layoutFor(dir.path(), dir / "resource")};
    vl::Context context{vl::ContextPlatform{&runtime, &files}};
    std::vector<double> passed;
    int travels = 0;

    VLTimeManager() { vl::installGameObjectLives(context); }

    // Both hooks report into the fixture, so several managers add to the same list and counter.
    // The answer of onTimePassed is a text such as "heard 100", which lets a test see that it is
    // handed on.
    std::shared_ptr<Manager> make(bool repairToFuture = false) {
        vl::VLTimeManagerParams params;
        params.onTimePassed = [this](Manager&, double seconds) {
            passed.push_back(seconds);
            return nlohmann::json("heard " + std::to_string(static_cast<int>(seconds)));
        };
        params.onTimeTravel = [this](Manager&) { ++travels; };
        // Returning the future time keeps it as the latest one. Without this hook the manager
        // falls back to the current time.
        if (repairToFuture) params.fixTimeAfterTimeTravel = [](Manager&, double future) { return future; };
        return Manager::create(context, params);
    }
    void setWall(double seconds) { runtime.virtualClock()->setWallSeconds(seconds); }
    // The clock is set first because the time is read while the event is handled; resumeAt() keeps
    // the same order.
    void suspendAt(double seconds) {
        setWall(seconds);
        runtime.dispatchSystemEvent(platform::system_event::kSuspend);
    }
    void resumeAt(double seconds) {
        setWall(seconds);
        runtime.dispatchSystemEvent(platform::system_event::kResume);
    }
    // Reads the file again on each call, so the tests see what was really saved and not what a
    // manager holds in memory.
    json record() { return json::parse(files.read(Manager::kFilename).contents); }
};

}  // namespace

TEST_F(VLTimeManager, FirstStartReportsNothingAndSavesNothingUntilSuspend) {
    auto manager = make();
    setWall(500);
    manager->gameObjectStart();
    // Lets the check that start puts off to the next frame run. With no earlier record it has
    // nothing to compare with.
    runtime.advanceFrames(2);
    EXPECT_TRUE(passed.empty());
    EXPECT_FALSE(files.exists(Manager::kFilename));
    suspendAt(1000);
    EXPECT_EQ(record()[Manager::kLatestTimeEver], 1000);
}

TEST_F(VLTimeManager, TimeAwayIsReportedOnResumeAndOnTheNextStart) {
    auto manager = make();
    setWall(900);
    manager->gameObjectStart();
    suspendAt(1000);
    // The fraction is dropped: 1600 - 1000 = 600 seconds. The resume also saves 1600, so the same
    // stretch is not reported twice.
    resumeAt(1600.7);  // whole seconds
    EXPECT_EQ(passed, (std::vector<double>{600}));
    EXPECT_EQ(record()[Manager::kLatestTimeEver], 1600);

    // Stopping saves 1600 again and ends this manager's part, so the 400 seconds below, 2000 -
    // 1600, come from the new one alone.
    manager->gameObjectStop();
    setWall(2000);
    auto next = make();  // a restart on the same documents
    next->gameObjectStart();
    EXPECT_EQ(passed.size(), 1u);  // the check waits for the next frame
    runtime.advanceFrames(1);
    EXPECT_EQ(passed, (std::vector<double>{600, 400}));
}

TEST_F(VLTimeManager, ClockTurnedBackIsReportedOnceAndRepairedToNow) {
    auto manager = make();
    setWall(1000);
    manager->gameObjectStart();
    suspendAt(1600);
    // 900 lies before the saved 1600, which counts as a time travel and not as time passed. The
    // default repair saves 900 both as the latest time and as the time of the repair.
    resumeAt(900);
    EXPECT_EQ(travels, 1);
    EXPECT_TRUE(passed.empty());
    EXPECT_EQ(record()[Manager::kLatestTimeEver], 900);
    EXPECT_EQ(record()[Manager::kTimeTravelLastFixed], 900);
    // Pause and resume of the game object measure time as the system events do: 950 - 900 = 50
    // seconds. Once time runs forward again, the mark of the repair is removed.
    manager->gameObjectPause();
    setWall(950);
    manager->gameObjectResume();
    EXPECT_EQ(passed, (std::vector<double>{50}));
    EXPECT_FALSE(record().contains(Manager::kTimeTravelLastFixed));
}

TEST_F(VLTimeManager, RepairKeepingTheFutureTimeWaitsForTheClockToCatchUp) {
    auto manager = make(true);
    setWall(1000);
    manager->gameObjectStart();
    suspendAt(1600);
    resumeAt(900);
    EXPECT_EQ(travels, 1);
    EXPECT_EQ(record()[Manager::kLatestTimeEver], 1600);
    for (double at : {950.0, 1200.0}) {
        manager->calculateOfflineTime();
        setWall(at);
    }
    // The clock is still behind the kept 1600 but not behind 900, the time of the last repair, so
    // the same travel is not reported again.
    EXPECT_EQ(travels, 1);
    EXPECT_TRUE(passed.empty());
    // Now the clock has passed the kept time, and only the part beyond it counts: 1700 - 1600 =
    // 100 seconds.
    setWall(1700);
    EXPECT_EQ(manager->calculateOfflineTime(), "heard 100") << "the hook's answer";
    EXPECT_FALSE(record().contains(Manager::kTimeTravelLastFixed));

    // Turned back again, behind the last repair: reported again.
    setWall(1800);
    manager->saveCurrentTime();
    setWall(850);
    manager->calculateOfflineTime();
    // The check at 850 was the second travel and left 850 as the time of the last repair. 800 lies
    // behind that, so it counts as a third.
    setWall(800);
    manager->calculateOfflineTime();
    EXPECT_EQ(travels, 3);
}

TEST_F(VLTimeManager, PersistenceWithoutSaveIsIgnored) {
    vl::VLTimeManagerParams params;
    int loads = 0;
    // Loading is given but saving is null. Such a pair is not used even for loading, so the
    // counter stays at 0 and the record goes to the usual file.
    params.persistance = vl::VLTimeManagerPersistence{[&](Manager&) {
                                                          ++loads;
                                                          return json::object();
                                                      },
                                                      nullptr};
    auto manager = Manager::create(context, params);
    setWall(1234);
    manager->saveCurrentTime();
    EXPECT_EQ(loads, 0);
    EXPECT_EQ(record()[Manager::kLatestTimeEver], 1234);
}

TEST_F(VLTimeManager, StopRecordsTheTimeAndStopsListening) {
    auto manager = make();
    setWall(100);
    manager->gameObjectStart();
    setWall(300);
    manager->gameObjectStop();
    EXPECT_EQ(record()[Manager::kLatestTimeEver], 300);
    // A manager that still listened would report 900 - 300 = 600 seconds here.
    resumeAt(900);
    EXPECT_TRUE(passed.empty());
}
