// Cost per frame of running tweens of the library's tween engine: 10,000
// tweens of records; 10,000 tweens of display objects side by side with a
// minimal loop of 10,000 float tweens written here (goal: at most 2x the
// loop). Then tweens as the game mixes them (own durations and delays, six
// curves, x with alpha, a new tween at each end) beside a plain loop of the
// same tweens that keeps them as the engine must, newest last, and writes
// into display objects of its own through their setters (goal: at most
// 2.5x); the loop's objects are checked to hold the engine's values. And
// 100,000 of the game's mix beside 10,000 (goal: at most 12x), with the
// plain loop's own growth beside it. The side by side cases are timed in
// blocks of a second of frames.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "SideBySide.h"
#include "platform/Runtime.h"
#include "platform/display/Group.h"
#include "platform/display/Shapes.h"
#include "vlplinthlibrary/objects/VLDisplayTweenTarget.h"
#include "vlplinthlibrary/objects/VLTransitionImproved.h"

namespace {

constexpr double kLongMs = 1e9;  // keeps running for the whole benchmark

static void RunningTweensPerFrame(benchmark::State& state) {
    platform::Runtime runtime;
    vl::VLTransitionImproved tweens(runtime);
    std::vector<std::shared_ptr<vl::VLTweenRecord>> objects;
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        auto object = std::make_shared<vl::VLTweenRecord>();
        vl::VLTweenParams params;
        params.x = 100;
        params.alpha = 0;
        params.time = kLongMs;
        params.transition = "inOutQuad";
        tweens.to(object, params);
        objects.push_back(object);
    }
    for (auto _ : state) {
        runtime.advanceFrames(1);
    }
    state.counters["tweens"] = count;
}
BENCHMARK(RunningTweensPerFrame)->Arg(10000)->Unit(benchmark::kMicrosecond);

// `count` rectangles in one group, each with a tween of x. Tweens made
// together with one duration share their point of the curve; `ownDurations`
// gives each its own, so every tween computes its curve alone.
struct DisplayTweens {
    platform::Runtime runtime;
    vl::VLTransitionImproved engine{runtime};
    std::shared_ptr<platform::Group> group = platform::Group::create();

    explicit DisplayTweens(int count, bool ownDurations = false) {
        for (int i = 0; i < count; ++i) {
            auto rect = platform::Rect::create(4, 4);
            rect->setPosition(i % 480, i % 320);
            group->insert(rect);
            vl::VLTweenParams params;
            params.x = 480 - i % 480;
            params.time = ownDurations ? kLongMs + i : kLongMs;
            params.transition = "inOutQuad";
            handles.push_back(engine.to(vl::VLDisplayTweenTarget::of(rect), params));
        }
        runtime.advanceFrames(2);
    }
    std::vector<vl::VLTweenHandle> handles;
    void frame() { runtime.advanceFrames(1); }
};

// The least a tween engine does: elapsed time, the easing, one store.
struct FloatTweens {
    struct Tween {
        float* value;
        float start, change, duration, elapsed;
    };
    std::vector<float> values;
    std::vector<Tween> tweens;

    explicit FloatTweens(int count) : values(static_cast<size_t>(count)) {
        for (int i = 0; i < count; ++i) {
            const float start = static_cast<float>(i % 480);
            tweens.push_back(Tween{&values[static_cast<size_t>(i)], start, 480 - 2 * start, kLongMs, 0});
        }
    }
    static float inOutQuad(float t, float b, float c, float d) {
        t /= d / 2;
        if (t < 1) return c / 2 * t * t + b;
        t -= 1;
        return -c / 2 * (t * (t - 2) - 1) + b;
    }
    void frame() {
        for (Tween& tween : tweens) {
            tween.elapsed += static_cast<float>(platform::Runtime::kFrameMs);
            if (tween.elapsed < tween.duration) {
                *tween.value = inOutQuad(tween.elapsed, tween.start, tween.change, tween.duration);
            }
        }
        benchmark::DoNotOptimize(values.data());
    }
};

