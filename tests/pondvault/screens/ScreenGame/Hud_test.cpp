// Tests of the heads-up display: its texts follow the run's notifications,
// the score keeps its distance from the coins, the new-best sign, and the
// texts read over the run's sky and pictures.
#include "pondvault/screens/ScreenGame/Hud.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "pondvault/config/Constants.h"
#include "pondvault/run/GameBackground.h"
#include "pondvault/run/ObstacleAttach.h"
#include "pondvault/run/RunSheets.h"
#include "pondvault/screens/ScreenGame/RunEvent.h"

#include "../ScreensWorld.h"
#include "../../run/SkyBands.h"
#include "platform/display/Image.h"
#include "platform/display/Shapes.h"
#include "platform/display/Text.h"
#include "support/DrawnPixels.h"
#include "vlplinthlibrary/controls/WidgetButton.h"
#include "vlplinthlibrary/core/VLScreenDimensions.h"
#include "vlplinthlibrary/objects/VLStage.h"
#include "vlplinthlibrary/presentation/VLStyle.h"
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

const platform::Text* plainText(const std::shared_ptr<platform::DisplayObject>& object) {
    return dynamic_cast<const platform::Text*>(object.get());
}

// The relative luminance of a colour, from 0 (black) to 1 (white).
double luminance(platform::Color c) {
    auto linear = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}

// How far apart two colours are in lightness: 1 for the same, 21 for black and white.
double contrast(platform::Color a, platform::Color b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

platform::Color between(platform::Color a, platform::Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1};
}

// The sky's bands from the lake up to space, each once.
std::vector<platform::Gradient> skyBands(pv::GameBackground& background, double screenLeft, double screenBottom) {
    std::vector<platform::Gradient> bands;
    runtest::forEachSkyBand(background, screenLeft, screenBottom, [&](double, const platform::Rect& rect) {
        const platform::Gradient& gradient = rect.gradient();
        const bool known = std::any_of(bands.begin(), bands.end(), [&](const platform::Gradient& other) {
            return other.from == gradient.from && other.to == gradient.to;
        });
        if (!known) bands.push_back(gradient);
    });
    return bands;
}

// Each picture under `object` once, named by its bitmap file and its size.
void collectPictures(const platform::DisplayObject& object, std::map<std::string, const platform::Image*>& pictures) {
    if (const auto* image = dynamic_cast<const platform::Image*>(&object)) {
        const std::string file = image->bitmap() ? std::filesystem::path(image->bitmap()->path).filename().string() : "";
        const platform::Bounds box = image->localBounds();
        pictures.emplace(file + " " + std::to_string(std::lround(box.width())) + " x " +
                             std::to_string(std::lround(box.height())),
                         image);
    }
    if (const auto* group = dynamic_cast<const platform::Group*>(&object)) {
        for (const auto& child : group->children()) collectPictures(*child, pictures);
    }
}

std::string rgb(platform::Color c) {
    return std::to_string(std::lround(c.r * 255)) + ", " + std::to_string(std::lround(c.g * 255)) + ", " +
           std::to_string(std::lround(c.b * 255));
}

// The share of `image`'s drawn pixels, laid over `sky`, that keep `least` contrast with `text`.
double shareReadable(const platform::Image& image, platform::Color sky, platform::Color text, double least) {
    double drawn = 0, readable = 0;
    testsupport::drawn::forEachDrawnPixel(image, [&](double, double, double, double, std::uint32_t argb) {
        const float alpha = static_cast<float>((argb >> 24) & 0xff) / 255;
        const platform::Color pixel{static_cast<float>((argb >> 16) & 0xff) / 255,
                                    static_cast<float>((argb >> 8) & 0xff) / 255,
                                    static_cast<float>(argb & 0xff) / 255, 1};
        ++drawn;
        readable += contrast(between(sky, pixel, alpha), text) >= least;
    });
    return drawn > 0 ? readable / drawn : 1;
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
    const platform::Text* score = plainText(h.hud->scoreValue());
    const platform::Text* coins = plainText(h.hud->rewardFlyValue());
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

// The display's texts stand straight on the run's world, without plates or
// outlines, so the world stays dark enough under them: every colour of the
// sky's bands, and most drawn pixels of each picture of the scenery and of
// each anchor drawn in its own colours (clouds, moon, balloon, log; laid over
// the palest sky), keep a contrast of at least 1.5 with the white score, the
// cyan caption and the yellow coin count. White clouds, at 1.0, hid the score;
// the light crescents on the clouds' tops may stay paler.
TEST(Hud, TextsReadOverTheSkyTheSceneryAndTheAnchorsInTheirOwnColours) {
    constexpr double kLeastContrast = 1.5, kMostPixels = 0.8;
    HudWorld h;
    std::vector<platform::Color> texts;
    for (const auto& object : {h.hud->scoreValue(), h.hud->scoreText(), h.hud->rewardFlyValue()}) {
        const platform::Text* text = plainText(object);
        ASSERT_NE(text, nullptr);
        texts.push_back(text->color());
    }
    const vl::ScreenGeometry screen = vl::currentScreenGeometry(h.world.context);
    auto background = pv::GameBackground::create(h.world.context);
    h.world.display.defaultLayer()->insert(background->group());
    const std::vector<platform::Gradient> bands = skyBands(*background, screen.screenLeft, screen.screenBottom);
    ASSERT_EQ(bands.size(), 4u);
    platform::Color palest{0, 0, 0, 1};
    for (const platform::Gradient& band : bands) {
        for (float t : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}) {
            const platform::Color colour = between(band.from, band.to, t);
            if (luminance(colour) > luminance(palest)) palest = colour;
            for (const platform::Color& text : texts) {
                EXPECT_GE(contrast(colour, text), kLeastContrast) << "the sky's " << rgb(colour) << " under " << rgb(text);
            }
        }
    }

    std::map<std::string, const platform::Image*> pictures;
    collectPictures(*background->group(), pictures);
    std::vector<std::shared_ptr<platform::Image>> anchors;
    for (const pv::AnchorType& type : pv::anchorTypes()) {
        if (type.tinted) continue;
        anchors.push_back(h.world.context.get<pv::RunSheets>().newFrameImage(type.sheet, std::string(type.frame)));
        pictures.emplace(std::string(type.frame), anchors.back().get());
    }
    ASSERT_GE(pictures.size(), 9u) << "the two clouds, the swamp and space; the five anchors";
    for (const auto& [name, image] : pictures) {
        for (const platform::Color& text : texts) {
            EXPECT_GE(shareReadable(*image, palest, text, kLeastContrast), kMostPixels)
                << name << " under " << rgb(text);
        }
    }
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
