// The game headless as a multiple of real time (the "timesRealTime"
// counter: game time played divided by the wall time it took). The headline
// and goal, HeadlessPlayedRunTenMinutes, plays ten minutes of a run (the frog
// shot out and revived whenever it falls, the world streaming) and must
// reach at least 500. HeadlessRun36000Frames runs the whole game for the same
// 36,000 frames from start-up to exit in one data folder (the idle home
// screen), for the record. Headless frames are not drawn unless captured.
// HeadlessReplayLongestFrame plays the checked-in replay (seed 7) as
// `pondvault --headless --seed 7 --replay tests/data/run.replay` does and
// reports its longest frame in the main thread's CPU ("longestMs", the
// longest over the rounds; goal at most 3 ms) and which frame it was.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "GameBenchMain.h"
#include "PlayedRun.h"
#include "PvBuildPaths.h"
#include "platform/display/DrawStats.h"
#include "platform/Runtime.h"
#include "pondvault/CommandLine.h"
#include "pondvault/Application.h"

namespace {

constexpr long kFrames = 36000;

std::filesystem::path makeDataDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "pondvault-bench-XXXXXX").string();
    return std::filesystem::path(::mkdtemp(pattern.data()));
}

// Seconds of play per second of wall time.
double timesRealTime(long frames, double wallSeconds) {
    return static_cast<double>(frames) * platform::Runtime::kFrameMs / 1000.0 / wallSeconds;
}

void HeadlessPlayedRunTenMinutes(benchmark::State& state) {
    std::chrono::steady_clock::duration spent{};
    for (auto _ : state) {
        state.PauseTiming();
        auto run = std::make_unique<bench::PlayedRun>();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        for (long frame = 0; frame < kFrames; ++frame) run->frame();
        spent += std::chrono::steady_clock::now() - start;
        state.PauseTiming();
        run.reset();
        state.ResumeTiming();
    }
    state.counters["timesRealTime"] =
        timesRealTime(kFrames, std::chrono::duration<double>(spent).count() / static_cast<double>(state.iterations()));
}
BENCHMARK(HeadlessPlayedRunTenMinutes)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void HeadlessRun36000Frames(benchmark::State& state) {
    const std::filesystem::path dataDir = makeDataDir();
    pv::Options options;
    options.headless = true;
    options.frames = kFrames;
    options.dataDir = dataDir.string();
    std::chrono::steady_clock::duration spent{};
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(pv::runApplication(options));
        spent += std::chrono::steady_clock::now() - start;
    }
    state.counters["timesRealTime"] =
        timesRealTime(kFrames, std::chrono::duration<double>(spent).count() / static_cast<double>(state.iterations()));
    std::error_code code;
    std::filesystem::remove_all(dataDir, code);
}
BENCHMARK(HeadlessRun36000Frames)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void HeadlessReplayLongestFrame(benchmark::State& state) {
    pv::Options options;
    options.headless = true;
    options.seed = 7;
    options.replay = (std::filesystem::path(PV_SOURCE_ASSETS_DIR).parent_path() / "tests" / "data" / "run.replay").string();
    double longestMs = 0;
    long longestFrame = 0, frames = 0;
    for (auto _ : state) {
        platform::FrameStatsSummary times;
        benchmark::DoNotOptimize(pv::runApplication(options, &times));
        if (times.longestCpuMs() > longestMs) {
            longestMs = times.longestCpuMs();
            longestFrame = times.longestCpuFrame();
        }
        frames = times.frames();
    }
    state.counters["longestMs"] = longestMs;
    state.counters["longestFrame"] = static_cast<double>(longestFrame);
    state.counters["frames"] = static_cast<double>(frames);
}
BENCHMARK(HeadlessReplayLongestFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace

int main(int argc, char** argv) { return bench::runGameBenchmarks(argc, argv, /*realWindow=*/false); }
