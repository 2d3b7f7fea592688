// A played run's costs: one frame of a run in play (physics step, the
// chronometer's share of the 100 ms tick, camera, display update) with its
// median and 99th percentile, and ten minutes of game time played headless
// as a ratio to real time. The frog is shot out of the start plant and
// revived whenever it falls, so the world keeps streaming.
#include <algorithm>
#include <chrono>
#include <vector>

#include <benchmark/benchmark.h>

#include "PlayedRun.h"

namespace {

using bench::PlayedRun;

double percentile(std::vector<double> values, double share) {
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(share * static_cast<double>(values.size() - 1))];
}

void RunFrame(benchmark::State& state) {
    PlayedRun run;
    std::vector<double> frameMs;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        run.frame();
        frameMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["median_ms"] = percentile(frameMs, 0.5);
    state.counters["p99_ms"] = percentile(frameMs, 0.99);
}
BENCHMARK(RunFrame)->Iterations(3000)->Unit(benchmark::kMicrosecond);

void HeadlessTenMinutes(benchmark::State& state) {
    constexpr long kFrames = 10 * 60 * 60;
    double ratio = 0;
    for (auto _ : state) {
        PlayedRun run;
        const auto start = std::chrono::steady_clock::now();
        for (long frame = 0; frame < kFrames; ++frame) run.frame();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ratio = 600.0 / seconds;
    }
    state.counters["times_real_time"] = ratio;
}
BENCHMARK(HeadlessTenMinutes)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
