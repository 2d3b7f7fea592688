// Cost of posting a notification to 100 observers, and of one frame with
// 1,000 running pausable timers (each firing every frame).
#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <vector>

#include "platform/Runtime.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLNotification.h"
#include "vlplinthlibrary/core/VLTimer.h"

namespace {
struct Counter {
    long heard = 0;
};
}  // namespace

static void PostTo100Observers(benchmark::State& state) {
    platform::Runtime runtime;
    vl::Context context{vl::ContextPlatform{&runtime}};
    auto& center = context.get<vl::VLNotification>();
    // Holds a reference to each observer for the whole benchmark, so none can expire while
    // notifications are being posted.
    std::vector<std::shared_ptr<Counter>> observers;
    for (int i = 0; i < 100; ++i) {
        observers.push_back(std::make_shared<Counter>());
        // All observers share one name and one callback without captures. They differ only in the
        // object, which is handed to the callback as its first argument.
        center.registerObserver("kGameNotification", observers.back(), "onGame",
                                [](Counter& counter, vl::VLNotification&, const nlohmann::json&) { ++counter.heard; });
    }
    const nlohmann::json payload = {{"phase", "scoreChanged"}, {"score", 42}};
    for (auto _ : state) {
        benchmark::DoNotOptimize(center.notify("kGameNotification", payload));
    }
    // Counts deliveries, not posts: 1,000 iterations give 100,000 items. The 100 must match the
    // number of observers registered above.
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(PostTo100Observers);

static void FrameWith1000RunningPausableTimers(benchmark::State& state) {
    platform::Runtime runtime;
    vl::Context context{vl::ContextPlatform{&runtime}};
    auto& timers = context.get<vl::VLTimer>();
    long fired = 0;
    std::vector<vl::TimerHandle> handles;
    for (int i = 0; i < 1000; ++i) {
        // A delay of 1 ms is shorter than a frame, so each timer is due again at every frame, and
        // the final 0 makes it repeat without end.
        handles.push_back(timers.performWithDelay(1, [&fired](const vl::TimerFiring&) { ++fired; }, 0));
    }
    // Two frames run untimed, so the first firings stay out of the measurement.
    runtime.advanceFrames(2);
    for (auto _ : state) {
        runtime.advanceFrames(1);
    }
    benchmark::DoNotOptimize(fired);
    // The 2 stands for the untimed frames, whose firings are in the total too. With 1,000
    // iterations, 1,002,000 firings over 1,002 frames give 1,000 per frame.
    state.counters["firings/frame"] = static_cast<double>(fired) / static_cast<double>(state.iterations() + 2);
}
BENCHMARK(FrameWith1000RunningPausableTimers);

// The same 1,000 timers on the runtime alone, for the overhead of pausability.
static void FrameWith1000PlatformTimersBaseline(benchmark::State& state) {
    platform::Runtime runtime;
    long fired = 0;
    for (int i = 0; i < 1000; ++i) {
        // Delay, repeat, timer count and untimed frames must stay the same as in the pausable
        // benchmark, or the two times can't be compared.
        runtime.performWithDelay(1, [&fired](const platform::TimerEvent&) { ++fired; }, 0);
    }
    runtime.advanceFrames(2);
    for (auto _ : state) {
        runtime.advanceFrames(1);
    }
    benchmark::DoNotOptimize(fired);
}
BENCHMARK(FrameWith1000PlatformTimersBaseline);

// The usual case: 1,000 running one-second timers, a few due each frame.
static void FrameWith1000RunningOneSecondTimers(benchmark::State& state) {
    platform::Runtime runtime;
    vl::Context context{vl::ContextPlatform{&runtime}};
    auto& timers = context.get<vl::VLTimer>();
    long fired = 0;
    for (int i = 0; i < 1000; ++i) {
        // Delays run from 1,000 to 1,999 ms, so the timers don't all fall due together. None is
        // due in the first second; in the next, one comes due per millisecond, about 17 in a 60
        // fps frame.
        timers.performWithDelay(1000 + i, [&fired](const vl::TimerFiring&) { ++fired; }, 0);
    }
    for (auto _ : state) {
        runtime.advanceFrames(1);
    }
    benchmark::DoNotOptimize(fired);
}
BENCHMARK(FrameWith1000RunningOneSecondTimers);

static void PauseResume1000Timers(benchmark::State& state) {
    platform::Runtime runtime;
    vl::Context context{vl::ContextPlatform{&runtime}};
    auto& timers = context.get<vl::VLTimer>();
    for (int i = 0; i < 1000; ++i) timers.performWithDelay(1000, [](const vl::TimerFiring&) {}, 0);
    auto& pausable = timers.pausable();
    // No frame is advanced here, so only the switching is timed. Each iteration leaves the timers
    // running again, ready for the next, and its time covers one pause and one resume of all
    // 1,000.
    for (auto _ : state) {
        pausable.pauseAllTimers();
        pausable.resumeAllTimers();
    }
}
BENCHMARK(PauseResume1000Timers);

BENCHMARK_MAIN();
