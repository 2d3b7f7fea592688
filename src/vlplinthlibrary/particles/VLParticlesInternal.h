// Internals the particle engine's source files share.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "vlplinthlibrary/particles/VLParticles.h"

namespace vl {

namespace {

// Gives the engine's sources shared angle factors, colour conversion, cache prefetching, a
// liveness test and batch deletion. The deletion marks particles one by one but collects their
// display objects through doomedObjects_, so that these are removed in one go at the end.
inline constexpr double kRadians = VLParticles::PI / 180.0;
inline constexpr double kDegrees = 180.0 / VLParticles::PI;

inline platform::Color fillOf(const std::array<double, 3>& color) {
    return platform::Color{static_cast<float>(color[0] / 255), static_cast<float>(color[1] / 255),
                           static_cast<float>(color[2] / 255), 1};
}

// Fetches every cache line of `bytes` from `start` on.
inline void prefetchParticleLines(const void* start, size_t bytes) {
    constexpr std::uintptr_t kLine = 64;
    // Rounds down to a multiple of 64, so a block that starts mid-line is fully covered. For
    // address 100 and 64 bytes, the lines at 64 and 128 are fetched.
    const auto first = reinterpret_cast<std::uintptr_t>(start) & ~(kLine - 1);
    const auto end = reinterpret_cast<std::uintptr_t>(start) + bytes;
    for (std::uintptr_t line = first; line < end; line += kLine) __builtin_prefetch(reinterpret_cast<const void*>(line), 1);
}

}  // namespace

// Deletes every live particle `doomed` picks, removing their objects together.
template <class Doomed>
void VLParticles::deleteParticles(Doomed doomed) {
    std::vector<std::shared_ptr<platform::DisplayObject>> objects;
    // Points at a local list, so both ways out must reset it before that list is gone.
    doomedObjects_ = &objects;
    try {
        for (size_t slot = 1; slot <= particles_.size(); ++slot) {
            if (particles_[slot - 1].alive && doomed(particles_[slot - 1])) deleteParticle(static_cast<int>(slot), false);
        }
    } catch (...) {
        doomedObjects_ = nullptr;
        // Objects collected before the exception are still removed, since their particles have
        // already been deleted.
        removeObjects(objects);
        throw;
    }
    doomedObjects_ = nullptr;
    removeObjects(objects);
}

// The range test comes first because a listener may have shrunk the list.
inline bool VLParticles::stillAlive(int slot) const {
    return slot <= static_cast<int>(particles_.size()) && particles_[static_cast<size_t>(slot) - 1].alive;
}

}  // namespace vl
