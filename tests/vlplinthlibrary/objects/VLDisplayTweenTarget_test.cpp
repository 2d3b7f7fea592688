// A display object as a tween's target.
#include "vlplinthlibrary/objects/VLDisplayTweenTarget.h"

#include <gtest/gtest.h>

#include "platform/Runtime.h"
#include "platform/display/Group.h"
#include "platform/display/Shapes.h"
#include "vlplinthlibrary/objects/VLTransitionImproved.h"

using vl::TweenProperty;
using vl::VLTransitionImproved;
using vl::VLTweenParams;
using vl::VLTweenTarget;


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
    // Twice the tween's time passes, so the last step is surely reached and the values must match
    // their ends exactly.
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
    // A second wrapper around the same rect works after the first tween has ended.
    tweens.to(vl::VLDisplayTweenTarget::of(rect), again);
    runtime.advance(100);
    // The rect goes at about 100 of 1000 ms, far from the end, so the onCancel below can come from
    // nothing but the removal.
    rect->removeSelf();
    testing::internal::CaptureStdout();
    // The engine finds the target gone while it advances and then cancels. What is printed
    // meanwhile is captured and dropped, as the test is about the callback.
    runtime.advance(100);
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(cancelled);
}
