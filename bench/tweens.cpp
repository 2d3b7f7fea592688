// Cost per frame of 10,000 running tweens of the library's tween engine.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/Runtime.h"
#include "vlplinthlibrary/objects/VLTransitionImproved.h"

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
        params.time = 1e9;  // keeps running for the whole benchmark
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

BENCHMARK_MAIN();
