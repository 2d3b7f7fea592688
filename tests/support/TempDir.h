// TempDir: a fresh directory for one test, removed afterwards.
#pragma once

#include <filesystem>
#include <random>
#include <string>

namespace testsupport {

class TempDir {
public:
    TempDir() : TempDir(std::filesystem::temp_directory_path()) {}
    // A directory under `base` instead of the system's temporary folder.
    explicit TempDir(const std::filesystem::path& base) {
        std::random_device device;
        path_ = base / ("pondvault-test-" + std::to_string(device()) + std::to_string(device()));
        std::filesystem::create_directories(path_);
    }
    // A base in memory (/dev/shm) where the system has one: tests that write
    // thousands of files and never stand for a power loss (kill tests) skip
    // the disk's syncs there.
    static std::filesystem::path memoryBase() {
        std::error_code code;
        const std::filesystem::path shm = "/dev/shm";
        return std::filesystem::is_directory(shm, code) ? shm : std::filesystem::temp_directory_path();
    }
    ~TempDir() {
        std::error_code code;
        std::filesystem::remove_all(path_, code);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

}  // namespace testsupport
