// FuzzContext: one library context over a private temporary data folder for
// the fuzz programs, made at first use and removed at exit. Storage reports
// are dropped so that each run stays fast.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/Files.h"
#include "platform/Runtime.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/persistence/VLStorageReporter.h"

namespace fuzzsupport {

struct FuzzContext {
    std::filesystem::path root;
    platform::Runtime runtime;
    platform::Files files;
    vl::Context context;

    explicit FuzzContext(std::filesystem::path folder)
        : root(std::move(folder)),
          files(platform::DirectoryLayout{root / "documents", root / "resource", root / "temporary", root / "caches"}),
          context(vl::ContextPlatform{&runtime, &files, nullptr, nullptr, nullptr}) {
        auto& reporter = context.get<vl::VLStorageReporter>();
        reporter.sendErrorMessage = [](const std::string&) {};
        reporter.print = [](const std::string&) {};
    }
};

inline FuzzContext& fuzzContext() {
    static std::unique_ptr<FuzzContext> shared = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "pv-fuzz-XXXXXX").string();
        const char* made = ::mkdtemp(pattern.data());
        auto context = std::make_unique<FuzzContext>(made != nullptr ? made : "pv-fuzz");
        static std::filesystem::path folder = context->root;
        std::atexit([] {
            std::error_code code;
            std::filesystem::remove_all(folder, code);
        });
        return context;
    }();
    return *shared;
}

inline std::string_view bytesOf(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

}  // namespace fuzzsupport
