#include "vlplinthlibrary/objects/VLTransitionImproved.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/Runtime.h"
#include "platform/display/Group.h"
#include "platform/display/Shapes.h"
#include "vlplinthlibrary/objects/VLDisplayTweenTarget.h"
#include "vlplinthlibrary/objects/VLPhysicsGroup.h"
#include "vlplinthlibrary/core/VLError.h"
#include "support/Allocations.h"

using vl::TweenProperty;
using vl::VLTransitionImproved;
using vl::VLTweenParams;
using vl::VLTweenRecord;
using vl::VLTweenTarget;

namespace {

struct VLTransitionImprovedRun : ::testing::Test {
    platform::Runtime runtime;
    VLTransitionImproved tweens{runtime};
    std::shared_ptr<VLTweenRecord> object = std::make_shared<VLTweenRecord>();
    std::vector<std::string> calls;

    vl::TweenCallback record(std::string name) {
        return [this, name](VLTweenTarget&) { calls.push_back(name); };
    }
    double x() const { return object->get(TweenProperty::X); }
};

}  // namespace

TEST_F(VLTransitionImprovedRun, LinearTweenReachesItsEndAndCallsBackInOrder) {
    VLTweenParams params;
    params.x = 100;
    params.time = 1000;
    params.onStart = record("start");
    params.onStop = record("stop");
    params.onComplete = record("complete");
    params.onCancel = record("cancel");
    auto handle = tweens.to(object, params);
    runtime.advance(500);
    EXPECT_NEAR(x(), 50, 1e-9);
    runtime.advance(600);
    EXPECT_DOUBLE_EQ(x(), 100);
    EXPECT_EQ(calls, (std::vector<std::string>{"start", "stop", "complete"}));
    EXPECT_TRUE(handle->canceled());
    EXPECT_EQ(tweens.liveCount(), 0u);
}

TEST_F(VLTransitionImprovedRun, ZeroTimeCompletesOnTheFirstFrameInOrder) {
    VLTweenParams params;
    params.alpha = 0;
    params.time = 0;
    params.onStart = record("start");
    params.onFrac.push_back({0.5, [this](VLTweenTarget& target, double) {
                                 calls.push_back("frac alpha=" + std::to_string(int(target.read(TweenProperty::Alpha).value())));
                             }});
    params.onStop = record("stop");
    params.onComplete = record("complete");
    tweens.to(object, params);
    runtime.advanceFrames(1);  // the frame at the creation time: no time has passed
    EXPECT_TRUE(calls.empty());
    runtime.advanceFrames(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"start", "frac alpha=0", "stop", "complete"}));
}

TEST_F(VLTransitionImprovedRun, LoopsForwardAndBounce) {
    VLTweenParams params;
    params.x = 100;
    params.time = 100;
    params.loopCount = 2;
    params.onStart = record("start");
    params.onLoop = record("loop");
    params.onComplete = record("complete");
    tweens.to(object, params);
    runtime.advance(1000);
    EXPECT_EQ(calls, (std::vector<std::string>{"start", "loop", "loop", "complete"}));

    auto bouncing = std::make_shared<VLTweenRecord>();
    std::vector<double> fractionsAtX;
    VLTweenParams bounce;
    bounce.x = 100;
    bounce.time = 1000;
    bounce.transition = "inQuad";
    bounce.loopCount = 1;
    bounce.loopDirection = "bounce";
    bounce.onFrac.push_back({0.25, [&](VLTweenTarget& target, double) {
                                 fractionsAtX.push_back(target.read(TweenProperty::X).value());
                             }});
    auto handle = tweens.to(bouncing, bounce);
    runtime.advance(1010);  // first pass done, reversed
    EXPECT_EQ(handle->transitionEasing(), "outQuad");
    EXPECT_DOUBLE_EQ(handle->track(TweenProperty::X).start, 100);
    runtime.advance(500);
    // outQuad back from 100 to 0, half-way through the second pass.
    EXPECT_NEAR(bouncing->get(TweenProperty::X), 100 - 100 * 0.75, 2.0);
    runtime.advance(600);
    EXPECT_DOUBLE_EQ(bouncing->get(TweenProperty::X), 0);
    ASSERT_EQ(fractionsAtX.size(), 2u);
    // At a quarter of the first pass, then at three quarters of the way back (fraction 0.75).
    // The same point of the path both ways (6.25 on inQuad / outQuad), within a frame.
    EXPECT_NEAR(fractionsAtX[0], 6.25, 3.5);
    EXPECT_NEAR(fractionsAtX[1], 6.25, 3.5);
}

