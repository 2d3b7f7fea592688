// Tests of the heads-up display: its texts follow the run's notifications,
// the score keeps its distance from the coins, and the new-best sign.
#include "pondvault/screens/ScreenGame/Hud.h"

#include "pondvault/config/Constants.h"
#include "pondvault/screens/ScreenGame/RunEvent.h"

#include "../ScreensWorld.h"
#include "platform/display/Text.h"
#include "vlplinthlibrary/controls/WidgetButton.h"
#include "vlplinthlibrary/core/VLScreenDimensions.h"
#include "vlplinthlibrary/objects/VLStage.h"
#include "vlplinthlibrary/presentation/VLStyle.h"
#include "vlplinthlibrary/presentation/VLText.h"
#include "vlplinthlibrary/presentation/VLTextCreation.h"

namespace {

// A display over the started game, whose style sheet it draws with.
struct HudWorld {
    HudWorld() {
        world.start();
        hud = pv::Hud::create(world.context);
        world.display.defaultLayer()->insert(hud->group());
        hud->addEventListeners();
    }
    void post(const pv::RunEvent& event) {
        world.context.get<vl::VLNotification>().notify(pv::kGameNotification, event.toJson());
    }
    screens::World world;
    std::shared_ptr<pv::Hud> hud;
};

// The text itself, without the outline around it.
const platform::Text* mainText(const std::shared_ptr<platform::DisplayObject>& object) {
    if (const auto* outlined = dynamic_cast<const vl::VLShadowText*>(object.get())) return mainText(outlined->main);
    return dynamic_cast<const platform::Text*>(object.get());
}

}  // namespace

TEST(Hud, TextsFollowTheRunAndALongerCoinCountPushesTheScoreRight) {
    HudWorld h;
    const double screenLeft = vl::currentScreenGeometry(h.world.context).screenLeft;
    h.post(pv::RunEvent::rewardChanged(9));
    const double at9 = h.hud->scoreGroup()->x();
    h.post(pv::RunEvent::rewardChanged(10));
    h.post(pv::RunEvent::scoreChanged(1234));
    h.post(pv::RunEvent::gameOver(99, 99, 1, 1));  // not the display's
    h.post(pv::RunEvent::characterDeath(2));
    EXPECT_EQ(vl::displayText(*h.hud->rewardFlyValue()), "10");
    EXPECT_EQ(vl::displayText(*h.hud->scoreValue()), "1234");
    EXPECT_GT(h.hud->scoreGroup()->x(), at9);
    EXPECT_DOUBLE_EQ(h.hud->scoreGroup()->x(), h.hud->rewardFlyGroup()->width() + screenLeft + 35);
}

TEST(Hud, TheNewBestSignPopsShakesAndHidesInOneSecondAndAHalfStopsForARestart) {
    HudWorld h;
    h.post(pv::RunEvent::reachedHighScore());
    EXPECT_TRUE(h.hud->highScoreImage()->isVisible());
    h.world.runtime.advance(1150);
    EXPECT_TRUE(h.hud->highScoreImage()->isVisible());
    h.world.runtime.advance(100);
    EXPECT_FALSE(h.hud->highScoreImage()->isVisible());

    h.post(pv::RunEvent::reachedHighScore());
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
    h.world.display.touch().dispatch(1, platform::TouchPhase::Began, at.x, at.y);
    h.world.display.touch().dispatch(1, platform::TouchPhase::Ended, at.x, at.y);
    EXPECT_EQ(pauses, 1);
}

// "score:" stands apart from the coin count before it and the score after
// it, however many digits either has: the display font is narrow enough.
TEST(Hud, TheScoreCaptionKeepsClearOfTheCoinsAndTheScore) {
    HudWorld h;
    for (long value : {0L, 9L, 128L, 12345L}) {
        h.post(pv::RunEvent::rewardChanged(value));
        h.post(pv::RunEvent::scoreChanged(value));
        const platform::Bounds coins = h.hud->rewardFlyValue()->contentBounds();
        const platform::Bounds caption = h.hud->scoreText()->contentBounds();
        const platform::Bounds score = h.hud->scoreValue()->contentBounds();
        EXPECT_GE(caption.xMin - coins.xMax, 2) << value;
        EXPECT_GE(score.xMin - caption.xMax, 2) << value;
    }
}

// The display draws with the style sheet: its texts in text styles 13 and 14
// (the sheet's font, not a font file of the system), its button in style 30.
TEST(Hud, TextsAndThePauseButtonComeFromTheStyleSheet) {
    HudWorld h;
    const platform::Text* score = mainText(h.hud->scoreValue());
    const platform::Text* coins = mainText(h.hud->rewardFlyValue());
    ASSERT_TRUE(score && coins);
    for (const platform::Text* text : {score, coins}) {
        EXPECT_EQ(text->params().font, "DimboRegular");
        EXPECT_DOUBLE_EQ(text->fontSize(), 30);
    }
    EXPECT_NEAR(coins->color().g, 251 / 255.0, 0.001) << "the coins in yellow";
    const auto* pause = dynamic_cast<const vl::WidgetButton*>(h.hud->pauseButton().get());
    ASSERT_NE(pause, nullptr) << "the pause button is a button of the style sheet";
    EXPECT_EQ(pause->name, "pauseButton");
}

// A style sheet damaged in the display's own fields (a colour that is a
// word, a button image that is a number) leaves those elements out with a
// warning, as on every screen: the display is built and follows the run.
TEST(Hud, StyleFieldsOfTheWrongTypeLeaveTheirElementsOutAndTheRunGoesOn) {
    struct Case {
        const char* what;
        const char* section;
        const char* style;
        const char* field;
        nlohmann::json value;
    };
    const Case cases[] = {
        {"a colour that is a word", "text", "13", "color", "red"},
        {"a button image that is a number", "buttons", "30", "defaultImage", 7},
    };
    for (const Case& c : cases) {
        screens::World world;
        world.start();
        auto& style = world.context.get<vl::VLStyle>();
        nlohmann::json sheet = style.defaultStyleSheet().value_or(nlohmann::json::object());
        ASSERT_TRUE(sheet[c.section].contains(c.style)) << c.what;
        sheet[c.section][c.style][c.field] = c.value;
        style.configureDefaultStyleSheet(sheet);
        std::shared_ptr<pv::Hud> hud;
        ASSERT_NO_THROW(hud = pv::Hud::create(world.context)) << c.what;
        hud->addEventListeners();
        EXPECT_NO_THROW(world.context.get<vl::VLNotification>().notify(pv::kGameNotification,
                                                                       pv::RunEvent::scoreChanged(120).toJson()))
            << c.what;
        EXPECT_TRUE(hud->rewardFlyValue() != nullptr) << c.what << ": the rest is built";
        EXPECT_TRUE(hud->scoreValue() == nullptr || hud->pauseButton() == nullptr) << c.what << ": the damaged one is left out";
    }
}
