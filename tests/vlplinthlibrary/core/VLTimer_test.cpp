// The tracked delayed call.
#include "vlplinthlibrary/core/VLTimer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "TimerFixture.h"

using vl::TimerFiring;
using vl::TimerHandle;

namespace {

using timertest::kFrame;

// Checks delayed calls made through the fixture's timers: when they run, what the firing hands to
// the callback, and which of them a cancel of all reaches.
struct VLTimer : timertest::TimerFixture {};

}  // namespace

TEST_F(VLTimer, ZeroDelayRunsOnTheNextFrameWithoutAName) {
    bool ran = false;
    std::string name = "unset";
    const nlohmann::json unset;
    // Starts as a non-null pointer, so the null seen at the end proves that the callback wrote it.
    const nlohmann::json* userData = &unset;
    timers.performWithDelay(0, [&](const TimerFiring& firing) {
        ran = true;
        name = std::string(firing.name);
        userData = firing.userData;
    });
    EXPECT_FALSE(ran);
    runtime.advanceFrames(1);
    EXPECT_TRUE(ran);
    EXPECT_EQ(name, "");
    EXPECT_EQ(userData, nullptr);
}

TEST_F(VLTimer, CancelAllSparesUntrackedTimersAndRunsNoCallback) {
    int tracked = 0;
    int untracked = 0;
    timers.performWithDelay(100, [&](const TimerFiring&) { ++tracked; });
    timers.performWithDelay(100, [&](const TimerFiring&) { ++tracked; }, true);
    TimerHandle paused = timers.performWithDelay(100, [&](const TimerFiring&) { ++tracked; }, 2);
    paused->pause();
    timers.performWithDelay(100, [&](const TimerFiring&) { ++untracked; }, false);
    // Counts the call without a flag, the one passing true and the paused one. The call passing
    // false stays out.
    EXPECT_EQ(timers.trackedCount(), 3u);
    timers.cancelAll();
    EXPECT_EQ(timers.trackedCount(), 0u);
    // A resume after the cancel must not revive the timer, or tracked would leave 0.
    paused->resume();
    runtime.advance(500);
    EXPECT_EQ(tracked, 0);
    EXPECT_EQ(untracked, 1);
    timers.cancel(nullptr);  // accepted
}