TEST_F(VLTransitionImprovedRun, FractionEdgeCases) {
    std::vector<double> fired;
    VLTweenParams params;
    params.x = 100;
    params.time = 100;
    for (double f : {0.0, 0.999, 1.5}) {
        params.onFrac.push_back({f, [&](VLTweenTarget&, double fraction) { fired.push_back(fraction); }});
    }
    auto handle = tweens.to(object, params);
    runtime.advanceFrames(2);
    EXPECT_EQ(fired, (std::vector<double>{0.0}));  // fraction 0 on the first running frame
    runtime.advance(200);
    EXPECT_EQ(fired, (std::vector<double>{0.0, 0.999}));  // reached only at the end; 1.5 never
    EXPECT_FALSE(handle->fractions()[0].listener == nullptr);
}

TEST_F(VLTransitionImprovedRun, PauseDelaysTheEndByThePausedTime) {
    VLTweenParams params;
    params.x = 100;
    params.time = 1000;
    bool done = false;
    params.onComplete = [&](VLTweenTarget&) { done = true; };
    auto handle = tweens.to(object, params);
    runtime.advance(400);
    tweens.pause(handle);
    const double atPause = x();
    runtime.advance(2000);
    EXPECT_DOUBLE_EQ(x(), atPause);
    tweens.resume(handle);
    runtime.advance(550);
    EXPECT_FALSE(done);
    runtime.advance(100);
    EXPECT_TRUE(done);
}

TEST_F(VLTransitionImprovedRun, DelayedTweenStartsFromTheValuesAtCreation) {
    VLTweenParams params;
    params.x = 100;
    params.time = 100;
    params.delay = 500;
    tweens.to(object, params);
    object->set(TweenProperty::X, 70.0);  // moved during the delay
    runtime.advance(400);
    EXPECT_DOUBLE_EQ(x(), 70);
    runtime.advance(150);  // 50 ms into the pass: eased from the creation value 0
    EXPECT_NEAR(x(), 50, 17);
}

TEST_F(VLTransitionImprovedRun, FromSetsAtOnceAndTweensBack) {
    object->set(TweenProperty::Alpha, 0.8);
    VLTweenParams params;
    params.alpha = 0;
    params.time = 100;
    tweens.from(object, params);
    EXPECT_DOUBLE_EQ(object->get(TweenProperty::Alpha), 0);
    EXPECT_DOUBLE_EQ(*params.alpha, 0.8);
    runtime.advance(200);
    EXPECT_DOUBLE_EQ(object->get(TweenProperty::Alpha), 0.8);

    object->set(TweenProperty::X, 10.0);
    VLTweenParams relative;
    relative.x = 50;
    relative.delta = true;
    relative.time = 100;
    tweens.from(object, relative);
    EXPECT_DOUBLE_EQ(x(), 60);
    runtime.advance(200);
    EXPECT_DOUBLE_EQ(x(), 10);
}

TEST_F(VLTransitionImprovedRun, MissingObjectCancelsWithWarning) {
    VLTweenParams params;
    params.x = 100;
    params.onStop = record("stop");
    params.onCancel = record("cancel");
    params.onComplete = record("complete");
    tweens.to(object, params);
    runtime.advance(100);
    object->setExists(false);
    testing::internal::CaptureStdout();
    runtime.advance(100);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Transition Warning: Object Missing. Cancelling transition."),
              std::string::npos);
    EXPECT_EQ(calls, (std::vector<std::string>{"stop", "cancel"}));
}

TEST_F(VLTransitionImprovedRun, CancelAllNewestFirstAndKeepsTweensStartedMeanwhile) {
    for (const char* name : {"a", "b"}) {
        VLTweenParams params;
        params.x = 100;
        params.onStop = record(std::string(name) + ".stop");
        params.onCancel = [this, name](VLTweenTarget&) {
            calls.push_back(std::string(name) + ".cancel");
            if (std::string(name) == "a") {
                VLTweenParams late;
                late.y = 10;
                tweens.to(object, late);
            }
        };
        tweens.to(object, params);
    }
    tweens.cancelAll();
    EXPECT_EQ(calls, (std::vector<std::string>{"b.stop", "b.cancel", "a.stop", "a.cancel"}));
    EXPECT_EQ(tweens.liveCount(), 1u);  // the tween a's callback started
    runtime.advance(1000);
    EXPECT_DOUBLE_EQ(object->get(TweenProperty::Y), 10);
}

