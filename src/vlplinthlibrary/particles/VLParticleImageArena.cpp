/*
 * Places one image through a trial arena to learn its layout, then returns a new arena whose
 * pieces start a cache line at the image's parent pointer, with the written values following it.
 */
#include "vlplinthlibrary/particles/VLParticleImageArena.h"

namespace vl {

std::shared_ptr<ParticleImageArena> makeImageArena() {
    const auto trial = ParticleImageArena::trial();
    const auto image = std::allocate_shared<ParticleImage>(ArenaAllocator<ParticleImage>(trial));
    const auto* piece = static_cast<const char*>(trial->lastTaken());
    const auto* object = reinterpret_cast<const char*>(static_cast<const platform::DisplayObject*>(image.get()));
    const auto* values = reinterpret_cast<const char*>(image->valueSlot(platform::Property::X));
    // The parent lies just before the values, as the display object declares them.
    const size_t hotOffset = static_cast<size_t>(values - object);
    // With 8-byte pointers, values 72 bytes into the piece give a hotStart of 64.
    const size_t hotStart = static_cast<size_t>(values - piece) - sizeof(platform::Group*);
    auto arena = std::make_shared<ParticleImageArena>();
    arena->placeHotPart(hotStart, hotOffset);
    return arena;
}

}  // namespace vl
