// Cost of one particle engine update of 60 fps with 1,000 and 10,000 live
// particles (goal for 10,000: under 0.3 ms). The emitter keeps the count
// steady: a second of life and as many births per second as particles, so
// each frame makes and retires a sixtieth of them while all move, fade,
// scale and turn. No renderer is attached: this is the engine's own work.
// Side by side: 10,000 particles beside a plain structure-of-arrays loop
// written here doing the same births, motion and image writes (goal: at most
// 1.5x), and 100,000 beside 10,000 (goal: at most 11x); the same for the
// game's own particle types (the turbo puff and the collect spark are the
// headline; goals as above).
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "SideBySide.h"
#include "platform/Random.h"
#include "platform/Runtime.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/particles/VLParticles.h"
#include "platform/display/Display.h"
#include "pondvault/config/Constants.h"
#include "pondvault/run/ParticleCollect.h"
#include "pondvault/run/ParticlePresets.h"
#include "vlplinthlibrary/core/VLConfigRoot.h"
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

// The game's own particle types, made by the game's presets and thrown out
// of one emitter at a rate that keeps `count` alive: the turbo puff (a
// second of life, growing, fading after 200 ms), a collect spark (400 ms,
// shrinking, tinted at birth) and the best-distance dot (1.5 s, fading in
// and out). None of them is killed at the screen's edges.
struct GameTypeScene {
    platform::Runtime runtime;
    platform::Random random{1};
    vl::Context context{vl::ContextPlatform{&runtime, nullptr, nullptr, &random}};
    vl::VLParticles* engine = nullptr;

    GameTypeScene(int count, const std::string& typeName) {
        runtime.virtualClock()->setMs(1000);
        context.set(std::make_shared<vl::VLConfigRoot>());
        context.set(std::make_shared<platform::Display>(runtime, PV_GENERATED_ASSETS_DIR));
        context.get<pv::ParticlePresets>().preset(pv::kParticleTurboModule);
        context.get<pv::ParticleCollect>();
        context.get<pv::ParticlePresets>().preset(pv::kParticleHighScoreModule);
        engine = &context.get<vl::VLParticles>();
        const double lifeTime = engine->GetParticleType(typeName)->lifeTime;
        engine->CreateEmitter("bench", 240, 160);
        engine->AttachParticleType("bench", typeName, count * 1000.0 / lifeTime, 1e12, 0);
        engine->Update();
        engine->StartEmitter("bench");
        for (int i = 0; i < 120; ++i) frame();  // births and deaths in balance
    }
    void frame() {
        runtime.virtualClock()->setMs(runtime.nowMs() + platform::Runtime::kFrameMs);
        engine->Update();
    }
};

// The same births and steps as plain arrays, from the numbers of the type
// as the engine holds them (its per-ms rates): a point or line emitter, speed,
// direction and scale drawn at birth with the tint, motion with weight,
// growth and fading in then out after their delays (dying under 0.01),
// within the scale's maximum and the alpha bounds, turning, death at the
// end of life, and each frame's values written to the particle's image.
struct PlainTypeParticles {
    struct Image {
        double x, y, rotation, xScale, yScale, alpha;
        float red, green, blue;
    };
    static constexpr double kStep = platform::Runtime::kFrameMs;
    static constexpr double kRadians = 3.14159265358979323846 / 180;
    const vl::ParticleType& type;
    platform::Random random{1};
    std::vector<double> x, y, vx, vy, weight, alpha, scale, rotation, killTime, fadeTime, scaleTime;
    std::vector<Image> images;
    std::vector<int> freeSlots;
    double owed = 0, now = 1000, perMs;
    // A birth takes the lowest free slot, as the engine's must (its slots
    // are kept packed), instead of the one freed last.
    bool lowestFirst = false;

