// StandInScreens: plain stand-ins for the screens a run leads to until the
// real ones exist: the boosts, pause and revive overlays, the results scene
// and the missions scene. Each is drawn as a dimmed panel with a title and
// text buttons and posts the same notifications as the real screen: the
// pause overlay resumes (kResumeNotification) or leaves (kExitGameNotification);
// the revive overlay charges the asked tokens and posts
// kContinueGameNotification {continue = true}, or {continue = false} on
// refusal or after six one-second steps; the results and missions scenes
// start the next run. A name that already has a scene keeps it.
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
    static constexpr double kLeftButtonX = -80, kRightButtonX = 80;
    static constexpr int kReviveSteps = 6;
    static constexpr double kReviveStepTime = 1000;
};

void registerStandInScreens(vl::Context& context, platform::SceneManager& scenes);

}  // namespace pv
