/*
 * Tests a chronometer that counts up or down on the runtime's clock and reports through
 * "chronometer" events. The fixture copies the data of these events into one list, and tests clear
 * it after the set-up where the events posted at creation would disturb the counts. Chronometer
 * times are in seconds, while ticks and runtime advances are in milliseconds. Ticks are handled on
 * frames, so measured times are compared with a tolerance of a frame or two.
 */
#include "vlplinthlibrary/core/VLChronometer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <vector>

#include "platform/Runtime.h"
#include "vlplinthlibrary/core/VLContext.h"

using nlohmann::json;
using Chronometer = vl::VLChronometer;

namespace {

// One frame in seconds plus a tiny margin for rounding. A tick is handled on a frame and not at
// its exact due time, so a measured time can be off by about this much.
constexpr double kFrameSeconds = platform::Runtime::kFrameMs / 1000.0 + 1e-9;

struct VLChronometer : ::testing::Test {
    platform::Runtime runtime;
    vl::Context context{vl::ContextPlatform{&runtime}};
    std::vector<json> events;
    // Members are destroyed in reverse order, so the listener goes before the list it writes to
    // and the runtime it is registered with. Keep it declared after both.
    platform::ScopedListener listener{runtime.events(),
                                      runtime.events().addListener("chronometer", [this](const platform::Event& event) {
                                          events.push_back(event.data);
                                      })};
};

}  // namespace

TEST_F(VLChronometer, CreationPostsTheInitialTime) {
    auto up = Chronometer::create(context);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["phase"], "timeChanged");
    EXPECT_EQ(events[0]["time"], 0.0);
    EXPECT_EQ(events[0]["target"], up->targetId());
    EXPECT_EQ(events[0]["tick"], 1000.0);

    events.clear();
    // Without an initial time the countdown starts at 0, so it is already over when created and
    // posts timeUp at once.
    Chronometer::create(context, {.countdown = true});
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["phase"], "timeUp");
    EXPECT_FALSE(events[0].contains("elapsedTime"));
}

TEST_F(VLChronometer, CountdownTicksDownThenPostsTimeUpAtEveryTick) {
    // The negative tick length still gives one tick per 1000 ms; the direction of counting comes
    // from the countdown option.
    auto chronometer = Chronometer::create(context, {.tick = -1000, .countdown = true, .initialTime = 10});
    chronometer->start();
    events.clear();
    runtime.advance(1000);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_NEAR(events[0]["time"].get<double>(), 9, kFrameSeconds);
    EXPECT_EQ(events[0]["tickCount"], 1);
    runtime.advance(11000);
    // One event for each of the 12 seconds: events 0 to 8 carry 9 down to 1, event 9 is the first
    // at 0, and events 10 and 11 repeat timeUp because ticking goes on after the end.
    ASSERT_EQ(events.size(), 12u);
    EXPECT_EQ(events[8]["phase"], "timeChanged");
    EXPECT_NEAR(events[8]["time"].get<double>(), 1, kFrameSeconds);
    EXPECT_EQ(events[9]["phase"], "timeUp");
    EXPECT_EQ(events[9]["time"], 0.0);
    EXPECT_EQ(events[11]["phase"], "timeUp");
}

TEST_F(VLChronometer, CountUpHoldsAtMaxTime) {
    auto chronometer = Chronometer::create(context, {.maxTime = 5});
    chronometer->start();
    // The ticks after 5 s still come, but the time stays at its limit, so the last two events are
    // both timeUp.
    runtime.advance(7000);
    EXPECT_EQ(chronometer->time(), 5.0);
    EXPECT_EQ(events.back()["phase"], "timeUp");
    EXPECT_EQ(events.back()["time"], 5.0);
    EXPECT_EQ(events[events.size() - 2]["phase"], "timeUp");
}