void DisplayTweensBesideFloatLoop(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    DisplayTweens ours(count);
    FloatTweens baseline(count);
    bench::sideBySide(state, [&] { ours.frame(); }, [&] { baseline.frame(); });
    state.counters["tweens"] = count;
}
BENCHMARK(DisplayTweensBesideFloatLoop)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The same with a duration of its own for every tween (for the record; the
// goal is set on the case above).
void DisplayTweensOwnDurationsBesideFloatLoop(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    DisplayTweens ours(count, true);
    FloatTweens baseline(count);
    bench::sideBySide(state, [&] { ours.frame(); }, [&] { baseline.frame(); });
    state.counters["tweens"] = count;
}
BENCHMARK(DisplayTweensOwnDurationsBesideFloatLoop)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The same while the game pauses one tween and resumes the one paused the
// frame before, every frame (for the record: tweens made together then step
// apart from the paused one on).
void DisplayTweensPausedOneAFrameBesideFloatLoop(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    DisplayTweens ours(count);
    FloatTweens baseline(count);
    size_t next = 0;
    bench::sideBySide(
        state,
        [&] {
            const size_t paused = next;
            next = (next + 7919) % ours.handles.size();  // spread over the whole list
            ours.engine.resume(ours.handles[paused]);
            ours.engine.pause(ours.handles[next]);
            ours.frame();
        },
        [&] { baseline.frame(); });
    state.counters["tweens"] = count;
}
BENCHMARK(DisplayTweensPausedOneAFrameBesideFloatLoop)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Tweens as the game mixes them. `Mix` says how each of `count` rectangles
// is tweened; both sides below follow it alike.
struct Mix {
    bool ownDurations = false;  // a duration of its own per tween (else one for all)
    bool sixCurves = false;     // the curve by the tween's index among six (else inOutQuad)
    bool alpha = false;         // alpha tweened with x
    bool restarts = false;      // short passes, each followed by a new tween back
};

constexpr std::array<const char*, 6> kSixCurves{"linear", "inQuad", "outQuad", "inOutQuad", "inCubic", "outCubic"};

const char* curveOf(const Mix& mix, int i) { return mix.sixCurves ? kSixCurves[static_cast<size_t>(i) % 6] : "inOutQuad"; }

double durationOf(const Mix& mix, int i) {
    if (mix.restarts) return 200 + (i * 37) % 600;  // an effect's pass: 200 to 800 ms
    return mix.ownDurations ? kLongMs + i : kLongMs;
}

double delayOf(const Mix& mix, int i) { return mix.restarts ? (i % 8) * 25 : 0; }

double xStartOf(int i) { return i % 480; }
double xEndOf(int i) { return 480 - i % 480; }
constexpr double kAlphaLow = 0.2;

// The engine's side: each rectangle's tween; with restarts its onComplete
// starts the next pass back, the way the run's effects chain theirs.
struct MixedTweens {
    platform::Runtime runtime;
    vl::VLTransitionImproved engine{runtime};
    std::shared_ptr<platform::Group> group = platform::Group::create();
    Mix mix;
    std::vector<std::shared_ptr<vl::VLDisplayTweenTarget>> targets;
    std::vector<vl::VLTweenHandle> handles;
    std::vector<char> outward;  // the pass under way goes from the start to the end
    long restarts = 0, frames = 0;

    MixedTweens(int count, Mix how) : mix(how), outward(static_cast<size_t>(count), 1) {
        for (int i = 0; i < count; ++i) {
            auto rect = platform::Rect::create(4, 4);
            rect->setPosition(xStartOf(i), i % 320);
            group->insert(rect);
            targets.push_back(vl::VLDisplayTweenTarget::of(rect));
            handles.push_back(start(i, delayOf(mix, i)));
        }
        runtime.advanceFrames(2);
    }
    vl::VLTweenHandle start(int i, double delay) {
        const bool out = outward[static_cast<size_t>(i)] != 0;
        vl::VLTweenParams params;
        params.x = out ? xEndOf(i) : xStartOf(i);
        if (mix.alpha) params.alpha = out ? kAlphaLow : 1.0;
        params.time = durationOf(mix, i);
        params.delay = delay;
        params.transition = curveOf(mix, i);
        if (mix.restarts) params.onComplete = [this, i](vl::VLTweenTarget&) { restart(i); };
        return engine.to(targets[static_cast<size_t>(i)], params);
    }
    void restart(int i) {
        outward[static_cast<size_t>(i)] ^= 1;
        handles[static_cast<size_t>(i)] = start(i, 0);
        ++restarts;
    }
    void frame() {
        runtime.advanceFrames(1);
        ++frames;
    }
};

// The least an engine does for the same tweens while keeping them in the
// order they were made: per tween its elapsed time in double precision
// (the frame times' differences added up from the frame it was made in, as
// the engine adds them), its own delay, duration and curve, and a new tween
// when it completes, which goes to the end of the list as a new one does;
// its old place stays empty until a quarter of the list is. Each value goes
// into a rectangle of its own through the rectangle's setter.
struct PlainTweens {
    enum class Property : std::uint8_t { X, Alpha };
    struct Lane {
        Property property;
        double start, change;
    };
    struct Tween {
        platform::DisplayObject* object;
        double elapsed, delay, duration;
        std::uint8_t curve;
        bool paused, done;
        Lane lanes[2];
        std::uint8_t laneCount;
    };
    Mix mix;
    std::shared_ptr<platform::Group> group = platform::Group::create();
    std::vector<std::shared_ptr<platform::Rect>> rects;
    std::vector<Tween> tweens;
    std::vector<Tween> restarted;
    size_t empty = 0;
    long frameIndex = 0;  // the runtime's frames: the first is at time 0
    double lastFrameTime = 0;

    PlainTweens(int count, Mix how) : mix(how) {
        for (int i = 0; i < count; ++i) {
            auto rect = platform::Rect::create(4, 4);
            rect->setPosition(xStartOf(i), i % 320);
            group->insert(rect);
            Tween tween{rect.get(), 0, delayOf(mix, i), durationOf(mix, i), vl::easing::numberOf(curveOf(mix, i)),
                        false, false, {}, 0};
            tween.lanes[tween.laneCount++] = Lane{Property::X, xStartOf(i), xEndOf(i) - xStartOf(i)};
            if (mix.alpha) tween.lanes[tween.laneCount++] = Lane{Property::Alpha, 1.0, kAlphaLow - 1.0};
            tweens.push_back(tween);
            rects.push_back(std::move(rect));
        }
        for (int i = 0; i < 2; ++i) frame();
    }
    static void store(platform::DisplayObject& object, Property property, double value) {
        if (property == Property::X) {
            object.setX(value);
        } else {
            object.setAlpha(value);
        }
    }
    void frame() {
        const double frameTime = static_cast<double>(frameIndex++) * platform::Runtime::kFrameMs;
        const double sinceLastFrame = frameTime - lastFrameTime;
        lastFrameTime = frameTime;
        for (Tween& tween : tweens) {
            if (tween.paused || tween.done) continue;
            tween.elapsed += sinceLastFrame;
            const double running = tween.elapsed - tween.delay;
            if (running <= 0) continue;
            if (running < tween.duration) {
                for (std::uint8_t n = 0; n < tween.laneCount; ++n) {
                    const Lane& lane = tween.lanes[n];
                    store(*tween.object, lane.property,
                          vl::easing::ease(tween.curve, running, lane.start, lane.change, tween.duration));
                }
                continue;
            }
            for (std::uint8_t n = 0; n < tween.laneCount; ++n) {
                Lane& lane = tween.lanes[n];
                store(*tween.object, lane.property, lane.start + lane.change);
                lane = Lane{lane.property, lane.start + lane.change, -lane.change};
            }
            tween.done = true;
            if (mix.restarts) {
                restarted.push_back(tween);
                restarted.back().elapsed = 0, restarted.back().delay = 0;  // counted from this frame
                restarted.back().done = false;
                ++empty;
            }
        }
        if (!restarted.empty()) {
            tweens.insert(tweens.end(), restarted.begin(), restarted.end());
            restarted.clear();
            if (empty * 4 > tweens.size()) {
                std::erase_if(tweens, [](const Tween& tween) { return tween.done; });
                empty = 0;
            }
        }
    }
    // Pausing is timed without restarts, where the list keeps the rectangles' order.
    void setPaused(size_t rect, bool paused) { tweens[rect].paused = paused; }
};

// The largest difference between the engine's rectangles and the loop's.
double largestDifference(const MixedTweens& ours, const PlainTweens& baseline) {
    double largest = 0;
    for (size_t i = 0; i < baseline.rects.size(); ++i) {
        const platform::DisplayObject& engine = *ours.targets[i]->object();
        const platform::DisplayObject& plain = *baseline.rects[i];
        largest = std::max({largest, std::abs(engine.x() - plain.x()), std::abs(engine.alpha() - plain.alpha())});
    }
    return largest;
}

constexpr int kFramesPerBlock = 60;  // a second of frames per timed block

// The game's own mix: x and alpha with six curves, each tween its own
// duration and delay, and a new tween back at each end.
constexpr Mix kGameMix{.ownDurations = true, .sixCurves = true, .alpha = true, .restarts = true};

void mixedBesidePlain(benchmark::State& state, Mix mix, bool pauseOneAFrame = false) {
    const int count = static_cast<int>(state.range(0));
    MixedTweens ours(count, mix);
    PlainTweens baseline(count, mix);
    size_t next = 0;
    const auto pauseNext = [&](auto pause, auto resume) {
        const size_t paused = next;
        next = (next + 7919) % static_cast<size_t>(count);  // spread over the whole list
        resume(paused);
        pause(next);
    };
    bench::sideBySide(
        state,
        [&] {
            if (pauseOneAFrame) {
                pauseNext([&](size_t i) { ours.engine.pause(ours.handles[i]); },
                          [&](size_t i) { ours.engine.resume(ours.handles[i]); });
            }
            ours.frame();
        },
        [&] {
            if (pauseOneAFrame) {
                pauseNext([&](size_t i) { baseline.setPaused(i, true); }, [&](size_t i) { baseline.setPaused(i, false); });
            }
            baseline.frame();
        },
        kFramesPerBlock);
    state.counters["tweens"] = count;
    if (mix.restarts) state.counters["restartsPerFrame"] = static_cast<double>(ours.restarts) / static_cast<double>(ours.frames);
    const double difference = largestDifference(ours, baseline);
    state.counters["largestDifference"] = difference;
    if (difference > 1e-4) state.SkipWithError("the plain loop's rectangles do not hold the engine's values");
}

// The game's case (goal: at most 2.5x): x and alpha with six curves, each
// tween its own duration and delay, and a new tween back at each end.
void GameTweensBesidePlainLoop(benchmark::State& state) {
    mixedBesidePlain(state, kGameMix);
}
BENCHMARK(GameTweensBesidePlainLoop)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Each a part of the game's mix alone (for the record).
void OwnDurationTweensBesidePlainLoop(benchmark::State& state) {
    mixedBesidePlain(state, Mix{.ownDurations = true});
}
BENCHMARK(OwnDurationTweensBesidePlainLoop)->Arg(10000)->Unit(benchmark::kMicrosecond);

void PausedOneAFrameTweensBesidePlainLoop(benchmark::State& state) { mixedBesidePlain(state, Mix{}, true); }
BENCHMARK(PausedOneAFrameTweensBesidePlainLoop)->Arg(10000)->Unit(benchmark::kMicrosecond);

void SixCurveXAlphaTweensBesidePlainLoop(benchmark::State& state) {
    mixedBesidePlain(state, Mix{.ownDurations = true, .sixCurves = true, .alpha = true});
}
BENCHMARK(SixCurveXAlphaTweensBesidePlainLoop)->Arg(10000)->Unit(benchmark::kMicrosecond);

void RestartingTweensBesidePlainLoop(benchmark::State& state) {
    mixedBesidePlain(state, Mix{.ownDurations = true, .restarts = true});
}
BENCHMARK(RestartingTweensBesidePlainLoop)->Arg(10000)->Unit(benchmark::kMicrosecond);

// "ratio" is the cost of a block of frames of 100,000 of the game's tweens
// over one of 10,000 (goal: at most 12x).
void GameTweens100kBeside10k(benchmark::State& state) {
    bench::largeBesideSmall(state, [](int count) { return MixedTweens(count, kGameMix); }, kFramesPerBlock);
}
BENCHMARK(GameTweens100kBeside10k)->Unit(benchmark::kMicrosecond);

// "ratio" is the same for 100,000 tweens of x alone over 10,000.
void DisplayTweens100kBeside10k(benchmark::State& state) {
    bench::largeBesideSmall(state, [](int count) { return DisplayTweens(count); }, kFramesPerBlock);
}
BENCHMARK(DisplayTweens100kBeside10k)->Unit(benchmark::kMicrosecond);

// The plain loop's own growth measured the same way, for the two lines
// above: what the machine's caches alone make of ten times the tweens.
void PlainGameTweens100kBeside10k(benchmark::State& state) {
    bench::largeBesideSmall(state, [](int count) { return PlainTweens(count, kGameMix); }, kFramesPerBlock);
}
BENCHMARK(PlainGameTweens100kBeside10k)->Unit(benchmark::kMicrosecond);

void PlainDisplayTweens100kBeside10k(benchmark::State& state) {
    bench::largeBesideSmall(state, [](int count) { return PlainTweens(count, Mix{}); }, kFramesPerBlock);
}
BENCHMARK(PlainDisplayTweens100kBeside10k)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
