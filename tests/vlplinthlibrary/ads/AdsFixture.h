// AdsFixture: a library context for the ads services on the virtual clock,
// with files in a fresh directory (restart() is the next start on the same
// files), a recording analytics back-end, the console captured, and
// scripted ad networks registered under the registry's module paths.
#pragma once

#include <chrono>
#include <filesystem>
#include <thread>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/Files.h"
#include "platform/Http.h"
#include "platform/Plugins.h"
#include "platform/Random.h"
#include "platform/display/Group.h"
#include "platform/Runtime.h"
#include "platform/native/KeyValuePlugin.h"
#include "support/TempDir.h"
#include "PvBuildPaths.h"
#include "vlplinthlibrary/VLLibraryModules.h"
#include "vlplinthlibrary/ads/NetworkLoader.h"
#include "vlplinthlibrary/ads/NetworkModule.h"
#include "vlplinthlibrary/analytics/AnalyticsBackend.h"
#include "vlplinthlibrary/analytics/VLAnalytics.h"
#include "vlplinthlibrary/core/VLConfigRoot.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLLogger.h"
#include "vlplinthlibrary/core/VLModuleRegistry.h"
#include "vlplinthlibrary/core/VLNotification.h"

namespace adstest {

using nlohmann::json;

// Runs the ads services against scripted ad networks and records the analytics events they send. A
// test registers its networks with fake(), calls start() again, since the constructor's own start
// ran before there were any, and then bindRuntime() to give them the new clock. A request from the
// services lands in a ScriptedNetwork, which records it and schedules the scripted answer on the
// runtime, so the answer arrives as the test advances time. Networks, recorded events and console
// lines belong to the fixture and carry over from one start to the next.
struct RecordingAnalytics : vl::AnalyticsBackend {
    std::string name() const override { return "recorder"; }
    // Stores a copy of the parameters as they are now, so a later change by the caller does not
    // reach the record.
    void track(const std::string& eventName, json& parameters) override {
        events.push_back({{"name", eventName}, {"parameters", parameters}});
    }
    void logPurchase(const std::string&, std::optional<double>, const std::string&, const json&) override {}
    std::vector<json> named(const std::string& eventName) const {
        std::vector<json> found;
        for (const auto& event : events)
            if (event["name"] == eventName) found.push_back(event["parameters"]);
        return found;
    }
    std::vector<json> events;
};

// Records what an adapter answered a preparation, and how often.
struct Answer {
    // Empty until the first answer, which tells a refusal (false) from no answer at all.
    std::optional<bool> success;
    vl::ads::AdObjectPtr object;
    int count = 0;
    // The callback points back at this Answer, which must therefore stay alive and in place until
    // the last call. A `count` above 1 shows that one preparation was answered twice.
    vl::ads::AdAnswer callback() {
        return [this](bool ok, const vl::ads::AdObjectPtr& given) {
            success = ok;
            object = given;
            ++count;
        };
    }
};

// An ad network whose answers the test scripts: each load answers after
// `delayMs` (never when negative) with success or failure.
struct ScriptedNetwork : vl::ads::NetworkModule {
    // One scripted reply. Inside ScriptedNetwork this name hides the adstest::Answer above.
    struct Answer {
        bool success = true;
        double delayMs = 100;
        std::optional<std::string> screen;
    };

    // Only the callbacks of the latest init are kept, while the kinds add up in `inits`, one per
    // call.
    bool init(const json&, std::string_view kind, const vl::ads::AdCallbacks& given) override {
        inits.push_back(std::string(kind));
        callbacks = given;
        return initAnswer;
    }
    void showBanner(double x, double y, std::optional<vl::ads::AnchorPoint> anchor,
                    vl::ads::BannerAnswer answer) override {
        bannerRequests.push_back({x, y});
        bannerAnchor = anchor;
        Answer next = nextAnswer();
        if (next.delayMs < 0) return;
        // Copied at the request, so the delayed answer does not have to reach back into this
        // network.
        std::string answeredBy = name;
        later(next.delayMs, [answer, next, answeredBy] { answer(next.success, answeredBy); });
    }
    void hideBanner() override { ++bannerHides; }
    void prepareInterstitial(const std::string& screen, vl::ads::AdAnswer answer) override {
        prepares.push_back(screen);
        answerWithObject(std::move(answer));
    }
    void displayInterstitial(const vl::ads::AdObjectPtr& object, const std::string& screen) override {
        displayed.push_back({object, screen});
    }
    void prepareIncentivizedInterstitial(vl::ads::AdAnswer answer) override {
        // This request names no screen, so "video" stands in for it in the list shared with the
        // other preparations, which keeps the order across all kinds.
        prepares.push_back("video");
        answerWithObject(std::move(answer));
    }
    void showIncentivizedInterstitial(const vl::ads::AdObjectPtr& object, vl::ads::VideoAnswer answer) override {
        videoShown = object;
        videoAnswer = std::move(answer);
        // The object is invalidated as soon as it is shown, while the video's answer waits in
        // `videoAnswer` until the test calls it. The callback may be empty, for instance before
        // init().
        if (callbacks.incentivizedInterstitial.invalidate) callbacks.incentivizedInterstitial.invalidate(object);
    }

