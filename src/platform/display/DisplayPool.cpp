// DisplayPool: size-classed slabs for display objects.
#include "platform/display/DisplayPool.h"

#include <algorithm>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#if defined(__SANITIZE_ADDRESS__)
// One compiler announces AddressSanitizer with a predefined macro, another answers through
// __has_feature, so both routes set the same flag.
#define PV_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PV_ADDRESS_SANITIZER 1
#endif
#endif

#if defined(PV_ADDRESS_SANITIZER)
#include <sanitizer/asan_interface.h>
#define PV_POISON(address, size) ASAN_POISON_MEMORY_REGION(address, size)
#define PV_UNPOISON(address, size) ASAN_UNPOISON_MEMORY_REGION(address, size)
#else
// The casts to void use both arguments, so callers get no unused-variable warnings in ordinary
// builds.
#define PV_POISON(address, size) ((void)(address), (void)(size))
#define PV_UNPOISON(address, size) ((void)(address), (void)(size))
#endif

namespace platform {

namespace {
constexpr std::align_val_t kBlockAlignment{SlabPool::kLine};

// The largest slabs start on a huge page boundary, so the system can back
// them with one huge page: a frame over thousands of objects then misses
// the address translation cache far less.
std::align_val_t slabAlignment(size_t bytes) {
    return std::align_val_t{bytes >= SlabPool::kLargestSlab ? SlabPool::kLargestSlab : SlabPool::kLine};
}

#if defined(PV_ADDRESS_SANITIZER)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif
}  // namespace

SlabPool::~SlabPool() {
    for (const Slab& slab : slabs_) {
        // Free blocks and the uncarved tail may still be poisoned, so the whole slab is opened
        // before it goes back. The delete has to name the alignment used by the new, which
        // slabAlignment recomputes from the stored size.
        PV_UNPOISON(slab.memory, slab.bytes);
        ::operator delete(slab.memory, slabAlignment(slab.bytes));
    }
}

// The caller holds mutex_. Whatever is left of the class's previous slab is abandoned: it is
// shorter than one block, so with 192-byte blocks a 65536-byte slab yields 341 and leaves 64 bytes
// over.
void SlabPool::addSlab(SizeClass& sizeClass) {
    const size_t bytes = sizeClass.nextSlab;
    char* slab = static_cast<char*>(::operator new(bytes, slabAlignment(bytes)));
    slabs_.push_back(Slab{slab, bytes});
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (bytes >= kLargestSlab) madvise(slab, bytes, MADV_HUGEPAGE);  // a hint: failure changes nothing
#endif
    PV_POISON(slab, bytes);
    sizeClass.unused = slab;
    sizeClass.end = slab + bytes;
    // Sizes run 64 KiB, 128 KiB and so on; the sixth slab of a class reaches 2 MiB and later ones
    // stay there.
    sizeClass.nextSlab = std::min(bytes * 2, kLargestSlab);
}

void* SlabPool::allocate(size_t bytes) {
    // Requests outside the classes bypass the lock and the slabs. release() repeats this test on
    // the size alone, so both calls must be given the same `bytes`.
    if (bytes == 0 || bytes > kLargestBlock) return ::operator new(bytes == 0 ? 1 : bytes, kBlockAlignment);
    // Rounds up to whole lines: 64 bytes give class 0 and a 64-byte block, 65 bytes give class 1
    // and a 128-byte block.
    const size_t index = classOf(bytes);
    const size_t blockBytes = (index + 1) * kLine;
    std::lock_guard lock(mutex_);
    SizeClass& sizeClass = classes_[index];
    if (FreeBlock* block = sizeClass.free) {
        // The link to the next free block lies inside this one, so it has to be unpoisoned before
        // `next` is read.
        PV_UNPOISON(block, blockBytes);
        sizeClass.free = block->next;
        return block;
    }
    // A class that has no slab yet has two null pointers, whose difference is 0, so its first
    // request also lands here.
    if (static_cast<size_t>(sizeClass.end - sizeClass.unused) < blockBytes) addSlab(sizeClass);
    void* block = sizeClass.unused;
    sizeClass.unused += blockBytes;
    PV_UNPOISON(block, blockBytes);
    return block;
}

void SlabPool::release(void* block, size_t bytes) noexcept {
    if (block == nullptr) return;
    if (bytes == 0 || bytes > kLargestBlock) {
        ::operator delete(block, kBlockAlignment);
        return;
    }
    const size_t index = classOf(bytes);
    std::lock_guard lock(mutex_);
    SizeClass& sizeClass = classes_[index];
    auto* freed = static_cast<FreeBlock*>(block);
    // The link overwrites the start of the dead object, and must be written before the block is
    // poisoned.
    freed->next = sizeClass.free;
    sizeClass.free = freed;
    PV_POISON(block, (index + 1) * kLine);
}

size_t SlabPool::slabCount() const {
    std::lock_guard lock(mutex_);
    return slabs_.size();
}

SlabPool& displayPool() {
    // Initialisation of a local static is thread-safe, so first calls from two threads still make
    // one pool.
    static SlabPool* pool = new SlabPool;  // never destroyed, see the header
    return *pool;
}

bool displayObjectsPooled() { return kPooled; }

void* allocateDisplayBlock(size_t bytes, size_t alignment) {
    // A slab block promises cache line alignment and no more, so stricter types go to operator
    // new. releaseDisplayBlock makes the same test; change the two together.
    if (!kPooled || alignment > SlabPool::kLine) return ::operator new(bytes, std::align_val_t{alignment});
    return displayPool().allocate(bytes);
}

void releaseDisplayBlock(void* block, size_t bytes, size_t alignment) noexcept {
    if (!kPooled || alignment > SlabPool::kLine) {
        ::operator delete(block, std::align_val_t{alignment});
        return;
    }
    displayPool().release(block, bytes);
}

}  // namespace platform
