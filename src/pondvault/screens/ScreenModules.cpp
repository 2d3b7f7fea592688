// ScreenModules: registration of the screens' modules and scene classes.
#include "pondvault/screens/ScreenModules.h"

#include <string>
#include <string_view>

#include "platform/scene/SceneManager.h"
#include "pondvault/config/Constants.h"
#include "pondvault/screens/ScreenContinue/ScreenContinue.h"
#include "pondvault/screens/ScreenGame/ScreenGame.h"
#include "pondvault/screens/ScreenGameOver/ScreenGameOver.h"
#include "pondvault/screens/MissionAndBoostScreens.h"
#include "pondvault/screens/ScreenHome/ScreenHome.h"
#include "pondvault/screens/ScreenPause/ScreenPause.h"
#include "pondvault/screens/ScreenSettings/ScreenSettings.h"
#include "pondvault/screens/ScreenShop/ScreenTabShop.h"
#include "pondvault/screens/ScreenTutorial/ScreenTutorial.h"
#include "vlplinthlibrary/core/VLModuleRegistry.h"

namespace pv {

namespace {

// Makes the screens known under their scene names, once as marker modules in the registry and once
// as scene factories in the scene manager. Each registration made here first asks whether the name
// is taken and leaves an existing scene alone, so calling registerScreens() again does not replace
// those. The factories keep hold of the context, and a screen is built when the scene manager
// calls its factory.
template <class Screen>
void addScreen(vl::Context& context, platform::SceneManager& scenes, std::string_view name) {
    if (!scenes.hasScene(std::string(name))) scenes.registerScene(std::string(name), GameScreen::factory<Screen>(context));
}

}  // namespace

void registerScreenModules(vl::VLModuleRegistry& registry) {
    for (std::string_view path : {homeScreenVeskFile, settingsScreenVeskFile, tutorialScreenVeskFile,
                                  pauseScreenVeskFile, continueScreenVeskFile, gameOverScreenVeskFile,
                                  gameScreenVeskFile, achievementsScreenVeskFile, buffsScreenVeskFile,
                                  tabShopScreenVeskFile}) {
        // The lambda keeps its own string copy, so the module's name does not depend on the loop
        // variable once the loop has moved on.
        const std::string name(path);
        registry.add(name, [name](vl::ModuleLoad&) { return vl::Module::marker(name); });
    }
}

// The context must outlive the scene manager's use of these factories, because the game scene's
// lambda holds it by reference.
void registerScreens(vl::Context& context, platform::SceneManager& scenes) {
    // ScreenGame is made by a plain make_shared instead of GameScreen::factory, so it repeats the
    // test for a taken name that addScreen() makes for the others.
    if (!scenes.hasScene(std::string(gameScreenVeskFile))) {
        scenes.registerScene(std::string(gameScreenVeskFile), [&context] { return std::make_shared<ScreenGame>(context); });
    }
    addScreen<ScreenHome>(context, scenes, homeScreenVeskFile);
    addScreen<ScreenSettings>(context, scenes, settingsScreenVeskFile);
    addScreen<ScreenTutorial>(context, scenes, tutorialScreenVeskFile);
    addScreen<ScreenPause>(context, scenes, pauseScreenVeskFile);
    addScreen<ScreenContinue>(context, scenes, continueScreenVeskFile);
    addScreen<ScreenGameOver>(context, scenes, gameOverScreenVeskFile);
    // The achievements, buffs and tab shop names have modules above but no scene registered
    // directly in this function; these two calls receive the same context and scene manager.
    registerMissionAndBoostScreens(context, scenes);
    registerShopScenes(context, scenes);
}

}  // namespace pv
