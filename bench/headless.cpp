// A headless run of the current game, 36,000 frames (ten minutes of play at
// 60 fps) from start-up to exit in one data folder, measured as a multiple of
// real time: the "timesRealTime" counter is the ten minutes divided by the
// wall time the run took (goal: at least 500). Headless frames are not drawn
// unless captured, so this is the frame's own work plus the start.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "platform/Runtime.h"
#include "pondvault/CommandLine.h"
#include "pondvault/Game.h"

namespace {

constexpr long kFrames = 36000;

std::filesystem::path makeDataDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "pondvault-bench-XXXXXX").string();
    return std::filesystem::path(::mkdtemp(pattern.data()));
}

void HeadlessRun36000Frames(benchmark::State& state) {
    const std::filesystem::path dataDir = makeDataDir();
    pv::Options options;
    options.headless = true;
    options.frames = kFrames;
    options.dataDir = dataDir.string();
    std::chrono::steady_clock::duration spent{};
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(pv::runGame(options));
        spent += std::chrono::steady_clock::now() - start;
    }
    // Seconds of play per second of wall time.
    const double playedSeconds = static_cast<double>(kFrames) * platform::Runtime::kFrameMs / 1000.0;
    const double wallSeconds = std::chrono::duration<double>(spent).count() / static_cast<double>(state.iterations());
    state.counters["timesRealTime"] = playedSeconds / wallSeconds;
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
