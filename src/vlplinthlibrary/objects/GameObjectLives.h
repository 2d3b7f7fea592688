// GameObjectLives: the core's game-object life cycles (GameObjectSeam) run on
// VLGameObject. registerObjectModules installs the factory in the registry's
// context; a context that registers no modules installs it with this call.
#pragma once

namespace vl {

class Context;

void installGameObjectLives(Context& context);

}  // namespace vl
