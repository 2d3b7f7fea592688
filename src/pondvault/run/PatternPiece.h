// PatternPiece: what every piece of a pattern offers its pattern (anchors,
// launch plants, lily pads, collectibles and the invisible bounding box):
// its display object, its kind, and pause, resume and stop for the pieces
// that run timers. RunBodyTag is what the run's bodies carry as user data,
// so a contact finds the kind of body (its body id) and its owner.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/physics/PhysicsTypes.h"

namespace platform {
class DisplayObject;
class PhysicsWorld;
}  // namespace platform

namespace pv {

class PatternPiece {
public:
    virtual ~PatternPiece() = default;
    virtual std::shared_ptr<platform::DisplayObject> display() const = 0;
    // The obstacle type, or empty for a collectible.
    virtual std::string_view obstacleType() const { return {}; }
    // The collectible type, or empty for an obstacle.
    virtual std::string_view collectibleType() const { return {}; }
    // Only collectibles, launch plants and lily pads have timers to hold.
    virtual bool hasTimers() const { return false; }
    virtual void pause() {}
    virtual void resume() {}
    virtual void stop() {}
    // Removes the piece's body and display object for good.
    virtual void destroy() = 0;
};

struct RunBodyTag {
    std::string_view bodyId;        // kObstaclesAttachBodyId, kCollectibleBodyId, ...
    PatternPiece* owner = nullptr;  // null for bodies that are no pattern piece
};

inline std::uintptr_t tagValue(const RunBodyTag& tag) { return reinterpret_cast<std::uintptr_t>(&tag); }
// The tag a run body carries, or null for a body without one.
const RunBodyTag* bodyTag(const platform::PhysicsWorld& world, platform::BodyHandle body);

}  // namespace pv