    void showMoreGames() override { ++moreGamesShown; }
    void enableMoreGamesCache() override { ++moreGamesCached; }
    void prepareNative(const std::string& screen, vl::ads::AdAnswer answer) override {
        prepares.push_back(screen);
        answerWithObject(std::move(answer));
    }
    std::shared_ptr<platform::DisplayObject> createNative(const vl::ads::AdObjectPtr&, const std::string& screen,
                                                          const json&) override {
        nativesCreated.push_back(screen);
        return std::make_shared<platform::Group>();
    }

    // Banners, interstitials, videos and natives draw from one script in the order of their
    // requests, and an entry that never answers is used up too. With the script {false, 50},
    // {true, -1}, the first request fails after 50 ms, the second stays unanswered, and the third
    // gets `fallback`: success after 100 ms.
    Answer nextAnswer() {
        if (script.empty()) return fallback;
        Answer next = script.front();
        script.erase(script.begin());
        return next;
    }
    void answerWithObject(vl::ads::AdAnswer answer) {
        Answer next = nextAnswer();
        if (next.delayMs < 0) return;
        auto object = std::make_shared<vl::ads::AdObject>();
        // The screen comes from the script, not from the request, so a test can let a network
        // answer for a different screen than the one asked for.
        object->screen = next.screen;
        later(next.delayMs, [answer, next, object] { answer(next.success, next.success ? object : nullptr); });
    }
    void later(double ms, std::function<void()> action) {
        runtime->performWithDelay(ms, [action = std::move(action)](const auto&) { action(); });
    }

    // Not owned. later() dereferences it, so bindRuntime() has to run before any request that gets
    // an answer.
    platform::Runtime* runtime = nullptr;
    bool initAnswer = true;
    Answer fallback;
    std::vector<Answer> script;
    std::vector<std::string> inits;
    vl::ads::AdCallbacks callbacks;
    std::vector<std::pair<double, double>> bannerRequests;
    std::optional<vl::ads::AnchorPoint> bannerAnchor;
    int bannerHides = 0;
    std::vector<std::string> prepares;
    std::vector<std::pair<vl::ads::AdObjectPtr, std::string>> displayed;
    int moreGamesShown = 0;
    int moreGamesCached = 0;
    std::vector<std::string> nativesCreated;
    vl::ads::AdObjectPtr videoShown;
    vl::ads::VideoAnswer videoAnswer;
};

class AdsFixture : public ::testing::Test {
protected:
    AdsFixture() {
        std::filesystem::create_directories(temp.path() / "resources" / "VLConfig");
        start();
    }
    ~AdsFixture() override { stop(); }

