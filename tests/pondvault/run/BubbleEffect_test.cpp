// Tests of the bubble: its 500 ms rule, the push, the pop and a new bubble over a pop.
#include "pondvault/run/BubbleEffect.h"

#include "RunFixture.h"
#include "platform/physics/PhysicsWorld.h"

class BubbleEffect : public runtest::RunFixture {
protected:
    std::shared_ptr<pv::BubbleEffect> bubble() {
        auto made = pv::BubbleEffect::create(context, 200);
        display->defaultLayer()->insert(made->group());
        made->group()->setPosition(200, 200);
        return made;
    }
};

TEST_F(BubbleEffect, PopsOnlyFrom500MillisecondsOnAndPushesEvery100) {
    auto sounds = listenToSounds();
    auto effect = bubble();
    // deactivate answers std::nullopt when it does nothing and true when it pops the bubble.
    EXPECT_EQ(effect->deactivate(), std::nullopt);  // idle: nothing, no sound
    EXPECT_TRUE(sounds->played.empty());
    EXPECT_FALSE(physics->isActive(effect->body()));

    effect->activate();
    EXPECT_TRUE(effect->isActive());
    // The scale-in starts from a thousandth of the full size, not from zero.
    EXPECT_NEAR(effect->image()->xScale(), 0.001, 1e-9);
    runtime.advance(100);
    const platform::PhysicsPoint v = physics->linearVelocity(effect->body());
    EXPECT_NEAR(v.x, 200, 1e-3);
    EXPECT_NEAR(v.y, -200, 1e-3);
    // 100 + 399 leaves the bubble one millisecond short of the limit. The refused call must not
    // end it, because the same bubble is popped one millisecond later.
    runtime.advance(399);
    EXPECT_EQ(effect->deactivate(), std::nullopt);  // 499 ms
    EXPECT_TRUE(effect->isActive());
    runtime.advance(1);
    EXPECT_EQ(effect->deactivate(), true);  // 500 ms
    EXPECT_FALSE(physics->isActive(effect->body()));
    // Three calls to deactivate, two of them refused, still make one end sound.
    EXPECT_EQ(sounds->count("kSFXBubbleLoop"), 1);
    EXPECT_EQ(sounds->count("kSFXBubbleEnd"), 1);
    // Runs past the pop's 250 ms tween, which ends with the image doubled in size, transparent and
    // hidden.
    runtime.advance(300);
    EXPECT_FALSE(effect->image()->isVisible());
    EXPECT_NEAR(effect->image()->xScale(), 2, 1e-9);
    EXPECT_NEAR(effect->image()->alpha(), 0, 1e-9);
}

// A new bubble within 250 ms of a pop is not hidden when the pop's tween would have ended.
TEST_F(BubbleEffect, ANewBubbleCancelsAPopUnderWay) {
    auto effect = bubble();
    effect->activate();
    runtime.advance(600);
    ASSERT_EQ(effect->deactivate(), true);
    runtime.advance(100);
    effect->activate();
    // The new bubble starts 100 ms into the pop, so the old tween would have ended 150 ms later;
    // 400 ms goes well beyond that.
    runtime.advance(400);
    EXPECT_TRUE(effect->image()->isVisible());
    EXPECT_NEAR(effect->image()->alpha(), 1, 1e-9);
}

TEST_F(BubbleEffect, APausedScaleInFinishesAfterTheResume) {
    auto effect = bubble();
    effect->activate();
    runtime.advance(50);
    effect->pause();
    runtime.advance(2000);
    // Two seconds would be ample for the scale-in, so a small image here shows that the pause held
    // the tween.
    EXPECT_LT(effect->image()->xScale(), 0.9);
    effect->resume();
    runtime.advance(1000);
    EXPECT_GT(effect->image()->xScale(), 0.85);
    effect->stop();
    EXPECT_FALSE(effect->isActive());
}
