// Cost of the run's most frequent mission post: the distance event, sent on
// every chronometer tick to the game's missions manager with its three
// active missions. Goal: well under a microsecond, nothing saved per post.
#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

#include "support/TempDir.h"
#include "platform/Files.h"
#include "platform/Runtime.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/progression/VLAchievementsManager.h"
#include "PvBuildPaths.h"

namespace {

// The game's data in a scratch directory; the context goes first.
struct Game {
    testsupport::TempDir scratch;
    platform::Runtime runtime;
    platform::Files files{platform::Files::layoutFor(scratch / "data", scratch / "resources")};
    vl::Context context{vl::ContextPlatform{&runtime, &files, nullptr, nullptr, nullptr}};
    ~Game() { context.reset(); }
};

nlohmann::json gameMissions() {
    std::ifstream file(std::filesystem::path(PV_SOURCE_ASSETS_DIR) / "VLConfig" / "VLAchievementsManagerConfig.json");
    return nlohmann::json::parse(file);
}

void PostDistanceToTheGamesMissions(benchmark::State& state) {
    Game game;
    vl::VLAchievementsManager manager(game.context, gameMissions());
    manager.getCurrentAchievements();
    const nlohmann::json metres = 0.0;  // keeps every goal out of reach, so each post does the full work
    for (auto _ : state) manager.postEvent("kDistanceTraveledEvent", metres);
}
BENCHMARK(PostDistanceToTheGamesMissions);

}  // namespace

BENCHMARK_MAIN();
