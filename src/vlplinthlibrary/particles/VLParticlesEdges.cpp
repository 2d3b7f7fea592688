// The particle engine's edge checks: the group a particle's image is in,
// followed from pass to pass, and the particles that left the draw area
// bounced back or killed.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "vlplinthlibrary/particles/VLParticleSteps.h"
#include "vlplinthlibrary/particles/VLParticles.h"

namespace vl {

// Each edge check needs the group a particle's image is in. Reading it from
// the image would load the image's memory before it is written; instead the
// record notes it, and it is read again only where it may have changed: for
// the images of a group that some child left since the last pass (or that
// is gone), and where nothing was noted.
void VLParticles::beginEdgeChecks() {
    screenArea_ = {0, 0, gScrW, gScrH};
    std::erase_if(watchedGroups_, [](const WatchedGroup& watched) { return watched.alive.expired(); });
    for (WatchedGroup& watched : watchedGroups_) {
        watched.steady = watched.group->childRemovals() == watched.seenRemovals;
        watched.used = false;
    }
    lastWatched_ = nullptr;
}

void VLParticles::endEdgeChecks() {
    // Groups that no longer hold a checked particle are let go.
    std::erase_if(watchedGroups_, [](const WatchedGroup& watched) { return !watched.used; });
    for (WatchedGroup& watched : watchedGroups_) watched.seenRemovals = watched.group->childRemovals();
}

bool VLParticles::stillHolds(const platform::Group* noted) {
    if (noted == nullptr) return false;  // joining a group from none counts nowhere: always read
    for (WatchedGroup& watched : watchedGroups_) {
        if (watched.group != noted) continue;
        watched.used = true;
        return watched.steady;
    }
    return false;
}

platform::Group* VLParticles::readParent(const Columns& c, size_t i) {
    const platform::DisplayObject* object = c.ownImage[i];
    if (object == nullptr) object = particles_[i].object.get();
    platform::Group* parent = object->parent();
    if (parent == nullptr || parent == lastWatched_) return parent;
    lastWatched_ = parent;
    for (WatchedGroup& watched : watchedGroups_) {
        if (watched.group != parent) continue;
        watched.used = true;
        return parent;
    }
    // Steady from the next pass on, once its count has been seen.
    watchedGroups_.push_back(WatchedGroup{parent, parent->weak_from_this(), parent->childRemovals(), false, true});
    return parent;
}

// The group of the slot's image for an edge check, when it is not the one
// the run knows: from its record while that still holds, else read again.
platform::Group* VLParticles::followParent(const Columns& c, size_t i, EdgeRun& run) {
    platform::Group* parent = c.motion[i].parent;
    if (parent != run.noted) {
        run.noted = parent;
        run.steady = stillHolds(parent);
    }
    if (!run.steady) parent = c.motion[i].parent = readParent(c, i);
    if (!run.known || parent != run.parent) run.follow(parent);
    const bool settles = run.steady && run.noted == run.parent;
    run.settled = settles ? reinterpret_cast<std::uintptr_t>(run.noted) : ~std::uintptr_t{0};
    return parent;
}

void VLParticles::leaveArea(const Columns& c, size_t i, const ParticleType& type, platform::Point origin,
                            const std::array<double, 4>& area, double time, double lastX, double lastY) {
    const bool physics = c.kind(i) == kLivePhysics;
    if (origin.x < area[0] || origin.x > area[2]) {
        if (type.bounceX && !physics) {
            c.motion[i].xSpeed = -type.bounciness * c.motion[i].xSpeed;
            c.motion[i].x = lastX;
        } else if (type.killOutsideScreen) {
            c.motion[i].killTime = time;
        }
    } else if (origin.y < area[1] || origin.y > area[3]) {
        if (type.bounceY && !physics) {
            c.motion[i].ySpeed = -type.bounciness * c.motion[i].ySpeed;
            c.motion[i].y = lastY;
        } else if (type.killOutsideScreen) {
            c.motion[i].killTime = time;
        }
    }
}

}  // namespace vl
