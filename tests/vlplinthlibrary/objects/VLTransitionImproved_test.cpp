#include "vlplinthlibrary/objects/VLTransitionImproved.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <random>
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


// Paired tweens (a display object and a record with the same values) under a
// random schedule of creations, pauses, resumes and cancels, some between
// frames and some from callbacks during a frame. Long batches make runs of
// alike tweens that stay alike over many frames.
struct PairedTweens {
    PairedTweens(unsigned seed, int maxBatch) : random(seed), maxBatch(maxBatch) {}

    platform::Runtime runtime;
    vl::VLTransitionImproved engine{runtime};
    std::shared_ptr<platform::Group> stage = platform::Group::create();
    struct Pair {
        std::shared_ptr<platform::Rect> rect;
        std::shared_ptr<vl::VLTweenRecord> record;
        vl::VLTweenHandle shown, recorded;
        double time = 0, delay = 0;
    };
    std::vector<Pair> pairs;
    std::mt19937 random;
    int maxBatch;

    int pick(int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); }

    // A batch of pairs with the same curve and loops, mostly the same
    // duration and delay: the display tweens made one after another, then
    // the records'.
    void start() {
        static const char* const kCurves[] = {"linear", "inQuad", "outQuad", "inOutQuad", "inCubic", "outCubic",
                                              "inOutCubic", "inOutQuart", "outQuint", "outElastic"};
        static const double kTimes[] = {0, 16, 100, 333.3, 1000, 2500};
        static const double kDelays[] = {0, 0, 50, 400};
        vl::VLTweenParams params;
        params.transition = kCurves[pick(10)];
        if (pick(4) == 0) params.transitionBounce = kCurves[pick(10)];  // maybe no power curve on the way back
        const double time = kTimes[pick(6)], delay = kDelays[pick(4)];
        params.loopCount = pick(3);
        params.loopDirection = pick(2) == 0 ? "forward" : "bounce";
        const bool turns = pick(2) == 0, scales = pick(3) == 0;
        const size_t first = pairs.size();
        const int batch = 1 + pick(maxBatch);
        for (int n = 0; n < batch; ++n) {
            Pair pair;
            pair.rect = platform::Rect::create(2, 2);
            pair.rect->setPosition(pick(480), pick(320));
            pair.rect->setRotation(pick(90));
            stage->insert(pair.rect);
            pair.record = std::make_shared<vl::VLTweenRecord>();
            pair.record->set(vl::TweenProperty::X, pair.rect->x());
            pair.record->set(vl::TweenProperty::Y, pair.rect->y());
            pair.record->set(vl::TweenProperty::Rotation, pair.rect->rotation());
            pair.time = pick(4) == 0 ? kTimes[pick(6)] : time;
            pair.delay = pick(4) == 0 ? kDelays[pick(4)] : delay;
            params.time = pair.time;
            params.delay = pair.delay;
            params.x = pick(480);
            params.rotation = turns ? std::optional<double>(pick(360) - 180.5) : std::nullopt;
            params.xScale = scales ? std::optional<double>(0.25 * pick(9)) : std::nullopt;
            const bool startsMore = n == 0 && pick(8) == 0;  // one per batch, so the count stays bounded
            params.onLoop = startsMore ? [this](vl::VLTweenTarget&) { start(); } : vl::TweenCallback{};
            pair.shown = engine.to(vl::VLDisplayTweenTarget::of(pair.rect), params);
            pairs.push_back(std::move(pair));
        }
        params.onLoop = nullptr;
        for (size_t n = first; n < pairs.size(); ++n) {
            params.time = pairs[n].time;
            params.delay = pairs[n].delay;
            const vl::VLTween& shown = *pairs[n].shown;
            params.x = shown.track(vl::TweenProperty::X).end;
            params.rotation = turns ? std::optional<double>(shown.track(vl::TweenProperty::Rotation).end) : std::nullopt;
            params.xScale = scales ? std::optional<double>(shown.track(vl::TweenProperty::XScale).end) : std::nullopt;
            pairs[n].recorded = engine.to(pairs[n].record, params);
        }
    }

    void act() {
        if (pairs.empty() || pick(3) == 0) return start();
        // Mostly recent pairs, which are more likely still running.
        const int recent = std::min(static_cast<int>(pairs.size()), pick(2) == 0 ? 64 : 1 << 30);
        Pair& pair = pairs[pairs.size() - 1 - static_cast<size_t>(pick(recent))];
        switch (pick(5)) {
            case 0: engine.pause(pair.shown), engine.pause(pair.recorded); break;
            case 1: engine.resume(pair.shown), engine.resume(pair.recorded); break;
            case 2: if (pick(4) == 0) engine.cancel(pair.shown), engine.cancel(pair.recorded); break;
            case 3:  // removed mid-tween: the display tween ends itself on its next frame
                if (pair.rect->parent() != nullptr) pair.rect->removeSelf(), engine.cancel(pair.recorded);
                break;
            default: break;
        }
    }

    void step() {
        const int actions = pick(4);
        for (int i = 0; i < actions; ++i) act();
        if (pick(5) == 0) runtime.advance(pick(10));  // off the frame grid
        runtime.advanceFrames(1);
    }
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

