// PatternPiece: finding a run body's tag.
#include "pondvault/run/PatternPiece.h"

#include "platform/physics/PhysicsWorld.h"

namespace pv {

const RunBodyTag* bodyTag(const platform::PhysicsWorld& world, platform::BodyHandle body) {
    if (!world.isValid(body)) return nullptr;
    return reinterpret_cast<const RunBodyTag*>(world.userData(body));
}

}  // namespace pv
