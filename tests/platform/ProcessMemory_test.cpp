// Tests of the process's memory figures and of freed large blocks going
// back to the system.
#include "platform/ProcessMemory.h"

#include <cstdlib>
#include <memory>

#include <gtest/gtest.h>

#include "support/Sanitizers.h"

namespace {

constexpr std::size_t kMiB = 1024 * 1024;

// A block of `bytes` with every page written, so that it is resident.
struct TouchedBlock {
    explicit TouchedBlock(std::size_t bytes) : bytes(static_cast<char*>(std::malloc(bytes))) {
        volatile char* pages = this->bytes;
        for (std::size_t at = 0; at < bytes; at += 4096) pages[at] = 1;
    }
    ~TouchedBlock() { std::free(bytes); }
    char* bytes;
};

}  // namespace

TEST(ProcessMemory, ThePeakHoldsWhatIsResident) {
    const std::size_t resident = platform::residentBytes();
    EXPECT_GT(resident, 0u);
    EXPECT_GE(platform::peakResidentBytes(), resident);
    {
        TouchedBlock block(32 * kMiB);
        EXPECT_GE(platform::residentBytes(), resident + 24 * kMiB);
    }
    EXPECT_GE(platform::peakResidentBytes(), resident + 24 * kMiB);
}

// An image freed after a larger one: glibc's moving threshold would have
// put it in a heap that keeps its pages.
TEST(ProcessMemory, AFreedImageSizedBlockLeavesWhatIsResident) {
#if !defined(__GLIBC__)
    GTEST_SKIP() << "the allocator is not glibc's";
#endif
    if (testsupport::kUnderSanitizers) GTEST_SKIP() << "the sanitizers' allocator is their own";
    platform::returnLargeBlocksToTheSystem();
    { TouchedBlock larger(24 * kMiB); }
    auto image = std::make_unique<TouchedBlock>(16 * kMiB);
    const std::size_t holding = platform::residentBytes();
    image.reset();
    EXPECT_LE(platform::residentBytes() + 12 * kMiB, holding);
}
