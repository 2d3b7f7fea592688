// Headless pictures of the game's screens at 480 and 568 content units
// wide and on the 4:3 tablets (480 by 360), saved in the test build folder
// (home-480.png, home-480x360.png, ...), and a check that every element of
// home, settings and the results lies inside the visible screen.
#include "pondvault/screens/GameScreen.h"

#include "ScreensWorld.h"

namespace {

// Walks a started game through its screens at three sizes, saving a picture of each and checking
// on home, settings and the results that the visible elements lie within the screen. Every change
// of screen is followed by settle before a picture or a check, so that neither meets a screen
// halfway through a transition. The pause and revive overlays are opened directly over the game
// scene with made-up values, so no run has to be played.
void expectInsideTheScreen(screens::World& world, const std::string& sceneName, const std::string& picture) {
    auto scene = world.scenes.scene(sceneName);
    ASSERT_TRUE(scene && scene->view()) << sceneName;
    const vl::ScreenGeometry s = vl::currentScreenGeometry(world.context);
    // Looks at the view's direct children only; a group is judged by its bounds as a whole.
    for (const auto& child : scene->view()->children()) {
        if (!child->isVisible() || child->name == "background") continue;
        const platform::Bounds b = child->contentBounds();
        if (b.width() >= s.screenWidth - 1) continue;  // a backdrop
        // Half a unit of tolerance on each side; bounds and screen edges are both in content
        // units.
        EXPECT_GE(b.xMin, s.screenLeft - 0.5) << picture << " " << child->name;
        EXPECT_LE(b.xMax, s.screenRight + 0.5) << picture << " " << child->name;
        EXPECT_GE(b.yMin, s.screenTop - 0.5) << picture << " " << child->name;
        EXPECT_LE(b.yMax, s.screenBottom + 0.5) << picture << " " << child->name;
    }
}

// `options` keeps only the address of `params`. A braced argument lives until the call returns,
// which covers the settle at the end.
void overlay(screens::World& world, std::string_view name, const nlohmann::json& params, double offsetY = 0) {
    platform::OverlayOptions options;
    options.params = &params;
    options.isModal = true;
    options.offsetY = offsetY;
    world.scenes.showOverlay(std::string(name), options);
    world.settle();
}

}  // namespace

TEST(GameScreen, ScreensAtBothWidthsAndOnTabletsStayOnScreen) {
    for (auto [width, height] : {std::pair{480.0, 320.0}, std::pair{568.0, 320.0}, std::pair{480.0, 360.0}}) {
        screens::World world(width, height);
        world.start();
        world.savePng("home");
        expectInsideTheScreen(world, std::string(pv::homeScreenVeskFile), "home");
        world.press("btTutorial");
        world.settle();
        world.savePng("tutorial");
        // Leaves the tutorial so that the settings button of home can be pressed next.
        world.backKey();
        world.settle();
        world.press("btSettings");
        world.settle();
        world.savePng("settings");
        expectInsideTheScreen(world, std::string(pv::settingsScreenVeskFile), "settings");

        world.scenes.gotoScene(std::string(pv::gameScreenVeskFile));
        world.settle();
        overlay(world, pv::pauseScreenVeskFile, {{"score", 12345}, {"highScore", 23456}, {"coins", 321}, {"tokens", 12}}, -15);
        world.savePng("pause");
        // The pause overlay has to be gone before the revive overlay opens over the same game
        // scene.
        world.scenes.hideOverlay("", 0);
        world.settle();
        overlay(world, pv::continueScreenVeskFile, {{"tokens", 4}});
        world.savePng("revive");
        world.scenes.hideOverlay("", 0);
        world.settle();

        // A named value, because the options point to it and it has to outlive the scene change
        // and the settle.
        const nlohmann::json results{{"score", 4321}, {"highScore", 4321}, {"coins", 87}, {"tokens", 3}};
        platform::SceneOptions options;
        options.params = &results;
        world.scenes.gotoScene(std::string(pv::gameOverScreenVeskFile), options);
        world.settle();
        world.savePng("results");
        expectInsideTheScreen(world, std::string(pv::gameOverScreenVeskFile), "results");
    }
}
