// Cost of crediting one coin to the ledger, as the run does for every
// firefly it collects: the change, its save of the whole 31-credit ledger
// through the table store, its notification and its analytics event.
// Goal: under 0.1 ms per credit.
#include <benchmark/benchmark.h>

#include <memory>

#include "support/LibraryWorld.h"
#include "vlplinthlibrary/analytics/VLAnalytics.h"
#include "vlplinthlibrary/core/VLConfigRoot.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/VLLibraryModules.h"
#include "vlplinthlibrary/core/VLModuleRegistry.h"
#include "vlplinthlibrary/economy/VLCredits.h"

namespace {

// The library's modules registered as the game registers them, with its analytics.
struct Game : testsupport::LibraryWorld {
    Game() {
        context.set(std::make_shared<vl::VLConfigRoot>());
        context.get<vl::VLModuleRegistry>().addDefaults(
            [](vl::VLModuleRegistry& registry) { vl::registerLibraryModules(registry); });
        context.get<vl::VLAnalytics>();
    }
};

void CreditOneCoinWithItsSave(benchmark::State& state) {
    Game game;
    auto credits = game.context.get<vl::VLModuleRegistry>().load("vlplinthlibrary.VLCredits").module.as<vl::VLCredits>();
    for (auto _ : state) benchmark::DoNotOptimize(credits->addCredits("kCreditCoins", 1));
    state.counters["coins"] = credits->getCredits("kCreditCoins");
}
BENCHMARK(CreditOneCoinWithItsSave)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
