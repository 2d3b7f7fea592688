// Tests of the physics world: motion against known physics, targets
// following bodies, filters, contact and pre-collision events, handles.
#include "platform/physics/PhysicsWorld.h"

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include <gtest/gtest.h>

#include "platform/Runtime.h"
#include "platform/display/Shapes.h"

using namespace platform;

namespace {

// Counts only the writes that come through setPhysicsTransform. Tests move the target by assigning
// its fields, so the counter tells apart what the world moved from what the test moved.
struct TestTarget final : PhysicsTransformTarget {
    double x = 0, y = 0, rotation = 0;
    int writes = 0;
    TestTarget(double x0, double y0) : x(x0), y(y0) {}
    double physicsX() const override { return x; }
    double physicsY() const override { return y; }
    double physicsRotation() const override { return rotation; }
    void setPhysicsTransform(double nx, double ny, double r) override {
        x = nx;
        y = ny;
        rotation = r;
        ++writes;
    }
};

// The shape of a display object: plain accessors, no physics interface.
struct PlainSprite {
    double px = 0, py = 0, angle = 0;
    double x() const { return px; }
    double y() const { return py; }
    double rotation() const { return angle; }
    void setX(double v) { px = v; }
    void setY(double v) { py = v; }
    void setRotation(double v) { angle = v; }
};

// Sizes are half extents in content units: box(5, 5) is 10 units wide and high.
FixtureDef box(double halfWidth, double halfHeight, CollisionFilter filter = {}) {
    FixtureDef fixture;
    fixture.shape = BoxShape{halfWidth, halfHeight};
    fixture.filter = filter;
    return fixture;
}

FixtureDef circle(double radius) {
    FixtureDef fixture;
    fixture.shape = CircleShape{radius};
    return fixture;
}

// Places the body by its centre in content units and gives it a single fixture. When a test also
// sets a target, the target's position replaces the one given here.
BodyDef bodyAt(BodyType type, double x, double y, FixtureDef fixture) {
    BodyDef def;
    def.type = type;
    def.x = x;
    def.y = y;
    def.fixtures.push_back(std::move(fixture));
    return def;
}

struct PhysicsWorldRun : ::testing::Test {
    // The runtime must stay declared before the world, which is built on it and has to be
    // destroyed first. Gravity is in metres per second squared, while positions are in content
    // units, 30 to the metre, with y growing downwards.
    Runtime runtime;
    PhysicsWorld world{runtime, PhysicsWorldParams{.gravityY = 14}};
};

}  // namespace

TEST_F(PhysicsWorldRun, PendulumSwingsWithItsTheoreticalPeriod) {
    constexpr double kLengthUnits = 90;  // 3 m
    constexpr double kStartAngle = 5.0 * std::numbers::pi / 180.0;
    const BodyHandle anchor = world.createBody(bodyAt(BodyType::Static, 240, 40, box(4, 4)));
    FixtureDef bobFixture = circle(3);
    bobFixture.filter.maskBits = 0;  // swings freely through the anchor's box
    // Five degrees to the right of straight down puts the bob about 7.8 units beside the anchor
    // and 89.7 below it. The angle is small because the expected period below comes from the
    // small-angle formula.
    const double bobX = 240 + kLengthUnits * std::sin(kStartAngle);
    const double bobY = 40 + kLengthUnits * std::cos(kStartAngle);
    const BodyHandle bob = world.createBody(bodyAt(BodyType::Dynamic, bobX, bobY, bobFixture));
    // Both anchors are given in world coordinates, and their distance, 90 units, becomes the
    // length of the rod. No frequency is given, so it acts as a rigid rod rather than a spring.
    const JointHandle rod = world.createDistanceJoint(
        {.bodyA = anchor, .bodyB = bob, .anchorAX = 240, .anchorAY = 40, .anchorBX = bobX, .anchorBY = bobY});
    ASSERT_TRUE(rod.isSet());
    world.start();

    // Times at which the bob crosses below the anchor moving left.
    std::vector<double> crossings;
    double previous = world.position(bob).x - 240;
    for (int frame = 0; frame < 60 * 12; ++frame) {
        runtime.advanceFrames(1);
        const double offset = world.position(bob).x - 240;
        // Only crossings from right to left count, so there is one for each full swing and
        // neighbouring crossings lie a whole period apart.
        if (previous > 0 && offset <= 0) {
            // Places the crossing between two frames by linear interpolation: from 0.4 to -0.1 it
            // lies 0.4 / 0.5 = 0.8 of the way. Without it each time could be off by up to a frame.
            const double fraction = previous / (previous - offset);
            crossings.push_back((frame - 1 + fraction) / 60.0);
        }
        previous = offset;
    }
    ASSERT_GE(crossings.size(), 3u);
    // Four crossings enclose three periods, hence the division by the count less one. A constant
    // shift in the recorded times cancels out in the difference.
    const double measured = (crossings.back() - crossings.front()) / static_cast<double>(crossings.size() - 1);
    // The period is 2π·sqrt(3 m / 14 m/s²), about 2.91 s. The first crossing comes after a quarter
    // of it, so twelve seconds hold about four crossings, and at least three are asked for.
    const double expected = 2 * std::numbers::pi * std::sqrt(3.0 / 14.0);
    EXPECT_NEAR(measured, expected, expected * 0.03);
    EXPECT_NEAR(world.distanceLength(rod), kLengthUnits, 0.5);
}