    // The context goes first because it holds plain pointers to the other services, and the HTTP
    // client goes before start() replaces the runtime it was built on. Calling this twice is
    // harmless, but loader() needs a start() after it.
    void stop() {
        if (context) context->reset();
        context.reset();
        http.reset();
    }
    // A fresh start of the game on the same files.
    void start() {
        stop();
        runtime = std::make_unique<platform::Runtime>(platform::ClockMode::Virtual);
        files = std::make_unique<platform::Files>(
            platform::Files::layoutFor(temp.path() / "data", temp.path() / "resources"));
        plugins = std::make_unique<platform::PluginRegistry>();
        plugins->registerInstance(platform::KeyValuePlugin::kName, std::make_shared<platform::KeyValuePlugin>(*files));
        http = std::make_unique<platform::HttpClient>(*runtime);
        context = std::make_unique<vl::Context>(
            vl::ContextPlatform{runtime.get(), files.get(), plugins.get(), &random, http.get()});
        auto root = std::make_shared<vl::VLConfigRoot>();
        root->store = vl::VLStoreFlags{{{"google", true}}};
        context->set(root);
        auto& registry = context->get<vl::VLModuleRegistry>();
        for (const auto& [path, network] : fakes) {
            // The factory shares ownership and returns the same network at every start, so its
            // records and the rest of its script continue after a restart.
            registry.add(path, [network = network](vl::ModuleLoad&) {
                return vl::Module::of(network).with<vl::ads::NetworkModule>(network);
            });
        }
        registry.addDefaults([](vl::VLModuleRegistry& all) { vl::registerLibraryModules(all); });
        context->get<vl::VLLogger>().setConsole([this](std::string_view text, bool endLine) {
            // Text may come in pieces: they are joined in `pending` and become one entry of
            // `console` when a piece ends the line.
            pending += text;
            if (endLine) {
                console.push_back(pending);
                pending.clear();
            }
        });
        context->get<vl::VLAnalytics>().addModule(analytics);
    }

    // A scripted network served for the registry's name `base` (before start()).
    std::shared_ptr<ScriptedNetwork> fake(const std::string& base, const std::string& modulePath) {
        // Only `modulePath` decides where the registry finds the network; `base` is just the key
        // in `networkByName`. A second call with the same path replaces the first network at the
        // next start.
        auto network = std::make_shared<ScriptedNetwork>();
        fakes[modulePath] = network;
        networkByName[base] = network;
        return network;
    }
    // Needed after every start(), not just the first, since each one destroys the old runtime and
    // the networks would still point to it.
    void bindRuntime() {
        for (auto& [path, network] : fakes) network->runtime = runtime.get();
    }

    static json entry(const std::string& name, json fields = json::object()) {
        // Name and enabled are written last and win over the same keys in `fields`, so a test that
        // wants a disabled entry changes the returned object.
        fields["name"] = name;
        fields["enabled"] = true;
        return fields;
    }
    void writeConfig(const std::string& name, const json& value) {
        // A failed assertion here only leaves this function; the test is marked as failed but goes
        // on.
        ASSERT_TRUE(platform::writeFileAtomically(temp.path() / "resources" / "VLConfig" / (name + ".json"), value.dump()));
    }
    bool printed(const std::string& text) const {
        for (const auto& line : console)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }
    // Counts finished lines, not occurrences: a line that holds the text twice counts once, and
    // text still in `pending` is not seen.
    int countPrinted(const std::string& text) const {
        int count = 0;
        for (const auto& line : console)
            if (line.find(text) != std::string::npos) ++count;
        return count;
    }
    // Runs frames (with a little real time for the HTTP worker) until `done`.
    template <class Done>
    void runUntil(Done done) {
        // Gives up silently after 400 rounds, at least 2 seconds of real time, so the test must
        // check its condition afterwards. The sleep is there because the virtual clock gives a
        // worker thread no real time to finish. When `done` already holds, no frame runs.
        for (int i = 0; i < 400 && !done(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            runtime->advanceFrames(1);
        }
    }
    static std::string sample(const std::string& name) {
        auto read =
            platform::readWholeFile(std::filesystem::path(PV_SOURCE_ASSETS_DIR) / ".." / "tests" / "data" / "ads" / name);
        return read.contents;
    }
    vl::ads::NetworkLoader& loader() { return context->get<vl::ads::NetworkLoader>(); }

    // Declared first, so the folder is removed only after the services that use its files are
    // gone.
    testsupport::TempDir temp;
    // Seeded once for the fixture, so a second start() continues the sequence instead of repeating
    // it.
    platform::Random random{7};
    std::unique_ptr<platform::Runtime> runtime;
    std::unique_ptr<platform::Files> files;
    std::unique_ptr<platform::PluginRegistry> plugins;
    std::unique_ptr<platform::HttpClient> http;
    std::unique_ptr<vl::Context> context;
    std::shared_ptr<RecordingAnalytics> analytics = std::make_shared<RecordingAnalytics>();
    std::map<std::string, std::shared_ptr<ScriptedNetwork>> fakes;
    std::map<std::string, std::shared_ptr<ScriptedNetwork>> networkByName;
    std::vector<std::string> console;
    std::string pending;
};

}  // namespace adstest
