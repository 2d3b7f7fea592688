// ProcessMemory: /proc/self/status and glibc's mmap threshold.
#include "platform/ProcessMemory.h"

#include <fstream>
#include <string>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace platform {

namespace {

// The value of a "Name:   123 kB" line of /proc/self/status, in bytes.
std::size_t statusBytes(const std::string& name) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.compare(0, name.size() + 1, name + ":") != 0) continue;
        try {
            return static_cast<std::size_t>(std::stoull(line.substr(name.size() + 1))) * 1024;
        } catch (const std::exception&) {
            return 0;
        }
    }
    return 0;
}

}  // namespace

std::size_t residentBytes() { return statusBytes("VmRSS"); }

std::size_t peakResidentBytes() { return statusBytes("VmHWM"); }

void returnLargeBlocksToTheSystem() {
#if defined(__GLIBC__)
    // glibc's own starting threshold; setting it also stops glibc from moving it.
    constexpr int kOwnMappingFromBytes = 128 * 1024;
    mallopt(M_MMAP_THRESHOLD, kOwnMappingFromBytes);
#endif
}

}  // namespace platform