TEST_F(PhysicsWorldRun, TargetsFollowTheirBodiesAndMoveThemBack) {
    auto target = std::make_shared<TestTarget>(100, 50);
    // The position 0, 0 is a decoy: the body must take its place from the target set on the next
    // line.
    BodyDef def = bodyAt(BodyType::Dynamic, 0, 0, box(5, 5));
    def.target = target;
    const BodyHandle body = world.createBody(def);
    EXPECT_NEAR(world.position(body).x, 100, 1e-4);  // starts where its target is
    world.start();
    // Half a second of free fall covers about ½ · 14 · 0.25 = 1.75 m, or 52 units, far beyond the
    // 10 asked for.
    runtime.advance(500);
    EXPECT_GT(target->y, 50 + 10);
    EXPECT_NEAR(target->y, world.position(body).y, 1e-9);

    // The game moves the object: the body jumps there before the next step.
    target->x = 300;
    target->y = 20;
    target->rotation = 45;
    runtime.advanceFrames(1);
    EXPECT_NEAR(world.position(body).x, 300, 0.01);
    // After half a second the body falls at about 7 m/s, or 210 units a second. That makes 3.5
    // units in the one frame, which is why y gets a tolerance of 5 and x a tight one.
    EXPECT_NEAR(world.position(body).y, 20, 5);  // keeps its falling speed
    EXPECT_NEAR(world.rotation(body), 45, 0.01);

    // Moving the body moves its target at once.
    world.setTransform(body, 10, 10, 0);
    EXPECT_DOUBLE_EQ(target->x, 10);

    // A body lives no longer than its target.
    target.reset();
    // The body goes on the next frame, not at the reset. The definition above is still in scope
    // with its target set, so neither it nor the world may keep the target alive.
    runtime.advanceFrames(1);
    EXPECT_FALSE(world.isValid(body));
    EXPECT_EQ(world.bodyCount(), 0u);
}

TEST_F(PhysicsWorldRun, BodiesOnObjectsWithPlainAccessors) {
    auto sprite = std::make_shared<PlainSprite>();
    sprite->px = 40;
    sprite->py = 10;
    BodyDef def;
    def.fixtures.push_back(circle(5));
    // The sprite implements no physics interface; its x, y and rotation accessors are all that
    // createBodyOn has to work with. The definition names no type, and the fall below shows that
    // the default is dynamic.
    const BodyHandle body = world.createBodyOn(sprite, def);
    EXPECT_NEAR(world.position(body).x, 40, 1e-4);
    world.start();
    runtime.advance(500);
    EXPECT_GT(sprite->py, 20);
    sprite->px = 200;
    runtime.advanceFrames(1);
    EXPECT_NEAR(world.position(body).x, 200, 1e-3);

    // Moving a body to another object, then letting that object go.
    auto other = std::make_shared<PlainSprite>();
    // The direction is the reverse of creation: here the object jumps to the body, whereas a new
    // body starts at its object.
    world.setTargetObject(body, other);
    EXPECT_NEAR(other->px, 200, 1e-3);  // jumps to its body
    sprite.reset();
    // The first sprite is gone, but the body now belongs to the other one and must survive this
    // frame.
    runtime.advanceFrames(1);
    EXPECT_TRUE(world.isValid(body));
    other.reset();
    runtime.advanceFrames(1);
    EXPECT_FALSE(world.isValid(body));
}

TEST_F(PhysicsWorldRun, StaticAndSleepingBodiesLeaveTheirTargetsAlone) {
    auto target = std::make_shared<TestTarget>(10, 10);
    BodyDef def = bodyAt(BodyType::Static, 0, 0, box(5, 5));
    def.target = target;
    world.createBody(def);
    world.start();
    runtime.advance(200);
    // Not even a write of the same position is allowed, which the counter shows and a comparison
    // of positions would not.
    EXPECT_EQ(target->writes, 0);
}

