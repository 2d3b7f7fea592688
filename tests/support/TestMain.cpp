// Test entry: every test executable runs on SDL's and OpenAL's null devices,
// and counts its allocations (see Allocations.h).
#include <atomic>
#include <cstdlib>
#include <new>

#include <gtest/gtest.h>

#include "support/Allocations.h"

namespace {
// Replaces the global operators new and delete so that each C++ allocation in the process bumps
// one counter, then starts GoogleTest on silent devices. Every form of new goes through one of two
// helpers, for plain or for explicitly aligned memory, and every form of delete ends in free. The
// counter is atomic because any thread may allocate. It is never reset, so a test takes a reading
// before and after the code it checks and compares the two.
std::atomic<long> allocationCount{0};
}  // namespace

long testsupport::allocations() { return allocationCount.load(); }

// Every form of the global operators is replaced, so whatever new allocates
// is released by the matching delete (the sanitizer build checks the pairs).
namespace {
void* countedAllocation(std::size_t size) {
    ++allocationCount;
    // new must return a non-null pointer even for zero bytes, while malloc(0) may return null,
    // which the throwing forms below would take for exhausted memory.
    return std::malloc(size == 0 ? 1 : size);
}
void* countedAlignedAllocation(std::size_t size, std::align_val_t alignment) {
    ++allocationCount;
    const std::size_t align = static_cast<std::size_t>(alignment);
    // aligned_alloc expects a size that is a multiple of the alignment: 40 bytes aligned to 32
    // become (40 + 31) / 32 * 32 = 64. Zero bytes stay 0 here and become one full alignment unit
    // below.
    const std::size_t rounded = (size + align - 1) / align * align;
    return std::aligned_alloc(align, rounded == 0 ? align : rounded);
}
}  // namespace

void* operator new(std::size_t size) {
    if (void* memory = countedAllocation(size)) return memory;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    if (void* memory = countedAllocation(size)) return memory;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return countedAllocation(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return countedAllocation(size); }
void* operator new(std::size_t size, std::align_val_t alignment) {
    if (void* memory = countedAlignedAllocation(size, alignment)) return memory;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    if (void* memory = countedAlignedAllocation(size, alignment)) return memory;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return countedAlignedAllocation(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return countedAlignedAllocation(size, alignment);
}
// free accepts memory from both malloc and aligned_alloc, so the forms below can ignore the size
// and the alignment they are given.
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete(void* memory, std::align_val_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::align_val_t) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t, std::align_val_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept { std::free(memory); }
void operator delete(void* memory, std::align_val_t, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, std::align_val_t, const std::nothrow_t&) noexcept { std::free(memory); }

int main(int argc, char** argv) {
    // Set before any test runs, because SDL and OpenAL look at these when they open their devices.
    // The last argument overrides a value already set in the caller's shell.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("ALSOFT_DRIVERS", "null", 1);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
