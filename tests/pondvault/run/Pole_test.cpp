// Tests of the swing's rod: its length, direction and pivots.
#include "pondvault/run/Pole.h"

#include "RunFixture.h"

// Checks a pole's geometry from its two end points, then joins both ends to one static body and
// counts the joints in the physics world.
class Pole : public runtest::RunFixture {};

TEST_F(Pole, PointsFromItsInitialToItsFinalEndAndOverhangsBoth) {
    struct Case {
        pv::PoleParams ends;
        double rotation, length;
    };
    const Case cases[] = {
        {{0, 0, 0, -100}, 0, 110}, {{0, 0, 100, 0}, 90, 110}, {{0, 0, 0, 100}, 180, 110}, {{5, 5, 5, 5}, 180, 10}};
    for (const Case& c : cases) {
        auto pole = pv::Pole::create(context, c.ends);
        EXPECT_NEAR(pole->group()->rotation(), c.rotation, 1e-9);
        EXPECT_DOUBLE_EQ(pole->length(), c.length);
        EXPECT_DOUBLE_EQ(pole->group()->x(), (c.ends.initialX + c.ends.finalX) / 2);
        // The body must turn with the display group, since the joints act on the body.
        EXPECT_NEAR(physics->rotation(pole->body()), c.rotation, 1e-4);
    }
    auto pole = pv::Pole::create(context);
    platform::BodyDef fixed;
    fixed.type = platform::BodyType::Static;
    fixed.fixtures = {platform::FixtureDef{.shape = platform::CircleShape{2}, .filter = {}}};
    const auto anchor = physics->createBody(fixed);
    pole->attachInitialAnchorToObject(anchor);
    pole->attachFinalAnchorToObject(anchor);
    EXPECT_EQ(physics->jointCount(), 2u);
    pole->detachInitialAnchorFromObject();
    pole->detachInitialAnchorFromObject();  // nothing left to detach
    pole->detachFinalAnchorFromObject();
    EXPECT_EQ(physics->jointCount(), 0u);
}