// Targets of sleeping bodies are left alone; each way a sleeping body or
// its target can still move must reach the other side.
TEST_F(PhysicsWorldRun, SleepingBodiesAndTheirTargetsStayTogether) {
    enum class Move { None, BodyByHand, TargetByHand };
    const struct Case {
        const char* name;
        Move move;
    } cases[] = {{"a body coming to rest", Move::None},
                 {"a sleeping body moved by hand", Move::BodyByHand},
                 {"the target of a sleeping body moved by hand", Move::TargetByHand}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own runtime and world, so that no body, sleep state or elapsed time
        // carries over from the case before.
        Runtime caseRuntime;
        PhysicsWorld caseWorld{caseRuntime, PhysicsWorldParams{.gravityY = 14}};
        auto target = std::make_shared<TestTarget>(100, 50);
        BodyDef def = bodyAt(BodyType::Dynamic, 0, 0, box(5, 5));
        def.target = target;
        // Without gravity and with damping 4, the push of 30 units a second dies away after about
        // 30 / 4 = 7.5 units. The body thus moves visibly and still falls asleep within the five
        // seconds.
        def.gravityScale = 0;
        def.linearDamping = 4;
        const BodyHandle body = caseWorld.createBody(def);
        caseWorld.setLinearVelocity(body, 30, 0);
        caseWorld.start();
        caseRuntime.advance(5000);
        ASSERT_FALSE(caseWorld.isAwake(body));
        EXPECT_GT(target->x, 100 + 1);
        EXPECT_DOUBLE_EQ(target->x, caseWorld.position(body).x);
        // The count is taken once the body sleeps; ten more frames must add nothing to it.
        const int writesAsleep = target->writes;
        caseRuntime.advanceFrames(10);
        EXPECT_EQ(target->writes, writesAsleep);

        if (c.move == Move::BodyByHand) caseWorld.setPosition(body, 300, 80);
        if (c.move == Move::TargetByHand) target->x = 300, target->y = 80;
        caseRuntime.advanceFrames(2);
        // With no move the target's own x is expected, so that case checks that body and target
        // still agree. In the other two cases both must have reached 300, whichever side was
        // moved.
        const double expectedX = c.move == Move::None ? target->x : 300;
        EXPECT_NEAR(caseWorld.position(body).x, expectedX, 1e-3);
        EXPECT_NEAR(target->x, expectedX, 1e-3);
    }
}

// A rectangle whose x is kept apart from its drawn position, as a group
// that shifts its children does: it answers no storage for x.
struct RectWithOwnX final : Rect {
    RectWithOwnX() : Rect(10, 10) {}
    double ownX = 0;
    double x() const override { return ownX; }
    void setX(double value) override { ownX = value; }
    // A null slot for x alone tells callers to use x() and setX(); other properties still answer
    // the storage of Rect. Handing out Rect's x here would let them read and write a value that
    // x() ignores.
    double* valueSlot(Property property) override {
        return property == Property::X ? nullptr : Rect::valueSlot(property);
    }
};