TEST_F(VLChronometer, PausePostsTheTimeSoFarAndThePausedSpanIsNotCounted) {
    auto chronometer = Chronometer::create(context, {.tick = 100});
    chronometer->start();
    runtime.advance(1050);  // ten ticks and half of the next
    const std::size_t before = events.size();
    chronometer->pause();
    ASSERT_EQ(events.size(), before + 1);  // the extra event of the pause
    EXPECT_NEAR(events.back()["time"].get<double>(), 1.05, kFrameSeconds);
    // The event of the pause carries the time up to that moment, but it is not a tick, so the
    // count stays at 10.
    EXPECT_EQ(events.back()["tickCount"], 10);

    runtime.advance(3000);
    EXPECT_EQ(events.size(), before + 1);
    chronometer->resume();
    // 50 ms of the eleventh tick were left when the pause began. 40 ms are not enough to finish
    // it; 40 + 30 = 70 are.
    runtime.advance(40);
    EXPECT_EQ(chronometer->tickCount(), 10);
    runtime.advance(30);  // the rest of the interrupted tick
    EXPECT_EQ(chronometer->tickCount(), 11);
    EXPECT_NEAR(chronometer->time(), 1.1, 2 * kFrameSeconds);
}

TEST_F(VLChronometer, PauseAndResumeOutOfTurnDoNothing) {
    auto chronometer = Chronometer::create(context);
    events.clear();
    chronometer->pause();  // stopped
    EXPECT_FALSE(chronometer->isPaused());
    chronometer->start();
    chronometer->resume();  // running
    // 500 ms is short of the default tick of 1000 ms, so the one event counted below is that of
    // the first pause that took effect.
    runtime.advance(500);
    chronometer->pause();
    chronometer->pause();
    EXPECT_EQ(events.size(), 1u);
    chronometer->stop();
    EXPECT_TRUE(chronometer->isStopped());
    EXPECT_FALSE(chronometer->isPaused());
    runtime.advance(3000);
    EXPECT_EQ(events.size(), 1u);
}

TEST_F(VLChronometer, SetTimeClampsAndIncrementsAddToElapsedTime) {
    auto chronometer = Chronometer::create(context);
    events.clear();
    chronometer->setTime(-5);
    EXPECT_EQ(chronometer->time(), 0.0);
    EXPECT_EQ(events.back()["phase"], "timeChanged");
    chronometer->increaseTime(3);
    chronometer->decreaseTime(2);
    EXPECT_EQ(chronometer->time(), 1.0);
    // A decrease counts towards elapsedTime as well: the time is 0 + 3 - 2 = 1, but the elapsed
    // time is 3 + 2 = 5.
    EXPECT_EQ(chronometer->elapsedTime(), 5.0);
    chronometer->reset();
    EXPECT_EQ(chronometer->elapsedTime(), 0.0);
    EXPECT_EQ(chronometer->tickCount(), 0);
}

TEST_F(VLChronometer, TimeSpentStoppedIsNotCounted) {
    auto chronometer = Chronometer::create(context, {.tick = 100});
    runtime.advance(5000);  // created, never started
    chronometer->start();
    runtime.advance(150);
    chronometer->stop();
    runtime.advance(5000);
    chronometer->start();
    runtime.advance(100);
    // One full 100 ms tick from each of the two runs makes 0.2. The two spans of 5000 ms must
    // leave no trace.
    EXPECT_NEAR(chronometer->time(), 0.2, 2 * kFrameSeconds);
}

TEST_F(VLChronometer, AListenerChangingTheTimeLeavesTheEventOfTheOthersIntact) {
    auto chronometer = Chronometer::create(context);
    platform::ScopedListener changer{runtime.events(), runtime.events().addListener(
                                                           "chronometer", [&](const platform::Event& event) {
                                                               // Setting the time here posts a second event from
                                                               // inside the first. That one carries 7, so the
                                                               // condition fails and the recursion ends.
                                                               if (event.data["time"] == 1.0) chronometer->setTime(7);
                                                           })};
    platform::ScopedListener late{runtime.events(), runtime.events().addListener(
                                                        "chronometer", [&](const platform::Event& event) {
                                                            events.push_back(json{{"late", event.data["time"]}});
                                                        })};
    events.clear();
    chronometer->setTime(1);
    // The nested post reaches all three listeners before the first one goes on to the late
    // listener, hence 1, 7, late 7, late 1. The late listener still gets 1 from the first event,
    // although the chronometer is already at 7.
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0]["time"], 1.0);
    EXPECT_EQ(events[1]["time"], 7.0);
    EXPECT_EQ(events[2]["late"], 7.0);
    EXPECT_EQ(events[3]["late"], 1.0);
}
