// Cost of one empty frame with 1,000 pending timers, and of dispatching a
// runtime event to 100 listeners.
#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include "platform/Runtime.h"

static void EmptyFrameWith1000PendingTimers(benchmark::State& state) {
    platform::Runtime runtime;
    for (int i = 0; i < 1000; ++i) {
        // The delays are so long that no timer comes due while frames advance, which keeps all
        // 1,000 pending in every measured frame.
        runtime.performWithDelay(1e12 + i, [](const platform::TimerEvent&) {});
    }
    for (auto _ : state) {
        runtime.advanceFrames(1);
    }
}
BENCHMARK(EmptyFrameWith1000PendingTimers);

static void DispatchTo100Listeners(benchmark::State& state) {
    platform::Runtime runtime;
    int calls = 0;
    for (int i = 0; i < 100; ++i) {
        runtime.events().addListener("custom", [&calls](const platform::Event&) { ++calls; });
    }
    // Built once before the loop, so the timing leaves out making the JSON.
    const nlohmann::json payload = {{"name", "custom"}, {"value", 3}};
    for (auto _ : state) {
        benchmark::DoNotOptimize(runtime.events().dispatch("custom", payload));
    }
    // Uses the count the listeners raise, so their work can't be dropped as unused.
    benchmark::DoNotOptimize(calls);
}
BENCHMARK(DispatchTo100Listeners);

BENCHMARK_MAIN();