// A display object's place is read and written in its own storage (where a
// tween writes it); one that derives x goes through its accessors.
TEST_F(PhysicsWorldRun, DisplayObjectsFollowTheirBodiesAndLeadThem) {
    const struct Case {
        const char* name;
        std::shared_ptr<Rect> rect;
    } cases[] = {{"x in storage", Rect::create(10, 10)}, {"x derived", std::make_shared<RectWithOwnX>()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Runtime caseRuntime;
        PhysicsWorld caseWorld{caseRuntime, PhysicsWorldParams{.gravityY = 14}};
        c.rect->setPosition(40, 10);
        BodyDef def;
        def.fixtures.push_back(box(5, 5));
        const BodyHandle body = caseWorld.createBodyOn(c.rect, def);
        caseWorld.start();
        caseRuntime.advance(500);
        EXPECT_GT(c.rect->y(), 20);
        // Exact equality is meant: the object receives the very value that the world reports.
        EXPECT_DOUBLE_EQ(c.rect->y(), caseWorld.position(body).y);

        // Takes the path that the case offers: a direct write to storage, which calls no setter
        // and so cannot announce itself, or the setter where there is no slot. The world has to
        // notice both by the next frame.
        if (double* slot = c.rect->valueSlot(Property::X)) {
            *slot = 200;  // as a tween writes it
        } else {
            c.rect->setX(200);
        }
        c.rect->setRotation(30);
        caseRuntime.advanceFrames(1);
        EXPECT_NEAR(caseWorld.position(body).x, 200, 1e-3);
        EXPECT_NEAR(caseWorld.rotation(body), 30, 1e-3);
        EXPECT_NEAR(c.rect->x(), 200, 1e-3);
    }
}

// A pooled body is put to sleep and then placed by moving its object: it must
// stay where it was put under gravity until something wakes it, and a
// velocity still does.
TEST_F(PhysicsWorldRun, ABodyPlacedThroughItsObjectWhileAsleepStaysPut) {
    auto target = std::make_shared<TestTarget>(0, 0);
    BodyDef def = bodyAt(BodyType::Dynamic, 0, 0, box(5, 5));
    def.target = target;
    // With this damping an awake body would sink at only about 14 / 100 m/s, or 4.2 units a
    // second. Over the three seconds below that is still some 12 units, far more than the
    // tolerance of 0.001.
    def.linearDamping = 100;
    const BodyHandle body = world.createBody(def);
    world.setAwake(body, false);
    world.start();
    // One frame passes with the body asleep at its old place, so the move that follows is a change
    // made to a body already asleep.
    runtime.advanceFrames(1);
    target->x = 120, target->y = 60;
    runtime.advance(3000);
    EXPECT_FALSE(world.isAwake(body));
    EXPECT_NEAR(world.position(body).y, 60, 1e-3);
    EXPECT_DOUBLE_EQ(target->y, 60);

    // Setting a velocity wakes the body, unlike the move through its object. The strong damping
    // soon eats the speed, so the test asks for just half a unit of travel.
    world.setLinearVelocity(body, 0, 30);
    runtime.advanceFrames(10);
    EXPECT_TRUE(world.isAwake(body));
    EXPECT_GT(target->y, 60.5);
}

TEST_F(PhysicsWorldRun, FiltersDecideWhichPairsCollide) {
    // Filters are written as category, mask and group. A shared group other than zero decides
    // alone. Otherwise each side's mask must contain the other's category: for categories 16 and 2
    // with masks 2 and 144, 2 & 2 and 16 & 144 are both nonzero, so the pair collides.
    struct Case {
        CollisionFilter a, b;
        bool collide;
    };
    const Case cases[] = {
        {{}, {}, true},
        {{1, 2, 0}, {2, 1, 0}, true},
        {{1, 2, 0}, {2, 2, 0}, false},    // b's mask lacks a's category
        {{1, 0, 0}, {2, 0xFFFF, 0}, false},
        {{1, 0, 3}, {2, 0, 3}, true},     // a shared positive group always collides
        {{1, 0xFFFF, -3}, {2, 0xFFFF, -3}, false},  // a shared negative group never does
        {{1, 0xFFFF, -3}, {2, 0xFFFF, -4}, true},
        {{1, 3672, 0}, {2, 144, 0}, false},  // frog torso against a tongue link
        {{16, 2, 0}, {2, 144, 0}, true},     // an anchor against a tongue link
    };
    for (const Case& c : cases) {
        // Clears the bodies of the case before, which would otherwise overlap the new ones at the
        // same place and add contacts.
        world.stop();
        int began = 0;
        const ListenerId id = world.addGlobalCollisionListener([&](const CollisionEvent& event) {
            began += event.phase == ContactPhase::Began ? 1 : 0;
        });
        world.createBody(bodyAt(BodyType::Static, 0, 0, box(10, 10, c.a)));
        // Boxes 20 units wide whose centres lie 5 apart on both axes overlap from the start, so a
        // single step by hand is enough to begin a contact.
        world.createBody(bodyAt(BodyType::Dynamic, 5, 5, box(10, 10, c.b)));
        world.step(1.0 / 60.0);
        EXPECT_EQ(began > 0, c.collide) << "categories " << c.a.categoryBits << "/" << c.b.categoryBits;
        // The listener refers to this round's counter, so it has to go before the counter does.
        world.removeListener(id);
    }
}

TEST_F(PhysicsWorldRun, OneWayPlatformMadeWithPreCollision) {
    // The platform's upper side lies at 200 - 5 = 195, and the ball starts below it at 260.
    world.createBody(bodyAt(BodyType::Static, 240, 200, box(60, 5)));
    const BodyHandle ball = world.createBody(bodyAt(BodyType::Dynamic, 240, 260, circle(6)));
    world.addPreCollisionListener(ball, [&](const PreCollisionEvent& event) {
        // Solid only for a ball coming from above.
        if (world.position(event.self).y > world.position(event.other).y - 5) {
            event.contact.setEnabled(false);
        }
    });
    // 500 units a second is about 16.7 m/s, enough to rise some 298 units. The ball therefore
    // clears the platform by far and lands again well within the four seconds of the loop.
    world.setLinearVelocity(ball, 0, -500);
    world.start();
    double highest = 1e9;
    for (int frame = 0; frame < 240; ++frame) {
        runtime.advanceFrames(1);
        // The highest point is the smallest y, hence the minimum and the large starting value.
        highest = std::min(highest, world.position(ball).y);
    }
    EXPECT_LT(highest, 180);                            // went up through the platform
    EXPECT_NEAR(world.position(ball).y, 200 - 5 - 6, 1.0);  // and came to rest on top of it
}

TEST_F(PhysicsWorldRun, SensorsReportBeganAndEndedWithTheirFixtures) {
    // Without gravity the moving sensor keeps to the line y = 100, where both things it should
    // meet are.
    world.setGravity(0, 0);
    FixtureDef sensorFixture = circle(5);
    sensorFixture.isSensor = true;
    BodyDef movingDef = bodyAt(BodyType::Dynamic, 0, 100, sensorFixture);
    const BodyHandle moving = world.createBody(movingDef);
    const BodyHandle resting = world.createBody(bodyAt(BodyType::Dynamic, 100, 100, sensorFixture));
    // A static body whose second fixture lies on the moving sensor's path.
    BodyDef wallDef = bodyAt(BodyType::Static, 200, 0, box(5, 5));
    FixtureDef lower = box(5, 5);
    // The last two numbers shift the box inside its body, so this fixture lies around (200, 100)
    // while the first stays at (200, 0), off the path.
    lower.shape = BoxShape{5, 5, 0, 100};
    wallDef.fixtures.push_back(lower);
    const BodyHandle wall = world.createBody(wallDef);

    struct Seen {
        ContactPhase phase;
        BodyHandle other;
        int otherFixture;
    };
    std::vector<Seen> seen;
    world.addCollisionListener(moving, [&](const CollisionEvent& event) {
        EXPECT_EQ(event.self, moving);
        seen.push_back({event.phase, event.other, event.otherFixture});
    });
    int restingEvents = 0;
    // The same contact is told to both bodies, each seeing itself as self. This side hears it
    // begin and end, which makes the two events counted below.
    world.addCollisionListener(resting, [&](const CollisionEvent& event) {
        EXPECT_EQ(event.other, moving);
        ++restingEvents;
    });
    world.setLinearVelocity(moving, 300, 0);
    world.start();
    runtime.advance(1000);

    // At 300 units a second the sensor passes the resting one near x = 100 and the wall near x =
    // 200 within the second, so each contact has ended before the next begins.
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].phase, ContactPhase::Began);
    EXPECT_EQ(seen[0].other, resting);  // sensor against sensor
    EXPECT_EQ(seen[1].phase, ContactPhase::Ended);
    EXPECT_EQ(seen[2].phase, ContactPhase::Began);
    EXPECT_EQ(seen[2].other, wall);  // a dynamic sensor against a static body
    EXPECT_EQ(seen[2].otherFixture, 1);
    EXPECT_EQ(seen[3].phase, ContactPhase::Ended);
    EXPECT_EQ(restingEvents, 2);
    EXPECT_GT(world.position(moving).x, 250);  // sensors stop nothing
}