// A fraction that a frame lands on exactly, and the end itself, each fire
// once per pass: the frame that reaches them and the completion both see them.
TEST_F(VLTransitionImprovedRun, FractionsLandedOnExactlyFireOncePerPass) {
    std::vector<double> fired, xWhenFired;
    VLTweenParams params;
    params.x = 100;
    params.time = 4 * platform::Runtime::kFrameMs;  // frame 2 lands on 0.5 exactly
    params.transition = "linear";
    params.loopCount = 1;
    for (double f : {0.5, 1.0}) {
        params.onFrac.push_back({f, [&](VLTweenTarget& target, double fraction) {
                                     fired.push_back(fraction);
                                     xWhenFired.push_back(target.read(TweenProperty::X).value());
                                 }});
    }
    tweens.to(object, params);
    runtime.advanceFrames(20);
    // Two passes (the first loops, the second completes): each fraction once a
    // pass, in the frame that lands on it (before that frame writes its
    // values, so the listener still sees the quarter-way value).
    EXPECT_EQ(fired, (std::vector<double>{0.5, 1.0, 0.5, 1.0}));
    ASSERT_EQ(xWhenFired.size(), 4u);
    EXPECT_NEAR(xWhenFired[0], 25, 1e-6);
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

TEST_F(VLTransitionImprovedRun, CancelledInItsOwnOnStartFinishesTheFrameOnce) {
    VLTweenParams params;
    params.x = 100;
    params.time = 0;
    vl::VLTweenHandle handle;
    params.onStart = [&](VLTweenTarget&) { tweens.cancel(handle); };
    params.onComplete = record("complete");
    params.onStop = record("stop");
    params.onCancel = record("cancel");
    handle = tweens.to(object, params);
    runtime.advance(100);
    // The completion still writes the end and calls onComplete; no second stop.
    EXPECT_EQ(calls, (std::vector<std::string>{"stop", "cancel", "complete"}));
    EXPECT_DOUBLE_EQ(x(), 100);
    EXPECT_EQ(tweens.liveCount(), 0u);

    // A longer tween takes the rest of its step, then gets no further frame.
    calls.clear();
    params.x = 200;
    params.time = 1000;
    handle = tweens.to(object, params);
    runtime.advance(100);
    const double moved = x();
    EXPECT_GT(moved, 100);
    runtime.advance(500);
    EXPECT_DOUBLE_EQ(x(), moved);
    EXPECT_EQ(calls, (std::vector<std::string>{"stop", "cancel"}));
}

TEST(VLTransitionImproved, TweensStepAmongFrameListenersWhereTheyWereMade) {
    platform::Runtime runtime;
    VLTransitionImproved tweens(runtime);
    auto before = std::make_shared<VLTweenRecord>();
    auto after = std::make_shared<VLTweenRecord>();
    VLTweenParams params;
    params.x = 100;
    params.time = 1000;
    tweens.to(before, params);
    std::vector<double> seen;  // both objects' x as the listener between them sees them
    runtime.addEnterFrameListener([&](const platform::FrameInfo&) {
        seen = {before->get(TweenProperty::X), after->get(TweenProperty::X)};
    });
    tweens.to(after, params);
    runtime.advanceFrames(3);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_GT(seen[0], seen[1]) << "the earlier tween stepped before the listener, the later one after it";
    EXPECT_DOUBLE_EQ(before->get(TweenProperty::X), after->get(TweenProperty::X));
    runtime.advance(1000);
    EXPECT_EQ(tweens.liveCount(), 0u);
    // Those tweens gone, their listener went with them: a new tween steps behind the game's.
    params.x = 0;
    tweens.to(before, params);
    runtime.advanceFrames(1);
    EXPECT_DOUBLE_EQ(seen[0], 100);
    EXPECT_LT(before->get(TweenProperty::X), 100);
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
        controls.pauseTransition("move");  // the old entry is cleared, the new one not yet there
    };
    controls.startTransition("move", tweens.to(object, first));
    auto second = tweens.to(object, VLTweenParams{});
    controls.startTransition("move", second);
    EXPECT_TRUE(second->isActive());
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
    // A heap object of its own: a display object may take a block freed by an earlier test.
    const auto probe = std::make_shared<VLTweenRecord>();
    EXPECT_GT(testsupport::allocations(), start) << "the counter counts";
    auto stage = platform::Group::create();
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
    for (int i = 0; i < 50; ++i) {  // made together: they step as one run
        auto rect = platform::Rect::create(2, 2);
        stage->insert(rect);
        VLTweenParams params;
        params.x = i;
        params.time = 10000;
        params.transition = "outCubic";
        tweens.to(vl::VLDisplayTweenTarget::of(rect), params);
    }
    runtime.advanceFrames(2);
    const long before = testsupport::allocations();
    runtime.advanceFrames(30);
    EXPECT_EQ(testsupport::allocations() - before, 0);
    EXPECT_EQ(tweens.liveCount(), 150u);
}

