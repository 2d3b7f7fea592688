// GameObjectSeam: an owner's life cycle, made by the context's factory.
#include "vlplinthlibrary/core/GameObjectSeam.h"

#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLError.h"

namespace vl {

// Gets the life-cycle factory from the context, throws if there is none, and otherwise keeps the
// life cycle it makes, to which the inline calls forward.
GameObjectSeam::GameObjectSeam(Context& context, VLTimerControls& timers, Hooks hooks,
                               GameObjectNotifications notifications) {
    auto* factory = context.find<GameObjectLifeFactory>();
    if (factory == nullptr) {
        throw Error("GameObjectSeam: no game-object life factory in the context (the objects modules install it)");
    }
    life_ = factory->make(context, timers, std::move(hooks), std::move(notifications));
}

// Destroying life_ ends the life cycle, after which none of the owner's hooks run.
GameObjectSeam::~GameObjectSeam() = default;

}  // namespace vl
