// ScreenModules: the game's screens under their scene names. Each screen's
// module path ("Screens.ScreenHome.ScreenHome", ...) is a module of the
// registry, so the start and the loader find it, and a scene class of the
// scene manager. Scenes that later work adds (the shop, the missions and
// the boosts) register their own classes first; a name that already has a
// class keeps it, and the missions and boosts get plain stand-ins until
// theirs exist so a run can always be left and started again.
#pragma once

namespace platform {
class SceneManager;
}
namespace vl {
class Context;
class VLModuleRegistry;
}  // namespace vl

namespace pv {

void registerScreenModules(vl::VLModuleRegistry& registry);
void registerScreens(vl::Context& context, platform::SceneManager& scenes);

}  // namespace pv