// Display tweens beside record twins with the same numbers, which step on
// the engine's general path.
struct TweenTwins {
    std::shared_ptr<platform::Group> stage = platform::Group::create();
    std::vector<std::shared_ptr<platform::Rect>> rects;
    std::vector<std::shared_ptr<VLTweenRecord>> records;
    std::vector<vl::VLTweenHandle> shown, recorded;

    void show(VLTransitionImproved& tweens, double x, const VLTweenParams& params) {
        rects.push_back(platform::Rect::create(2, 2));
        rects.back()->setX(x);
        stage->insert(rects.back());
        shown.push_back(tweens.to(vl::VLDisplayTweenTarget::of(rects.back()), params));
    }
    void record(VLTransitionImproved& tweens, double x, const VLTweenParams& params) {
        records.push_back(std::make_shared<VLTweenRecord>());
        records.back()->set(TweenProperty::X, x);
        recorded.push_back(tweens.to(records.back(), params));
    }
};

// A run of tweens made together moves down when tweens made before it end,
// in a frame or between frames, and goes on as its record twins.
TEST_F(VLTransitionImprovedRun, RunOfTweensMovesDownWhenEarlierTweensEnd) {
    constexpr size_t kCount = 24;
    VLTweenParams quick;
    quick.x = 5;
    quick.time = 50;
    tweens.to(object, quick);  // ends by itself in a frame
    VLTweenParams slow = quick;
    slow.time = 5000;
    auto cancelled = tweens.to(std::make_shared<VLTweenRecord>(), slow);  // cancelled between frames
    TweenTwins twins;
    VLTweenParams params;
    params.time = 1000;
    params.transition = "outQuart";
    for (size_t i = 0; i < 2 * kCount; ++i) {
        const double x = 10.0 * static_cast<double>(i % kCount);
        params.x = 300 - x / 3;
        i < kCount ? twins.show(tweens, x, params) : twins.record(tweens, x, params);
    }
    runtime.advance(100);
    tweens.cancel(cancelled);
    runtime.advance(200);
    for (size_t i = 0; i < kCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(twins.rects[i]->x(), twins.records[i]->get(TweenProperty::X));
        EXPECT_EQ(twins.shown[i]->timePassed(), twins.recorded[i]->timePassed());
    }
    EXPECT_EQ(tweens.liveCount(), 2 * kCount);
}

