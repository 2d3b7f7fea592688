// Tests of the game scene: the play count and the boosts overlay, the
// revive overlay on a death, mission rewards paid once, and an overlay or
// scene that is not there.
#include "pondvault/screens/ScreenGame/ScreenGame.h"

#include "RunPlay.h"
#include "platform/native/Alerts.h"
#include "platform/scene/SceneManager.h"
#include "vlplinthlibrary/economy/VLCredits.h"
#include "vlplinthlibrary/persistence/VLSettingsFile.h"
#include "vlplinthlibrary/progression/VLAchievementsManager.h"

namespace {

struct Scenes {
    Scenes() : scenes(*world.display, *world.tweens) {
        world.context.get<vl::VLSettingsFile>();
        scenes.setPurgeOnSceneChange(true);
        // This world loads no style sheet: the screens around the run are
        // plain scenes under their names.
        for (std::string_view name : {pv::buffsScreenVeskFile, pv::achievementsScreenVeskFile}) {
            scenes.registerScene(std::string(name), [] { return std::make_shared<platform::Scene>(); });
        }
        pv::registerGameScenes(world.context, scenes);
    }
    void visit(std::string_view name) {
        scenes.gotoScene(std::string(name));
        world.runtime.advance(1000);
    }
    runplay::World world{7};
    platform::SceneManager scenes;
};

}  // namespace

TEST(ScreenGame, EveryVisitCountsAPlayAndTheThirdOpensTheBoosts) {
    Scenes s;
    for (int visit = 1; visit <= 3; ++visit) {
        s.visit(pv::gameScreenVeskFile);
        EXPECT_EQ(s.world.context.get<vl::VLSettingsFile>().readNumber("playCount", 0), visit);
        EXPECT_EQ(s.scenes.overlayName() == pv::buffsScreenVeskFile, visit == 3) << visit;
        s.visit(pv::achievementsScreenVeskFile);
    }
    EXPECT_FALSE(s.world.context.get<vl::VLSettingsFile>().readBool("firstPlay", true));
}

TEST(ScreenGame, ADeathOpensTheReviveOverlayAndARefusalLeadsToTheResults) {
    Scenes s;
    s.visit(pv::gameScreenVeskFile);
    s.world.display->touch().dispatch(1, platform::TouchPhase::Began, 240, 160);  // out of the plant
    for (int frame = 0; frame < 60 * 30 && s.scenes.overlayName() != pv::continueScreenVeskFile; ++frame) {
        s.world.runtime.advanceFrames(1);
    }
    ASSERT_EQ(s.scenes.overlayName(), pv::continueScreenVeskFile);
    s.world.runtime.advance(6000 + 500 + 1000);  // the countdown runs out
    EXPECT_EQ(s.scenes.currentSceneName(), pv::gameOverScreenVeskFile);
    ASSERT_EQ(s.world.context.get<pv::RunSummaries>().lines.size(), 1u);
    EXPECT_EQ(s.world.context.get<pv::RunSummaries>().lines[0].rfind("run 1: score ", 0), 0u);
}

TEST(ScreenGame, MissionsCompletedInARunArePaidOnceWhenTheSceneIsLeft) {
    Scenes s;
    auto missionPaying = [](double coins) {
        return nlohmann::json{{"conditions", {{"kSwingEvent", {{"value", 1000}}}}},
                              {"info", {{"reward", {{"credit", "kCreditCoins"}, {"quantity", coins}}}}}};
    };
    const nlohmann::json missions{{"achievementsBufferSize", 2},
                                  {"achievements", nlohmann::json::array({missionPaying(100), missionPaying(50),
                                                                          missionPaying(7), missionPaying(9)})}};
    auto& manager = s.world.context.set(std::make_shared<vl::VLAchievementsManager>(s.world.context, missions));
    auto& credits = s.world.context.get<vl::VLCredits>();
    s.visit(pv::gameScreenVeskFile);
    for (nlohmann::json* mission : manager.getCurrentAchievements()) manager.forceCompleteAchievement(*mission);
    s.visit(pv::gameOverScreenVeskFile);
    EXPECT_DOUBLE_EQ(credits.getCredits("kCreditCoins"), 150);
    {
        vl::VLCredits readBack(s.world.context);  // as the next start reads the ledger
        EXPECT_DOUBLE_EQ(readBack.getCredits("kCreditCoins"), 150) << "the rewards are on disk, not only in memory";
    }

    // The missions screen replaces the completed missions before the next run.
    s.visit(pv::achievementsScreenVeskFile);
    manager.updateCurrentAchievements();
    s.visit(pv::gameScreenVeskFile);
    s.visit(pv::achievementsScreenVeskFile);
    EXPECT_DOUBLE_EQ(credits.getCredits("kCreditCoins"), 150);
}

// The run scene changes scenes and shows overlays through its base: one that
// is not registered shows the "not available" alert and the run stays.
TEST(ScreenGame, AnOverlayOrSceneThatIsNotThereShowsNotAvailableAndTheRunStays) {
    runplay::World world{7};
    world.context.get<vl::VLSettingsFile>();
    platform::Alerts alerts(world.runtime);
    world.context.set(std::shared_ptr<platform::Alerts>(&alerts, [](platform::Alerts*) {}));
    platform::SceneManager scenes(*world.display, *world.tweens);
    scenes.registerScene(std::string(pv::gameScreenVeskFile), [&world] { return std::make_shared<pv::ScreenGame>(world.context); });
    scenes.gotoScene(std::string(pv::gameScreenVeskFile));
    world.runtime.advance(1000);
    auto& center = world.context.get<vl::VLNotification>();
    center.notify(pv::kPauseNotification);
    center.notify(pv::kExitGameNotification);
    world.runtime.advance(1000);
    ASSERT_EQ(alerts.shown().size(), 2u);
    for (const auto& alert : alerts.shown()) EXPECT_EQ(alert.title, pv::GameScreen::kNotAvailableTitle);
    EXPECT_EQ(scenes.currentSceneName(), pv::gameScreenVeskFile);
    EXPECT_TRUE(scenes.overlayName().empty());
}
