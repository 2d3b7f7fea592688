// NativeTestSupport: a documents directory of its own and the source assets
// as resources, for the tests of the native substitutes.
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "platform/Files.h"
#include "platform/Runtime.h"
#include "support/TempDir.h"
#include "PvBuildPaths.h"

namespace nativetest {

struct Sandbox {
    testsupport::TempDir dir;
    platform::Files files{platform::Files::layoutFor(dir.path(), PV_SOURCE_ASSETS_DIR)};
};

// Collects the events of one runtime event name.
struct EventLog {
    EventLog(platform::Runtime& runtime, std::string_view name)
        : listener(runtime.events(), runtime.events().addListener(name, [this](const platform::Event& event) {
              events.push_back(event.data);
          })) {}
    std::vector<nlohmann::json> events;
    platform::ScopedListener listener;
};

}  // namespace nativetest
