// ScreenModules: the game's screens under their scene names. Each screen's
// module path ("Screens.ScreenHome.ScreenHome", ...) is a module of the
// registry, so the start and the loader find it, and a scene class of the
// scene manager. A name that already has a class keeps it (tests put their
// own scenes in place first).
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
