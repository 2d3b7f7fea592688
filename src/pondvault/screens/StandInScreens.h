// StandInScreens: plain stand-ins for the two screens around a run that do
// not exist yet: the boosts overlay (its Play hides it) and the missions
// scene (its Play starts the next run). Each is drawn as a dimmed panel with
// a title and a text button. A name that already has a scene keeps it.
#pragma once

namespace platform {
class SceneManager;
}
namespace vl {
class Context;
}

namespace pv {

// Where the stand-ins' buttons sit, in content units from the screen's centre.
struct StandInLayout {
    static constexpr double kButtonY = 50;
};

void registerStandInScreens(vl::Context& context, platform::SceneManager& scenes);

}  // namespace pv
