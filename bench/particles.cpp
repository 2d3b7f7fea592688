// Cost of one particle engine update of 60 fps with 1,000 and 10,000 live
// particles (goal for 10,000: under 0.3 ms). The emitter keeps the count
// steady: a second of life and as many births per second as particles, so
// each frame makes and retires a sixtieth of them while all move, fade,
// scale and turn. No renderer is attached: this is the engine's own work.
// Side by side, timed in blocks of a second of frames: 100,000 particles
// beside 10,000 (goal: at most 12x); the game's own particle types beside
// plain arrays that make the same particles in the same slots and write them
// into display objects (goal: at most 1.5x, checked to hold the engine's
// values), and 100,000 of them beside 10,000 (goal: at most 12x), with the
// plain arrays' own growth beside it.
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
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

constexpr int kFramesPerBlock = 60;  // a second of frames per timed block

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

// "ratio" is the cost of a block of updates of 100,000 particles over one of
// 10,000.
void Particles100kBeside10k(benchmark::State& state) {
    bench::largeBesideSmall(state, [](int count) { return Scene(count); }, kFramesPerBlock);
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
// as the engine holds them (its per-ms rates), drawing its random numbers in
// the engine's order so that both make the same particles: the frame, the
// place on a point, line, ring or disc, alpha and its bounds, scale,
// rotation, direction, speed and weight, with the tint; motion with weight,
// growth and fading in then out after their delays (dying under 0.01),
// within the scale's maximum and the alpha bounds, turning, death at the end
// of life. A birth takes the lowest free slot, as the engine's must, and
// each frame's values go into the slot's own rectangle through its setters.
struct PlainTypeParticles {
    static constexpr double kStep = platform::Runtime::kFrameMs;
    static constexpr double kRadians = 3.14159265358979323846 / 180;
    static constexpr double kDegrees = 180 / 3.14159265358979323846;
    static constexpr double kGravity = 0.98;
    const vl::ParticleType& type;
    platform::Random random{1};
    std::shared_ptr<platform::Group> group = platform::Group::create();
    std::vector<std::shared_ptr<platform::Rect>> images;
    std::vector<double> x, y, vx, vy, weight, alpha, alphaMax, alphaMin, scale, rotation, killTime, fadeTime,
        scaleTime;
    std::vector<int> freeSlots;  // a heap with the lowest slot on top
    double owed = 0, now = 1000, step = 0, perMs;

    PlainTypeParticles(const vl::ParticleType& of, int count) : type(of), perMs(count * 1000.0 / of.lifeTime / 1000) {
        const size_t slots = static_cast<size_t>(count) * 11 / 10 + 16;  // births come in whole frames
        for (auto* column : {&x, &y, &vx, &vy, &weight, &alpha, &alphaMax, &alphaMin, &scale, &rotation, &killTime,
                             &fadeTime, &scaleTime}) {
            column->assign(slots, 0);
        }
        for (size_t slot = 0; slot < slots; ++slot) {
            auto image = platform::Rect::create(4, 4);
            group->insert(image);
            images.push_back(std::move(image));
            freeSlots.push_back(static_cast<int>(slot));
        }
        std::make_heap(freeSlots.begin(), freeSlots.end(), std::greater<>{});
        for (size_t i = 0; i < slots; ++i) killTime[i] = -1;  // free
        for (int i = 0; i < 120; ++i) frame();
    }
    // Whether this loop follows the type: the engine's plain motion from an
    // emitter's own place, at most two frames and no emission steps.
    static bool follows(const vl::ParticleType& of) {
        return of.vc == 0 && of.randomMotionMode == 0 && !of.autoOrientation && !of.emissionStep &&
               of.emissionShape >= 0 && of.emissionShape <= 3;
    }
    void place(size_t i, double px, double py) {
        const double radius = type.emissionRadius;
        x[i] = px, y[i] = py;
        if (type.emissionShape == 1) {
            const double along = random.next() * 2 * radius;
            const double across = -90 * kRadians;  // the line lies across the emitter's rotation, 0
            x[i] = px + (radius - along) * std::sin(across);
            y[i] = py + (radius - along) * -std::cos(across);
        } else if (type.emissionShape >= 2) {
            const double angle = random.next() * 360 * kRadians;
            const double distance = type.emissionShape == 2 ? radius : random.next() * radius;
            x[i] = px + distance * std::sin(angle);
            y[i] = py + distance * -std::cos(angle);
        }
        x[i] += type.xOffset;
        y[i] += type.yOffset;
    }
    void spawn(size_t i) {
        random.next();  // the image's frame
        constexpr double px = 240, py = 160;
        place(i, px, py);
        alpha[i] = type.alphaStart + random.next() * type.alphaVariation;
        alphaMax[i] = type.alphaMax + random.next() * type.alphaMaxVariation;
        alphaMin[i] = type.alphaMin + random.next() * type.alphaMinVariation;
        scale[i] = type.scaleStart + random.next() * type.scaleVariation;
        double direction = 0;
        if (!type.faceEmitter) {
            rotation[i] = type.rotationStart + std::ceil(random.next() * type.rotationVariation);
        } else {
            const double away = std::atan2(y[i] - py, x[i] - px) * kDegrees;
            rotation[i] = *type.faceEmitter ? away - 90 : away + 90;
            direction = rotation[i];
        }
        killTime[i] = now + type.lifeTime;
        fadeTime[i] = now + type.fadeOutDelay;
        scaleTime[i] = now + type.scaleOutDelay;
        const double d = (direction + type.directionStart - type.directionVariation * 0.5 +
                          random.next() * type.directionVariation) * kRadians;
        vx[i] = std::sin(d) * (type.vs + random.next() * type.vv);
        vy[i] = -std::cos(d) * (type.vs + random.next() * type.vv);
        weight[i] = (type.we + random.next() * type.wv) * kGravity;
        images[i]->setFillColor(platform::Color{static_cast<float>(type.colorStart[0] / 255),
                                                static_cast<float>(type.colorStart[1] / 255),
                                                static_cast<float>(type.colorStart[2] / 255), 1});
    }
    // In, then out from its out time on (again from `start` for a loop);
    // answers whether it died out.
    bool ramp(double& value, double& outTime, double in, double out, bool loop, double start, double delay) const {
        if (out == 0) {
            value += step * in;
            return false;
        }
        const bool late = !(now < outTime);
        value += step * (late ? out : in);
        if (loop) {
            if (late && value < start) value = start, outTime = now + delay;
            return false;
        }
        return late && value < 0.01;
    }
    void frame() {
        // The step is the clock's difference, as the engine takes it.
        const double before = now;
        now += kStep;
        step = now - before;
        for (owed += step * perMs; owed >= 1 && !freeSlots.empty(); owed -= 1) {
            std::pop_heap(freeSlots.begin(), freeSlots.end(), std::greater<>{});
            spawn(static_cast<size_t>(freeSlots.back()));
            freeSlots.pop_back();
        }
        const size_t count = x.size();
        const bool scaleLoop = type.scaleLoop.value_or(false), fadeLoop = type.fadeLoop.value_or(false);
        for (size_t i = 0; i < count; ++i) {
            if (killTime[i] < 0) continue;
            x[i] += step * vx[i];
            y[i] += step * vy[i];
            vy[i] += step * weight[i];
            if (ramp(scale[i], scaleTime[i], type.si, type.so, scaleLoop, type.scaleStart, type.scaleOutDelay)) {
                killTime[i] = now;
            }
            if (type.scaleMax > 0 && scale[i] > type.scaleMax) scale[i] = type.scaleMax;
            rotation[i] += step * type.rc;
            if (ramp(alpha[i], fadeTime[i], type.fi, type.fo, fadeLoop, type.alphaStart, type.fadeOutDelay)) {
                killTime[i] = now;
            }
            alpha[i] = std::max(std::min(alpha[i], alphaMax[i]), alphaMin[i]);
            platform::Rect& image = *images[i];
            image.setPosition(x[i], y[i]);
            image.setRotation(rotation[i]);
            image.setScale(scale[i], scale[i]);
            image.setAlpha(alpha[i] > 0.01 ? alpha[i] : 0);
        }
        for (size_t i = 0; i < count; ++i) {
            if (killTime[i] < 0 || killTime[i] > now) continue;
            killTime[i] = -1;
            freeSlots.push_back(static_cast<int>(i));
            std::push_heap(freeSlots.begin(), freeSlots.end(), std::greater<>{});
        }
    }
};

// The largest difference between a live particle's image in the engine and
// the loop's rectangle in the same slot; infinite where one of them holds a
// particle that the other does not.
double largestDifference(const vl::VLParticles& engine, const PlainTypeParticles& plain) {
    double largest = 0;
    for (size_t i = 0; i < plain.x.size(); ++i) {
        const vl::Particle* particle = engine.GetParticle(static_cast<int>(i) + 1);
        const bool plainLive = plain.killTime[i] >= 0;
        if ((particle != nullptr) != plainLive) return std::numeric_limits<double>::infinity();
        if (particle == nullptr) continue;
        const platform::DisplayObject& ours = *particle->object;
        const platform::Rect& theirs = *plain.images[i];
        largest = std::max({largest, std::abs(ours.x() - theirs.x()), std::abs(ours.y() - theirs.y()),
                            std::abs(ours.rotation() - theirs.rotation()), std::abs(ours.xScale() - theirs.xScale()),
                            std::abs(ours.alpha() - theirs.alpha())});
    }
    return largest;
}

void gameTypeBesidePlain(benchmark::State& state, const std::string& typeName) {
    const int count = static_cast<int>(state.range(0));
    GameTypeScene ours(count, typeName);
    const vl::ParticleType& type = *ours.engine->GetParticleType(typeName);
    if (!PlainTypeParticles::follows(type)) {
        state.SkipWithError("the plain loop does not follow this type's motion");
        return;
    }
    PlainTypeParticles plain(type, count);
    bench::sideBySide(state, [&] { ours.frame(); }, [&] { plain.frame(); }, kFramesPerBlock);
    state.counters["live"] = ours.engine->CountParticles();
    const double difference = largestDifference(*ours.engine, plain);
    state.counters["largestDifference"] = difference;
    if (!(difference <= 1e-6)) state.SkipWithError("the plain loop's particles do not hold the engine's values");
}

// The game's cases (goal for each: at most 1.5x).
void TurboPuffsBesidePlainArrays(benchmark::State& state) {
    gameTypeBesidePlain(state, "turboParticleId");
}
void CollectSparksBesidePlainArrays(benchmark::State& state) {
    gameTypeBesidePlain(state, std::string(pv::ParticleCollect::particleTypeFor(pv::kCollectEmitterType1)));
}
void HighScoreDotsBesidePlainArrays(benchmark::State& state) {
    gameTypeBesidePlain(state, "highScoreParticle1Id");
}

// "ratio" is the cost of a block of updates of 100,000 particles of a game
// type over one of 10,000 (goal: at most 12x).
void gameType100kBeside10k(benchmark::State& state, const std::string& typeName) {
    bench::largeBesideSmall(state, [&](int count) { return GameTypeScene(count, typeName); }, kFramesPerBlock);
}
void TurboPuffs100kBeside10k(benchmark::State& state) {
    gameType100kBeside10k(state, "turboParticleId");
}
void CollectSparks100kBeside10k(benchmark::State& state) {
    gameType100kBeside10k(state, std::string(pv::ParticleCollect::particleTypeFor(pv::kCollectEmitterType1)));
}

// The plain arrays' own growth measured the same way: what the machine's
// caches alone make of ten times the particles.
void plainType100kBeside10k(benchmark::State& state, const std::string& typeName) {
    GameTypeScene scene(1, typeName);
    const vl::ParticleType& type = *scene.engine->GetParticleType(typeName);
    bench::largeBesideSmall(state, [&](int count) { return PlainTypeParticles(type, count); }, kFramesPerBlock);
}
void PlainTurboPuffs100kBeside10k(benchmark::State& state) {
    plainType100kBeside10k(state, "turboParticleId");
}
void PlainCollectSparks100kBeside10k(benchmark::State& state) {
    plainType100kBeside10k(state, std::string(pv::ParticleCollect::particleTypeFor(pv::kCollectEmitterType1)));
}

}  // namespace

BENCHMARK(TurboPuffsBesidePlainArrays)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(CollectSparksBesidePlainArrays)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(HighScoreDotsBesidePlainArrays)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(TurboPuffs100kBeside10k)->Unit(benchmark::kMicrosecond);
BENCHMARK(CollectSparks100kBeside10k)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlainTurboPuffs100kBeside10k)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlainCollectSparks100kBeside10k)->Unit(benchmark::kMicrosecond);
BENCHMARK(Particles100kBeside10k)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParticleUpdate)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
