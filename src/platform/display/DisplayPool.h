// DisplayPool: where display objects live. Blocks are carved from slabs in
// size classes of whole cache lines, so objects made one after another sit
// next to each other and a frame over many of them (tweens, particles) reads
// a few pages instead of one per object; a freed block goes back to its class
// and is reused by the next object of that size. Ownership does not change:
// makePooled is std::allocate_shared, so shared_ptr and weak_ptr behave as
// with make_shared (the block is released when the last weak_ptr goes).
//
// A block starts on a cache line. With the shared_ptr's counts in front of
// the object, a display object's parent and position then share one line.
//
// Builds with AddressSanitizer allocate each object on its own instead, so a
// use after free is never hidden by a reused block; SlabPool itself poisons
// its free blocks there.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace platform {

class SlabPool {
public:
    static constexpr size_t kLine = 64;
    static constexpr size_t kLargestBlock = 1024;  // larger requests go to operator new
    static constexpr size_t kSlabBytes = 64 * 1024;          // a class's first slab; each next one doubles
    static constexpr size_t kLargestSlab = 2 * 1024 * 1024;  // one huge page where the system has them

    SlabPool() = default;
    ~SlabPool();
    SlabPool(const SlabPool&) = delete;
    SlabPool& operator=(const SlabPool&) = delete;

    // A block of at least `bytes`, aligned to a cache line.
    void* allocate(size_t bytes);
    // `bytes` as given to allocate().
    void release(void* block, size_t bytes) noexcept;
    // Slabs taken from the system so far (they are kept for reuse).
    size_t slabCount() const;

private:
    struct FreeBlock {
        FreeBlock* next;
    };
    struct SizeClass {
        FreeBlock* free = nullptr;  // most recently released first
        char* unused = nullptr;     // the rest of the newest slab
        char* end = nullptr;
        size_t nextSlab = kSlabBytes;
    };
    struct Slab {
        void* memory;
        size_t bytes;
    };
    static size_t classOf(size_t bytes) { return (bytes + kLine - 1) / kLine - 1; }
    void addSlab(SizeClass& sizeClass);

    std::array<SizeClass, kLargestBlock / kLine> classes_{};
    std::vector<Slab> slabs_;
    mutable std::mutex mutex_;  // the display tree is single-threaded; this only guards stray releases
};

// The display objects' pool; it lives until the process ends, as objects may
// be released during static destruction.
SlabPool& displayPool();
// Whether display objects come from displayPool() in this build.
bool displayObjectsPooled();

void* allocateDisplayBlock(size_t bytes, size_t alignment);
void releaseDisplayBlock(void* block, size_t bytes, size_t alignment) noexcept;

template <class T>
struct DisplayAllocator {
    using value_type = T;
    DisplayAllocator() = default;
    template <class U>
    DisplayAllocator(const DisplayAllocator<U>&) noexcept {}
    T* allocate(size_t count) { return static_cast<T*>(allocateDisplayBlock(count * sizeof(T), alignof(T))); }
    void deallocate(T* block, size_t count) noexcept { releaseDisplayBlock(block, count * sizeof(T), alignof(T)); }
    template <class U>
    bool operator==(const DisplayAllocator<U>&) const noexcept {
        return true;
    }
};

// make_shared for display objects, from the pool.
template <class T, class... Args>
std::shared_ptr<T> makePooled(Args&&... args) {
    return std::allocate_shared<T>(DisplayAllocator<T>{}, std::forward<Args>(args)...);
}

}  // namespace platform
