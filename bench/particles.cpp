// Cost of one particle engine update of 60 fps with 1,000 and 10,000 live
// particles (goal for 10,000: under 0.3 ms). The emitter keeps the count
// steady: a second of life and as many births per second as particles, so
// each frame makes and retires a sixtieth of them while all move, fade,
// scale and turn. No renderer is attached: this is the engine's own work.
#include <memory>

#include <benchmark/benchmark.h>

#include "platform/Random.h"
#include "platform/Runtime.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/particles/VLParticles.h"

namespace {

struct Scene {
    platform::Runtime runtime;
    platform::Random random{1};
    platform::Display display{runtime, PV_GENERATED_ASSETS_DIR};
    vl::Context context{vl::ContextPlatform{&runtime, nullptr, nullptr, &random}};
    vl::VLParticles engine{context, vl::VLParticlesParams{&display, nullptr, nullptr, [](const std::string&) {}}};

    explicit Scene(int count) {
        runtime.virtualClock()->setMs(1000);
        vl::ParticleProperties properties;
        properties.ImageSheet = display.newImageSheet("Particles/particles-sheet.json");
        properties.frames = std::vector<std::string>{"pickup_particle", "spark"};
        properties.velocityStart = 60;
        properties.velocityVariation = 40;
        properties.directionVariation = 360;
        properties.rotationChange = 90;
        properties.weight = 0.05;
        properties.fadeOutSpeed = -0.5;
        properties.fadeOutDelay = 500;
        properties.scaleInSpeed = 0.2;
        properties.lifeTime = 1000;
        properties.blendMode = "add";
        properties.drawArea = std::array<double, 4>{-1000, -1000, 2000, 2000};
        engine.CreateEmitter("bench", 240, 160);
        engine.CreateParticleType("spark", properties);
        engine.AttachParticleType("bench", "spark", count, 1e12, 0);
        engine.Update();
        engine.StartEmitter("bench");
        for (int i = 0; i < 120; ++i) frame();  // two seconds: births and deaths in balance
    }
    void frame() {
        runtime.virtualClock()->setMs(runtime.nowMs() + platform::Runtime::kFrameMs);
        engine.Update();
    }
};

void BM_ParticleUpdate(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)));
    for (auto _ : state) scene.frame();
    state.counters["live"] = scene.engine.CountParticles();
}

}  // namespace

BENCHMARK(BM_ParticleUpdate)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
