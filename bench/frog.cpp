// The frog's costs: one 60 fps frame of a frog swinging on its tongue
// (physics step with the rag doll, the tongue's links and the pole, the
// turbo timers and the particle update), and one throw and withdraw, which
// takes every link from the pool and gives it back (no body is created),
// each followed by a frame.
#include <memory>

#include <benchmark/benchmark.h>

#include "RunContext.h"

#include "platform/Files.h"
#include "platform/Random.h"
#include "platform/Runtime.h"
#include "platform/display/Display.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/tween/Tweens.h"
#include "pondvault/config/CollisionFilters.h"
#include "pondvault/config/GameConstants.h"
#include "pondvault/run/Chain.h"
#include "pondvault/run/Character.h"
#include "vlplinthlibrary/core/VLConfigRoot.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/particles/VLParticles.h"

namespace {

struct Swing : bench::RunContext {
    platform::BodyHandle anchor;
    std::shared_ptr<pv::Character> frog;

    Swing() : RunContext("/tmp/pondvault-bench-frog", 1) {
        context.get<vl::VLParticles>().StartAutoUpdate();
        platform::BodyDef def;
        def.type = platform::BodyType::Static;
        def.x = 240, def.y = -60;
        def.fixtures = {platform::FixtureDef{.shape = platform::CircleShape{5}, .filter = pv::collisionFilterFor("anchor")}};
        anchor = world->createBody(def);
        frog = pv::Character::create(context, {});
        frog->setPosition(140, 120);
        frog->join();
        world->start();
    }
    void hang() { frog->throwRope(240, -60, anchor); }
    // Back to the start, at rest.
    void rest() {
        for (const auto& [id, part] : frog->bodyParts()) {
            world->setLinearVelocity(part.body, 0, 0);
            world->setAngularVelocity(part.body, 0);
        }
        frog->resetBodyPartsPosition();
        frog->setPosition(140, 120);
    }
};

void BM_SwingingFrogFrame(benchmark::State& state) {
    Swing swing;
    swing.frog->startTurbo();
    swing.hang();
    swing.runtime.advanceFrames(60);
    for (auto _ : state) swing.runtime.advanceFrames(1);
    state.counters["links"] = static_cast<double>(swing.frog->rope()->links().size());
}

void BM_ThrowAndWithdraw(benchmark::State& state) {
    Swing swing;
    auto& pool = swing.context.get<pv::ChainLinkPool>();
    const std::size_t built = pool.builtCount();
    // A frame after each, as in a run (the world's broad phase settles the moved links then).
    for (auto _ : state) {
        swing.hang();
        swing.runtime.advanceFrames(1);
        swing.frog->withdrawRope();
        swing.runtime.advanceFrames(1);
        swing.rest();
    }
    state.counters["links built"] = static_cast<double>(pool.builtCount() - built);
}

}  // namespace

BENCHMARK(BM_SwingingFrogFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ThrowAndWithdraw)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
