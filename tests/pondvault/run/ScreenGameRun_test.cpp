// Tests of the game scene around a run: the analytics logged at game over
// and the pause overlay opened when the application is suspended or exits.
// The overlays and scenes the run leads to are recording stand-ins here, so
// only the game scene's own routing is under test.
#include <cmath>
#include <map>

#include "pondvault/screens/ScreenGame/RunPlay.h"
#include "platform/scene/SceneManager.h"
#include "pondvault/screens/ScreenGame/ScreenGame.h"
#include "vlplinthlibrary/analytics/AnalyticsBackend.h"
#include "vlplinthlibrary/analytics/VLAnalytics.h"
#include "vlplinthlibrary/economy/VLCredits.h"
#include "vlplinthlibrary/persistence/VLSettingsFile.h"

namespace {

using nlohmann::json;

struct RecordingBackend : vl::AnalyticsBackend {
    std::vector<std::pair<std::string, json>> events;
    std::string name() const override { return "recording"; }
    void track(const std::string& event, json& parameters) override { events.emplace_back(event, parameters); }
    void logPurchase(const std::string&, std::optional<double>, const std::string&, const json&) override {}
};

// Keeps the parameters of every showing.
struct RecordingScene : platform::Scene {
    explicit RecordingScene(std::vector<json>& log) : shown(log) {}
    void willShow(const platform::SceneEvent& event) override { shown.push_back(event.params); }
    std::vector<json>& shown;
};

}  // namespace

class ScreenGameRun : public ::testing::Test {
protected:
    ScreenGameRun() : scenes(*world.display, *world.tweens) {
        world.context.get<vl::VLSettingsFile>();
        world.listenToRun();
        world.context.get<vl::VLAnalytics>().addModule(analytics);
        scenes.setPurgeOnSceneChange(true);
        for (std::string_view name : {pv::buffsScreenVeskFile, pv::pauseScreenVeskFile, pv::continueScreenVeskFile,
                                      pv::gameOverScreenVeskFile, pv::achievementsScreenVeskFile}) {
            const std::string key(name);
            scenes.registerScene(key, [this, key] { return std::make_shared<RecordingScene>(opened[key]); });
        }
        pv::registerGameScenes(world.context, scenes);
    }

    void visitGame() {
        scenes.gotoScene(std::string(pv::gameScreenVeskFile));
        world.runtime.advance(1000);
    }
    pv::ScreenGame& screen() {
        return dynamic_cast<pv::ScreenGame&>(*scenes.scene(std::string(pv::gameScreenVeskFile)));
    }
    // Out of the start plant and into the lake, up to the revive overlay.
    void dieOnce() {
        world.display->touch().dispatch(1, platform::TouchPhase::Began, 240, 160);
        for (int frame = 0; frame < 60 * 30 && scenes.overlayName() != pv::continueScreenVeskFile; ++frame) {
            world.runtime.advanceFrames(1);
        }
        ASSERT_EQ(scenes.overlayName(), pv::continueScreenVeskFile);
        world.runtime.advance(300);  // the overlay's fade in
    }
    // What the revive overlay does when the player lets the countdown run out.
    void refuseRevive() {
        world.context.get<vl::VLNotification>().notify(pv::kContinueGameNotification, {{"continue", false}});
        scenes.hideOverlay("crossFade", 500);
    }
    const std::vector<json>& shown(std::string_view name) { return opened[std::string(name)]; }

    runplay::World world{7};
    platform::SceneManager scenes;
    std::shared_ptr<RecordingBackend> analytics = std::make_shared<RecordingBackend>();
    std::map<std::string, std::vector<json>> opened;
};

