// Cost of one particle engine update of 60 fps with 1,000 and 10,000 live
// particles (goal for 10,000: under 0.3 ms). The emitter keeps the count
// steady: a second of life and as many births per second as particles, so
// each frame makes and retires a sixtieth of them while all move, fade,
// scale and turn. No renderer is attached: this is the engine's own work.
// Side by side: 10,000 particles beside a plain structure-of-arrays loop
// written here doing the same births, motion and image writes (goal: at most
// 1.5x), and 100,000 beside 10,000 (goal: at most 11x).
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "SideBySide.h"
#include "platform/Random.h"
#include "platform/Runtime.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/particles/VLParticles.h"
#include "PvBuildPaths.h"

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

// The same particles as plain arrays: a second of life, as many births per
// second as particles, motion with weight, fade-out after half a second
// within the alpha bounds, growth, turning, the draw area's edges, and each
// frame's values written to the particle's image.
struct PlainParticles {
    struct Image {
        double x, y, rotation, xScale, yScale, alpha;
    };
    static constexpr double kStep = platform::Runtime::kFrameMs;
    platform::Random random{1};
    std::vector<double> x, y, lastX, lastY, vx, vy, weight, alpha, scale, rotation, killTime, fadeTime;
    std::vector<Image> images;
    std::vector<int> freeSlots;
    double owed = 0, now = 1000;
    int births;

    explicit PlainParticles(int count) : births(count) {
        for (auto* column : {&x, &y, &lastX, &lastY, &vx, &vy, &weight, &alpha, &scale, &rotation, &killTime, &fadeTime}) {
            column->assign(static_cast<size_t>(count) + 1, 0);
        }
        images.assign(static_cast<size_t>(count) + 1, Image{});
        for (int slot = count; slot >= 0; --slot) freeSlots.push_back(slot);
        for (size_t i = 0; i < killTime.size(); ++i) killTime[i] = -1;  // free
        for (int i = 0; i < 120; ++i) frame();
    }
    void spawn(size_t i) {
        const double direction = random.next() * 2 * 3.14159265358979323846;
        const double speed = (60 + random.next() * 40) / 1000;
        x[i] = 240, y[i] = 160;
        vx[i] = std::sin(direction) * speed;
        vy[i] = -std::cos(direction) * speed;
        weight[i] = 0.05 / 1000 * 0.98;
        alpha[i] = 1, scale[i] = 1, rotation[i] = 0;
        killTime[i] = now + 1000;
        fadeTime[i] = now + 500;
    }
    void frame() {
        now += kStep;
        for (owed += kStep * births / 1000.0; owed >= 1 && !freeSlots.empty(); owed -= 1) {
            spawn(static_cast<size_t>(freeSlots.back()));
            freeSlots.pop_back();
        }
        const size_t count = x.size();
        for (size_t i = 0; i < count; ++i) {
            if (killTime[i] < 0) continue;
            lastX[i] = x[i], lastY[i] = y[i];
            x[i] += kStep * vx[i];
            y[i] += kStep * vy[i];
            vy[i] += kStep * weight[i];
            scale[i] += kStep * 0.2 / 1000;
            rotation[i] += kStep * 90 / 1000;
            if (now >= fadeTime[i]) alpha[i] = std::clamp(alpha[i] - kStep * 0.5 / 1000, 0.0, 1.0);
            if (x[i] < -1000 || x[i] > 2000 || y[i] < -1000 || y[i] > 2000) killTime[i] = now;
            images[i] = Image{x[i], y[i], rotation[i], scale[i], scale[i], alpha[i] > 0.01 ? alpha[i] : 0};
            if (killTime[i] <= now) {
                killTime[i] = -1;
                freeSlots.push_back(static_cast<int>(i));
            }
        }
        benchmark::DoNotOptimize(images.data());
    }
};

void ParticlesBesidePlainArrays(benchmark::State& state) {
    Scene ours(10000);
    PlainParticles plain(10000);
    bench::sideBySide(state, [&] { ours.frame(); }, [&] { plain.frame(); });
    state.counters["live"] = ours.engine.CountParticles();
}

// "ratio" is the cost of an update of 100,000 particles over one of 10,000.
void Particles100kBeside10k(benchmark::State& state) {
    Scene large(100000);
    Scene small(10000);
    bench::sideBySide(state, [&] { large.frame(); }, [&] { small.frame(); });
}

}  // namespace

BENCHMARK(ParticlesBesidePlainArrays)->Unit(benchmark::kMicrosecond);
BENCHMARK(Particles100kBeside10k)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParticleUpdate)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