TEST_F(VLTransitionImprovedRun, CancelTwiceRunsCallbacksOnceAndCancelFromOwnCallback) {
    VLTweenParams params;
    params.x = 100;
    params.time = 100;
    params.onCancel = record("cancel");
    auto handle = tweens.to(object, params);
    tweens.cancel(handle);
    tweens.cancel(handle);
    EXPECT_EQ(calls, (std::vector<std::string>{"cancel"}));

    calls.clear();
    VLTweenParams self;
    self.x = 0;
    self.time = 100;
    vl::VLTweenHandle selfHandle;
    self.onFrac.push_back({0.1, [&](VLTweenTarget&, double) { tweens.cancel(selfHandle); }});
    self.onCancel = record("self.cancel");
    selfHandle = tweens.to(object, self);
    runtime.advance(500);
    EXPECT_EQ(calls, (std::vector<std::string>{"self.cancel"}));
    EXPECT_EQ(tweens.liveCount(), 0u);
}

TEST_F(VLTransitionImprovedRun, VelocityNeedsABodyAndKeepsTheOtherComponent) {
    VLTweenParams params;
    params.vx = 10;
    params.time = 100;
    auto handle = tweens.to(object, params);  // no body: quietly skipped
    EXPECT_FALSE(handle->track(TweenProperty::Vx).active);
    object->set(TweenProperty::Vx, 0.0);
    object->set(TweenProperty::Vy, 7.0);
    tweens.to(object, params);
    runtime.advance(200);
    EXPECT_DOUBLE_EQ(object->get(TweenProperty::Vx), 10);
    EXPECT_DOUBLE_EQ(object->get(TweenProperty::Vy), 7);
    VLTweenParams target;
    target.targetX = 3;
    EXPECT_THROW(tweens.to(object, target), vl::Error);
}

TEST_F(VLTransitionImprovedRun, ParametricCurveWinsOverXAndY) {
    VLTweenParams params;
    params.x = 500;
    params.time = 100;
    params.parametrizedCurve = vl::VLTweenCurve{1000, [](double t) { return std::make_pair(t, -t); }};
    tweens.to(object, params);
    runtime.advance(50);
    EXPECT_NEAR(x(), 1050, 1e-9);
    EXPECT_NEAR(object->get(TweenProperty::Y), -1050, 1e-9);
    runtime.advance(100);
    EXPECT_DOUBLE_EQ(x(), 1100);
}

TEST(VLTransitionImprovedControls, NamedReplacementIndexesAndOwnerPause) {
    platform::Runtime runtime;
    VLTransitionImproved tweens(runtime);
    auto object = std::make_shared<VLTweenRecord>();
    auto other = std::make_shared<VLTweenRecord>();
    vl::VLTransitionControls controls(tweens);
    std::vector<std::string> calls;
    auto make = [&](std::shared_ptr<VLTweenRecord> target, std::string name) {
        VLTweenParams params;
        params.x = 100;
        params.time = 1000;
        params.onStop = [&calls, name](VLTweenTarget&) { calls.push_back(name + ".stop"); };
        params.onCancel = [&calls, name](VLTweenTarget&) { calls.push_back(name + ".cancel"); };
        return tweens.to(target, params);
    };
    controls.startTransition("fill", make(object, "first"));
    auto second = make(object, "second");
    controls.startTransition("fill", second);
    EXPECT_EQ(calls, (std::vector<std::string>{"first.stop", "first.cancel"}));
    EXPECT_FALSE(second->canceled());

    EXPECT_EQ(controls.startTransition(make(object, "i1")), 1u);
    EXPECT_EQ(controls.startTransition(make(object, "i2")), 2u);
    EXPECT_EQ(controls.startTransition(make(object, "i3")), 3u);
    controls.cancelTransition("nothing here");

    auto others = make(other, "other");
    controls.pauseAllTransitions();
    runtime.advance(500);
    controls.resumeAllTransitions();
    EXPECT_DOUBLE_EQ(object->get(TweenProperty::X), 0);
    EXPECT_GT(other->get(TweenProperty::X), 40);
    calls.clear();
    controls.cancelAllTransitions();
    EXPECT_EQ(calls.size(), 8u);  // second and i1..i3, stop and cancel each
    EXPECT_FALSE(others->canceled());
    controls.cancelTransition(1);  // ended: no callback
    EXPECT_EQ(calls.size(), 8u);
}

