// CoreFixture: a library context over a virtual-clock runtime and files in a
// fresh directory, for the core modules' tests.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/Files.h"
#include "platform/Runtime.h"
#include "support/TempDir.h"
#include "vlplinthlibrary/core/VLConfigRoot.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLLogger.h"

namespace coretest {

class CoreFixture : public ::testing::Test {
protected:
    CoreFixture()
        : files(platform::Files::layoutFor(temp.path() / "data", temp.path() / "resources")),
          context(vl::ContextPlatform{&runtime, &files, nullptr, nullptr, nullptr}) {
        std::filesystem::create_directories(temp.path() / "resources");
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

}  // namespace coretest
