// Tests of the tutorial: one page per touch that begins, the finish that
// writes "didShowTutorial" and hides the overlay, touches after it change
// nothing, the back key of the tutorial shown as a scene going home, and
// every page's caption from the game's strings over its picture.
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

namespace {

// The words of an element: its own text, or those of the texts inside it (a shadowed text is two).
std::string wordsOf(const platform::DisplayObject& object) {
    if (const auto* text = dynamic_cast<const platform::Text*>(&object)) return text->text();
    const auto* group = dynamic_cast<const platform::Group*>(&object);
    return group && !group->children().empty() ? wordsOf(*group->children().back()) : std::string();
}

}  // namespace

TEST(ScreenTutorial, EveryPageCarriesItsCaptionInsideThePicture) {
    Tutorial tutorial(pv::ScreenTutorial::kThenHide);
    auto* screen = tutorial.screen();
    ASSERT_NE(screen, nullptr);
    const std::vector<std::vector<std::string>> expected{
        {"Tap", "leave the plant"}, {"tongue", "leaf", "let go"}, {"Fireflies", "coins", "gem bugs", "tokens", "lake"}};
    ASSERT_EQ(screen->pageCount(), expected.size());
    for (std::size_t page = 1; page <= expected.size(); ++page) {
        ASSERT_NE(screen->currentCaption(), nullptr) << page;
        const std::string words = wordsOf(*screen->currentCaption());
        for (const std::string& word : expected[page - 1]) EXPECT_NE(words.find(word), std::string::npos) << words;
        const platform::Bounds caption = screen->currentCaption()->contentBounds();
        const platform::Bounds picture = screen->currentPage()->contentBounds();
        EXPECT_TRUE(caption.xMin >= picture.xMin && caption.xMax <= picture.xMax && caption.yMin >= picture.yMin &&
                    caption.yMax <= picture.yMax)
            << "page " << page << " caption " << caption.xMin << ".." << caption.xMax << " x " << caption.yMin << ".."
            << caption.yMax;
        tutorial.world.touch(100, 100);
    }
    EXPECT_EQ(screen->currentCaption(), nullptr) << "the last caption goes with its page";
}
