// Tests of the radar: its look by distance and where its pointer turns.
#include "pondvault/run/Radar.h"

#include "RunFixture.h"
#include "platform/display/Shapes.h"
#include "platform/physics/PhysicsWorld.h"

// Checks the pure function that turns a distance into alpha and scale, then a live radar that
// turns towards a display object and takes its look from the same fade.
class Radar : public runtest::RunFixture {};

TEST_F(Radar, LookByDistance) {
    const pv::RadarParams run{.minDistance = 150, .maxDistance = 1000};
    struct Case {
        double distance, alpha, scale;
    };
    // Between the limits both values are 1 - (distance - 150) / 850: 575 gives 0.5 and 151 gives
    // 0.99882. At 150 or nearer alpha drops straight to 0 while scale stays 1; from 1000 on both
    // are 0.
    const Case cases[] = {{150, 0, 1}, {100, 0, 1}, {1000, 0, 0}, {5000, 0, 0}, {575, 0.5, 0.5}, {151, 0.99882, 0.99882}};
    for (const Case& c : cases) {
        const pv::RadarLook look = pv::radarLook(run, c.distance);
        EXPECT_NEAR(look.alpha, c.alpha, 1e-4) << c.distance;
        EXPECT_NEAR(look.scale, c.scale, 1e-4) << c.distance;
    }
}

TEST_F(Radar, PointsAtItsObjectAndHidesWithout) {
    auto radar = pv::Radar::create(context, {.minDistance = 150, .maxDistance = 1000});
    display->defaultLayer()->insert(radar->group());
    radar->group()->setPosition(200, 200);
    EXPECT_DOUBLE_EQ(radar->imageGroup()->alpha(), 1);  // until the first update
    EXPECT_GT(physics->mass(radar->body()), 0);
    auto bug = platform::Circle::create(5);
    display->defaultLayer()->insert(bug);
    struct Case {
        double x, y, rotation;
    };
    // Each position is 500 from the radar at (200, 200), so the expected alpha is the same while
    // the direction changes.
    for (const Case& c : {Case{700, 200, 90}, Case{200, -300, 0}, Case{-300, 200, -90}}) {
        bug->setPosition(c.x, c.y);
        radar->loadObject("kCollectibleType6", bug);
        // The remainder by 360 lets -90 and 270 count as the same heading.
        EXPECT_NEAR(std::remainder(radar->group()->rotation() - c.rotation, 360), 0, 1e-9) << c.x << "," << c.y;
        EXPECT_NEAR(radar->imageGroup()->alpha(), 1 - (500.0 - 150) / 850, 1e-9);
        ASSERT_TRUE(radar->objectImage());
        EXPECT_DOUBLE_EQ(radar->objectImage()->xScale(), 0.85);
    }
    EXPECT_EQ(radar->imageGroup()->numChildren(), 2);  // a second load replaced the picture
    radar->unloadObject();
    // The second call finds no object loaded and must leave the radar in the same hidden, unturned
    // state.
    radar->unloadObject();
    EXPECT_DOUBLE_EQ(radar->imageGroup()->alpha(), 0);
    EXPECT_DOUBLE_EQ(radar->group()->rotation(), 0);
    EXPECT_EQ(radar->imageGroup()->numChildren(), 1);
}
