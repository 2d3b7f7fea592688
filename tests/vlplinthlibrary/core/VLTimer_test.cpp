// Pausable timers, the tracked delayed call and the timer controls.
#include "vlplinthlibrary/core/VLTimer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "platform/Runtime.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLTimerControls.h"

using vl::TimerFiring;
using vl::TimerHandle;

namespace {

// One frame of slack: timers fire on the first frame at or after their due time.
constexpr double kFrame = platform::Runtime::kFrameMs + 1e-6;

struct TimerFixture : ::testing::Test {
    platform::Runtime runtime;
    vl::Context context{vl::ContextPlatform{&runtime}};
    vl::VLTimer& timers = context.get<vl::VLTimer>();
    vl::VLPausableTimer& pausable = context.get<vl::VLPausableTimer>();
    std::vector<double> firedAt;

    vl::TimerCallback recordTime() {
        return [this](const TimerFiring& firing) { firedAt.push_back(firing.timeMs); };
    }
};

struct VLPausableTimer : TimerFixture {};
struct VLTimer : TimerFixture {};
struct VLTimerControls : TimerFixture {};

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

TEST_F(VLTimer, ZeroDelayRunsOnTheNextFrameWithoutAName) {
    bool ran = false;
    std::string name = "unset";
    const nlohmann::json unset;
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
    EXPECT_EQ(timers.trackedCount(), 3u);
    timers.cancelAll();
    EXPECT_EQ(timers.trackedCount(), 0u);
    paused->resume();
    runtime.advance(500);
    EXPECT_EQ(tracked, 0);
    EXPECT_EQ(untracked, 1);
    timers.cancel(nullptr);  // accepted
}

TEST_F(VLTimerControls, NamedTimersReplaceTheirNamesakesRunningOrPaused) {
    vl::VLTimerControls controls(context);
    std::vector<std::string> fired;
    controls.startTimer("blink", 100, [&](const TimerFiring&) { fired.push_back("first"); });
    controls.startTimer("blink", 100, [&](const TimerFiring&) { fired.push_back("second"); });
    controls.pauseTimer("blink");
    EXPECT_TRUE(controls.isPaused("blink"));
    controls.startTimer("blink", 100, [&](const TimerFiring&) { fired.push_back("third"); });
    controls.resumeAllTimers();  // the paused one is gone
    runtime.advance(300);
    EXPECT_EQ(fired, (std::vector<std::string>{"third"}));
}

TEST_F(VLTimerControls, PauseAllResumeAllKeepsEveryTimerOfTheObject) {
    vl::VLTimerControls controls(context);
    int named = 0;
    int anonymous = 0;
    controls.startTimer("tick", 100, [&](const TimerFiring&) { ++named; }, 0);
    controls.startTimer(100, [&](const TimerFiring&) { ++anonymous; }, 0);
    controls.pauseAllTimers();
    controls.startTimer(100, [&](const TimerFiring&) { ++anonymous; }, 0);
    controls.pauseAllTimers();
    EXPECT_EQ(controls.pausedCount(), 3u);
    EXPECT_EQ(controls.runningCount(), 0u);
    runtime.advance(1000);
    EXPECT_EQ(named + anonymous, 0);
    controls.resumeAllTimers();
    EXPECT_EQ(controls.runningCount(), 3u);
    runtime.advance(1000);
    EXPECT_GE(named, 9);
    EXPECT_GE(anonymous, 18);
}

TEST_F(VLTimerControls, StopAllAndDestructionCancelEverything) {
    int fired = 0;
    {
        vl::VLTimerControls controls(context);
        controls.startTimer("a", 100, [&](const TimerFiring&) { ++fired; });
        controls.startTimer(100, [&](const TimerFiring&) { ++fired; });
        controls.startTimer("p", 100, [&](const TimerFiring&) { ++fired; });
        controls.pauseTimer("p");
        controls.stopAllTimers();
        EXPECT_EQ(controls.runningCount() + controls.pausedCount(), 0u);
        controls.startTimer("late", 100, [&](const TimerFiring&) { ++fired; });
    }  // the owner is gone: its timers must not call into it
    runtime.advance(500);
    EXPECT_EQ(fired, 0);
}

TEST_F(VLTimerControls, StopAndResumeOneByOne) {
    vl::VLTimerControls controls(context);
    std::vector<std::string> fired;
    controls.startTimer("a", 100, [&](const TimerFiring&) { fired.push_back("a"); });
    controls.startTimer("b", 100, [&](const TimerFiring&) { fired.push_back("b"); });
    controls.pauseTimer("a");
    controls.stopTimer("b");
    runtime.advance(200);
    EXPECT_TRUE(fired.empty());
    controls.resumeTimer("a");
    controls.resumeTimer("missing");
    runtime.advance(200);
    EXPECT_EQ(fired, (std::vector<std::string>{"a"}));
}
