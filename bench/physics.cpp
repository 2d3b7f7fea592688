// Cost of one physics step of 1/60 s with 200 dynamic bodies piled in a
// box and 30 joints among them (goal: under 0.5 ms), with and without
// display targets following the bodies. Sleeping is off, so every body
// is simulated in every step. The same scene also runs side by side with a
// bare Box2D world built here (goal: within 1.1x of it).
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include "SideBySide.h"
#include "platform/Runtime.h"
#include "platform/physics/PhysicsWorld.h"

using namespace platform;

namespace {

// Keeps a pose in memory and nothing more, so a run with targets adds the cost of reading and
// writing them and no drawing work.
struct Target final : PhysicsTransformTarget {
    double x = 0, y = 0, rotation = 0;
    double physicsX() const override { return x; }
    double physicsY() const override { return y; }
    double physicsRotation() const override { return rotation; }
    void setPhysicsTransform(double nx, double ny, double r) override {
        x = nx;
        y = ny;
        rotation = r;
    }
};

// The box is given by half its size around (x, y): the floor at (240, 320) with halves 260 and 10
// spans x from -20 to 500 and y from 310 to 330.
BodyDef staticBox(double x, double y, double halfWidth, double halfHeight) {
    BodyDef def;
    def.type = BodyType::Static;
    def.x = x;
    def.y = y;
    FixtureDef fixture;
    fixture.shape = BoxShape{halfWidth, halfHeight};
    def.fixtures.push_back(fixture);
    return def;
}

// The constructor builds the pile and settles it, so a Scene is ready to be timed once it exists.
// runtime must stay declared before world, which is constructed from it and has to be destroyed
// first.
struct Scene {
    Runtime runtime;
    PhysicsWorld world{runtime, PhysicsWorldParams{.gravityY = 14}};
    std::vector<std::shared_ptr<Target>> targets;

    explicit Scene(bool withTargets) {
        world.createBody(staticBox(240, 320, 260, 10));  // floor
        world.createBody(staticBox(-20, 160, 10, 170));  // walls
        world.createBody(staticBox(500, 160, 10, 170));
        std::vector<BodyHandle> bodies;
        for (int i = 0; i < 200; ++i) {
            BodyDef def;
            // Ten rows of 20, with 22 units between centres and bodies 16 wide, so nothing
            // overlaps at the start. The row needs the integer division: i = 45 gives column 5 and
            // row 2, hence (130, 64).
            def.x = 20 + (i % 20) * 22;
            def.y = 20 + (i / 20) * 22;
            def.allowSleep = false;
            FixtureDef fixture;
            if (i % 2 == 0) {
                fixture.shape = BoxShape{8, 8};
            } else {
                fixture.shape = CircleShape{8};
            }
            def.fixtures.push_back(fixture);
            if (withTargets) {
                auto target = std::make_shared<Target>();
                target->x = def.x;
                target->y = def.y;
                def.target = target;
                targets.push_back(target);
            }
            bodies.push_back(world.createBody(def));
        }
        // Each pair is a box and the circle to its right in the same row, since j * 6 is even and
        // so never the last column. The pairs share no body, and the last one, 174 and 175, stays
        // inside the 200. Positions are read before the first step, so the anchors lie on the
        // untouched grid.
        for (int j = 0; j < 30; ++j) {
            const BodyHandle a = bodies[static_cast<size_t>(j * 6)];
            const BodyHandle b = bodies[static_cast<size_t>(j * 6 + 1)];
            const PhysicsPoint pa = world.position(a);
            const PhysicsPoint pb = world.position(b);
            if (j % 2 == 0) {
                world.createPivotJoint({.bodyA = a, .bodyB = b, .anchorX = (pa.x + pb.x) / 2, .anchorY = pa.y});
            } else {
                world.createDistanceJoint({.bodyA = a, .bodyB = b, .anchorAX = pa.x, .anchorAY = pa.y,
                                           .anchorBX = pb.x, .anchorBY = pb.y});
            }
        }
        for (int i = 0; i < 180; ++i) {  // let the pile settle into steady contact
            world.step(1.0 / 60.0);
        }
    }
};

// The scene above straight on Box2D: metres at 30 units each, the world's
// iterations, no listeners, no targets.
struct BareScene {
    // Lengths are divided by this before they reach Box2D, so a half width of 8 becomes about
    // 0.27. Gravity is passed undivided, with the same 14 that Scene gives its world.
    static constexpr float kScale = 30;
    b2World world{b2Vec2(0, 14)};

