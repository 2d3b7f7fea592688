// CoreFixture: a library context over a virtual-clock runtime and files in a
// fresh directory, for the core modules' tests.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/Files.h"
#include "platform/Runtime.h"
#include "support/TempDir.h"
#include "vlplinthlibrary/core/VLConfigRoot.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLErrorAnalytics.h"
#include "vlplinthlibrary/core/VLInternet.h"
#include "vlplinthlibrary/core/VLLogger.h"
#include "vlplinthlibrary/core/VLModuleRegistry.h"
#include "vlplinthlibrary/objects/GameObjectLives.h"

namespace coretest {

class CoreFixture : public ::testing::Test {
protected:
    CoreFixture()
        : files(platform::Files::layoutFor(temp.path() / "data", temp.path() / "resources")),
          context(vl::ContextPlatform{&runtime, &files, nullptr, nullptr, nullptr}) {
        std::filesystem::create_directories(temp.path() / "resources" / "VLConfig");
        // The save-data version every build ships.
        std::ofstream(temp.path() / "resources" / "VLConfig" / "VLVersionConfig.json") << R"({"version": 1})";
        context.set(std::make_shared<vl::VLConfigRoot>());
        captureConsole();
    }

    vl::VLConfigRoot& root() { return *context.find<vl::VLConfigRoot>(); }
    void setDebug(bool debug) {
        root().configVL.debug = debug;
        context.get<vl::VLLogger>().setDebug(debug);
    }
    // Routes the logger's console into `console`, one entry per finished line.
    void captureConsole() {
        context.get<vl::VLLogger>().setConsole([this](std::string_view text, bool endLine) {
            pending += text;
            if (endLine) {
                console.push_back(pending);
                pending.clear();
            }
        });
    }
    bool consoleHas(const std::string& text) const {
        for (const auto& line : console) {
            if (line.find(text) != std::string::npos) return true;
        }
        return false;
    }
    void writeResource(const std::string& relative, const std::string& contents) {
        auto path = temp.path() / "resources" / relative;
        std::filesystem::create_directories(path.parent_path());
        ASSERT_TRUE(platform::writeFileAtomically(path, contents));
    }

    testsupport::TempDir temp;
    platform::Runtime runtime{platform::ClockMode::Virtual};
    platform::Files files;
    vl::Context context;
    std::vector<std::string> console;
    std::string pending;
};

// A transport whose answers the test gives by hand.
struct ManualHttp {
    std::vector<std::function<void(bool, const std::string&)>> pending;
    vl::HttpGet get() {
        return [this](const std::string&, std::function<void(bool, const std::string&)> callback) {
            pending.push_back(std::move(callback));
        };
    }
    void answer(bool isError, const std::string& body) {
        auto callback = pending.front();
        pending.erase(pending.begin());
        callback(isError, body);
    }
};

// A crash reporter that keeps the descriptions it was sent.
struct RecordingCrashReporter : vl::CrashReporter {
    std::vector<std::string> reports;
    void logVeskException(const std::string& description, const std::string&) override {
        reports.push_back(description);
    }
};

// Installs a recording crash reporter behind the error front of `context`.
inline std::shared_ptr<RecordingCrashReporter> installRecordingCrashReporter(vl::Context& context) {
    auto reporter = std::make_shared<RecordingCrashReporter>();
    context.get<vl::VLModuleRegistry>().add("vlplinthlibrary.VLCrashlytics", [reporter](vl::ModuleLoad&) {
        return vl::Module::of(reporter).with<vl::CrashReporter>(reporter);
    });
    context.get<vl::VLErrorAnalytics>().init();
    return reporter;
}

// One run of the application on a data directory that outlives it.
struct AppRun {
    platform::Runtime runtime;
    platform::Files files;
    vl::Context context;
    AppRun(const std::filesystem::path& dir, double wallSeconds)
        : files(platform::Files::layoutFor(dir, dir / "resource")), context(vl::ContextPlatform{&runtime, &files}) {
        runtime.virtualClock()->setWallSeconds(wallSeconds);
        vl::installGameObjectLives(context);
    }
};

}  // namespace coretest
