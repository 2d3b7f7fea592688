// DisplayPool: size-classed slabs for display objects.
#include "platform/display/DisplayPool.h"

#include <new>

#if defined(__SANITIZE_ADDRESS__)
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
#define PV_POISON(address, size) ((void)(address), (void)(size))
#define PV_UNPOISON(address, size) ((void)(address), (void)(size))
#endif

namespace platform {

namespace {
constexpr std::align_val_t kSlabAlignment{SlabPool::kLine};

#if defined(PV_ADDRESS_SANITIZER)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif
}  // namespace

SlabPool::~SlabPool() {
    for (void* slab : slabs_) {
        PV_UNPOISON(slab, kSlabBytes);
        ::operator delete(slab, kSlabAlignment);
    }
}

void SlabPool::addSlab(SizeClass& sizeClass) {
    char* slab = static_cast<char*>(::operator new(kSlabBytes, kSlabAlignment));
    slabs_.push_back(slab);
    PV_POISON(slab, kSlabBytes);
    sizeClass.unused = slab;
    sizeClass.end = slab + kSlabBytes;
}

void* SlabPool::allocate(size_t bytes) {
    if (bytes == 0 || bytes > kLargestBlock) return ::operator new(bytes == 0 ? 1 : bytes, kSlabAlignment);
    const size_t index = classOf(bytes);
    const size_t blockBytes = (index + 1) * kLine;
    std::lock_guard lock(mutex_);
    SizeClass& sizeClass = classes_[index];
    if (FreeBlock* block = sizeClass.free) {
        PV_UNPOISON(block, blockBytes);
        sizeClass.free = block->next;
        return block;
    }
    if (static_cast<size_t>(sizeClass.end - sizeClass.unused) < blockBytes) addSlab(sizeClass);
    void* block = sizeClass.unused;
    sizeClass.unused += blockBytes;
    PV_UNPOISON(block, blockBytes);
    return block;
}

void SlabPool::release(void* block, size_t bytes) noexcept {
    if (block == nullptr) return;
    if (bytes == 0 || bytes > kLargestBlock) {
        ::operator delete(block, kSlabAlignment);
        return;
    }
    const size_t index = classOf(bytes);
    std::lock_guard lock(mutex_);
    SizeClass& sizeClass = classes_[index];
    auto* freed = static_cast<FreeBlock*>(block);
    freed->next = sizeClass.free;
    sizeClass.free = freed;
    PV_POISON(block, (index + 1) * kLine);
}

size_t SlabPool::slabCount() const {
    std::lock_guard lock(mutex_);
    return slabs_.size();
}

SlabPool& displayPool() {
    static SlabPool* pool = new SlabPool;  // never destroyed, see the header
    return *pool;
}

bool displayObjectsPooled() { return kPooled; }

void* allocateDisplayBlock(size_t bytes, size_t alignment) {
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