// Tweens made together step as one run from frame to frame. Callbacks during
// a frame pause, cancel or remove some of them, ahead of the frame's place
// or behind it; each tween goes on as its record twin on the general path,
// and its time passed reads right.
TEST_F(VLTransitionImprovedRun, CallbacksDuringAFrameReachTweensOfARun) {
    constexpr size_t kCount = 64;
    // Which tweens the callbacks reach: one paused behind the frame's place,
    // one paused and one cancelled ahead of it, one whose object is removed.
    constexpr size_t kPausedBehind = 10, kPausedAhead = 20, kCancelled = 25, kRemoved = 40;
    TweenTwins twins;
    auto& [stage, rects, records, shown, recorded] = twins;
    VLTweenParams params;
    params.time = 1000;
    params.transition = "inOutQuad";
    // These complete first in their frames, ahead of the run.
    VLTweenParams removes;
    removes.time = 50;
    removes.onComplete = [&, &rects = rects, &recorded = recorded](VLTweenTarget&) {
        rects[kRemoved]->removeSelf(), tweens.cancel(recorded[kRemoved]);
    };
    tweens.to(std::make_shared<VLTweenRecord>(), removes);
    VLTweenParams before;
    before.time = 100;
    before.onComplete = [&, &shown = shown, &recorded = recorded](VLTweenTarget&) {
        tweens.pause(shown[kPausedAhead]), tweens.pause(recorded[kPausedAhead]);
        tweens.cancel(shown[kCancelled]), tweens.cancel(recorded[kCancelled]);
    };
    tweens.to(std::make_shared<VLTweenRecord>(), before);
    const auto startOf = [](size_t i) { return 5.0 * static_cast<double>(i); };
    const auto endOf = [](size_t i) { return 300 - 3.5 * static_cast<double>(i); };
    for (size_t i = 0; i < kCount; ++i) {
        params.x = endOf(i);
        twins.show(tweens, startOf(i), params);
    }
    double pausedAt = -1;
    VLTweenParams after;  // completes after the run stepped in its frame
    after.time = 200;
    after.onComplete = [&, &shown = shown](VLTweenTarget&) {
        tweens.pause(shown[kPausedBehind]);
        pausedAt = shown[0]->timePassed();
    };
    tweens.to(std::make_shared<VLTweenRecord>(), after);
    for (size_t i = 0; i < kCount; ++i) {
        params.x = endOf(i);
        twins.record(tweens, startOf(i), params);
    }
    testing::internal::CaptureStdout();
    runtime.advance(400);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Object Missing"), std::string::npos);
    for (size_t i = 0; i < kCount; ++i) {
        if (i == kPausedBehind) continue;
        SCOPED_TRACE(i);
        const bool ended = i == kCancelled || i == kRemoved;
        EXPECT_EQ(rects[i]->x(), records[i]->get(TweenProperty::X));
        EXPECT_EQ(shown[i]->canceled(), ended);
        if (!ended) {
            EXPECT_EQ(shown[i]->timePassed(), recorded[i]->timePassed());
        }
    }
    EXPECT_GE(pausedAt, 200);
    EXPECT_EQ(shown[kPausedBehind]->timePassed(), pausedAt);
    EXPECT_LT(shown[kPausedAhead]->timePassed(), 200);
    tweens.resume(shown[kPausedBehind]);
    runtime.advanceFrames(3);
    EXPECT_DOUBLE_EQ(shown[kPausedBehind]->timePassed(), pausedAt + 3 * platform::Runtime::kFrameMs);
    EXPECT_LT(rects[kPausedBehind]->x(), records[kPausedBehind]->get(TweenProperty::X));
}