// The third play opens the boosts overlay; what it spent decides the extra
// "With..." entries, logged once the run is over, in a fixed order.
TEST_F(ScreenGameRun, GameOverLogsCoinsDistanceTokensAndPlaysWithTheFireflyBoostUsed) {
    struct Case {
        double red, blue;
        const char* boosted;  // null: no boosted entries
    };
    for (const Case& c : {Case{0, 0, nullptr}, Case{1, 1, "WithRedFireflies"}, Case{0, 1, "WithBlueFireflies"}}) {
        SCOPED_TRACE(c.boosted ? c.boosted : "no boost");
        analytics->events.clear();
        world.posts.clear();
        world.context.get<vl::VLSettingsFile>().write("playCount", 2);
        auto& credits = world.context.get<vl::VLCredits>();
        credits.setCredits(std::string(pv::kCreditBuff1), c.red);
        credits.setCredits(std::string(pv::kCreditBuff2), c.blue);

        visitGame();
        ASSERT_EQ(scenes.overlayName(), pv::buffsScreenVeskFile);
        scenes.hideOverlay("crossFade", 200);
        world.runtime.advance(300);
        dieOnce();
        const double distance = screen().game()->distanceCurrent();
        refuseRevive();
        world.runtime.advance(1500);
        ASSERT_EQ(scenes.currentSceneName(), pv::gameOverScreenVeskFile);
        const auto over = world.last("gameOver");
        ASSERT_TRUE(over);

        const json coins = (*over)["coins"];
        std::vector<std::pair<std::string, json>> expected;
        expected.emplace_back("Coins", json{{"Total", coins}});
        if (c.boosted) expected.emplace_back("Coins", json{{c.boosted, coins}});
        expected.emplace_back("Distance", json{{"Total", distance}});
        if (c.boosted) expected.emplace_back("Distance", json{{c.boosted, distance}});
        expected.emplace_back("Tokens", json{{"Total", (*over)["tokens"]}});
        expected.emplace_back("PlayCount", json{{"Total", 3}});
        std::vector<std::pair<std::string, json>> logged;
        for (const auto& event : analytics->events) {
            if (event.first.rfind("vl_", 0) != 0) logged.push_back(event);  // the library's own events aside
        }
        EXPECT_EQ(logged, expected);
        EXPECT_NE(distance, std::floor(distance));  // logged as travelled, not rounded
    }
}

TEST_F(ScreenGameRun, SuspendOrExitDuringARunOpensThePauseOverlayWithTheRunningValues) {
    for (std::string_view event : {platform::system_event::kSuspend, platform::system_event::kExit}) {
        SCOPED_TRACE(std::string(event));
        for (auto& [name, log] : opened) log.clear();
        visitGame();
        world.display->touch().dispatch(1, platform::TouchPhase::Began, 240, 160);  // out of the start plant
        world.runtime.advance(700);
        pv::Game& game = *screen().game();
        ASSERT_GT(game.scoreCurrent(), 0);
        const json expected{{"score", game.scoreCurrent()},
                            {"highScore", static_cast<long>(game.highScore())},
                            {"coins", game.rewardCurrent()},
                            {"tokens", game.tokensCurrent()}};

        world.runtime.dispatchSystemEvent(event);
        EXPECT_EQ(scenes.overlayName(), pv::pauseScreenVeskFile);
        EXPECT_TRUE(game.isPaused());
        ASSERT_EQ(shown(pv::pauseScreenVeskFile).size(), 1u);
        EXPECT_EQ(shown(pv::pauseScreenVeskFile)[0], expected);

        // Paused already: a second suspend opens nothing more.
        world.runtime.dispatchSystemEvent(event);
        EXPECT_EQ(shown(pv::pauseScreenVeskFile).size(), 1u);

        // Resumed, it pauses on suspend again.
        world.context.get<vl::VLNotification>().notify(pv::kResumeNotification);
        scenes.hideOverlay("crossFade", 400);
        world.runtime.advance(500);
        EXPECT_FALSE(game.isPaused());
        EXPECT_TRUE(screen().pausesOnSuspend());
        scenes.gotoScene(std::string(pv::achievementsScreenVeskFile));
        world.runtime.advance(1000);
    }
}

TEST_F(ScreenGameRun, SuspendWhileTheReviveOverlayIsShownOpensNoPause) {
    visitGame();
    dieOnce();
    pv::Game& game = *screen().game();
    world.runtime.dispatchSystemEvent(platform::system_event::kSuspend);
    EXPECT_EQ(scenes.overlayName(), pv::continueScreenVeskFile);
    EXPECT_TRUE(shown(pv::pauseScreenVeskFile).empty());
    EXPECT_FALSE(game.isPaused());

    // After a revive the run pauses on suspend again.
    world.context.get<vl::VLNotification>().notify(pv::kContinueGameNotification, {{"continue", true}});
    scenes.hideOverlay("crossFade", 500);
    world.runtime.advance(600);
    world.runtime.dispatchSystemEvent(platform::system_event::kSuspend);
    EXPECT_EQ(scenes.overlayName(), pv::pauseScreenVeskFile);
    EXPECT_TRUE(game.isPaused());
}
