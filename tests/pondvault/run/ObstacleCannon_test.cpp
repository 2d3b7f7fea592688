// Tests of the launch plants: the sweep, the shot and the 700 ms rest.
#include "pondvault/run/ObstacleCannon.h"

#include "RunFixture.h"
#include "platform/display/Shapes.h"
#include "platform/physics/PhysicsWorld.h"
#include "pondvault/config/CollisionFilters.h"

class ObstacleCannon : public runtest::RunFixture {
protected:
    // The frog is a plain circle with a body that carries the torso's filter. Loading and shooting
    // act on the pair: the position is read from the circle, the velocity from the body.
    ObstacleCannon() {
        frog = platform::Circle::create(10);
        display->defaultLayer()->insert(frog);
        platform::BodyDef def;
        def.fixtures = {platform::FixtureDef{.shape = platform::CircleShape{10}, .filter = pv::collisionFilterFor("torso")}};
        torso = physics->createBodyOn(frog, def);
    }
    // Places a plant with its pivot at (200, 200), the point from which the expected frog
    // positions below are measured.
    std::shared_ptr<pv::ObstacleCannon> plant(const char* type) {
        pv::CannonParams params;
        params.obstacleType = type;
        auto made = pv::ObstacleCannon::create(context, params);
        display->defaultLayer()->insert(made->group());
        made->group()->setPosition(200, 200);
        return made;
    }
    std::shared_ptr<platform::Circle> frog;
    platform::BodyHandle torso;
};

TEST_F(ObstacleCannon, TheSweepTakes650ThenEvery850Milliseconds) {
    auto start = plant("kObstacleTypeCannon1");
    bool loaded = false;
    // Loading calls back at once and moves the frog to the plant before any time passes.
    start->loadObject(frog, torso, [&] { loaded = true; });
    EXPECT_TRUE(loaded);
    EXPECT_DOUBLE_EQ(frog->x(), 200);
    struct Case {
        double at, rotation;
    };
    double now = 0;
    // Times count from the loading, and the loop advances by the difference. The first leg turns
    // from 0 to -65 degrees in 650 ms, the later ones 85 degrees in 850 ms, so the speed is 0.1
    // degrees per ms throughout. At 1075 ms that gives -65 + 42.5 = -22.5.
    for (const Case& c : {Case{325, -32.5}, Case{650, -65}, Case{650 + 425, -22.5}, Case{1500, 20}, Case{2350, -65}}) {
        runtime.advance(c.at - now);
        now = c.at;
        EXPECT_NEAR(start->sprite()->rotation(), c.rotation, 1.0) << c.at;
    }
}

TEST_F(ObstacleCannon, TheShotLeavesAlongTheAimAndThePlantRestsFor700Milliseconds) {
    auto carny = plant("kObstacleTypeCannon2");
    carny->loadObject(frog, torso);
    runtime.advance(650);  // aimed at -65 degrees
    bool started = false;
    carny->shootObject([&] { started = true; });
    EXPECT_FALSE(started);  // the fifth frame of the shoot sequence fires it
    runtime.advance(400);
    EXPECT_TRUE(started);
    EXPECT_TRUE(carny->usedCannon());
    const platform::PhysicsPoint v = physics->linearVelocity(torso);
    // The shot has a speed of 1600 along the aim: 1600 cos(-65°) = 676.2 and 1600 sin(-65°) =
    // -1450.1. Negative y points up the screen.
    EXPECT_NEAR(v.x, 676.2, 0.5);
    EXPECT_NEAR(v.y, -1450.1, 0.5);
    EXPECT_NEAR(frog->x(), 200, 1e-6);  // 20 units above the pivot whatever the aim
    EXPECT_NEAR(frog->y(), 180, 1e-6);
    // The plant's body is off while it rests, and the early loadObject below must neither change
    // the state nor cut the rest short.
    EXPECT_FALSE(physics->isActive(carny->body()));
    carny->loadObject(frog, torso);  // within 700 ms: ignored
    EXPECT_EQ(carny->state(), pv::CannonState::kCannonStateShooting);
    runtime.advance(700);
    EXPECT_EQ(carny->state(), pv::CannonState::kCannonStateIdle);
    EXPECT_TRUE(physics->isActive(carny->body()));
}

TEST_F(ObstacleCannon, TheStartPlantSquashesStretchesAndShootsFromItsMouth) {
    auto start = plant("kObstacleTypeCannon1");
    start->loadObject(frog, torso);
    runtime.advance(1500);  // aimed at 20 degrees
    start->shootObject();
    runtime.advance(120);
    // The shot falls between 120 and 200 ms after shootObject, so the velocity is checked on both
    // sides of it.
    EXPECT_EQ(physics->linearVelocity(torso).x, 0);  // not before the stretch has ended
    runtime.advance(80);
    const platform::PhysicsPoint v = physics->linearVelocity(torso);
    // The same speed of 1600, now at 20 degrees: 1600 cos 20° = 1503.5 and 1600 sin 20° = 547.2.
    EXPECT_NEAR(v.x, 1503.5, 3);
    EXPECT_NEAR(v.y, 547.2, 3);
    runtime.advance(100);
    EXPECT_NEAR(start->sprite()->xScale(), 1, 1e-6);
    EXPECT_NEAR(start->sprite()->yScale(), 1, 1e-6);
    // The mouth lies 80 units from the pivot along the aim, so x is 200 + 80 × 0.94, about 275.2.
    // The other plant releases the frog at a fixed point instead.
    EXPECT_NEAR(frog->x(), 200 + 80 * std::cos(20 * M_PI / 180), 1);
}

TEST_F(ObstacleCannon, PausingDelaysTheShot) {
    auto carny = plant("kObstacleTypeCannon2");
    carny->loadObject(frog, torso);
    carny->shootObject();
    runtime.advance(100);
    // Pauses with the shot still pending. The 1000 ms that follow would be ample for it, so a
    // velocity of zero shows that paused time does not count; after resume, 400 ms are enough.
    carny->pause();
    runtime.advance(1000);
    EXPECT_EQ(physics->linearVelocity(torso).x, 0);
    carny->resume();
    runtime.advance(400);
    EXPECT_NE(physics->linearVelocity(torso).x, 0);
    // An anchor's type is refused when the plant is created, so no plant comes back.
    EXPECT_THROW(plant("kObstacleTypeAttach1"), vl::Error);
}
