// The game headless as a multiple of real time (the "timesRealTime"
// counter: game time played divided by the wall time it took). The headline
// and goal, HeadlessPlayedRunTenMinutes, plays ten minutes of a run (the frog
// shot out and revived whenever it falls, the world streaming) and must
// reach at least 500. HeadlessRun36000Frames runs the whole game for the same
// 36,000 frames from start-up to exit in one data folder (the idle home
// screen), for the record. Headless frames are not drawn unless captured.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "PlayedRun.h"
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

}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("ALSOFT_DRIVERS", "null", 1);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
