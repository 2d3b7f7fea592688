// The timer controls.
#include "vlplinthlibrary/core/VLTimerControls.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "TimerFixture.h"

using vl::TimerFiring;
using vl::TimerHandle;

namespace {

using timertest::kFrame;

// Runs a timer controls object on the fixture's runtime and checks which callbacks fire as the
// clock is advanced. Each test builds its own controls over the shared context, starts named and
// anonymous timers, then pauses, resumes or stops them. The callbacks write into locals of the
// test, so the totals show whether a timer was still alive when its delay ran out.
struct VLTimerControls : timertest::TimerFixture {};

}  // namespace


TEST_F(VLTimerControls, NamedTimersReplaceTheirNamesakesRunningOrPaused) {
    vl::VLTimerControls controls(context);
    std::vector<std::string> fired;
    controls.startTimer("blink", 100, [&](const TimerFiring&) { fired.push_back("first"); });
    controls.startTimer("blink", 100, [&](const TimerFiring&) { fired.push_back("second"); });
    controls.pauseTimer("blink");
    EXPECT_TRUE(controls.isPaused("blink"));
    // A start under a taken name also discards a paused timer. Otherwise the resume below would
    // bring "second" back and the list would hold two entries.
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
    // Started after the first pause, so it runs beside two paused timers. The second pause has to
    // add it without losing those two, which gives 3.
    controls.startTimer(100, [&](const TimerFiring&) { ++anonymous; }, 0);
    controls.pauseAllTimers();
    EXPECT_EQ(controls.pausedCount(), 3u);
    EXPECT_EQ(controls.runningCount(), 0u);
    runtime.advance(1000);
    EXPECT_EQ(named + anonymous, 0);
    controls.resumeAllTimers();
    EXPECT_EQ(controls.runningCount(), 3u);
    runtime.advance(1000);
    // An interval of 100 over 1000 gives about ten firings, and the bound allows one fewer. Two
    // anonymous timers share a counter, hence 18.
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
        // Started after the stop, so only the destructor of the controls is left to cancel it.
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
    // Resuming a name that was never started is accepted and changes nothing.
    controls.resumeTimer("missing");
    runtime.advance(200);
    EXPECT_EQ(fired, (std::vector<std::string>{"a"}));
}
