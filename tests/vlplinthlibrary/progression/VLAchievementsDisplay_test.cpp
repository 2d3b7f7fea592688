// Tests of the mission-complete banner: one box at a time with the others
// queued, the banner flag it gives the manager, moves without a type, no
// animation, stopping, the box, texts and sheet picture made by the style
// layer, and a picture of the game's banner mid-slide.
#include <filesystem>

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include "platform/Runtime.h"
#include "platform/display/Display.h"
#include "platform/display/Group.h"
#include "platform/display/Shapes.h"
#include "platform/display/SoftwareRenderer.h"
#include "platform/display/Text.h"
#include "vlplinthlibrary/core/VLStartupContracts.h"
#include "vlplinthlibrary/core/VLScreenDimensions.h"
#include "vlplinthlibrary/progression/ProgressionFixture.h"
#include "vlplinthlibrary/progression/VLAchievementsDisplay.h"
#include "vlplinthlibrary/presentation/VLStyle.h"
#include "vlplinthlibrary/presentation/VLTextCreation.h"
#include "vlplinthlibrary/progression/VLAchievementsManager.h"
#include "PvBuildPaths.h"

namespace {

using nlohmann::json;
using Banner = vl::VLAchievementsDisplay;

// Every mission of the game shows a frame of an image sheet.
const json kIcon = {{"name", "icon"}, {"imageSheet", "icons.png"}, {"sheetInfo", "icons"}};

// The only condition is one "go" of value 1, so a single event completes each mission made here.
json mission(const std::string& title, const std::string& description) {
    return {{"conditions", {{"go", {{"value", 1}}}}},
            {"info", {{"titleLabel", title}, {"descriptionLabel", description}, {"image", kIcon}}}};
}

// An object that is no shape gives a default colour, so a comparison fails with a message instead
// of crashing the test.
platform::Color fillOf(platform::DisplayObject& object) {
    auto* shape = dynamic_cast<platform::Shape*>(&object);
    return shape ? shape->fillColor() : platform::Color{};
}

// The picture of a box's content (its one object that is no text).
platform::DisplayObject* pictureOf(platform::Group& box) {
    // The background is a direct child of the box, while texts and picture sit one level down in a
    // group, so children that are no groups are passed over.
    for (const auto& child : box.children()) {
        auto* group = dynamic_cast<platform::Group*>(child.get());
        if (group == nullptr) continue;
        for (const auto& item : group->children()) {
            if (dynamic_cast<platform::Text*>(item.get()) == nullptr) return item.get();
        }
    }
    return nullptr;
}

// The texts of a box's content, in the order made.
std::vector<std::string> textsOf(platform::Group& box) {
    // The title is made before the description, and the tests rely on that order.
    std::vector<std::string> texts;
    for (const auto& child : box.children()) {
        auto* group = dynamic_cast<platform::Group*>(child.get());
        if (group == nullptr) continue;
        for (const auto& item : group->children()) {
            if (dynamic_cast<platform::Text*>(item.get()) != nullptr) texts.push_back(vl::displayText(*item));
        }
    }
    return texts;
}

// Each test makes a banner on the context, completes missions through the manager and follows the
// boxes on the virtual clock. The banner finds the manager in the context and hears of completions
// from it, then shows one box at a time and queues the others. Some tests skip the manager and ask
// for a box directly, to look at its colour and texts. The last one renders a frame and reads
// pixels from it.
class VLAchievementsDisplay : public progressiontest::ProgressionFixture {
protected:
    VLAchievementsDisplay() {
        // A 20 by 20 green icon on a one-frame sheet.
        writeResource("icons.json", R"({"image": "icons.png", "sheet": {"frames": [{"name": "icon", "x": 0, "y": 0,
            "width": 20, "height": 20}]}})");
        // Opaque green in ARGB order, the colour the rendering test looks for as 0x00c000.
        writePng("icons.png", 20, 20, 0xFF00C000);
        display = std::make_shared<platform::Display>(runtime(), temp.path() / "resources");
        // The display has to be in the context before the screen dimensions module is required and
        // its geometry read.
        context().set(display);
        require("vlplinthlibrary.VLScreenDimensions");
        // These are the styles a banner falls back on when it has no sheet of its own. Box style 1
        // is the cream panel, and box 2 and both texts differ from it clearly enough to tell a
        // wrong pick.
        get<vl::VLStyle>().configureDefaultStyleSheet(json{
            {"box", {{"1", {{"color", {1, 0.953, 0.839, 1}}}}, {"2", {{"color", {0, 0, 1, 1}}}}}},
            {"text", {{"1", {{"font", "Sans"}, {"size", 14}, {"color", {0.35, 0.22, 0.1, 1}}}},
                      {"2", {{"font", "Sans"}, {"size", 9}, {"color", {0, 0, 0, 1}}}}}},
        });
        manager = std::make_shared<vl::VLAchievementsManager>(
            context(), json{{"achievementsBufferSize", 3},
                            {"achievements", {mission("Croak n' fly", "Reach 8000 meters in one game."),
                                              mission("Picky swinger", "Stick your tongue on 2 red leaves.")}}});
        // Banners are given only the context, so the manager must be set there before one is made.
        context().set(manager);
    }
    // The game's banner: below the bottom edge, 2.5 s on screen.
    vl::VLAchievementsDisplayParams gameBanner() {
        const auto& screen = get<vl::VLScreenDimensions>().geometry();
        vl::VLAchievementsDisplayParams params;
        params.notificationX = screen.centerX + 50;
        // The box is 40 high and placed by its centre, so at 25 below the edge its top is 5 below
        // the screen and nothing shows.
        params.notificationY = screen.screenBottom + 25;
        // The end position is 25 above the edge, which leaves a gap of 5 under the box.
        params.animateIn = {std::nullopt, 1000, 0, screen.centerX + 50, screen.screenBottom - 25, {}, {}};
        // The way in takes 1000 ms, the wait 500 and the way out 1000, together the 2.5 s the
        // tests count on.
        params.animateOut = {std::nullopt, 1000, 500, screen.centerX + 50, screen.screenBottom + 25, {}, {}};
        params.boxWidth = 250;
        params.boxHeight = 40;
        params.title.yOffset = -10;
        params.description.yOffset = 5;
        params.imageXOffset = -110;
        params.referencePoint = vl::ReferencePoint::Center;
        return params;
    }

    void writePng(const std::string& relative, int width, int height, Uint32 argb) {
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
        // A failed ASSERT returns from this helper only, not from the test calling it, and needs a
        // void function to do so.
        ASSERT_NE(surface, nullptr);
        SDL_FillRect(surface, nullptr, argb);
        // Expected rather than asserted, so that the surface is freed even when saving fails.
        EXPECT_EQ(IMG_SavePNG(surface, (temp.path() / "resources" / relative).c_str()), 0);
        SDL_FreeSurface(surface);
    }
    // 0xRRGGBB at a content point of the rendered frame.
    std::uint32_t colourAt(platform::SoftwareRenderer& renderer, double x, double y) {
        // Content units are turned into pixels by the ratio of the two widths, and the same ratio
        // serves for y.
        const double scale = display->scaling().pixelWidth() / get<vl::VLScreenDimensions>().geometry().screenWidth;
        // The mask drops the alpha byte, leaving the colour alone to compare.
        return renderer.pixelAt(static_cast<int>(x * scale), static_cast<int>(y * scale)) & 0xffffffu;
    }

    std::shared_ptr<platform::Display> display;
    std::shared_ptr<vl::VLAchievementsManager> manager;
};

