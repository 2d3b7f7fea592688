// Tests of the heads-up display: its texts follow the run's notifications,
// the score keeps its distance from the coins, and the new-best sign.
#include "pondvault/screens/ScreenGame/Hud.h"

#include "RunPlay.h"
#include "platform/display/Text.h"

namespace {

struct HudWorld {
    HudWorld() : hud(pv::Hud::create(world.context)) {
        world.display->defaultLayer()->insert(hud->group());
        hud->addEventListeners();
    }
    void post(const nlohmann::json& info) { world.context.get<vl::VLNotification>().notify(pv::kGameNotification, info); }
    runplay::World world{7};
    std::shared_ptr<pv::Hud> hud;
};

}  // namespace

TEST(Hud, TextsFollowTheRunAndALongerCoinCountPushesTheScoreRight) {
    HudWorld h;
    const double screenLeft = vl::currentScreenGeometry(h.world.context).screenLeft;
    h.post({{"phase", "rewardChanged"}, {"score", 9}});
    const double at9 = h.hud->scoreGroup()->x();
    h.post({{"phase", "rewardChanged"}, {"score", 10}});
    h.post({{"phase", "scoreChanged"}, {"score", 1234}});
    h.post({{"phase", "gameOver"}, {"score", 99}});  // not the display's
    EXPECT_EQ(h.hud->rewardFlyValue()->text(), "10");
    EXPECT_EQ(h.hud->scoreValue()->text(), "1234");
    EXPECT_GT(h.hud->scoreGroup()->x(), at9);
    EXPECT_DOUBLE_EQ(h.hud->scoreGroup()->x(), h.hud->rewardFlyGroup()->width() + screenLeft + 35);
}

TEST(Hud, TheNewBestSignPopsShakesAndHidesInOneSecondAndAHalfStopsForARestart) {
    HudWorld h;
    h.post({{"phase", "reachedHighScore"}});
    EXPECT_TRUE(h.hud->highScoreImage()->isVisible());
    h.world.runtime.advance(1150);
    EXPECT_TRUE(h.hud->highScoreImage()->isVisible());
    h.world.runtime.advance(100);
    EXPECT_FALSE(h.hud->highScoreImage()->isVisible());

    h.post({{"phase", "reachedHighScore"}});
    h.world.runtime.advance(400);
    h.world.context.get<vl::VLNotification>().notify(pv::kRestartNotification);
    EXPECT_FALSE(h.hud->highScoreImage()->isVisible());
    const double rotation = h.hud->highScoreImage()->rotation();
    h.world.runtime.advance(2000);
    EXPECT_DOUBLE_EQ(h.hud->highScoreImage()->rotation(), rotation);
}

TEST(Hud, ThePauseButtonPostsThePause) {
    HudWorld h;
    int pauses = 0;
    auto token = h.world.context.get<vl::VLNotification>().registerListener(
        pv::kPauseNotification, [&](vl::VLNotification&, const nlohmann::json&) { ++pauses; });
    const auto at = h.hud->pauseButton()->localToContent(0, 0);
    h.world.display->touch().dispatch(1, platform::TouchPhase::Began, at.x, at.y);
    h.world.display->touch().dispatch(1, platform::TouchPhase::Ended, at.x, at.y);
    EXPECT_EQ(pauses, 1);
}
