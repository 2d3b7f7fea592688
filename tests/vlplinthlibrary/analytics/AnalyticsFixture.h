// AnalyticsFixture: a library context for the analytics and notification
// modules: virtual-clock runtime, files in a fresh directory (a second run
// on the same directory stands for the next start), a plug-in registry for
// recording fakes, a seeded random source, an HTTP client for loopback
// servers, and the console captured line by line.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/Files.h"
#include "platform/Http.h"
#include "platform/Plugins.h"
#include "platform/Random.h"
#include "platform/Runtime.h"
#include "platform/native/RecorderPlugin.h"
#include "support/TempDir.h"
#include "vlplinthlibrary/analytics/VLNativeCalls.h"
#include "vlplinthlibrary/core/VLConfigRoot.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLDevices.h"
#include "vlplinthlibrary/core/VLLogger.h"

namespace analyticstest {

// The recording fake of a native plug-in, reachable through VLNativeCalls.
class FakePlugin : public platform::RecorderPlugin, public vl::VLNativeCalls {
public:
    explicit FakePlugin(std::string name) : RecorderPlugin(std::move(name)) {}
    nlohmann::json call(std::string_view function, nlohmann::json args) override {
        return RecorderPlugin::call(function, std::move(args));
    }
    void setCallback(std::string callbackName, Callback callback) override {
        RecorderPlugin::setCallback(std::move(callbackName), std::move(callback));
    }
};

// One start of the game over a directory.
struct AnalyticsRun {
    explicit AnalyticsRun(const testsupport::TempDir& dir, bool withHttp = false)
        : files(platform::Files::layoutFor(dir / "data", dir / "resources")),
          http(withHttp ? std::make_unique<platform::HttpClient>(runtime) : nullptr),
          context(vl::ContextPlatform{&runtime, &files, &plugins, &random, http.get()}) {
        auto root = std::make_shared<vl::VLConfigRoot>();
        root->store = vl::VLStoreFlags{{{"google", true}}};
        context.set(root);
        auto devices = std::make_shared<vl::VLDevices>();
        devices->android = true;
        devices->name = "android";
        context.set(devices);
        context.get<vl::VLLogger>().setConsole([this](std::string_view text, bool endLine) {
            pending += text;
            if (endLine) {
                console.push_back(pending);
                pending.clear();
            }
        });
    }
    ~AnalyticsRun() { context.reset(); }

    vl::VLConfigRoot& root() { return *context.find<vl::VLConfigRoot>(); }
    vl::VLDevices& devices() { return *context.find<vl::VLDevices>(); }
    void setDebug(bool debug) {
        root().configVL.debug = debug;
        context.get<vl::VLLogger>().setDebug(debug);
    }
    std::shared_ptr<FakePlugin> fake(const std::string& name) {
        auto plugin = std::make_shared<FakePlugin>(name);
        plugins.registerInstance(name, plugin);
        return plugin;
    }
    bool printed(const std::string& text) const {
        for (const auto& line : console) {
            if (line.find(text) != std::string::npos) return true;
        }
        return false;
    }
    // Runs frames until `done` holds (a loopback answer), for at most 5 s.
    bool runUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 1000; ++i) {
            runtime.runFrame();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    platform::Runtime runtime{platform::ClockMode::Virtual};
    platform::Files files;
    platform::PluginRegistry plugins;
    platform::Random random{7};
    std::unique_ptr<platform::HttpClient> http;
    vl::Context context;
    std::vector<std::string> console;
    std::string pending;
};

inline void writeResource(const testsupport::TempDir& dir, const std::string& relative, const std::string& text) {
    auto path = dir / "resources" / relative;
    std::filesystem::create_directories(path.parent_path());
    ASSERT_TRUE(platform::writeFileAtomically(path, text));
}

}  // namespace analyticstest
