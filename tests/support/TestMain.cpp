// Test entry: every test executable runs on SDL's and OpenAL's null devices,
// and counts its allocations (see Allocations.h).
#include <atomic>
#include <cstdlib>
#include <new>

#include <gtest/gtest.h>

#include "support/Allocations.h"

namespace {
std::atomic<long> allocationCount{0};
}  // namespace

long testsupport::allocations() { return allocationCount.load(); }

void* operator new(std::size_t size) {
    ++allocationCount;
    if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
    throw std::bad_alloc();
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("ALSOFT_DRIVERS", "null", 1);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
