#include "vlplinthlibrary/core/VLReactionTimer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <vector>

#include "TimerFixture.h"
#include "platform/Runtime.h"
#include "vlplinthlibrary/core/VLContext.h"

using nlohmann::json;
using ReactionTimer = vl::VLReactionTimer;

namespace {

using timertest::kFrame;  // shared with the timers' tests, which a unity batch may join

struct VLReactionTimer : ::testing::Test {
    platform::Runtime runtime;
    vl::Context context{vl::ContextPlatform{&runtime}};
    std::vector<json> events;
    platform::ScopedListener listener{runtime.events(), runtime.events().addListener(
                                                            "reactionTimer", [this](const platform::Event& event) {
                                                                events.push_back(event.data);
                                                            })};

    std::vector<std::string> phases() const {
        std::vector<std::string> out;
        for (const auto& event : events) out.push_back(event["phase"]);
        return out;
    }
};

}  // namespace

TEST_F(VLReactionTimer, ReactionAfterTheGoal) {
    auto timer = ReactionTimer::create(context, {.timegoal = 1000});
    EXPECT_TRUE(events.empty());  // the reset of creation posts nothing
    timer->start();
    runtime.advance(1000);
    EXPECT_EQ(timer->state(), vl::kReactionTimerStateGoal);
    runtime.advance(250);
    timer->stop();
    EXPECT_EQ(phases(), (std::vector<std::string>{"start", "goal", "stop"}));
    EXPECT_NEAR(events.back()["reactionTime"].get<double>(), 250, kFrame);
    EXPECT_EQ(events.back()["target"], timer->targetId());
}

TEST_F(VLReactionTimer, StoppedBeforeTheGoalIsNegativeAndTheGoalNeverComes) {
    auto timer = ReactionTimer::create(context, {.timegoal = 1000});
    timer->start();
    runtime.advance(700);
    timer->stop();
    runtime.advance(5000);
    EXPECT_EQ(phases(), (std::vector<std::string>{"start", "stop"}));
    EXPECT_NEAR(timer->reactionTime(), -300, kFrame);
}

TEST_F(VLReactionTimer, TimeoutStopsAutomatically) {
    auto timer = ReactionTimer::create(context, {.timegoal = 100});
    timer->start();
    runtime.advance(6000);
    EXPECT_EQ(phases(), (std::vector<std::string>{"start", "goal", "stop"}));
    EXPECT_NEAR(timer->reactionTime(), 5000, 2 * kFrame);
    EXPECT_EQ(timer->state(), vl::kReactionTimerStateStoped);
}

TEST_F(VLReactionTimer, PausesAreLeftOutBeforeAndAfterTheGoal) {
    auto timer = ReactionTimer::create(context, {.timegoal = 1000});
    timer->start();
    runtime.advance(500);
    timer->pause();
    timer->stop();  // ignored while paused
    EXPECT_EQ(timer->state(), vl::kReactionTimerStateStartedPaused);
    runtime.advance(2000);
    timer->resume();
    runtime.advance(499);
    EXPECT_EQ(timer->state(), vl::kReactionTimerStateStarted);
    runtime.advance(20);
    EXPECT_EQ(timer->state(), vl::kReactionTimerStateGoal);
    runtime.advance(100);
    timer->pause();
    runtime.advance(1000);
    timer->resume();
    runtime.advance(100);
    timer->stop();
    EXPECT_NEAR(timer->reactionTime(), 200, 3 * kFrame);
}

TEST_F(VLReactionTimer, ResetWhilePausedStopsEverythingSilently) {
    auto timer = ReactionTimer::create(context, {.timegoal = 1000});
    timer->start();
    runtime.advance(1200);
    timer->stop();
    const double previousStop = timer->stopTime();
    timer->start();  // not reset: the event carries the previous run's stop
    EXPECT_EQ(events.back()["stopTime"], previousStop);
    timer->pause();
    events.clear();
    timer->reset();
    runtime.advance(10000);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(timer->state(), vl::kReactionTimerStateStoped);
    EXPECT_EQ(timer->reactionTime(), 0.0);
}
