// The engine's own images and the memory they live in: a plain image that
// can show another bitmap or frame, and an arena that hands out its pieces
// in large blocks.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <vector>

#include "platform/display/Display.h"

namespace vl {

// A plain image that can show another bitmap or frame: particles that die
// by age leave theirs in the slot, and the next image particle there shows it again.
class ParticleImage final : public platform::Image {
public:
    ParticleImage() : Image(nullptr, 0, 0) {}
    void show(const std::shared_ptr<const platform::Bitmap>& bitmap, double width, double height, float u0 = 0,
              float v0 = 0, float u1 = 1, float v1 = 1) {
        if (bitmap_ != bitmap) bitmap_ = bitmap;
        width_ = width, height_ = height;
        u0_ = u0, v0_ = v0, u1_ = u1, v1_ = v1;
    }
    // Through this final class the setters are called without dispatch,
    // which would read the image's otherwise untouched first line.
    void anchorAt(double x, double y) { setAnchorX(x), setAnchorY(y); }
};

// Memory for the engine's images in large blocks, handed out in order, so
// the images of neighbouring slots lie side by side and a pass over them
// reads memory in order. Every image holds the arena (through its
// allocator), so an image kept by a caller outlives the engine safely.
//
// Each update writes an image's position, rotation, scale and alpha and
// reads its parent, which lie together in the image: the arena places its
// pieces so that these share one cache line. Where they lie is learnt from
// an image that a trial arena places (makeImageArena()).
class ParticleImageArena {
public:
    static constexpr size_t kLine = 64;

    // An arena that only hands out single pieces, to learn the layout.
    static std::shared_ptr<ParticleImageArena> trial() {
        auto arena = std::make_shared<ParticleImageArena>();
        arena->trial_ = true;
        return arena;
    }
    // Places the pieces so that `hotStart` bytes into each begins a line;
    // `hotOffset` is where the values lie from the object's own start.
    void placeHotPart(size_t hotStart, size_t hotOffset) {
        shift_ = (kLine - hotStart % kLine) % kLine;
        hotOffset_ = hotOffset;
    }
    size_t hotOffset() const { return hotOffset_; }
    const void* lastTaken() const { return lastTaken_; }

    void* take(size_t bytes) {
        if (trial_ || (chunk_ != 0 && bytes != chunk_)) return lastTaken_ = ::operator new(bytes);  // never: one kind of image
        chunk_ = bytes;
        if (!free_.empty()) {
            void* memory = free_.back();
            free_.pop_back();
            return memory;
        }
        const size_t stride = (bytes + kLine - 1) / kLine * kLine;
        if (blocks_.empty() || used_ == kPerBlock) {
            blocks_.emplace_back(static_cast<unsigned char*>(
                ::operator new(kPerBlock * stride + kLine, std::align_val_t{kLine})));
            used_ = 0;
        }
        void* memory = blocks_.back().get() + shift_ + used_ * stride;
        ++used_;
        return memory;
    }
    void give(void* memory, size_t bytes) {
        if (!trial_ && bytes == chunk_) {
            free_.push_back(memory);
        } else {
            ::operator delete(memory);
        }
    }

private:
    struct BlockDelete {
        void operator()(unsigned char* block) const { ::operator delete(block, std::align_val_t{kLine}); }
    };
    static constexpr size_t kPerBlock = 1024;
    std::vector<std::unique_ptr<unsigned char, BlockDelete>> blocks_;
    std::vector<void*> free_;
    size_t chunk_ = 0, used_ = 0, shift_ = 0, hotOffset_ = 0;
    bool trial_ = false;
    void* lastTaken_ = nullptr;
};

template <class T>
struct ArenaAllocator {
    using value_type = T;
    std::shared_ptr<ParticleImageArena> arena;
    explicit ArenaAllocator(std::shared_ptr<ParticleImageArena> from) : arena(std::move(from)) {}
    template <class U>
    ArenaAllocator(const ArenaAllocator<U>& other) : arena(other.arena) {}
    // The arena places pieces on multiples of a pointer's size.
    static_assert(alignof(T) <= alignof(void*));
    T* allocate(size_t n) { return static_cast<T*>(arena->take(n * sizeof(T))); }
    void deallocate(T* memory, size_t n) { arena->give(memory, n * sizeof(T)); }
    template <class U>
    bool operator==(const ArenaAllocator<U>& other) const { return arena == other.arena; }
};

// An arena whose images have their parent and written values in one line.
std::shared_ptr<ParticleImageArena> makeImageArena();

}  // namespace vl
