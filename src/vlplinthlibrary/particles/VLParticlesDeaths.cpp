// The particle engine's deaths: the particles whose time is up killed by
// slot, with their "particleKilled" events, and the images that leave their
// groups together.
#include <string>

#include "platform/Runtime.h"
#include "vlplinthlibrary/particles/VLParticles.h"
#include "vlplinthlibrary/particles/VLParticlesInternal.h"

namespace vl {

// A death touches the first line of its slot's record and its image's
// visibility (just after the values written every frame), cold since the
// birth: those of a death a few ahead are fetched while one is made.
void VLParticles::prefetchDeathAhead(size_t n) const {
    constexpr size_t kDeathsAhead = 8;
    if (n + kDeathsAhead >= dying_.size()) return;
    const auto i = static_cast<size_t>(dying_[n + kDeathsAhead]) - 1;
    if (i >= particles_.size()) return;
    prefetchParticleLines(&particles_[i], 64);
    if (const platform::DisplayObject* image = numbers_.ownImage[i]) prefetchParticleLines(image->frameValues(), 80);
}

// Kills the particles whose time is up, by slot. Until a "particleKilled"
// listener runs, no other particle can change, so the slots found during
// the step are all there is to visit; after one, the slots that follow are
// each looked at again.
void VLParticles::killExpired(double time, int highest) {
    auto expired = [&](int slot) {
        const size_t i = static_cast<size_t>(slot) - 1;
        return slot <= static_cast<int>(particles_.size()) && numbers_.live[i] && numbers_.motion[i].killTime <= time;
    };
    // By index: a listener may run an update of its own. The images of the
    // deaths before a listener leave their groups before it runs.
    batchesLeavingImages_ = true;
    for (size_t n = 0; n < dying_.size(); ++n) {
        prefetchDeathAhead(n);
        const int slot = dying_[n];
        if (!expired(slot)) continue;
        const bool callsOut = particles_[static_cast<size_t>(slot) - 1].carriesListener;
        if (!callsOut) {
            killParticle(slot);
            continue;
        }
        batchesLeavingImages_ = false;
        removeLeavingImages();
        killParticle(slot);
        for (int later = slot + 1; later <= highest && later <= static_cast<int>(particles_.size()); ++later) {
            if (expired(later)) killParticle(later);
        }
        break;
    }
    batchesLeavingImages_ = false;
    removeLeavingImages();
    dying_.clear();
}

void VLParticles::removeLeavingImages() {
    if (leavingImages_.empty()) return;
    // Each group's images in one pass (mostly there is one group).
    for (size_t first = 0; first < leavingImages_.size(); ++first) {
        platform::Group* parent = leavingImages_[first]->parent();
        if (parent == nullptr) continue;  // out already, with an earlier one of its group
        leavingRun_.clear();
        for (size_t i = first; i < leavingImages_.size(); ++i) {
            if (leavingImages_[i]->parent() == parent) leavingRun_.push_back(leavingImages_[i]);
        }
        parent->removeMany(leavingRun_);
    }
    for (platform::DisplayObject* image : leavingImages_) image->removeSelf();  // detached: finalize only
    leavingImages_.clear();
}

void VLParticles::killParticle(int slot) {
    const size_t i = static_cast<size_t>(slot) - 1;
    const ParticleSlot& particle = particles_[i];
    if (particle.carriesListener) {
        killEvent_["x"] = numbers_.motion[i].x;
        killEvent_["y"] = numbers_.motion[i].y;
        killEvent_["rotation"] = particle.object->rotation();
        killEvent_["alpha"] = particle.object->alpha();
        killEvent_["scale"] = particle.object->xScale();
        killEvent_["xSpeed"] = numbers_.motion[i].xSpeed;
        killEvent_["ySpeed"] = numbers_.motion[i].ySpeed;
        killEvent_["typeName"].get_ref<std::string&>() = particle.PType->name;
        killEvent_["particleIndex"] = slot;
        killEvent_["emitterName"].get_ref<std::string&>() = *particle.emitterName;
        runtime_.events().dispatch("particleKilled", killEvent_);
        if (!stillAlive(slot)) return;
    }
    deleteParticle(slot, true);
}

}  // namespace vl