TEST_F(VLAchievementsDisplay, TheBoxAndItsTextsComeFromTheStyleLayerWithPlaceholdersFilled) {
    vl::VLAchievementsDisplayParams params;
    // A sheet of its own turns the style numbers into records.
    params.stylesheet = {{"box", {{"7", {{"color", {0, 0, 1, 1}}}}}}, {"text", {{"8", {{"font", "Sans"}, {"size", 9},
                                                                                     {"color", {0, 0, 0, 1}}}}}}};
    params.boxStyle = 7;
    params.title.style = 8;
    params.description.style = 2;  // not in its sheet: the default sheet's
    Banner banner(context(), params);
    // The %{...} marks are filled from titleOptions and descriptionOptions, each label from its
    // own record.
    json reach = mission("Reach %{meters} meters", "Within %{seconds} s");
    reach["info"]["titleOptions"] = {{"meters", 8000}};
    reach["info"]["descriptionOptions"] = {{"seconds", 30}};
    // Asked for directly, the box is only built; nothing has to be completed or shown.
    auto box = std::dynamic_pointer_cast<vl::VLBox>(banner.newNotificationForAchievement(reach));
    ASSERT_TRUE(box && box->background);
    EXPECT_EQ(fillOf(*box->background), (platform::Color{0, 0, 1, 1}));
    EXPECT_EQ(textsOf(*box), (std::vector<std::string>{"Reach 8000 meters", "Within 30 s"}));

    // Without a sheet the numbers go to the factories, which read the default sheet.
    Banner plain(context());
    json untitled = mission("Croak n' fly", "x");
    // With descriptionLabel gone, the text must be taken from the description field instead.
    untitled["info"].erase("descriptionLabel");
    untitled["info"]["description"] = "Reach 8000 meters in one game.";
    auto plainBox = std::dynamic_pointer_cast<vl::VLBox>(plain.newNotificationForAchievement(untitled));
    ASSERT_TRUE(plainBox && plainBox->background);
    // Colour parts are compared exactly as floats, so the literals need the f.
    EXPECT_EQ(fillOf(*plainBox->background), (platform::Color{1, 0.953f, 0.839f, 1}));
    EXPECT_EQ(textsOf(*plainBox), (std::vector<std::string>{"Croak n' fly", "Reach 8000 meters in one game."}));
}

