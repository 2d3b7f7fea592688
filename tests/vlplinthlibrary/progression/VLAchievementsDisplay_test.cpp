// Tests of the mission-complete banner: one box at a time with the others
// queued, the banner flag it gives the manager, moves without a type, no
// animation, stopping, and a picture of the game's banner mid-slide.
#include <filesystem>

#include <gtest/gtest.h>

#include "platform/Runtime.h"
#include "platform/display/Display.h"
#include "platform/display/Group.h"
#include "platform/display/SoftwareRenderer.h"
#include "vlplinthlibrary/core/VLStartupContracts.h"
#include "vlplinthlibrary/core/VLScreenDimensions.h"
#include "vlplinthlibrary/progression/ProgressionFixture.h"
#include "vlplinthlibrary/progression/VLAchievementsDisplay.h"
#include "vlplinthlibrary/progression/VLAchievementsManager.h"
#include "PvBuildPaths.h"

namespace {

using nlohmann::json;
using Banner = vl::VLAchievementsDisplay;

json mission(const std::string& title, const std::string& description) {
    return {{"conditions", {{"go", {{"value", 1}}}}},
            {"info", {{"titleLabel", title}, {"descriptionLabel", description}}}};
}

class VLAchievementsDisplay : public progressiontest::ProgressionFixture {
protected:
    VLAchievementsDisplay() {
        display = std::make_shared<platform::Display>(runtime(), platform::Files::defaultResourceDir());
        context().set(display);
        require("vlplinthlibrary.VLScreenDimensions");
        manager = std::make_shared<vl::VLAchievementsManager>(
            context(), json{{"achievementsBufferSize", 3},
                            {"achievements", {mission("Croak n' fly", "Reach 8000 meters in one game."),
                                              mission("Picky swinger", "Stick your tongue on 2 red leaves.")}}});
        context().set(manager);
    }
    // The game's banner: below the bottom edge, 2.5 s on screen.
    vl::VLAchievementsDisplayParams gameBanner() {
        const auto& screen = get<vl::VLScreenDimensions>().geometry();
        vl::VLAchievementsDisplayParams params;
        params.notificationX = screen.centerX + 50;
        params.notificationY = screen.screenBottom + 25;
        params.animateIn = {std::nullopt, 1000, 0, screen.centerX + 50, screen.screenBottom - 25, {}, {}};
        params.animateOut = {std::nullopt, 1000, 500, screen.centerX + 50, screen.screenBottom + 25, {}, {}};
        params.boxWidth = 250;
        params.boxHeight = 40;
        params.title.yOffset = -10;
        params.description.yOffset = 5;
        params.referencePoint = vl::ReferencePoint::Center;
        return params;
    }

    std::shared_ptr<platform::Display> display;
    std::shared_ptr<vl::VLAchievementsManager> manager;
};

TEST_F(VLAchievementsDisplay, TwoCompletionsShowOneAfterTheOther) {
    Banner banner(context(), gameBanner());
    EXPECT_FALSE(manager->showBanner());  // the network shows no banner of its own
    manager->postEvent("go", 1);  // completes both missions
    auto first = banner.notification();
    ASSERT_TRUE(first);
    EXPECT_EQ(banner.queue().size(), 1u);
    EXPECT_EQ(banner.group()->numChildren(), 1);
    runtime().advance(500);
    EXPECT_LT(first->y(), banner.params().notificationY.value());  // moving up into view
    runtime().advance(1900);
    EXPECT_EQ(banner.notification(), first);
    runtime().advance(150);  // 2.5 s: in, wait, out
    ASSERT_TRUE(banner.notification());
    EXPECT_NE(banner.notification(), first);
    EXPECT_EQ(first->parent(), nullptr);
    EXPECT_TRUE(banner.queue().empty());
    runtime().advance(2600);
    EXPECT_FALSE(banner.notification());
    EXPECT_EQ(banner.group()->numChildren(), 0);
}

TEST_F(VLAchievementsDisplay, TheBannerFlagFollowsWhetherCompletionsAreShown) {
    vl::VLAchievementsDisplayParams params;
    params.displayNotification = false;
    Banner banner(context(), params);
    EXPECT_TRUE(manager->showBanner());
    manager->postEvent("go", 1);
    EXPECT_FALSE(banner.notification());
    banner.setDisplayNotification(true);
    EXPECT_FALSE(manager->showBanner());
    // Defaults fill a record that lacks fields: it still moves.
    EXPECT_EQ(banner.params().animateIn.animationType, vl::kAchievementsDisplayAnimationTypeMove);
    EXPECT_EQ(banner.params().animateOut.animationDelay, 500);
}

TEST_F(VLAchievementsDisplay, WithoutAMoveEachBoxComesAndGoesAtOnceAndStopEndsListening) {
    vl::VLAchievementsDisplayParams params;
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
    stopped.onStop();
    manager->forceCompleteAchievement(manager->loadedAchievements()[0]);
    EXPECT_FALSE(stopped.notification());
}

TEST_F(VLAchievementsDisplay, TheModuleMakesABannerFromARecord) {
    auto module = require("vlplinthlibrary.VLAchievementsDisplay");
    const json params = {{"notificationX", 290}, {"notificationY", 345}, {"referencePoint", "topLeft"},
                         {"animateIn", {{"x", 290}, {"y", 295}}}, {"animateOut", {{"x", 290}, {"y", 345}}}};
    auto banner = module.as<vl::contract::Constructor>()->create(params).as<Banner>();
    ASSERT_TRUE(banner);
    EXPECT_EQ(banner->params().referencePoint, vl::ReferencePoint::TopLeft);
    EXPECT_EQ(banner->params().animateIn.animationType, vl::kAchievementsDisplayAnimationTypeMove);
    EXPECT_EQ(banner->params().animateIn.animationTime, 1000);
    EXPECT_EQ(banner->params().animateOut.animationDelay, 500);
    EXPECT_EQ(banner->params().animateOut.y, 345);
}

TEST_F(VLAchievementsDisplay, TheGamesBannerMidSlide) {
    Banner banner(context(), gameBanner());
    manager->forceCompleteAchievement(manager->loadedAchievements()[0]);
    runtime().advance(750);
    platform::SoftwareRenderer renderer(display->scaling().pixelWidth(), display->scaling().pixelHeight());
    display->render(renderer);
    const auto path = std::filesystem::path(PV_GENERATED_ASSETS_DIR).parent_path() / "mission-banner.png";
    ASSERT_TRUE(renderer.savePng(path));
    // Three quarters up: the panel's colour shows where the box is now.
    const auto box = banner.notification();
    ASSERT_TRUE(box);
    const double scale = display->scaling().pixelWidth() / get<vl::VLScreenDimensions>().geometry().screenWidth;
    const auto pixel = renderer.pixelAt(static_cast<int>((box->x() + 100) * scale), static_cast<int>((box->y() - 12) * scale));
    EXPECT_EQ(pixel & 0xffffffu, 0xfff3d6u) << std::hex << pixel;
}

}  // namespace
