// The streamed world's costs: one 100 ms tick of a full world (the wave
// check, the eight obstacle stages measuring, planning, building and
// removing patterns, three radars) with the camera moving 73 units a tick,
// and one frame of camera, parallax background and water moving 12 units.
#include <cmath>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "RunContext.h"

#include "platform/Files.h"
#include "platform/Random.h"
#include "platform/Runtime.h"
#include "platform/display/Display.h"
#include "platform/display/Shapes.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/tween/Tweens.h"
#include "pondvault/config/GameConstants.h"
#include "pondvault/run/Collectible.h"
#include "pondvault/run/GameBackground.h"
#include "pondvault/run/GameWaves.h"
#include "pondvault/run/ObstacleAttach.h"
#include "pondvault/run/ObstacleStage.h"
#include "pondvault/run/Radar.h"
#include "vlplinthlibrary/core/VLConfigRoot.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLScreenDimensions.h"
#include "vlplinthlibrary/objects/VLStage.h"

namespace {

struct World : bench::RunContext {
    vl::ScreenGeometry screen;
    std::shared_ptr<platform::Group> camera = platform::Group::create();
    std::unique_ptr<pv::GameBackground> background;
    std::unique_ptr<pv::GameLake> lake;
    std::vector<std::unique_ptr<pv::ObstacleStage>> stages;
    pv::GameWavesManager waves{&pv::gameWaves()};
    std::vector<std::shared_ptr<pv::Radar>> radars;
    std::shared_ptr<platform::Circle> target = platform::Circle::create(5);
    // Both are measured from the start of the run: goal is the absolute distance at which the next
    // wave loads, not the length of the current one.
    double distance = 0, goal = 0;

    World() : RunContext("/tmp/pondvault-bench-world", 3) {
        // Without this-> the initialiser would name the new reference itself instead of the
        // inherited member.
        platform::Display& display = *this->display;
        screen = vl::currentScreenGeometry(context);
        context.get<pv::AnchorPools>().initCache();
        context.get<pv::CollectiblePools>().initCache();
        background = pv::GameBackground::create(context);
        display.defaultLayer()->insert(background->group());
        display.defaultLayer()->insert(camera);
        pv::RunStageGroups groups{platform::Group::create(), platform::Group::create(), platform::Group::create()};
        // The lake has to exist before the loop below, which asks it for its group.
        lake = pv::GameLake::create(context);
        for (const auto& group : {groups.objects, lake->group(), groups.lilyPads, groups.collectibles}) camera->insert(group);
        stages = pv::makeRunStages(context, groups);
        loadWave();
        camera->insert(target);
        for (int i = 0; i < 3; ++i) {
            radars.push_back(pv::Radar::create(context, {.minDistance = 150, .maxDistance = 1000}));
            camera->insert(radars.back()->group());
            radars.back()->loadObject("kCollectibleType6", target);
        }
    }
    // Stages finish while the pools are still filled; the members themselves are destroyed only
    // after this body.
    ~World() {
        for (auto& stage : stages) stage->finish();
        context.get<pv::AnchorPools>().clearCache();
        context.get<pv::CollectiblePools>().clearCache();
    }
    // The wave needs an entry for each stage, since both lists are read with the same index. Any
    // overshoot carries over: with a distanceGoal of 100, the wave ends at 146 and the next goal
    // is 246.
    void loadWave() {
        goal = std::floor(distance) + waves.currentWave()->distanceGoal;
        for (std::size_t i = 0; i < stages.size(); ++i) stages[i]->loadWave(waves.currentWave()->stages[i]);
    }
    void tick() {
        distance += 73;
        camera->setX(-distance);
        camera->setY(400 + 400 * std::sin(distance / 3000));
        // The camera sits at -distance, so the target stays at 600 across the screen and keeps a
        // constant offset from the radars placed below.
        target->setPosition(distance + 600, screen.centerY);
        if (distance >= goal) {
            waves.goToNextWave();
            loadWave();
        }
        for (auto& stage : stages) stage->update();
        for (auto& radar : radars) {
            radar->group()->setPosition(distance + screen.centerX, screen.centerY);
            radar->update();
        }
    }
    void frame(double x) {
        camera->setX(-x);
        background->setPosition(screen.screenLeft - x, screen.screenBottom + camera->y());
        // The lake's current y is passed back in, so only x changes.
        lake->parallaxBackground().setPosition(screen.screenLeft - x, lake->parallaxBackground().group()->y());
    }
};

void BM_WorldTick(benchmark::State& state) {
    World world;
    // Fifty untimed ticks carry the world 3650 units, so timing doesn't start on freshly loaded
    // stages.
    for (int i = 0; i < 50; ++i) world.tick();
    for (auto _ : state) world.tick();
    // Counted once after the timed loop, so it shows the patterns held at the end, not a total.
    std::size_t patterns = 0;
    for (const auto& stage : world.stages) patterns += stage->items().size();
    state.counters["patterns"] = static_cast<double>(patterns);
    state.counters["anchors built"] = static_cast<double>(world.context.get<pv::AnchorPools>().builtCount());
}

void BM_CameraParallaxAndWaterFrame(benchmark::State& state) {
    World world;
    double x = 0;
    for (auto _ : state) {
        x += 12;
        world.frame(x);
    }
    state.counters["scenery images made"] = static_cast<double>(world.background->caches().made());
}

}  // namespace

BENCHMARK(BM_WorldTick)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CameraParallaxAndWaterFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
