// ScratchDirectory: a fresh directory under the system's temporary directory
// for one benchmark program's files, removed with everything in it at the end.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

struct ScratchDirectory {
    std::filesystem::path path = make();

    ScratchDirectory() = default;
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;
    ~ScratchDirectory() {
        std::error_code code;
        std::filesystem::remove_all(path, code);
    }

    static std::filesystem::path make() {
        std::string pattern = (std::filesystem::temp_directory_path() / "pondvault-bench-XXXXXX").string();
        return std::filesystem::path(::mkdtemp(pattern.data()));
    }
};
