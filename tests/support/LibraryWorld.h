// LibraryWorld: a library context over a runtime and the files of a fresh
// data folder ("data" in a temporary directory, removed afterwards), for the
// tests and benchmarks that need the library's services without a display.
#pragma once

#include <filesystem>

#include "PvBuildPaths.h"
#include "platform/Files.h"
#include "platform/Runtime.h"
#include "support/TempDir.h"
#include "vlplinthlibrary/core/VLContext.h"

namespace testsupport {

struct LibraryWorld {
    // Resources from `resourceDir`: the source assets unless told otherwise.
    explicit LibraryWorld(const std::filesystem::path& resourceDir = PV_SOURCE_ASSETS_DIR)
        : files(platform::Files::layoutFor(root / "data", resourceDir)),
          context(vl::ContextPlatform{&runtime, &files, nullptr, nullptr, nullptr}) {}

    // Declared first, so the folder outlives every service that writes to it.
    TempDir root;
    platform::Runtime runtime;
    platform::Files files;
    vl::Context context;
};

}  // namespace testsupport
