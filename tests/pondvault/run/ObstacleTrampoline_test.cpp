// Tests of the lily pad: the bounce, its lockout and its petals.
#include "pondvault/run/ObstacleTrampoline.h"

#include "RunFixture.h"
#include "platform/physics/PhysicsWorld.h"
#include "pondvault/config/CollisionFilters.h"

class ObstacleTrampoline : public runtest::RunFixture {};

// The attempts at 499 and 501 ms enclose the lockout from both sides. The refused ones at 200 and
// 499 must not restart it, or the bounce at 501 would be refused too.
TEST_F(ObstacleTrampoline, BouncesUpwardsOnceEvery500Milliseconds) {
    auto sounds = listenToSounds();
    auto pad = pv::ObstacleTrampoline::create(context);
    display->defaultLayer()->insert(pad->group());
    platform::BodyDef def;
    def.fixtures = {platform::FixtureDef{.shape = platform::CircleShape{10}, .filter = pv::collisionFilterFor("torso")}};
    auto torso = physics->createBody(def);
    struct Case {
        double after;  // ms since the first bounce
        bool bounces;
    };
    double now = 0;
    std::shared_ptr<platform::Group> thrown;
    for (const Case& c : {Case{0, true}, Case{200, false}, Case{499, false}, Case{501, true}}) {
        // The times count from the first bounce, so the clock advances by the difference: 0, 200,
        // 299 and 2 ms.
        runtime.advance(c.after - now);
        now = c.after;
        // Set again before each attempt, so a refused bounce shows as an unchanged 800 and an
        // accepted one as -1200, upwards. The sideways 123 survives both.
        physics->setLinearVelocity(torso, 123, 800);
        auto frog = platform::Group::create();
        if (c.bounces) thrown = frog;
        pad->bounceObject(frog, torso);
        const platform::PhysicsPoint v = physics->linearVelocity(torso);
        EXPECT_NEAR(v.x, 123, 1e-3) << c.after;
        EXPECT_NEAR(v.y, c.bounces ? -1200 : 800, 1e-3) << c.after;
        EXPECT_EQ(pad->bouncedObject(), thrown) << "a refused bounce keeps the thrown object, at " << c.after;
    }
    EXPECT_EQ(sounds->count("kSFXTrampoline"), 2);
    EXPECT_EQ(pad->petalEmitters(), 2u);
}

// Only unpaused time counts: 200 + 290 = 490 ms is still inside the lockout, and 20 more make 510.
// Were the paused second counted, the pad would already be idle at the first check.
TEST_F(ObstacleTrampoline, APauseHoldsTheLockout) {
    auto pad = pv::ObstacleTrampoline::create(context);
    platform::BodyDef def;
    def.fixtures = {platform::FixtureDef{.shape = platform::CircleShape{10}, .filter = pv::collisionFilterFor("torso")}};
    pad->bounceObject(platform::Group::create(), physics->createBody(def));
    runtime.advance(200);
    pad->pause();
    runtime.advance(1000);
    pad->resume();
    runtime.advance(290);
    EXPECT_EQ(pad->state(), pv::TrampolineState::kTrampolineStateBounce);
    runtime.advance(20);
    EXPECT_EQ(pad->state(), pv::TrampolineState::kTrampolineStateIdle);
}