// Display tweens step on the engine's plain path (in runs of tweens made
// together), records on its general one; both must give the same numbers
// bit for bit, and the same time passed, whatever happens between frames.
TEST(VLTransitionImprovedPaths, PlainAndGeneralStepsAgreeBitForBit) {
    struct Case {
        unsigned seed;
        int maxBatch;
    };
    for (const Case& test : {Case{1234, 6}, Case{77, 64}}) {
        SCOPED_TRACE(test.maxBatch);
        PairedTweens run(test.seed, test.maxBatch);
        size_t checked = 0;
        for (int frame = 0; frame < 900; ++frame) {
            testing::internal::CaptureStdout();  // removed objects' warnings
            run.step();
            testing::internal::GetCapturedStdout();
            for (const PairedTweens::Pair& pair : run.pairs) {
                const VLTweenRecord& record = *pair.record;
                ASSERT_EQ(pair.rect->x(), record.get(TweenProperty::X)) << "frame " << frame;
                ASSERT_EQ(pair.rect->rotation(), record.get(TweenProperty::Rotation)) << "frame " << frame;
                ASSERT_EQ(pair.rect->xScale(), record.get(TweenProperty::XScale)) << "frame " << frame;
                if (!pair.shown->canceled()) {
                    ASSERT_EQ(pair.shown->timePassed(), pair.recorded->timePassed()) << "frame " << frame;
                    ++checked;
                }
            }
        }
        EXPECT_GT(run.engine.liveCount(), 100u);
        EXPECT_GT(checked, 100000u);
    }
}

// A tween's time runs from when it was made (between frames or from a
// callback during one), on either path; paused frames do not count.
TEST_F(VLTransitionImprovedRun, TimeRunsFromWhenTheTweenWasMade) {
    constexpr double kFrame = platform::Runtime::kFrameMs;
    auto stage = platform::Group::create();
    auto rect = platform::Rect::create(2, 2);
    stage->insert(rect);
    VLTweenParams params;
    params.x = 100;
    params.time = 10000;
    runtime.advance(5);  // frame 0 ran at 0
    auto shown = tweens.to(vl::VLDisplayTweenTarget::of(rect), params);
    auto recorded = tweens.to(object, params);
    vl::VLTweenHandle fromCallback, paused;
    VLTweenParams starter;
    starter.time = 10000;
    starter.onStart = [&](VLTweenTarget&) {
        fromCallback = tweens.to(std::make_shared<VLTweenRecord>(), params);  // made at frame 1's time
        paused = tweens.to(vl::VLDisplayTweenTarget::of(rect), params);
        tweens.pause(paused);
    };
    tweens.to(std::make_shared<VLTweenRecord>(), starter);
    runtime.advanceFrames(1);
    EXPECT_DOUBLE_EQ(shown->timePassed(), kFrame - 5);
    EXPECT_DOUBLE_EQ(recorded->timePassed(), kFrame - 5);
    runtime.advanceFrames(2);
    EXPECT_DOUBLE_EQ(shown->timePassed(), 3 * kFrame - 5);
    EXPECT_DOUBLE_EQ(recorded->timePassed(), 3 * kFrame - 5);
    EXPECT_DOUBLE_EQ(fromCallback->timePassed(), 2 * kFrame);
    EXPECT_DOUBLE_EQ(paused->timePassed(), 0);
    tweens.resume(paused);
    runtime.advance(7);  // no frame
    runtime.advanceFrames(2);
    EXPECT_DOUBLE_EQ(paused->timePassed(), 2 * kFrame);
    EXPECT_DOUBLE_EQ(shown->timePassed(), 5 * kFrame - 5);
}

namespace {

// A display object's target that offers the engine no storage, so that its
// tweens step on the general path, through the object's setters.
struct SettersOnly : vl::VLDisplayTweenTarget {
    using VLDisplayTweenTarget::VLDisplayTweenTarget;
    double* valueSlot(TweenProperty) override { return nullptr; }
    double* unitSlot(TweenProperty) override { return nullptr; }
};

// Twin rectangles tweened alike, one straight through its storage, one
// through its setters; each tween starts the next one back when it ends,
// as the game's effects chain theirs. `alike` gives every tween one curve,
// duration and delay, so that they all end in the same frames.
struct ChainedTwins {
    platform::Runtime runtime;
    VLTransitionImproved engine{runtime};
    std::shared_ptr<platform::Group> stage = platform::Group::create();
    struct Side {
        std::shared_ptr<platform::Rect> rect;
        std::shared_ptr<VLTweenTarget> target;
        vl::VLTweenHandle tween;
        bool outward = true;
    };
    // Twin i straight through its storage at i, through its setters at
    // twins + i: the first ones are made together and may step as runs.
    std::vector<Side> sides;
    size_t twins;
    bool alike;

