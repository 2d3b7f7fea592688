// Internals the particle engine's source files share.
#pragma once

#include <memory>
#include <vector>

#include "vlplinthlibrary/particles/VLParticles.h"

namespace vl {

namespace {

inline constexpr double kRadians = VLParticles::PI / 180.0;

}  // namespace

// Deletes every live particle `doomed` picks, removing their objects together.
template <class Doomed>
void VLParticles::deleteParticles(Doomed doomed) {
    std::vector<std::shared_ptr<platform::DisplayObject>> objects;
    doomedObjects_ = &objects;
    try {
        for (size_t slot = 1; slot <= particles_.size(); ++slot) {
            if (particles_[slot - 1].alive && doomed(particles_[slot - 1])) deleteParticle(static_cast<int>(slot), false);
        }
    } catch (...) {
        doomedObjects_ = nullptr;
        removeObjects(objects);
        throw;
    }
    doomedObjects_ = nullptr;
    removeObjects(objects);
}

}  // namespace vl
