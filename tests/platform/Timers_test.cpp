#include "platform/Timers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Runtime.h"

using platform::Runtime;
using platform::TimerEvent;

TEST(Timers, FireInOrderOfDueTimeThenCreation) {
    Runtime runtime;
    std::vector<std::string> order;
    runtime.performWithDelay(100, [&](const TimerEvent&) { order.push_back("b100"); });
    runtime.performWithDelay(50, [&](const TimerEvent&) { order.push_back("a50"); });
    runtime.performWithDelay(100, [&](const TimerEvent&) { order.push_back("c100"); });
    runtime.advance(99);
    EXPECT_EQ(order, (std::vector<std::string>{"a50"}));
    runtime.advance(20);
    EXPECT_EQ(order, (std::vector<std::string>{"a50", "b100", "c100"}));
}

TEST(Timers, RepeatCountAndForever) {
    Runtime runtime;
    std::vector<int> counts;
    int forever = 0;
    runtime.performWithDelay(100, [&](const TimerEvent& event) { counts.push_back(event.count); }, 3);
    runtime.performWithDelay(100, [&](const TimerEvent&) { ++forever; }, 0);
    runtime.advance(1000);
    EXPECT_EQ(counts, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(forever, 10);
}

TEST(Timers, PauseAndResumeKeepTheRemainingTime) {
    Runtime runtime;
    double firedAt = -1;
    auto id = runtime.performWithDelay(1000, [&](const TimerEvent& event) { firedAt = event.timeMs; });
    runtime.advance(400);
    auto remaining = runtime.pauseTimer(id);
    ASSERT_TRUE(remaining.has_value());
    EXPECT_NEAR(*remaining, 600, 1e-9);
    runtime.advance(5000);
    EXPECT_LT(firedAt, 0);
    runtime.resumeTimer(id);
    runtime.advance(599);
    EXPECT_LT(firedAt, 0);
    runtime.advance(20);
    EXPECT_NEAR(firedAt, 6000, Runtime::kFrameMs);
}

TEST(Timers, ZeroDelayNeverFiresInsideItsCaller) {
    Runtime runtime;
    int fired = 0;
    runtime.performWithDelay(0, [&](const TimerEvent&) {
        // Made during timer firing: must wait for the next frame.
        runtime.performWithDelay(0, [&](const TimerEvent&) { ++fired; });
        EXPECT_EQ(fired, 0);
    });
    runtime.advanceFrames(1);
    EXPECT_EQ(fired, 0);
    runtime.advanceFrames(1);
    EXPECT_EQ(fired, 1);
}

TEST(Timers, CancelAndStaleIds) {
    Runtime runtime;
    int fired = 0;
    auto id = runtime.performWithDelay(10, [&](const TimerEvent&) { ++fired; });
    EXPECT_TRUE(runtime.cancelTimer(id));
    EXPECT_FALSE(runtime.cancelTimer(id));
    // The freed slot's next occupant is not reached through the old id.
    auto other = runtime.performWithDelay(10, [&](const TimerEvent&) { ++fired; });
    EXPECT_FALSE(runtime.cancelTimer(id));
    EXPECT_FALSE(runtime.pauseTimer(id).has_value());
    runtime.advance(100);
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(runtime.timers().isActive(other));
}

TEST(Timers, ATimerMayCancelItselfWhileRunning) {
    Runtime runtime;
    int fired = 0;
    platform::TimerId id = 0;
    id = runtime.performWithDelay(10, [&](const TimerEvent&) {
        ++fired;
        runtime.cancelTimer(id);
    }, 0);
    runtime.advance(200);
    EXPECT_EQ(fired, 1);
}
