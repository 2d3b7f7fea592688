// Tweens: values along the time, delays, from, easing names, pause and resume
// keeping the time left, cancel never completing, tags, time 0.
#include "platform/tween/Tweens.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/Runtime.h"
#include "platform/display/Group.h"
#include "platform/display/Shapes.h"
#include "support/Allocations.h"

namespace platform {
namespace {

// Time moves only when a test advances the runtime, so values can be checked at chosen moments.
// The two counters tell completion from cancelling.
class TweensRun : public ::testing::Test {
protected:
    // Leaves the easing at its default, which is linear: the tests expect half the distance at
    // half the time. The callbacks refer to the fixture, so they must not outlive it.
    TweenParams moveX(double to, double time) {
        TweenParams params;
        params.values = {{"x", to}};
        params.time = time;
        params.onComplete = [this] { ++completed; };
        params.onCancel = [this] { ++cancelled; };
        return params;
    }
    Runtime runtime;
    Tweens tweens{runtime};
    std::shared_ptr<Rect> rect = Rect::create(10, 10);
    int completed = 0, cancelled = 0;
};

TEST_F(TweensRun, PauseAndResumeKeepTheRemainingTime) {
    auto tween = tweens.to(rect, moveX(100, 1000));
    runtime.advance(500);
    // From 0 to 100 in 1000 ms is 0.1 per ms, so 500 ms give 50.
    EXPECT_NEAR(rect->x(), 50, 1e-6);
    tweens.pause(tween);
    runtime.advance(2000);
    EXPECT_NEAR(rect->x(), 50, 1e-6);
    // The 2000 ms spent paused do not count. After resuming, 250 of the remaining 500 ms give 75,
    // and the last 300 pass the end.
    EXPECT_NEAR(tween->remainingMs(), 500, 1e-6);
    tweens.resume(tween);
    runtime.advance(250);
    EXPECT_NEAR(rect->x(), 75, 1e-6);
    EXPECT_EQ(completed, 0);
    runtime.advance(300);
    // Compared exactly, as the last step must land on the target even though the frame overshoots
    // the time.
    EXPECT_DOUBLE_EQ(rect->x(), 100);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(tweens.activeCount(), 0u);
}

TEST_F(TweensRun, CancelNeverRunsOnComplete) {
    auto tween = tweens.to(rect, moveX(100, 100));
    runtime.advance(50);
    tweens.cancel(tween);
    // A second cancel of the same handle does nothing, so cancelled stays at 1.
    tweens.cancel(tween);
    runtime.advance(500);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(cancelled, 1);
    EXPECT_LT(rect->x(), 100);

    auto tagged = moveX(100, 100);
    tagged.tag = "hud";
    tweens.to(rect, tagged);
    // An untagged tween alongside the tagged one, to show that cancelTag leaves it alone.
    auto other = tweens.to(Rect::create(1, 1), moveX(5, 100));
    tweens.cancelTag("hud");
    runtime.advance(200);
    EXPECT_EQ(completed, 1) << "only the untagged tween completes";
    EXPECT_EQ(cancelled, 2);
}

TEST_F(TweensRun, TimeZeroCompletesOnTheNextFrame) {
    tweens.to(rect, moveX(40, 0));
    // Starting a tween writes nothing, not even with time 0; the value arrives with the next
    // frame.
    EXPECT_DOUBLE_EQ(rect->x(), 0);
    runtime.advanceFrames(1);
    EXPECT_DOUBLE_EQ(rect->x(), 40);
    EXPECT_EQ(completed, 1);
    // Started from a frame listener: still the next frame, not this one.
    bool started = false;
    runtime.addEnterFrameListener([&](const FrameInfo&) {
        // The flag starts the tween in one frame only; the comma keeps both actions under the if.
        if (!started) started = true, tweens.to(rect, moveX(80, 0));
    });
    runtime.advanceFrames(1);
    EXPECT_DOUBLE_EQ(rect->x(), 40);
    runtime.advanceFrames(1);
    EXPECT_DOUBLE_EQ(rect->x(), 80);
}

TEST_F(TweensRun, DelayFromEasingAndPlainRecords) {
    auto params = moveX(100, 100);
    params.delay = 100;
    int starts = 0;
    params.onStart = [&] { ++starts; };
    rect->setX(20);
    tweens.to(rect, params);
    runtime.advance(90);
    EXPECT_DOUBLE_EQ(rect->x(), 20);
    EXPECT_EQ(starts, 0);
    rect->setX(0);  // start values are read when the delay is over
    runtime.advance(60);
    EXPECT_EQ(starts, 1);
    // 150 ms have passed and 100 were delay, so about half the run is done. The tolerance is one
    // frame, about 17 ms at 1 unit per ms.
    EXPECT_NEAR(rect->x(), 50, 17);

    auto record = std::make_shared<PropertyRecord>();
    record->values["volume"] = 1;
    TweenParams fade;
    fade.values = {{"volume", 0}};
    fade.time = 100;
    fade.transition = "inQuad";
    tweens.to(record, fade);
    runtime.advance(50);
    // inQuad squares the progress: at half the time 0.5 becomes 0.25, so the volume going from 1
    // to 0 is near 0.75.
    EXPECT_NEAR((*record)["volume"], 1 - 0.25, 0.1);

    auto circle = Rect::create(1, 1);
    circle->setAlpha(1);
    TweenParams appear;
    appear.values = {{"alpha", 0}};
    appear.time = 100;
    // from() jumps to the given value at once and runs back to the value the object had, here from
    // 0 to 1.
    tweens.from(circle, appear);
    EXPECT_DOUBLE_EQ(circle->alpha(), 0);
    runtime.advance(200);
    EXPECT_DOUBLE_EQ(circle->alpha(), 1);
}

TEST_F(TweensRun, EasingNamesAndUnknownNames) {
    for (const char* name : {"linear", "inQuad", "outQuad", "inOutQuad", "outBack", "inBack", "outElastic", "outBounce",
                             "inOutSine", "easing.outExpo"}) {
        auto curve = easing::byName(name);
        ASSERT_NE(curve, nullptr) << name;
        // Whatever a curve does in between, it has to begin at 0 and end at 1, or a tween would
        // jump at its start or end.
        EXPECT_NEAR(curve(0), 0, 1e-9) << name;
        EXPECT_NEAR(curve(1), 1, 1e-9) << name;
    }
    EXPECT_EQ(easing::byName("wobbly"), nullptr);
    EXPECT_LT(easing::outBack(0.5), 1.2);
    EXPECT_GT(easing::outBack(0.7), 1) << "overshoots";
    auto params = moveX(100, 100);
    params.transition = "wobbly";
    tweens.to(rect, params);
    runtime.advance(50);
    EXPECT_NEAR(rect->x(), 50, 1e-6) << "unknown names ease linearly";
}

TEST_F(TweensRun, PauseAllAndResumeAll) {
    tweens.to(rect, moveX(100, 100));
    auto other = Rect::create(1, 1);
    tweens.to(other, moveX(100, 100));
    tweens.pauseAll();
    runtime.advance(500);
    EXPECT_DOUBLE_EQ(rect->x(), 0);
    tweens.resumeAll();
    runtime.advance(150);
    EXPECT_EQ(completed, 2);
}

TEST_F(TweensRun, SteadyFramesAllocateNothingAndCancelInsideAStepIsSafe) {
    auto group = Group::create();
    std::vector<std::shared_ptr<Rect>> rects;
    for (int i = 0; i < 50; ++i) {
        rects.push_back(Rect::create(2, 2));
        group->insert(rects.back());
        TweenParams params = moveX(100, 10000);
        params.values.push_back({"alpha", 0});
        params.values.push_back({"maskX", 5});  // no such property on a rect: ignored
        tweens.to(rects.back(), params);
    }
    // These first frames take whatever allocations starting the tweens brings, so that the count
    // below covers only steady running.
    runtime.advanceFrames(2);
    const long before = testsupport::allocations();
    runtime.advanceFrames(30);
    EXPECT_EQ(testsupport::allocations() - before, 0);
    // Shows that the tweens really moved during the counted frames, as idle ones would allocate
    // nothing either.
    EXPECT_GT(rects[0]->x(), 0);
    EXPECT_LT(rects[0]->alpha(), 1);

    // A completion that cancels every other tween while the step runs.
    TweenParams last = moveX(5, 0);
    // Replaces the counting completion. Having time 0, it finishes on the next frame, while the 50
    // long tweens are still in the same step.
    last.onComplete = [this] { tweens.cancelAll(); };
    tweens.to(rect, last);
    runtime.advanceFrames(1);
    EXPECT_EQ(tweens.activeCount(), 0u);
    // Exactly the 50 others: the tween whose completion is running counts as finished, not as
    // cancelled.
    EXPECT_EQ(cancelled, 50);
    runtime.advanceFrames(1);
    EXPECT_DOUBLE_EQ(rect->x(), 5);
}

// A proxy whose setter starts tweens moves the arrays under a running step;
// handles keep their state once their facility is gone.
TEST_F(TweensRun, SettersThatStartTweensAndHandlesThatOutliveTheFacility) {
    int writes = 0;
    auto proxy = std::make_shared<PropertyProxy>([](std::string_view) { return std::optional<double>(0); },
                                                 [&](std::string_view, double) {
                                                     // Each write starts another tween during the step;
                                                     // the limit of 200 keeps their number finite.
                                                     if (++writes <= 200) tweens.to(Rect::create(1, 1), moveX(5, 50));
                                                     return true;
                                                 });
    TweenParams params;
    params.values = {{"level", 1}, {"pan", 1}};
    params.time = 100;
    tweens.to(proxy, params);
    // An ordinary tween started after the proxy's; its value would go wrong if the running step
    // lost its place among the tweens.
    auto follower = tweens.to(rect, moveX(100, 100));
    runtime.advance(50);
    EXPECT_NEAR(rect->x(), 50, 17);
    runtime.advance(400);
    EXPECT_DOUBLE_EQ(rect->x(), 100);
    EXPECT_TRUE(follower->isFinished());
    EXPECT_EQ(tweens.activeCount(), 0u);

    TweenHandle kept;
    {
        Tweens other(runtime);
        kept = other.to(rect, moveX(0, 1000));
        runtime.advance(500);
    }
    // The end of the facility neither finishes nor cancels its tweens, so the handle still reports
    // the 500 ms that were left.
    EXPECT_FALSE(kept->isFinished());
    EXPECT_NEAR(kept->remainingMs(), 500, 17);
    // Cancelling through another facility still marks the handle finished and runs its onCancel,
    // which accounts for the single count.
    tweens.cancel(kept);
    EXPECT_TRUE(kept->isFinished());
    EXPECT_EQ(cancelled, 1);
}

}  // namespace
}  // namespace platform