TEST_F(VLAchievementsDisplay, TwoCompletionsShowOneAfterTheOther) {
    Banner banner(context(), gameBanner());
    EXPECT_FALSE(manager->showBanner());  // the network shows no banner of its own
    manager->postEvent("go", 1);  // completes both missions
    // The first box is up as soon as the event returns, and the second mission waits in the queue.
    auto first = banner.notification();
    ASSERT_TRUE(first);
    EXPECT_EQ(banner.queue().size(), 1u);
    EXPECT_EQ(banner.group()->numChildren(), 1);
    runtime().advance(500);
    EXPECT_LT(first->y(), banner.params().notificationY.value());  // moving up into view
    // 2400 ms in all, just before the end of the first box's 2500.
    runtime().advance(1900);
    EXPECT_EQ(banner.notification(), first);
    // 2550 ms: the first box is done and out of its group, and the second has been taken from the
    // queue.
    runtime().advance(150);  // 2.5 s: in, wait, out
    ASSERT_TRUE(banner.notification());
    EXPECT_NE(banner.notification(), first);
    EXPECT_EQ(first->parent(), nullptr);
    EXPECT_TRUE(banner.queue().empty());
    // The second box began at about 2500 and needs 2500 more, so it is gone at 5150.
    runtime().advance(2600);
    EXPECT_FALSE(banner.notification());
    EXPECT_EQ(banner.group()->numChildren(), 0);
}

TEST_F(VLAchievementsDisplay, TheBannerFlagFollowsWhetherCompletionsAreShown) {
    vl::VLAchievementsDisplayParams params;
    params.displayNotification = false;
    Banner banner(context(), params);
    // The flag is the reverse of the banner's own setting: with the banner silent, the game
    // network may show completions itself.
    EXPECT_TRUE(manager->showBanner());
    manager->postEvent("go", 1);
    EXPECT_FALSE(banner.notification());
    // Switching the banner on must clear the manager's flag at once, or one completion could be
    // announced twice.
    banner.setDisplayNotification(true);
    EXPECT_FALSE(manager->showBanner());
    // Defaults fill a record that lacks fields: it still moves.
    EXPECT_EQ(banner.params().animateIn.animationType, vl::kAchievementsDisplayAnimationTypeMove);
    EXPECT_EQ(banner.params().animateOut.animationDelay, 500);
}