TEST_F(PhysicsWorldRun, AnInactiveSensorMovedAndSwitchedOnFindsWhatItTouches) {
    // The touch detector's way: a dormant dynamic sensor brought to the touch point.
    const BodyHandle anchor = world.createBody(bodyAt(BodyType::Static, 300, 120, circle(15)));
    auto marker = std::make_shared<TestTarget>(0, 0);
    FixtureDef dot = circle(1);
    dot.isSensor = true;
    dot.density = 0;
    BodyDef detectorDef = bodyAt(BodyType::Dynamic, 0, 0, dot);
    detectorDef.target = marker;
    // Inactive and asleep, the detector takes no part in contacts until both are switched on
    // below.
    detectorDef.active = false;
    detectorDef.awake = false;
    detectorDef.linearDamping = 100;
    const BodyHandle detector = world.createBody(detectorDef);
    std::vector<BodyHandle> touched;
    world.addCollisionListener(detector, [&](const CollisionEvent& event) {
        if (event.phase == ContactPhase::Began) {
            touched.push_back(event.other);
        }
    });
    world.start();
    runtime.advance(100);
    EXPECT_TRUE(touched.empty());

    // The marker is moved first and the body switched on afterwards, so the detector wakes at the
    // new place. The point is about 5.4 units from the centre of a circle of radius 15, well
    // inside it.
    marker->x = 305;
    marker->y = 118;
    world.setActive(detector, true);
    world.setAwake(detector, true);
    runtime.advanceFrames(1);
    ASSERT_EQ(touched.size(), 1u);
    EXPECT_EQ(touched[0], anchor);
}

TEST_F(PhysicsWorldRun, ADisabledBodyRejoinsAtItsObjectAndGoesWithIt) {
    auto target = std::make_shared<TestTarget>(50, 50);
    BodyDef def = bodyAt(BodyType::Dynamic, 0, 0, box(5, 5));
    def.target = target;
    def.active = false;
    const BodyHandle body = world.createBody(def);
    world.start();
    // A plain assignment, so it does not count as a write; the zero checked below speaks of the
    // world alone.
    target->x = 200;
    runtime.advance(200);
    EXPECT_EQ(target->writes, 0) << "a disabled body neither falls nor moves its object";
    world.setActive(body, true);
    // No frame has run since setActive, so the call itself must bring the body to its object.
    EXPECT_NEAR(world.position(body).x, 200, 1e-3) << "enabled where its object is now";
    runtime.advance(200);
    EXPECT_GT(target->y, 50) << "and falls from there";

    world.setActive(body, false);
    // The check for vanished targets has to cover disabled bodies too, though they take no part in
    // the simulation.
    target.reset();
    runtime.advanceFrames(1);
    EXPECT_FALSE(world.isValid(body)) << "a disabled body lives no longer than its object";
}

