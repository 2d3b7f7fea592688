// SideBySide: times the system's way and a plain baseline of the same work
// in alternating rounds inside one benchmark, so load on a shared machine
// falls on both alike, and reports each side's cost per call and the ratio.
#pragma once

#include <chrono>

#include <benchmark/benchmark.h>

namespace bench {

// `ours` and `baseline` each do one unit of work per call. Counters:
// "oursUs", "baselineUs" (mean microseconds per call) and "ratio".
template <class Ours, class Baseline>
void sideBySide(benchmark::State& state, Ours&& ours, Baseline&& baseline, int callsPerRound = 1) {
    using Clock = std::chrono::steady_clock;
    Clock::duration oursTime{}, baselineTime{};
    long calls = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        for (int i = 0; i < callsPerRound; ++i) ours();
        const auto middle = Clock::now();
        for (int i = 0; i < callsPerRound; ++i) baseline();
        const auto end = Clock::now();
        oursTime += middle - start;
        baselineTime += end - middle;
        calls += callsPerRound;
    }
    const auto micros = [calls](Clock::duration spent) {
        return std::chrono::duration<double, std::micro>(spent).count() / static_cast<double>(calls);
    };
    state.counters["oursUs"] = micros(oursTime);
    state.counters["baselineUs"] = micros(baselineTime);
    state.counters["ratio"] = micros(oursTime) / micros(baselineTime);
}

// The same work built for 100,000 beside it built for 10,000, in blocks of
// `framesPerBlock` frames ("ratio": the large over the small). `make(count)`
// builds one side, which has `frame()`.
template <class Make>
void largeBesideSmall(benchmark::State& state, Make&& make, int framesPerBlock) {
    auto large = make(100000);
    auto small = make(10000);
    sideBySide(state, [&] { large.frame(); }, [&] { small.frame(); }, framesPerBlock);
}

}  // namespace bench
