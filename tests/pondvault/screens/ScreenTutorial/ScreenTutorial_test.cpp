// Tests of the tutorial: one page per touch that begins, the finish that
// writes "didShowTutorial" and hides the overlay, touches after it change
// nothing, the back key of the tutorial shown as a scene going home, and
// every page a picture of its own, caption included.
#include "pondvault/screens/ScreenTutorial/ScreenTutorial.h"

#include "../ScreensWorld.h"
#include "platform/display/Text.h"
#include "vlplinthlibrary/persistence/VLSettingsFile.h"

namespace {

struct Tutorial {
    explicit Tutorial(const char* callback) {
        world.start();
        const nlohmann::json params{{"callback", callback}};
        platform::OverlayOptions options;
        options.params = &params;
        world.scenes.showOverlay(std::string(pv::tutorialScreenVeskFile), options);
        world.settle();
    }
    pv::ScreenTutorial* screen() { return world.screen<pv::ScreenTutorial>(pv::tutorialScreenVeskFile); }
    screens::World world;
};

}  // namespace

TEST(ScreenTutorial, EachTouchThatBeginsTurnsOnePageAndTheLastHidesTheOverlay) {
    Tutorial tutorial(pv::ScreenTutorial::kThenHide);
    auto* screen = tutorial.screen();
    ASSERT_NE(screen, nullptr);
    ASSERT_GE(screen->pageCount(), 2u);
    EXPECT_EQ(screen->state(), "page1");
    EXPECT_NE(screen->currentPage(), nullptr);
    auto& touch = tutorial.world.display.touch();
    touch.dispatch(1, platform::TouchPhase::Began, 100, 100);
    EXPECT_EQ(screen->state(), "page2");
    touch.dispatch(1, platform::TouchPhase::Moved, 120, 100);
    touch.dispatch(1, platform::TouchPhase::Ended, 120, 100);
    EXPECT_EQ(screen->state(), "page2") << "moving or lifting a finger turns nothing";
    for (std::size_t page = 2; page <= screen->pageCount(); ++page) tutorial.world.touch(100, 100);
    EXPECT_EQ(screen->state(), pv::ScreenTutorial::kFinalState);
    EXPECT_TRUE(tutorial.world.context.get<vl::VLSettingsFile>().readBool("didShowTutorial", false));
    tutorial.world.settle();
    EXPECT_TRUE(tutorial.world.overlay().empty());
}

TEST(ScreenTutorial, AsTheFirstPlaysSceneTheBackKeyGoesHomeAndWritesNothing) {
    screens::World world;
    world.start();
    world.press("btPlay");
    world.settle();
    ASSERT_EQ(world.scene(), pv::tutorialScreenVeskFile);
    world.touch(100, 100);
    world.backKey();
    world.settle();
    EXPECT_EQ(world.scene(), pv::homeScreenVeskFile);
    EXPECT_FALSE(world.context.get<vl::VLSettingsFile>().readBool("didShowTutorial", false));
    world.press("btPlay");  // usable again, from its first page
    world.settle();
    EXPECT_EQ(world.screen<pv::ScreenTutorial>(pv::tutorialScreenVeskFile)->state(), "page1");
}

// The pictures carry the captions: each page adds its picture and no text.
TEST(ScreenTutorial, EveryPageIsItsPictureAlone) {
    Tutorial tutorial(pv::ScreenTutorial::kThenHide);
    auto* screen = tutorial.screen();
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->pageCount(), 3u);
    const int elements = screen->view()->numChildren();
    for (std::size_t page = 1; page <= 3; ++page) {
        ASSERT_NE(screen->currentPage(), nullptr) << page;
        EXPECT_EQ(screen->view()->numChildren(), elements) << "background, box and the page only";
        tutorial.world.touch(100, 100);
    }
}