    ChainedTwins(int count, bool alikeTweens)
        : sides(2 * static_cast<size_t>(count)), twins(static_cast<size_t>(count)), alike(alikeTweens) {
        for (size_t n = 0; n < sides.size(); ++n) {
            Side& side = sides[n];
            side.rect = platform::Rect::create(2, 2);
            side.rect->setPosition(static_cast<double>(n % twins % 7) * 11, 5);
            stage->insert(side.rect);
            side.target = n < twins ? std::shared_ptr<VLTweenTarget>(vl::VLDisplayTweenTarget::of(side.rect))
                                    : std::make_shared<SettersOnly>(side.rect);
        }
        for (size_t n = 0; n < sides.size(); ++n) start(n);
    }
    // Curves that overshoot take alpha out of [0, 1], which the object's setter clamps.
    void start(size_t n) {
        static const char* const kCurves[] = {"linear", "inQuad", "outQuad", "inOutQuad", "outCubic",
                                              "outBack", "inBack", "outElastic"};
        const size_t twin = n % twins, i = alike ? 0 : twin;
        Side& side = sides[n];
        VLTweenParams params;
        params.x = side.outward ? 300 - static_cast<double>(twin) : static_cast<double>(twin % 7) * 11;
        params.alpha = side.outward ? 0.1 : 1.0;
        if (twin < twins / 2) params.x.reset();  // alpha alone
        params.time = 50 + static_cast<double>(i % 5) * 40;
        params.delay = i % 4 == 1 ? 30 : 0;
        params.transition = alike ? "outBack" : kCurves[i % 8];
        params.onComplete = [this, n](VLTweenTarget&) {
            sides[n].outward = !sides[n].outward;
            start(n);
        };
        side.tween = engine.to(side.target, params);
    }
};

}  // namespace

// The storage path (one tween after another, alpha kept within its bounds)
// gives the numbers of the setters' path bit for bit, while tweens end,
// start again and are paused in between.
TEST(VLTransitionImprovedPaths, ChainedTweensOfXAndAlphaAgreeOnBothPaths) {
    for (const bool alike : {false, true}) {
        SCOPED_TRACE(alike);
        ChainedTwins run(40, alike);
        const size_t twins = run.twins;
        for (int frame = 0; frame < 240; ++frame) {
            if (frame % 9 == 0) {  // one twin paused for half of every 18 frames
                const size_t twin = static_cast<size_t>(frame / 18) * 7 % twins;
                for (const size_t n : {twin, twins + twin}) {
                    frame % 18 == 0 ? run.engine.pause(run.sides[n].tween) : run.engine.resume(run.sides[n].tween);
                }
            }
            run.runtime.advanceFrames(1);
            for (size_t twin = 0; twin < twins; ++twin) {
                const ChainedTwins::Side& direct = run.sides[twin];
                const ChainedTwins::Side& setters = run.sides[twins + twin];
                ASSERT_EQ(direct.rect->x(), setters.rect->x()) << "frame " << frame << ", twin " << twin;
                ASSERT_EQ(direct.rect->alpha(), setters.rect->alpha()) << "frame " << frame << ", twin " << twin;
                ASSERT_EQ(direct.tween->timePassed(), setters.tween->timePassed()) << "frame " << frame;
            }
        }
        EXPECT_EQ(run.engine.liveCount(), run.sides.size());
    }
}

// Tweens that end and start the next one, frame after frame, take no memory
// once the first passes are over.
TEST(VLTransitionImprovedPaths, ChainedTweensAllocateNothingInSteadyFrames) {
    ChainedTwins run(50, true);
    run.runtime.advanceFrames(30);
    const long before = testsupport::allocations();
    run.runtime.advanceFrames(60);
    EXPECT_EQ(testsupport::allocations() - before, 0);
}