TEST(VLDisplayTweenTarget, DrivesADisplayObjectAndEndsWhenItIsRemoved) {
    platform::Runtime runtime;
    VLTransitionImproved tweens(runtime);
    auto group = platform::Group::create();
    auto rect = platform::Rect::create(10, 10);
    group->insert(rect);
    VLTweenParams params;
    params.x = 100;
    params.alpha = 0.5;
    params.width = 30;
    params.time = 100;
    bool completed = false;
    params.onComplete = [&](VLTweenTarget&) { completed = true; };
    tweens.to(vl::VLDisplayTweenTarget::of(rect), params);
    runtime.advance(200);
    EXPECT_TRUE(completed);
    EXPECT_DOUBLE_EQ(rect->x(), 100);
    EXPECT_DOUBLE_EQ(rect->alpha(), 0.5);
    EXPECT_DOUBLE_EQ(rect->width(), 30);

    bool cancelled = false;
    VLTweenParams again;
    again.x = 0;
    again.time = 1000;
    again.onCancel = [&](VLTweenTarget&) { cancelled = true; };
    tweens.to(vl::VLDisplayTweenTarget::of(rect), again);
    runtime.advance(100);
    rect->removeSelf();
    testing::internal::CaptureStdout();
    runtime.advance(100);
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(cancelled);
}

TEST_F(VLTransitionImprovedRun, CancelledInItsOwnOnStartNeitherMovesNorCompletes) {
    VLTweenParams params;
    params.x = 100;
    params.time = 0;
    vl::VLTweenHandle handle;
    params.onStart = [&](VLTweenTarget&) { tweens.cancel(handle); };
    params.onComplete = record("complete");
    params.onCancel = record("cancel");
    handle = tweens.to(object, params);
    runtime.advance(100);
    EXPECT_EQ(calls, (std::vector<std::string>{"cancel"}));
    EXPECT_DOUBLE_EQ(x(), 0);
}

TEST(VLTransitionImprovedControls, ReplacedTweenMayStartOthersFromItsCallbacks) {
    platform::Runtime runtime;
    VLTransitionImproved tweens(runtime);
    auto object = std::make_shared<VLTweenRecord>();
    vl::VLTransitionControls controls(tweens);
    VLTweenParams first;
    first.x = 10;
    first.onCancel = [&](VLTweenTarget&) {
        // Grows the registry while the replacement is in progress.
        for (int i = 0; i < 20; ++i) controls.startTransition("other" + std::to_string(i), tweens.to(object, VLTweenParams{}));
    };
    controls.startTransition("move", tweens.to(object, first));
    auto second = tweens.to(object, VLTweenParams{});
    controls.startTransition("move", second);
    controls.pauseTransition("move");
    EXPECT_FALSE(second->isActive());
}

TEST_F(VLTransitionImprovedRun, DisplayTweensWriteThroughObjectsThatInterceptTheirPosition) {
    auto stage = platform::Group::create();
    auto group = vl::VLPhysicsGroup::newGroup();
    auto child = platform::Rect::create(2, 2);
    child->setX(10);
    group->insert(child);
    stage->insert(group);
    auto rect = platform::Rect::create(2, 2);
    stage->insert(rect);
    VLTweenParams params;
    params.x = 100;
    params.xScale = 3;
    params.time = 1000;
    tweens.to(vl::VLDisplayTweenTarget::of(group), params);
    tweens.to(vl::VLDisplayTweenTarget::of(rect), params);
    runtime.advance(500);
    EXPECT_NEAR(rect->x(), 50, 1);
    EXPECT_NEAR(child->x(), 10 + group->x(), 1e-9) << "the group's x shifts its children";
    EXPECT_DOUBLE_EQ(group->realX(), 0);
    runtime.advance(600);
    EXPECT_DOUBLE_EQ(rect->x(), 100);
    EXPECT_DOUBLE_EQ(rect->xScale(), 3);
    EXPECT_DOUBLE_EQ(child->x(), 110);
    EXPECT_EQ(tweens.liveCount(), 0u);
}

TEST_F(VLTransitionImprovedRun, SteadyFramesAllocateNothing) {
    const long start = testsupport::allocations();
    auto stage = platform::Group::create();
    EXPECT_GT(testsupport::allocations(), start) << "the counter counts";
    for (int i = 0; i < 50; ++i) {
        auto rect = platform::Rect::create(2, 2);
        stage->insert(rect);
        VLTweenParams params;
        params.x = 100;
        params.alpha = 0;
        params.time = 10000;
        params.transition = "inOutQuad";
        tweens.to(vl::VLDisplayTweenTarget::of(rect), params);
        tweens.to(std::make_shared<VLTweenRecord>(), params);
    }
    runtime.advanceFrames(2);
    const long before = testsupport::allocations();
    runtime.advanceFrames(30);
    EXPECT_EQ(testsupport::allocations() - before, 0);
    EXPECT_EQ(tweens.liveCount(), 100u);
}