TEST_F(VLAchievementsDisplay, WithoutAMoveEachBoxComesAndGoesAtOnceAndStopEndsListening) {
    vl::VLAchievementsDisplayParams params;
    // Type 2 is no move, so no tween runs. A box is put up and taken down inside the call that
    // completes the mission, and the queue empties without the clock advancing.
    params.animateIn.animationType = 2;
    params.animateOut.animationType = 2;
    int shown = 0;
    params.animateIn.onComplete = [&] { ++shown; };  // not called: nothing moves
    Banner banner(context(), params);
    manager->postEvent("go", 1);
    EXPECT_FALSE(banner.notification());
    EXPECT_TRUE(banner.queue().empty());
    EXPECT_EQ(shown, 0);

    Banner stopped(context(), gameBanner());
    // The banner object still exists after this; only its listening has ended, so the next
    // completion must leave it without a box.
    stopped.onStop();
    manager->forceCompleteAchievement(manager->loadedAchievements()[0]);
    EXPECT_FALSE(stopped.notification());
}

TEST_F(VLAchievementsDisplay, TheModuleMakesABannerFromARecord) {
    auto module = require("vlplinthlibrary.VLAchievementsDisplay");
    const json params = {{"notificationX", 290}, {"notificationY", 345}, {"referencePoint", "topLeft"},
                         {"animateIn", {{"x", 290}, {"y", 295}}}, {"animateOut", {{"x", 290}, {"y", 345}}}};
    // The module gives a constructor that takes a JSON record, the way a game's configuration
    // would describe its banner.
    auto banner = module.as<vl::contract::Constructor>()->create(params).as<Banner>();
    ASSERT_TRUE(banner);
    // The reference point comes as a name and has to be turned into the enum value.
    EXPECT_EQ(banner->params().referencePoint, vl::ReferencePoint::TopLeft);
    EXPECT_EQ(banner->params().animateIn.animationType, vl::kAchievementsDisplayAnimationTypeMove);
    // Time and delay are left out of the record: they are filled with 1000 ms and 500 ms, while
    // the given positions stay as they are.
    EXPECT_EQ(banner->params().animateIn.animationTime, 1000);
    EXPECT_EQ(banner->params().animateOut.animationDelay, 500);
    EXPECT_EQ(banner->params().animateOut.y, 345);
}

TEST_F(VLAchievementsDisplay, TheGamesBannerMidSlide) {
    Banner banner(context(), gameBanner());
    manager->forceCompleteAchievement(manager->loadedAchievements()[0]);
    // 750 of the 1000 ms on the way in, so the box is still moving when the frame is drawn.
    runtime().advance(750);
    // The renderer has the display's pixel size, which colourAt relies on when it scales content
    // points.
    platform::SoftwareRenderer renderer(display->scaling().pixelWidth(), display->scaling().pixelHeight());
    display->render(renderer);
    // The picture goes beside the generated assets folder, where it can be looked at after the
    // run.
    const auto path = std::filesystem::path(PV_GENERATED_ASSETS_DIR).parent_path() / "mission-banner.png";
    ASSERT_TRUE(renderer.savePng(path));
    // Three quarters up: the panel's colour shows where the box is now,
    // and the mission's icon from its sheet shows on it.
    const auto box = banner.notification();
    ASSERT_TRUE(box);
    // The point is 100 right of the centre and 12 above it, inside the half size of 125 by 20. The
    // style's 0.953 and 0.839 times 255 are 243 and 214, or f3 and d6.
    EXPECT_EQ(colourAt(renderer, box->x() + 100, box->y() - 12), 0xfff3d6u);
    const auto* picture = pictureOf(*box);
    ASSERT_NE(picture, nullptr);
    const platform::Bounds at = picture->contentBounds();
    // The middle of the icon is read through its bounds, so the test does not repeat the banner's
    // image offset.
    EXPECT_EQ(colourAt(renderer, (at.xMin + at.xMax) / 2, (at.yMin + at.yMax) / 2), 0x00c000u);
}

}  // namespace
