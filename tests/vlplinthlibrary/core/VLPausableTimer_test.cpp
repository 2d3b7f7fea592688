// Pausable timers: pause, resume, remainders and repetitions.
#include "vlplinthlibrary/core/VLPausableTimer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "TimerFixture.h"

using vl::TimerFiring;
using vl::TimerHandle;

namespace {

using timertest::kFrame;

struct VLPausableTimer : timertest::TimerFixture {};

}  // namespace


TEST_F(VLPausableTimer, ResumeRunsTheRemainderOfTheInterval) {
    TimerHandle timer = timers.performWithDelay(1000, recordTime());
    runtime.advance(300);
    timer->pause();
    runtime.advance(5000);
    EXPECT_TRUE(firedAt.empty());
    const double resumedAt = runtime.nowMs();
    timer->resume();
    runtime.advance(2000);
    ASSERT_EQ(firedAt.size(), 1u);
    EXPECT_NEAR(firedAt[0] - resumedAt, 700, kFrame);
}

TEST_F(VLPausableTimer, ResumeThenTheRepetitionsStillDueAndOnEndLast) {
    std::vector<std::string> order;
    vl::PausableTimerParams params;
    params.name = "triple";
    params.onEnd = [&](const TimerFiring& firing) { order.push_back("end " + std::string(firing.name)); };
    TimerHandle timer = pausable.newTimer(
        1000, [&](const TimerFiring& firing) {
            firedAt.push_back(firing.timeMs);
            order.push_back("fire");
        },
        3, params);
    runtime.advance(1400);
    ASSERT_EQ(firedAt.size(), 1u);
    timer->pause();
    runtime.advance(3000);
    const double resumedAt = runtime.nowMs();
    timer->resume();
    runtime.advance(5000);
    ASSERT_EQ(firedAt.size(), 3u);
    EXPECT_NEAR(firedAt[1] - resumedAt, 600, kFrame);
    EXPECT_NEAR(firedAt[2] - firedAt[1], 1000, kFrame);
    EXPECT_EQ(order, (std::vector<std::string>{"fire", "fire", "fire", "end triple"}));
    EXPECT_TRUE(timer->shouldRemove());
}

TEST_F(VLPausableTimer, SecondPauseKeepsTheFirstRemainderAndResumeOfRunningDoesNothing) {
    TimerHandle timer = timers.performWithDelay(1000, recordTime());
    timer->resume();  // running: nothing happens
    runtime.advance(200);
    timer->pause();
    runtime.advance(500);
    timer->pause();
    EXPECT_NEAR(timer->remainingTime(), 800, kFrame);
    timer->resume();
    runtime.advance(1000);
    EXPECT_EQ(firedAt.size(), 1u);
}

TEST_F(VLPausableTimer, CallbackPausingItsTimerGetsAFullIntervalOnResume) {
    TimerHandle timer;
    timer = timers.performWithDelay(
        1000, [&](const TimerFiring& firing) {
            firedAt.push_back(firing.timeMs);
            firing.timer.pause();
        },
        0);
    runtime.advance(1100);
    ASSERT_EQ(firedAt.size(), 1u);
    EXPECT_DOUBLE_EQ(timer->remainingTime(), 1000);
    const double resumedAt = runtime.nowMs();
    timer->resume();
    runtime.advance(1500);
    ASSERT_EQ(firedAt.size(), 2u);
    EXPECT_NEAR(firedAt[1] - resumedAt, 1000, kFrame);
}

TEST_F(VLPausableTimer, CancelInTheLastFiringStillEndsCancelEarlierDoesNot) {
    struct Case {
        int cancelAtFiring;
        bool expectEnd;
        int expectFirings;
    };
    for (const Case& c : {Case{3, true, 3}, Case{2, false, 2}}) {
        int firings = 0;
        bool ended = false;
        vl::PausableTimerParams params;
        params.onEnd = [&](const TimerFiring&) { ended = true; };
        pausable.newTimer(
            100, [&](const TimerFiring& firing) {
                if (++firings == c.cancelAtFiring) firing.timer.cancel();
            },
            3, params);
        runtime.advance(1000);
        EXPECT_EQ(firings, c.expectFirings) << c.cancelAtFiring;
        EXPECT_EQ(ended, c.expectEnd) << c.cancelAtFiring;
    }
}

TEST_F(VLPausableTimer, SpeedScalesPlatformTime) {
    pausable.setSpeed(vl::VLPausableTimer::SLOW);
    TimerHandle timer = timers.performWithDelay(1000, recordTime());
    runtime.advance(1000);
    timer->pause();
    EXPECT_NEAR(timer->remainingTime(), 500, kFrame);
    const double resumedAt = runtime.nowMs();
    timer->resume();
    runtime.advance(3000);
    ASSERT_EQ(firedAt.size(), 1u);
    EXPECT_NEAR(firedAt[0] - resumedAt, 1000, 2 * kFrame);
}

TEST_F(VLPausableTimer, PauseAllAndResumeAllSkipFinishedTimers) {
    TimerHandle a = timers.performWithDelay(500, recordTime());
    TimerHandle b = timers.performWithDelay(100, recordTime());
    timers.performWithDelay(600, recordTime());  // nobody holds this one
    runtime.advance(200);  // b completed
    pausable.pauseAllTimers();
    EXPECT_TRUE(a->isPaused());
    EXPECT_FALSE(b->isPaused());
    runtime.advance(1000);
    EXPECT_EQ(firedAt.size(), 1u);
    pausable.resumeAllTimers();
    runtime.advance(500);
    EXPECT_EQ(firedAt.size(), 3u);
    EXPECT_EQ(pausable.liveCount(), 0u);
}