    // CreateFixture clones the shape, so callers may pass a local one. The returned body belongs
    // to the world and must not be deleted by the caller.
    b2Body* addBody(b2BodyType type, double x, double y, const b2Shape& shape) {
        b2BodyDef def;
        def.type = type;
        def.position.Set(static_cast<float>(x) / kScale, static_cast<float>(y) / kScale);
        def.allowSleep = false;
        b2Body* body = world.CreateBody(&def);
        b2FixtureDef fixture;
        fixture.shape = &shape;
        fixture.density = 1;
        fixture.friction = 0.3f;
        body->CreateFixture(&fixture);
        return body;
    }
    b2Body* addBox(b2BodyType type, double x, double y, double halfWidth, double halfHeight) {
        b2PolygonShape box;
        box.SetAsBox(static_cast<float>(halfWidth) / kScale, static_cast<float>(halfHeight) / kScale);
        return addBody(type, x, y, box);
    }

    // Repeats the layout, joints and settling of Scene step by step. A change to either
    // constructor has to be made in the other too, or the comparison times two different piles.
    BareScene() {
        addBox(b2_staticBody, 240, 320, 260, 10);
        addBox(b2_staticBody, -20, 160, 10, 170);
        addBox(b2_staticBody, 500, 160, 10, 170);
        std::vector<b2Body*> bodies;
        for (int i = 0; i < 200; ++i) {
            const double x = 20 + (i % 20) * 22, y = 20 + (i / 20) * 22;
            if (i % 2 == 0) {
                bodies.push_back(addBox(b2_dynamicBody, x, y, 8, 8));
            } else {
                b2CircleShape circle;
                circle.m_radius = 8 / kScale;
                bodies.push_back(addBody(b2_dynamicBody, x, y, circle));
            }
        }
        for (int j = 0; j < 30; ++j) {
            b2Body* a = bodies[static_cast<size_t>(j * 6)];
            b2Body* b = bodies[static_cast<size_t>(j * 6 + 1)];
            const b2Vec2 pa = a->GetPosition(), pb = b->GetPosition();
            if (j % 2 == 0) {
                b2RevoluteJointDef def;
                // Initialize turns the world anchor into local ones from the bodies' present
                // positions, so the joints have to be made before any step moves the pile.
                def.Initialize(a, b, b2Vec2((pa.x + pb.x) / 2, pa.y));
                world.CreateJoint(&def);
            } else {
                b2DistanceJointDef def;
                def.Initialize(a, b, pa, pb);
                // Equal limits make the joint a rigid rod at its starting length, here 22 / 30,
                // about 0.73.
                def.minLength = def.maxLength = def.length;
                world.CreateJoint(&def);
            }
        }
        for (int i = 0; i < 180; ++i) step();
    }
    void step() { world.Step(1.0f / 60.0f, 8, 3); }
};

// Runs without targets because the bare world has none. Both piles are built and settled before
// any timing starts.
void PhysicsStepBesideBareBox2D(benchmark::State& state) {
    Scene ours(false);
    BareScene bare;
    bench::sideBySide(state, [&] { ours.world.step(1.0 / 60.0); }, [&] { bare.step(); }, 10);
}
BENCHMARK(PhysicsStepBesideBareBox2D)->Unit(benchmark::kMillisecond);

// The scene is built outside the loop, so only steps are timed. The counters are read from the
// world itself and show the size of the scene that was measured.
void stepWith(benchmark::State& state, bool withTargets) {
    Scene scene(withTargets);
    for (auto _ : state) {
        scene.world.step(1.0 / 60.0);
    }
    state.counters["bodies"] = static_cast<double>(scene.world.bodyCount());
    state.counters["joints"] = static_cast<double>(scene.world.jointCount());
}

void PhysicsStep200Bodies30Joints(benchmark::State& state) { stepWith(state, false); }
void PhysicsStep200Bodies30JointsWithTargets(benchmark::State& state) { stepWith(state, true); }

}  // namespace

BENCHMARK(PhysicsStep200Bodies30Joints)->Unit(benchmark::kMillisecond);
BENCHMARK(PhysicsStep200Bodies30JointsWithTargets)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