    PlainTypeParticles(const vl::ParticleType& of, int count, bool lowest = false)
        : type(of), perMs(count / of.lifeTime), lowestFirst(lowest) {
        const size_t slots = static_cast<size_t>(count) * 11 / 10 + 16;  // births come in whole frames
        for (auto* column : {&x, &y, &vx, &vy, &weight, &alpha, &scale, &rotation, &killTime, &fadeTime, &scaleTime}) {
            column->assign(slots, 0);
        }
        images.assign(slots, Image{});
        for (size_t slot = slots; slot-- > 0;) freeSlots.push_back(static_cast<int>(slot));
        if (lowestFirst) std::make_heap(freeSlots.begin(), freeSlots.end(), std::greater<>{});
        for (size_t i = 0; i < slots; ++i) killTime[i] = -1;  // free
        for (int i = 0; i < 120; ++i) frame();
    }
    void spawn(size_t i) {
        const double across = random.next() * 2 * type.emissionRadius;
        x[i] = 240 + (type.emissionRadius - across) * std::sin(-90 * kRadians);
        y[i] = 160 + (type.emissionRadius - across) * -std::cos(-90 * kRadians);
        const double direction =
            (type.directionStart - type.directionVariation * 0.5 + random.next() * type.directionVariation) * kRadians;
        vx[i] = std::sin(direction) * (type.vs + random.next() * type.vv);
        vy[i] = -std::cos(direction) * (type.vs + random.next() * type.vv);
        weight[i] = type.we * 0.98;
        alpha[i] = type.alphaStart;
        scale[i] = type.scaleStart + random.next() * type.scaleVariation;
        rotation[i] = 0;
        killTime[i] = now + type.lifeTime;
        fadeTime[i] = now + type.fadeOutDelay;
        scaleTime[i] = now + type.scaleOutDelay;
        Image& image = images[i];
        image.red = static_cast<float>(type.colorStart[0] / 255);
        image.green = static_cast<float>(type.colorStart[1] / 255);
        image.blue = static_cast<float>(type.colorStart[2] / 255);
    }
    // In, then out from its time on; answers whether it died out.
    static bool ramp(double& value, double outTime, double in, double out, double now) {
        if (out == 0) {
            value += kStep * in;
            return false;
        }
        const bool late = now >= outTime;
        value += kStep * (late ? out : in);
        return late && value < 0.01;
    }
    void frame() {
        now += kStep;
        for (owed += kStep * perMs; owed >= 1 && !freeSlots.empty(); owed -= 1) {
            if (lowestFirst) std::pop_heap(freeSlots.begin(), freeSlots.end(), std::greater<>{});
            spawn(static_cast<size_t>(freeSlots.back()));
            freeSlots.pop_back();
        }
        const size_t count = x.size();
        const double scaleMax = type.scaleMax, turn = type.rc, alphaMin = type.alphaMin, alphaMax = type.alphaMax;
        for (size_t i = 0; i < count; ++i) {
            if (killTime[i] < 0) continue;
            x[i] += kStep * vx[i];
            y[i] += kStep * vy[i];
            vy[i] += kStep * weight[i];
            if (ramp(scale[i], scaleTime[i], type.si, type.so, now)) killTime[i] = now;
            if (scaleMax > 0 && scale[i] > scaleMax) scale[i] = scaleMax;
            rotation[i] += kStep * turn;
            if (ramp(alpha[i], fadeTime[i], type.fi, type.fo, now)) killTime[i] = now;
            alpha[i] = std::max(std::min(alpha[i], alphaMax), alphaMin);
            Image& image = images[i];
            image.x = x[i], image.y = y[i], image.rotation = rotation[i];
            image.xScale = image.yScale = scale[i];
            image.alpha = alpha[i] > 0.01 ? alpha[i] : 0;
            if (killTime[i] <= now) {
                killTime[i] = -1;
                freeSlots.push_back(static_cast<int>(i));
                if (lowestFirst) std::push_heap(freeSlots.begin(), freeSlots.end(), std::greater<>{});
            }
        }
        benchmark::DoNotOptimize(images.data());
    }
};

void gameTypeBesidePlain(benchmark::State& state, const std::string& typeName, bool lowestFirst = false) {
    const int count = static_cast<int>(state.range(0));
    GameTypeScene ours(count, typeName);
    PlainTypeParticles plain(*ours.engine->GetParticleType(typeName), count, lowestFirst);
    bench::sideBySide(state, [&] { ours.frame(); }, [&] { plain.frame(); });
    state.counters["live"] = ours.engine->CountParticles();
}

// The game's cases (goal for each: at most 1.5x).
void TurboPuffsBesidePlainArrays(benchmark::State& state) {
    gameTypeBesidePlain(state, "turboParticleId");
}
void CollectSparksBesidePlainArrays(benchmark::State& state) {
    gameTypeBesidePlain(state, std::string(pv::ParticleCollect::particleTypeFor(pv::kCollectEmitterType1)));
}
// The collect sparks beside plain arrays that reuse their lowest free slot
// first, as the engine does (for the record): births then land on slots
// that died at any time, as the engine's do.
void CollectSparksBesideLowestFirstArrays(benchmark::State& state) {
    gameTypeBesidePlain(state, std::string(pv::ParticleCollect::particleTypeFor(pv::kCollectEmitterType1)), true);
}
void HighScoreDotsBesidePlainArrays(benchmark::State& state) {
    gameTypeBesidePlain(state, "highScoreParticle1Id");
}

// "ratio" is the cost of an update of 100,000 particles of a game type over
// one of 10,000 (goal: at most 11x).
void gameType100kBeside10k(benchmark::State& state, const std::string& typeName) {
    GameTypeScene large(100000, typeName);
    GameTypeScene small(10000, typeName);
    bench::sideBySide(state, [&] { large.frame(); }, [&] { small.frame(); });
}
void TurboPuffs100kBeside10k(benchmark::State& state) {
    gameType100kBeside10k(state, "turboParticleId");
}
void CollectSparks100kBeside10k(benchmark::State& state) {
    gameType100kBeside10k(state, std::string(pv::ParticleCollect::particleTypeFor(pv::kCollectEmitterType1)));
}

}  // namespace

BENCHMARK(TurboPuffsBesidePlainArrays)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(CollectSparksBesidePlainArrays)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(CollectSparksBesideLowestFirstArrays)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(HighScoreDotsBesidePlainArrays)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(TurboPuffs100kBeside10k)->Unit(benchmark::kMicrosecond);
BENCHMARK(CollectSparks100kBeside10k)->Unit(benchmark::kMicrosecond);
BENCHMARK(ParticlesBesidePlainArrays)->Unit(benchmark::kMicrosecond);
BENCHMARK(Particles100kBeside10k)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParticleUpdate)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