TEST_F(PhysicsWorldRun, JointRemovedAfterItsBodyIsHarmless) {
    const BodyHandle a = world.createBody(bodyAt(BodyType::Dynamic, 0, 0, box(5, 5)));
    const BodyHandle b = world.createBody(bodyAt(BodyType::Dynamic, 10, 0, box(5, 5)));
    const JointHandle weld = world.createWeldJoint({.bodyA = a, .bodyB = b, .anchorX = 5, .anchorY = 0});
    ASSERT_TRUE(world.isValid(weld));
    // Destroying a body takes its joints along, so the weld's handle is stale from here on. Asking
    // again for either to be destroyed answers false and does nothing.
    EXPECT_TRUE(world.destroyBody(a));
    EXPECT_FALSE(world.isValid(weld));
    EXPECT_EQ(world.jointCount(), 0u);
    EXPECT_FALSE(world.destroyJoint(weld));
    EXPECT_FALSE(world.destroyBody(a));

    // The freed slots are reused, and the stale handles do not reach the new objects.
    const BodyHandle c = world.createBody(bodyAt(BodyType::Dynamic, 20, 0, box(5, 5)));
    const JointHandle pivot = world.createPivotJoint({.bodyA = b, .bodyB = c, .anchorX = 15, .anchorY = 0});
    // Old and new handles share an index, so the index alone cannot tell whether a handle is still
    // good.
    EXPECT_EQ(c.index, a.index);
    EXPECT_EQ(pivot.index, weld.index);
    EXPECT_FALSE(world.destroyJoint(weld));
    EXPECT_TRUE(world.isValid(pivot));
    // Written through the stale handle, whose slot now belongs to another body; the zero velocity
    // of that body shows that the write was dropped.
    world.setLinearVelocity(a, 100, 0);
    EXPECT_DOUBLE_EQ(world.linearVelocity(c).x, 0);
    EXPECT_DOUBLE_EQ(world.position(a).x, 0);  // stale reads answer neutral values
    EXPECT_TRUE(world.destroyJoint(pivot));
    EXPECT_FALSE(world.jointKind(pivot).has_value());
}

TEST_F(PhysicsWorldRun, CallbacksNeverChangeTheWorldWhileItIsLocked) {
    world.createBody(bodyAt(BodyType::Static, 0, 100, box(100, 5)));
    // The ground's upper side is at 95 and the ball's lowest point at 85, so the ball falls 10
    // units before the first contact and the callback runs in the middle of a step.
    const BodyHandle ball = world.createBody(bodyAt(BodyType::Dynamic, 0, 80, circle(5)));
    BodyHandle madeInside{};
    bool destroyAsked = false;
    world.addPreCollisionListener(ball, [&](const PreCollisionEvent& event) {
        EXPECT_TRUE(world.isLocked());
        // Creation is refused while the world is locked and gives an unset handle.
        madeInside = world.createBody(bodyAt(BodyType::Dynamic, 0, 0, circle(1)));
        // Destruction, unlike creation, is accepted under the lock: it answers true and the handle
        // is dead at once.
        destroyAsked = world.destroyBody(event.self);
        EXPECT_FALSE(world.isValid(event.self));  // gone for the caller at once
    });
    int began = 0;
    world.addGlobalCollisionListener([&](const CollisionEvent& event) {
        // Collision events come after the step, when the world is unlocked again, so these
        // listeners may change it where pre-collision listeners may not.
        EXPECT_FALSE(world.isLocked());
        began += event.phase == ContactPhase::Began ? 1 : 0;
    });
    world.start();
    runtime.advance(1000);
    EXPECT_FALSE(madeInside.isSet());
    EXPECT_TRUE(destroyAsked);
    EXPECT_FALSE(world.isValid(ball));
    // Only the ground is left: neither the ball nor the body asked for inside the callback exists.
    EXPECT_EQ(world.bodyCount(), 1u);
    EXPECT_EQ(began, 0);  // the ball was gone before its contact was delivered
}

TEST_F(PhysicsWorldRun, CollisionListenersMayDestroyBodies) {
    world.createBody(bodyAt(BodyType::Static, 0, 100, box(100, 5)));
    const BodyHandle ball = world.createBody(bodyAt(BodyType::Dynamic, 0, 80, circle(5)));
    std::vector<ContactPhase> phases;
    world.addGlobalCollisionListener([&](const CollisionEvent& event) {
        phases.push_back(event.phase);
        if (event.phase == ContactPhase::Began) {
            // Destroying the ball ends its contact, and that brings the second event to this same
            // listener.
            world.destroyBody(ball);
        }
    });
    world.start();
    runtime.advance(1000);
    EXPECT_FALSE(world.isValid(ball));
    ASSERT_EQ(phases.size(), 2u);  // the ended contact still reaches the ground's side
    EXPECT_EQ(phases[1], ContactPhase::Ended);
}

TEST_F(PhysicsWorldRun, StepModesPauseAndStop) {
    world.setGravity(0, 10);
    const BodyHandle body = world.createBody(bodyAt(BodyType::Dynamic, 0, 0, circle(2)));
    runtime.advanceFrames(1);  // first frame: no elapsed time
    world.start();
    // Moves the clock without running frames, so the next runFrame sees 50 ms pass at once.
    // Advancing the runtime instead could split the time over several frames.
    runtime.virtualClock()->setMs(runtime.nowMs() + 50);
    runtime.runFrame();
    // 10 m/s² over 0.05 s is 0.5 m/s, or 15 units a second.
    EXPECT_NEAR(world.linearVelocity(body).y, 10 * 0.05 * 30, 0.01);  // variable: 50 ms of fall

    world.setStepMode(PhysicsStepMode::Fixed);
    // Back to zero, so that the speed read below comes from one fixed step: 10 / 60 m/s, or 5
    // units a second, although 50 ms passed again.
    world.setLinearVelocity(body, 0, 0);
    runtime.virtualClock()->setMs(runtime.nowMs() + 50);
    runtime.runFrame();
    EXPECT_NEAR(world.linearVelocity(body).y, 10.0 / 60.0 * 30, 0.01);  // fixed: one 1/60 s step

    world.pause();
    // Pausing keeps the bodies and freezes them, while stop below removes them and makes their
    // handles stale.
    const double y = world.position(body).y;
    runtime.advance(500);
    EXPECT_DOUBLE_EQ(world.position(body).y, y);
    EXPECT_TRUE(world.isValid(body));

    world.stop();
    EXPECT_FALSE(world.isValid(body));
    EXPECT_EQ(world.bodyCount(), 0u);
}

