// Cost of one physics step of 1/60 s with 200 dynamic bodies piled in a
// box and 30 joints among them (goal: under 0.5 ms), with and without
// display targets following the bodies. Sleeping is off, so every body
// is simulated in every step.
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/Runtime.h"
#include "platform/physics/PhysicsWorld.h"

using namespace platform;

namespace {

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
