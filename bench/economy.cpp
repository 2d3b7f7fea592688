// Cost of crediting one coin to the ledger, as the run does for every
// firefly it collects: the change, its save of the whole 31-credit ledger
// through the table store, its notification and its analytics event.
// Goal: under 0.1 ms per credit.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/Files.h"
#include "platform/Runtime.h"
#include "vlplinthlibrary/analytics/VLAnalytics.h"
#include "vlplinthlibrary/core/VLConfigRoot.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/VLLibraryModules.h"
#include "vlplinthlibrary/core/VLModuleRegistry.h"
#include "vlplinthlibrary/economy/VLCredits.h"
#include "PvBuildPaths.h"

namespace {

struct Game {
    std::filesystem::path root;
    platform::Runtime runtime;
    platform::Files files;
    vl::Context context;

    static std::filesystem::path makeRoot() {
        std::string pattern = (std::filesystem::temp_directory_path() / "pondvault-bench-XXXXXX").string();
        return std::filesystem::path(::mkdtemp(pattern.data()));
    }
    Game()
        : root(makeRoot()),
          files(platform::Files::layoutFor(root / "data", PV_SOURCE_ASSETS_DIR)),
          context(vl::ContextPlatform{&runtime, &files, nullptr, nullptr, nullptr}) {
        context.set(std::make_shared<vl::VLConfigRoot>());
        context.get<vl::VLModuleRegistry>().addDefaults(
            [](vl::VLModuleRegistry& registry) { vl::registerLibraryModules(registry); });
        context.get<vl::VLAnalytics>();
    }
    ~Game() {
        context.reset();
        std::error_code code;
        std::filesystem::remove_all(root, code);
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