TEST_F(PhysicsWorldRun, TouchPivotAndDistanceJointsMoveBodies) {
    world.setGravity(0, 0);
    const BodyHandle dragged = world.createBody(bodyAt(BodyType::Dynamic, 0, 0, circle(5)));
    // The body is grabbed at its own centre, and only then is the target moved, so the joint has
    // to pull it over.
    const JointHandle touch = world.createTouchJoint({.body = dragged, .targetX = 0, .targetY = 0});
    world.setTouchTarget(touch, 60, 30);
    world.start();
    runtime.advance(2000);
    EXPECT_NEAR(world.position(dragged).x, 60, 1);
    EXPECT_NEAR(world.position(dragged).y, 30, 1);

    const BodyHandle hub = world.createBody(bodyAt(BodyType::Static, 200, 200, box(5, 5)));
    const BodyHandle wheel = world.createBody(bodyAt(BodyType::Dynamic, 200, 200, circle(10)));
    // At 90 degrees a second the motor would turn the wheel by 180 degrees in the two seconds, so
    // a reading of 45 can come only from the limit.
    const JointHandle pivot = world.createPivotJoint({.bodyA = hub, .bodyB = wheel, .anchorX = 200, .anchorY = 200,
                                                      .enableLimit = true, .lowerAngle = -45, .upperAngle = 45,
                                                      .enableMotor = true, .motorSpeed = 90, .maxMotorTorque = 1000});
    runtime.advance(2000);
    EXPECT_NEAR(world.pivotAngle(pivot), 45, 1);  // the motor turns it until the limit

    const BodyHandle left = world.createBody(bodyAt(BodyType::Dynamic, 300, 0, circle(2)));
    const BodyHandle right = world.createBody(bodyAt(BodyType::Dynamic, 360, 0, circle(2)));
    // The frequency makes this a damped spring with a rest length of 60, the distance between its
    // anchors.
    world.createDistanceJoint({.bodyA = left, .bodyB = right, .anchorAX = 300, .anchorAY = 0, .anchorBX = 360,
                               .anchorBY = 0, .frequency = 2, .dampingRatio = 0.5});
    world.setLinearVelocity(right, 300, 0);
    runtime.advance(3000);
    // Nothing holds the pair in place and the push sets both moving, so the gap is measured rather
    // than either position.
    const double gap = world.position(right).x - world.position(left).x;
    EXPECT_NEAR(gap, 60, 3);  // the spring brought them back to its rest length
}

TEST_F(PhysicsWorldRun, ADynamicBodyOfNoDensityWeighsOneKilogramAndFollowsWhatItIsWeldedTo) {
    FixtureDef weightless = circle(1);
    weightless.isSensor = true;
    // Density 0 would give a mass of zero; the world counts such a dynamic body as 1 kg instead.
    weightless.density = 0;
    const BodyHandle rider = world.createBody(bodyAt(BodyType::Dynamic, 0, 0, weightless));
    EXPECT_NEAR(world.mass(rider), 1, 1e-6);
    FixtureDef heavy = box(15, 15);
    // The box is 1 m by 1 m, so the carrier weighs 50 kg against the rider's 1 kg.
    heavy.density = 50;
    const BodyHandle carrier = world.createBody(bodyAt(BodyType::Dynamic, 0, 0, heavy));
    world.createWeldJoint({.bodyA = carrier, .bodyB = rider, .anchorX = 0, .anchorY = 0});
    world.setLinearVelocity(carrier, 300, 0);
    world.start();
    runtime.advance(500);
    // Sharing the momentum leaves 300 · 50 / 51, about 294 units a second, or some 147 units in
    // half a second, just over the bound.
    EXPECT_GT(world.position(carrier).x, 140) << "a massless rider would hold its carrier in place";
    EXPECT_NEAR(world.position(rider).x, world.position(carrier).x, 1);

    const BodyHandle turned = world.createBody(bodyAt(BodyType::Static, 0, 0, weightless));
    // The one-kilogram rule must also hold when a static body turns dynamic, not only at creation.
    world.setBodyType(turned, BodyType::Dynamic);
    EXPECT_NEAR(world.mass(turned), 1, 1e-6);
}

