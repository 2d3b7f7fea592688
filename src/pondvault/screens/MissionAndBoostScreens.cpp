// MissionAndBoostScreens: the scene registrations of the missions screen and
// the boosts overlay.
#include "pondvault/screens/MissionAndBoostScreens.h"

#include <memory>
#include <string>

#include "platform/scene/SceneManager.h"
#include "pondvault/config/Constants.h"
#include "pondvault/screens/ScreenAchievements/ScreenAchievements.h"
#include "pondvault/screens/ScreenBuffs/ScreenBuffs.h"

namespace pv {

// Hands the scene manager a factory for each screen rather than a built screen. The factories
// capture the context by reference, so it must outlive the manager's use of them. Each name is
// tested first, so a second call with the same manager registers nothing new.
void registerMissionAndBoostScreens(vl::Context& context, platform::SceneManager& scenes) {
    if (!scenes.hasScene(std::string(achievementsScreenVeskFile))) {
        scenes.registerScene(std::string(achievementsScreenVeskFile),
                             [&context] { return std::make_shared<ScreenAchievements>(context); });
    }
    if (!scenes.hasScene(std::string(buffsScreenVeskFile))) {
        scenes.registerScene(std::string(buffsScreenVeskFile), [&context] { return std::make_shared<ScreenBuffs>(context); });
    }
}

}  // namespace pv
