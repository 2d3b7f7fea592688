// MissionAndBoostScreens: registers the screens between the shop and a run
// under their scene names: the missions screen (achievementsScreenVeskFile)
// and the boosts overlay (buffsScreenVeskFile). A name that already has a
// scene keeps it.
#pragma once

namespace platform {
class SceneManager;
}
namespace vl {
class Context;
}

namespace pv {

void registerMissionAndBoostScreens(vl::Context& context, platform::SceneManager& scenes);

}  // namespace pv
