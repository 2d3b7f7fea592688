// Draws of the runtime's random engine beside std::mt19937_64, which draws
// the same words: "items_per_second" is draws per second, and in
// EngineBesideStandard "ratio" is our time per draw over the standard's.
// UnitDraws is Random::next(), the [0, 1) draw particle births make.
#include <cstdint>
#include <random>

#include <benchmark/benchmark.h>

#include "SideBySide.h"
#include "platform/Random.h"

namespace {

constexpr int kDrawsPerCall = 1000;

template <class Engine>
void drawWords(Engine& engine) {
    std::uint64_t sum = 0;
    for (int i = 0; i < kDrawsPerCall; ++i) sum += engine();
    benchmark::DoNotOptimize(sum);
}

template <class Engine>
void BM_EngineDraws(benchmark::State& state) {
    Engine engine(1);
    for (auto _ : state) drawWords(engine);
    state.SetItemsProcessed(state.iterations() * kDrawsPerCall);
}

void EngineBesideStandard(benchmark::State& state) {
    platform::MersenneTwister64 ours(1);
    std::mt19937_64 standard(1);
    bench::sideBySide(state, [&] { drawWords(ours); }, [&] { drawWords(standard); });
}

void BM_UnitDraws(benchmark::State& state) {
    platform::Random random(1);
    for (auto _ : state) {
        double sum = 0;
        for (int i = 0; i < kDrawsPerCall; ++i) sum += random.next();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kDrawsPerCall);
}

}  // namespace

BENCHMARK(BM_EngineDraws<platform::MersenneTwister64>);
BENCHMARK(BM_EngineDraws<std::mt19937_64>);
BENCHMARK(EngineBesideStandard);
BENCHMARK(BM_UnitDraws);

BENCHMARK_MAIN();
