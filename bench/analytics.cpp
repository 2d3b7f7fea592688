// Cost of one `logEvent` fanned out to three analytics back-ends: three
// plain back-ends (the front's own cost), and the game's real pair (the
// Omniata back-end encoding its copy, the app-events back-end) plus one more,
// over plug-ins that accept the calls and do nothing.
#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "platform/Files.h"
#include "platform/Plugins.h"
#include "platform/Random.h"
#include "platform/Runtime.h"
#include "vlplinthlibrary/analytics/VLAnalytics.h"
#include "vlplinthlibrary/analytics/VLFacebookAppEvents.h"
#include "vlplinthlibrary/analytics/VLNativeCalls.h"
#include "vlplinthlibrary/analytics/VLOmniata.h"
#include "vlplinthlibrary/core/VLConfigRoot.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLLogger.h"

namespace {

using json = nlohmann::json;

// Stands in for a back-end at almost no cost, so the time measured is that of the front. It reads
// the parameters without changing them, and purchases are ignored.
class CountingBackend : public vl::AnalyticsBackend {
public:
    explicit CountingBackend(std::string name) : name_(std::move(name)) {}
    std::string name() const override { return name_; }
    // For a JSON object, size() is its number of top-level keys, so this stays cheap however large
    // the values are.
    void track(const std::string&, json& parameters) override { received += parameters.size(); }
    void logPurchase(const std::string&, std::optional<double>, const std::string&, const json&) override {}
    std::string name_;
    size_t received = 0;
};

// Answers as a plug-in and as native calls with one object, so a real back-end can run its own
// code while the work behind it costs next to nothing.
class QuietPlugin : public platform::Plugin, public vl::VLNativeCalls {
public:
    explicit QuietPlugin(std::string name) : name_(std::move(name)) {}
    std::string name() const override { return name_; }
    json call(std::string_view, json args) override {
        calls += args.size();
        // Becomes a JSON null, not a null pointer, so a caller gets a valid value with nothing in
        // it.
        return nullptr;
    }
    // The callback is dropped, so nothing is ever reported back through it.
    void setCallback(std::string, Callback) override {}
    std::string name_;
    size_t calls = 0;
};

struct Setup {
    // The random suffix keeps programs running at the same time out of each other's folder.
    Setup() : dir(std::filesystem::temp_directory_path() / ("pv-bench-analytics-" + std::to_string(std::random_device{}()))),
              files(platform::Files::layoutFor(dir / "data", dir / "resources")),
              context(vl::ContextPlatform{&runtime, &files, &plugins, &random, nullptr}) {
        // The folder must exist before the configuration is written into it, and both come before
        // the context is given its root.
        std::filesystem::create_directories(dir / "resources" / "VLConfig");
        platform::writeFileAtomically(dir / "resources" / "VLConfig" / "VLAnalyticsConfig.json",
                                      R"({"omniataApiKey": {"production": {"google": "KEY"}}})");
        auto root = std::make_shared<vl::VLConfigRoot>();
        // Matches the "google" entry under "production" in the configuration written above.
        root->store = vl::VLStoreFlags{{{"google", true}}};
        context.set(root);
        // Discards console output, so that writing to a terminal is not part of the timing.
        context.get<vl::VLLogger>().setConsole([](std::string_view, bool) {});
    }
    ~Setup() {
        // Reset while the folder and the services it points to still exist. The error code then
        // keeps a failed removal from throwing out of the destructor.
        context.reset();
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
    // Declaration order matters: files is built from dir, and context takes the addresses of the
    // four members before it, so it must stay last.
    std::filesystem::path dir;
    platform::Runtime runtime;
    platform::Files files;
    platform::PluginRegistry plugins;
    platform::Random random{1};
    vl::Context context;
};

// A list of pairs that each start with a string becomes an object, here with four keys, not an
// array. It is built once, outside the timed loops.
const json kParameters = {{"score", 1234}, {"coins", 56}, {"character", "kCharacterType1"}, {"revived", true}};

}  // namespace

static void LogEventToThreePlainBackends(benchmark::State& state) {
    Setup setup;
    auto& analytics = setup.context.get<vl::VLAnalytics>();
    for (const char* name : {"a", "b", "c"}) analytics.addModule(std::make_shared<CountingBackend>(name));
    for (auto _ : state) analytics.logEvent("gameOver", kParameters);
}
BENCHMARK(LogEventToThreePlainBackends);

static void LogEventToOmniataAppEventsAndOneMore(benchmark::State& state) {
    Setup setup;
    // Both plug-ins are registered before the back-ends that use them are built and loaded.
    setup.plugins.registerInstance(vl::VLOmniata::kPluginName, std::make_shared<QuietPlugin>(vl::VLOmniata::kPluginName));
    setup.plugins.registerInstance(vl::VLFacebookAppEvents::kPluginName,
                                   std::make_shared<QuietPlugin>(vl::VLFacebookAppEvents::kPluginName));
    vl::VLOmniataParams params;
    params.deviceId = [] { return std::optional<std::string>("bench-device"); };
    auto omniata = std::make_shared<vl::VLOmniata>(setup.context, params);
    omniata->load();
    auto social = std::make_shared<vl::VLFacebookAppEvents>(setup.context);
    social->load();
    auto& analytics = setup.context.get<vl::VLAnalytics>();
    analytics.addModule(std::make_shared<CountingBackend>("c"));
    // After SkipWithError the loop below runs no iterations, so a fan-out lacking this back-end is
    // reported as an error and not as a fast result.
    if (!omniata->isAvailable()) state.SkipWithError("the Omniata back-end did not start");
    for (auto _ : state) analytics.logEvent("gameOver", kParameters);
}
BENCHMARK(LogEventToOmniataAppEventsAndOneMore);

BENCHMARK_MAIN();
