// Cost per frame of running tweens of the library's tween engine: 10,000
// tweens of records; 10,000 tweens of display objects side by side with a
// minimal loop of 10,000 float tweens written here (goal: at most 2x the
// loop); and 100,000 display tweens side by side with 10,000 (goal: at
// most 11x). Every tween runs inOutQuad on x for longer than the benchmark.
#include <benchmark/benchmark.h>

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

// "ratio" is the cost of a frame of 100,000 tweens over one of 10,000.
void DisplayTweens100kBeside10k(benchmark::State& state) {
    DisplayTweens large(100000);
    DisplayTweens small(10000);
    bench::sideBySide(state, [&] { large.frame(); }, [&] { small.frame(); });
}
BENCHMARK(DisplayTweens100kBeside10k)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