TEST_F(PhysicsWorldRun, BodyPropertiesRoundTrip) {
    BodyDef def = bodyAt(BodyType::Dynamic, 0, 0, box(15, 15));  // 1 m by 1 m
    def.fixtures[0].density = 2;
    const BodyHandle body = world.createBody(def);
    // Density 2 over one square metre gives 2 kg, the mass on which the impulse below relies.
    EXPECT_NEAR(world.mass(body), 2, 1e-5);
    world.setLinearDamping(body, 100);
    world.setGravityScale(body, 0);
    world.setFixedRotation(body, true);
    world.setBullet(body, true);
    world.setSensor(body, true);
    world.setAwake(body, false);
    world.setActive(body, false);
    EXPECT_FLOAT_EQ(world.linearDamping(body), 100);
    EXPECT_FLOAT_EQ(world.gravityScale(body), 0);
    EXPECT_TRUE(world.isFixedRotation(body));
    EXPECT_TRUE(world.isBullet(body));
    EXPECT_TRUE(world.isSensor(body));
    EXPECT_FALSE(world.isAwake(body));
    EXPECT_FALSE(world.isActive(body));
    // The body is switched on and woken again, because the motion calls below are meant for a live
    // body.
    world.setActive(body, true);
    world.setAwake(body, true);
    world.setAngularVelocity(body, 90);
    EXPECT_DOUBLE_EQ(world.angularVelocity(body), 0);  // fixed rotation keeps it still
    world.setLinearDamping(body, 0);
    // The body can still move in a straight line, since fixed rotation holds only its angle. The
    // speed of 1 m/s reads as 30 units a second.
    world.applyLinearImpulse(body, 2, 0);  // 2 N·s on 2 kg: 1 m/s
    EXPECT_NEAR(world.linearVelocity(body).x, 30, 1e-4);
}

TEST_F(PhysicsWorldRun, UnusableFixturesAreRefused) {
    FixtureDef tooMany;
    // Nine corners are too many for a polygon; the next shape has its three corners on one line
    // and encloses no area.
    tooMany.shape = PolygonShape{{{0, 0}, {10, 0}, {20, 5}, {25, 10}, {25, 20}, {20, 25}, {10, 30}, {0, 30}, {-5, 15}}};
    FixtureDef flat;
    flat.shape = PolygonShape{{{0, 0}, {10, 0}, {20, 0}}};
    FixtureDef noRadius;
    noRadius.shape = CircleShape{0};
    for (const FixtureDef& fixture : {tooMany, flat, noRadius}) {
        // Captured anew for each fixture, so every refusal must write its own warning.
        testing::internal::CaptureStderr();
        EXPECT_FALSE(world.createBody(bodyAt(BodyType::Dynamic, 0, 0, fixture)).isSet());
        EXPECT_NE(testing::internal::GetCapturedStderr().find("WARNING : Physics"), std::string::npos);
    }
    // A body without any fixture is refused as well.
    EXPECT_FALSE(world.createBody(BodyDef{}).isSet());
    EXPECT_EQ(world.bodyCount(), 0u);

    FixtureDef chain;
    // Open chains and a six-cornered polygon are accepted, which shows that the refusals above are
    // not too broad.
    chain.shape = EdgeChainShape{{{0, 100}, {100, 100}, {200, 80}}};
    FixtureDef hexagon;
    hexagon.shape = PolygonShape{{{10, 0}, {5, 9}, {-5, 9}, {-10, 0}, {-5, -9}, {5, -9}}};
    EXPECT_TRUE(world.createBody(bodyAt(BodyType::Static, 0, 0, chain)).isSet());
    EXPECT_TRUE(world.createBody(bodyAt(BodyType::Dynamic, 0, 0, hexagon)).isSet());
}

TEST_F(PhysicsWorldRun, DebugModesDrawOutlinesInContentUnits) {
    world.createBody(bodyAt(BodyType::Static, 100, 50, box(20, 10)));
    world.start();
    runtime.advanceFrames(2);
    // Drawing is off by default, so frames that have already run leave no outlines.
    EXPECT_TRUE(world.debugDrawing().empty());
    world.setDrawMode(PhysicsDrawMode::Hybrid);
    // The outlines are gathered during a frame, so switching the mode alone would leave the
    // drawing empty.
    runtime.advanceFrames(1);
    const PhysicsDebugDrawing& drawing = world.debugDrawing();
    ASSERT_EQ(drawing.polygons.size(), 1u);
    double minX = 1e9, maxX = -1e9;
    // Corners lie in one list for the whole drawing, and each polygon states how many are its own.
    // With a single polygon they begin at index 0.
    for (int i = 0; i < drawing.polygons[0].pointCount; ++i) {
        minX = std::min(minX, drawing.points[static_cast<size_t>(i)].x);
        maxX = std::max(maxX, drawing.points[static_cast<size_t>(i)].x);
    }
    // Centre 100 less and plus the half width 20, so the outlines are in content units and not in
    // metres.
    EXPECT_NEAR(minX, 80, 1e-3);
    EXPECT_NEAR(maxX, 120, 1e-3);
}
