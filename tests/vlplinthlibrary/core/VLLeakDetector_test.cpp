// Tests of the leak detector's periodic report of live tracked objects.
#include "vlplinthlibrary/core/VLLeakDetector.h"

#include "CoreFixture.h"

namespace {

// Tracks a few shared objects, lets the virtual clock trigger the periodic report, and counts the
// report lines in the captured console. Tracking must not extend a lifetime, and stopping must end
// the reports. The one test then restarts the same detector with nothing tracked.
class VLLeakDetector : public coretest::CoreFixture {
protected:
    std::size_t linesStartingWith(const std::string& prefix) const {
        std::size_t count = 0;
        // Matching from position 0 counts only lines that begin with the prefix.
        for (const auto& line : console) count += line.rfind(prefix, 0) == 0 ? 1 : 0;
        return count;
    }
};

TEST_F(VLLeakDetector, ReportsTheLiveTrackedObjectsUntilStopped) {
    auto detector = vl::VLLeakDetector::create(context);
    auto kept = std::make_shared<int>(1);
    auto dropped = std::make_shared<int>(2);
    auto untracked = std::make_shared<int>(3);
    detector->track(kept);
    detector->track(kept);  // tracked once
    detector->track(dropped);
    detector->track(untracked);
    detector->untrack(untracked);
    dropped.reset();  // tracking kept nothing alive
    EXPECT_EQ(detector->aliveCount(), 1u);

    std::vector<const void*> printed;
    detector->start({500, [&](const std::shared_ptr<void>& object) { printed.push_back(object.get()); }});
    detector->start({10, {}});  // already started: no second timer
    runtime.advance(499);
    EXPECT_EQ(linesStartingWith("= VLLeakDetector START = : "), 0u);
    // 499 + 1001 = 1500 ms gives reports at 500, 1000 and 1500. A timer from the second start, at
    // 10 ms, would have added many more.
    runtime.advance(1001);
    EXPECT_EQ(linesStartingWith("= VLLeakDetector START = : "), 3u);
    EXPECT_EQ(linesStartingWith("= VLLeakDetector  END  = : "), 3u);
    EXPECT_TRUE(consoleHas("Vesk objects tracked:\t1"));
    // The callback gets each live object once per report, hence kept three times.
    EXPECT_EQ(printed, (std::vector<const void*>(3, kept.get())));

    detector->stop();
    runtime.advance(2000);
    EXPECT_EQ(linesStartingWith("= VLLeakDetector START = : "), 3u);

    detector->untrackAll();
    detector->start();
    runtime.advance(500);
    // An empty report is still printed, with a count of 0.
    EXPECT_TRUE(consoleHas("Vesk objects tracked:\t0"));
}

}  // namespace
