// Tests of the physics playground: the anchor follows the pointer, the rope
// holds the ball at its length, and clicks play sounds.
#include "pondvault/demo/PhysicsDemo.h"

#include <cmath>

#include <gtest/gtest.h>

#include "platform/Runtime.h"
#include "PvBuildPaths.h"

using namespace platform;

TEST(PhysicsDemo, AnchorFollowsThePointerAndTheRopeHoldsTheBall) {
    Runtime runtime;
    PhysicsWorld world(runtime);
    Audio audio(runtime, AudioParams{.silent = true});
    auto demo = pv::demo::startPhysicsDemo(runtime, world, audio, PV_GENERATED_ASSETS_DIR);
    ASSERT_TRUE(world.isRunning());
    EXPECT_EQ(demo->links().size(), 12u);

    for (int i = 0; i < 10; ++i) {  // a restless mouse
        demo->pointerMoved(i % 2 == 0 ? 20 : 460, i % 3 == 0 ? 10 : 200);
        runtime.advance(150);
    }
    demo->pointerMoved(320, 60);
    runtime.advance(4000);
    const PhysicsPoint anchor = world.position(demo->anchor());
    EXPECT_NEAR(anchor.x, 320, 0.5);
    EXPECT_NEAR(anchor.y, 60, 0.5);
    const PhysicsPoint ball = world.position(demo->ball());
    const double reach = std::hypot(ball.x - anchor.x, ball.y - anchor.y);
    EXPECT_LT(reach, 12 * 12 + 14 + 2);  // never longer than the rope and the ball
    EXPECT_GT(ball.y, anchor.y);          // hanging below it

    demo->pointerPressed(100, 100);
    EXPECT_EQ(demo->clicks(), 1);
    EXPECT_EQ(Audio::kChannelCount - audio.freeChannelCount(), 1);

    demo.reset();
    EXPECT_EQ(world.bodyCount(), 0u);
    EXPECT_EQ(world.jointCount(), 0u);
}
