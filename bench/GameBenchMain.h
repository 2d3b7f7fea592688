// GameBenchMain: the main of a benchmark that runs the whole game, with its
// sound sent nowhere and, unless it needs the display, no window either.
// Header-only: every bench/*.cpp is a program of its own.
#pragma once

#include <cstdlib>

#include <benchmark/benchmark.h>

namespace bench {

inline int runGameBenchmarks(int argc, char** argv, bool realWindow) {
    if (!realWindow) setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("ALSOFT_DRIVERS", "null", 1);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench
