// SocialFixture: one start of the game for the social modules: a
// virtual-clock runtime, files over a directory that outlives the run (a
// second run on it is the next start), the library's modules, scripted
// alerts and native views, the platform's social network in scripted mode
// registered as the social plug-in, analytics with a recording tracker and
// back-end, and every "VLFB" notification recorded.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/Device.h"
#include "platform/Files.h"
#include "platform/Http.h"
#include "platform/Plugins.h"
#include "platform/Random.h"
#include "platform/Runtime.h"
#include "platform/native/Alerts.h"
#include "platform/native/NativeUi.h"
#include "platform/vendors/SocialNetwork.h"
#include "support/TempDir.h"
#include "vlplinthlibrary/VLLibraryModules.h"
#include "vlplinthlibrary/analytics/AnalyticsBackend.h"
#include "vlplinthlibrary/analytics/AnalyticsFixture.h"
#include "vlplinthlibrary/analytics/VLAnalytics.h"
#include "vlplinthlibrary/core/VLConfigRoot.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLDevices.h"
#include "vlplinthlibrary/core/VLLogger.h"
#include "vlplinthlibrary/core/VLModuleRegistry.h"
#include "vlplinthlibrary/core/VLNotification.h"
#include "vlplinthlibrary/core/VLRequire.h"
#include "vlplinthlibrary/persistence/VLSettingsFile.h"
#include "vlplinthlibrary/social/VLFB.h"

namespace socialtest {

// Long enough for the local network's round trip, in ms.
inline constexpr double kAnswerMs = 200;

using json = nlohmann::json;

// Keeps every analytics event it receives.
class RecordingBackend : public vl::AnalyticsBackend {
public:
    std::string name() const override { return "recorder"; }
    void track(const std::string& eventName, json& parameters) override {
        events.push_back({{"event", eventName}, {"params", parameters}});
    }
    void logPurchase(const std::string&, std::optional<double>, const std::string&, const json&) override {}
    std::vector<json> events;
};

struct SocialRunOptions {
    bool simulator = false;
    bool withHttp = false;
};

// The analytics fixture's run (context, loopback HTTP, console) plus the
// social plug-in, scripted alerts and native views.
struct SocialRun : analyticstest::AnalyticsRun {
    explicit SocialRun(const testsupport::TempDir& dir, SocialRunOptions options = {})
        : AnalyticsRun(dir, options.withHttp),
          alerts(runtime, platform::AlertsParams{platform::NativeMode::Scripted}),
          ui(runtime, files, platform::NativeUiParams{platform::NativeMode::Scripted}),
          dir_(&dir) {
        devices().android = !options.simulator;
        devices().simulator = options.simulator;
        devices().name = options.simulator ? "mac os x" : "android";
        context.set(std::shared_ptr<platform::DeviceInfo>(&device, [](platform::DeviceInfo*) {}));
        context.set(std::shared_ptr<platform::Alerts>(&alerts, [](platform::Alerts*) {}));
        context.set(std::shared_ptr<platform::NativeUi>(&ui, [](platform::NativeUi*) {}));
        context.get<vl::VLModuleRegistry>().addDefaults(
            [](vl::VLModuleRegistry& registry) { vl::registerLibraryModules(registry); });
        network = std::make_shared<platform::vendors::SocialNetwork>(
            runtime, files, nullptr, platform::vendors::SocialNetworkParams{platform::NativeMode::Scripted});
        plugins.registerInstance(platform::vendors::SocialNetwork::kName, network);
        tracker = fake("VLNGoogleAnalytics");
        auto& analytics = context.get<vl::VLAnalytics>();
        analytics.load();
        analytics.initCollectingHits();
        backend = std::make_shared<RecordingBackend>();
        analytics.addModule(backend);
        recordNotifications();
    }
    // The services go before the platform facilities they were lent.
    ~SocialRun() { context.reset(); }

    void recordNotifications() {
        context.get<vl::VLNotification>().registerListener(
            vl::SignalPath{"VLFB"}, [this](vl::VLNotification&, const json& payload) { fbNotes.push_back(payload); });
    }
    // The client as the game loads it.
    vl::VLFB& fb() {
        auto client = context.get<vl::VLRequire>().require<vl::VLFB>("vlplinthlibrary.VLFB");
        EXPECT_NE(client, nullptr);
        kept = client;
        return *client;
    }
    vl::VLSettingsFile& settings() { return context.get<vl::VLSettingsFile>(); }
    // "<phase> <kind>" of every request notification so far, e.g. "began 1".
    std::vector<std::string> phases() const {
        std::vector<std::string> seen;
        for (const auto& note : fbNotes) {
            seen.push_back(std::string(note.contains("event") ? "finished " : "began ") +
                           std::to_string(note["request"]["type"].get<int>()));
        }
        return seen;
    }
    size_t eventCount(const std::string& name) const {
        size_t count = 0;
        for (const auto& event : backend->events) count += event["event"] == name ? 1 : 0;
        return count;
    }
    size_t socialHits(const std::string& action) const {
        size_t count = 0;
        for (const auto& call : tracker->calls()) {
            count += call.name == "sendSocialHit" && call.args.size() > 1 && call.args[1] == action ? 1 : 0;
        }
        return count;
    }
    void writeConfig(const std::string& name, const json& config) {
        analyticstest::writeResource(*dir_, "VLConfig/" + name + ".json", config.dump());
    }

    platform::DeviceInfo device;
    platform::Alerts alerts;
    platform::NativeUi ui;
    std::shared_ptr<platform::vendors::SocialNetwork> network;
    std::shared_ptr<analyticstest::FakePlugin> tracker;
    std::shared_ptr<RecordingBackend> backend;
    std::shared_ptr<vl::VLFB> kept;
    std::vector<json> fbNotes;
    const testsupport::TempDir* dir_ = nullptr;
};

// A callback that keeps every event it receives.
struct Answers {
    std::vector<json> received;
    vl::VLFB::Callback take() {
        return [this](const json& event) { received.push_back(event); };
    }
    bool failed(size_t index) const {
        return index < received.size() && received[index].is_object() && received[index].value("isError", false);
    }
};

}  // namespace socialtest
