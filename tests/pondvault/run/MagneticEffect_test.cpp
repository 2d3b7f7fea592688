// Tests of the magnet: its pull at 700, a pull timer per item, letting go.
#include "pondvault/run/MagneticEffect.h"

#include <cmath>

#include "RunFixture.h"
#include "platform/physics/PhysicsWorld.h"
#include "pondvault/run/Collectible.h"

// Puts a magnet of pull 700 at (100, 100) and leaves it inactive, so a test that needs the rings
// or timers running activates it itself.
class MagneticEffect : public runtest::RunFixture {
protected:
    MagneticEffect() {
        magnet = pv::MagneticEffect::create(context, 700);
        display->defaultLayer()->insert(magnet->group());
        magnet->group()->setPosition(100, 100);
        magnet->deactivate();
    }
    // Makes an item at a given place. The test holds the returned pointer, and dropping it is one
    // of the ways an item goes away below.
    std::shared_ptr<pv::Collectible> fly(double x, double y) {
        auto made = pv::Collectible::create(context, "kCollectibleType3");
        display->defaultLayer()->insert(made->group());
        made->group()->setPosition(x, y);
        return made;
    }
    std::shared_ptr<pv::MagneticEffect> magnet;
};

TEST_F(MagneticEffect, PullsAt700StraightAtItselfAndAnItemOnItStaysStill) {
    struct Case {
        double x, y, vx, vy;
    };
    // From (400, 500) the way to the magnet is (-300, -400), 500 long, so 700 times (-0.6, -0.8)
    // gives (-420, -560). On the magnet the distance is zero and the velocity must be zero too,
    // not the result of a division by it. Half a unit away the pull is only 700 times 0.5, or 350.
    const Case cases[] = {{400, 500, -420, -560}, {100, 100, 0, 0}, {100.5, 100, -350, 0}};
    for (const Case& c : cases) {
        auto item = fly(c.x, c.y);
        magnet->startAttractingItem(item);
        magnet->updateAttractedItems();
        const platform::PhysicsPoint v = physics->linearVelocity(item->body());
        EXPECT_NEAR(v.x, c.vx, 0.5) << c.x;
        EXPECT_NEAR(v.y, c.vy, 0.5) << c.x;
        // An attracted item has no damping, so nothing slows the pull. Letting go puts the damping
        // back to 100.
        EXPECT_DOUBLE_EQ(physics->linearDamping(item->body()), 0);
        magnet->stopAttractingItem(*item);
        EXPECT_DOUBLE_EQ(physics->linearDamping(item->body()), 100);
    }
}

TEST_F(MagneticEffect, EachItemAddsAPullTimerAndItemsStayUntilTheirBodyIsGone) {
    magnet->activate();
    auto a = fly(400, 100), b = fly(500, 100), c = fly(600, 100);
    for (const auto& item : {a, b, c, a}) magnet->startAttractingItem(item);
    EXPECT_EQ(magnet->attractedCount(), 3u);
    EXPECT_EQ(magnet->runningTimerCount(), 3u) << "the same item twice adds one timer";
    // Three ways for an item to go: a is collected but its body remains, b is hidden, and c loses
    // the test's pointer. The next 100 ms drop b and c from the list and keep a.
    a->collect(true);
    b->group()->setVisible(false);  // back in its pool
    c.reset();
    runtime.advance(100);
    EXPECT_EQ(magnet->attractedCount(), 1u) << "a collected item stays until its body is gone";
    EXPECT_TRUE(magnet->isAttracting(*a));
    // Places count from one: with a single entry left, place 2 changes nothing and place 1 removes
    // a.
    magnet->stopAttractingItem(std::size_t{2});  // no such place
    magnet->stopAttractingItem(std::size_t{1});
    EXPECT_EQ(magnet->attractedCount(), 0u);
    EXPECT_DOUBLE_EQ(physics->linearDamping(a->body()), 100);

    runtime.advance(300);
    EXPECT_EQ(magnet->runningTimerCount(), 3u) << "the pull timers run on with an empty list";

    auto d = fly(300, 300);
    magnet->startAttractingItem(d);
    // The three earlier timers are still running without items, and d adds its own instead of
    // taking one over, hence four. Only stop ends them, and it also empties the list and restores
    // the damping.
    EXPECT_EQ(magnet->runningTimerCount(), 4u);
    magnet->stop();
    EXPECT_EQ(magnet->attractedCount(), 0u);
    EXPECT_EQ(magnet->runningTimerCount(), 0u);
    EXPECT_DOUBLE_EQ(physics->linearDamping(d->body()), 100);
    for (const auto& ring : magnet->magneticImages()) EXPECT_FALSE(ring->isVisible());
    EXPECT_GT(physics->mass(magnet->body()), 0);  // pinned to the torso, it must not hold it still
}

// The list counts from zero, so rings[3] is the fourth ring. At 1500 ms it is still near its
// starting scale of 1.5, the first ring has shrunk further than the second, and the sixth is still
// transparent. By 4500 ms the sixth is shrinking as well.
TEST_F(MagneticEffect, RingsShrinkOneAfterAnother) {
    magnet->activate();
    runtime.advance(1500);
    const auto& rings = magnet->magneticImages();
    EXPECT_LT(rings[0]->xScale(), rings[1]->xScale());
    EXPECT_NEAR(rings[3]->xScale(), 1.5, 0.05);  // ring 4 starts at 1500 ms
    EXPECT_NEAR(rings[5]->alpha(), 0, 1e-9);
    runtime.advance(3000);
    EXPECT_LT(rings[5]->xScale(), 1.5);
}
