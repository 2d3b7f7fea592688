/*
 * Drives the transition registry through tweens on one shared property record, with time moved by
 * hand through the runtime's advance call, so results depend on chosen durations, not a real
 * clock. The cases check how ids are handed out, replaced and freed, and that pause, resume and
 * cancel reach the underlying tweens.
 */
#include "vlplinthlibrary/objects/VLTransition.h"

#include <gtest/gtest.h>

#include "ObjectsFixture.h"
#include "platform/display/Shapes.h"
#include "vlplinthlibrary/objects/VLColorTransition.h"
#include "vlplinthlibrary/objects/VLCompatibleTransition.h"
#include "vlplinthlibrary/objects/VLTransitionImproved.h"

using vl::TransitionId;

namespace {

struct VLTransition : ::testing::Test {
    testsupport::ObjectsWorld world;
    // Must stay declared after world: members initialise in declaration order, and this one takes
    // world.context.
    vl::VLTransition controls{world.context};
    std::shared_ptr<platform::PropertyRecord> record = std::make_shared<platform::PropertyRecord>();

    platform::TweenParams toX(double x, double time = 1000) {
        platform::TweenParams params;
        params.values = {{"x", x}};
        params.time = time;
        return params;
    }
};

TEST_F(VLTransition, AnIdInUseCancelsItsTweenFirst) {
    int cancelled = 0;
    auto first = toX(100);
    // Only the first tween carries the callback, so a count of 1 means the replaced tween was the
    // one cancelled.
    first.onCancel = [&] { ++cancelled; };
    controls.transitionTo(record, first, TransitionId{std::string("move")});
    controls.transitionTo(record, toX(-100), TransitionId{std::string("move")});
    EXPECT_EQ(cancelled, 1);
    EXPECT_EQ(controls.liveCount(), 1u);
    world.runtime.advance(1100);
    EXPECT_DOUBLE_EQ((*record)["x"], -100);
}

TEST_F(VLTransition, NumberedIdsReuseTheFirstGap) {
    EXPECT_EQ(controls.transitionTo(record, toX(1)), TransitionId{1LL});
    EXPECT_EQ(controls.transitionTo(record, toX(2)), TransitionId{2LL});
    controls.cancelTransition(TransitionId{1LL});
    EXPECT_EQ(controls.transitionTo(record, toX(3)), TransitionId{1LL});
    // Ids 1 and 2 are both live again here, so the lowest free number is 3.
    EXPECT_EQ(controls.transitionTo(record, toX(4)), TransitionId{3LL});
}

TEST_F(VLTransition, FinishedTweensLapse) {
    controls.transitionTo(record, toX(1, 100));
    world.runtime.advance(200);
    EXPECT_EQ(controls.liveCount(), 0u);
    // The lapsed tween has released its number, so 1 is handed out again.
    EXPECT_EQ(controls.transitionTo(record, toX(2)), TransitionId{1LL});
}

TEST_F(VLTransition, PauseResumeAndCancelAll) {
    controls.transitionTo(record, toX(100));
    world.runtime.advance(500);
    controls.pauseAllTransitions();
    const double paused = (*record)["x"];
    // Running time would total 1500 of 1000 without the pause, so an unchanged x shows that the
    // tween really stopped.
    world.runtime.advance(1000);
    EXPECT_DOUBLE_EQ((*record)["x"], paused);
    controls.resumeAllTransitions();
    world.runtime.advance(200);
    controls.cancelAllTransitions();
    const double cancelledAt = (*record)["x"];
    // A cancelled tween must not be revived by a later pause and resume; it had run only 700 of
    // 1000, hence x below 100.
    controls.pauseAllTransitions();
    controls.resumeAllTransitions();
    world.runtime.advance(1000);
    EXPECT_DOUBLE_EQ((*record)["x"], cancelledAt);
    EXPECT_LT(cancelledAt, 100);
}

TEST_F(VLTransition, AddTransitionHandleRegistersAForeignTween) {
    auto handle = world.tweens.to(record, toX(100));
    auto id = controls.addTransitionHandle(handle);
    EXPECT_EQ(controls.transition(id), handle);
    controls.pauseTransition(id);
    // Checked on the handle itself, showing that the id controls the same tween created outside
    // the registry.
    EXPECT_TRUE(handle->isPaused());
    controls.resumeTransition(id);
    controls.cancelTransition(id);
    EXPECT_TRUE(handle->isFinished());
    controls.pauseTransition(TransitionId{std::string("nothing")});  // unknown ids do nothing
}

}  // namespace
