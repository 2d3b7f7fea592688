// Tests of the home screen and of the screens' flow around one run, driven
// by touches on the buttons and the back key: home, the tutorial into the
// first run, revive refused, the results and home again; the later Play
// through the missions; the more-games page and the other buttons;
// the interstitial asked for once the first run has begun; the start on a
// phone behind the loading screen and its splash; the social-page button
// without a browser.
#include "pondvault/screens/ScreenHome/ScreenHome.h"

#include "../ScreensWorld.h"
#include "pondvault/screens/ScreenGame/ScreenGame.h"
#include "pondvault/screens/ScreenGame/Game.h"
#include "pondvault/run/Character.h"
#include "pondvault/screens/ScreenGameOver/ScreenGameOver.h"
#include "pondvault/screens/ScreenTutorial/ScreenTutorial.h"
#include "vlplinthlibrary/core/VLModuleRegistry.h"
#include "vlplinthlibrary/core/VLScreenContracts.h"
#include "platform/Device.h"
#include "platform/display/Image.h"
#include "platform/display/Text.h"
#include "vlplinthlibrary/ads/AdConstants.h"
#include "vlplinthlibrary/contents/VLContentWebview.h"
#include "vlplinthlibrary/objects/VLBackKeyListeners.h"
#include "vlplinthlibrary/objects/VLLoadingScreen.h"
#include "vlplinthlibrary/persistence/VLSettingsFile.h"

namespace {

// Plays frames until the scene or overlay asked for shows, at most
// `seconds`; a frog caught in a plant is shot on, nothing else is touched.
bool playUntil(screens::World& world, std::string_view name, double seconds) {
    for (int frame = 0; frame < seconds * 60; ++frame) {
        if (world.scene() == name || world.overlay() == name) return true;
        auto* scene = world.screen<pv::ScreenGame>(pv::gameScreenVeskFile);
        const bool caught = scene && scene->game() && world.overlay().empty() &&
                            scene->game()->character().state() == pv::CharacterState::kCharacterStateInsideCannon;
        if (caught && frame % 60 == 59) world.touch(240, 160);
        world.runtime.advanceFrames(1);
    }
    return false;
}

}  // namespace

TEST(ScreenHome, OneRunFromHomeThroughTheTutorialRefusedReviveAndResultsBackHome) {
    screens::World world;
    world.start();
    ASSERT_EQ(world.scene(), pv::homeScreenVeskFile);

    world.press("btPlay");  // the very first Play: the tutorial, then the run
    world.settle();
    ASSERT_EQ(world.scene(), pv::tutorialScreenVeskFile);
    auto* tutorial = world.screen<pv::ScreenTutorial>(pv::tutorialScreenVeskFile);
    ASSERT_NE(tutorial, nullptr);
    const std::size_t pages = std::max<std::size_t>(tutorial->pageCount(), 1);
    for (std::size_t page = 0; page < pages; ++page) world.touch(240, 160);
    world.settle();
    ASSERT_EQ(world.scene(), pv::gameScreenVeskFile);
    EXPECT_TRUE(world.context.get<vl::VLSettingsFile>().readBool("didShowTutorial", false));

    world.touch(240, 160);  // out of the start plant; no tongue: the frog falls into the lake
    ASSERT_TRUE(playUntil(world, pv::continueScreenVeskFile, 60));
    ASSERT_TRUE(playUntil(world, pv::gameOverScreenVeskFile, 10));  // the countdown runs out
    world.settle();
    auto* results = world.screen<pv::ScreenGameOver>(pv::gameOverScreenVeskFile);
    ASSERT_NE(results, nullptr);
    EXPECT_EQ(world.context.get<pv::RunSummaries>().lines.size(), 1u);

    world.backKey();  // the back key leads home like Back
    world.settle();
    EXPECT_EQ(world.scene(), pv::homeScreenVeskFile);
    EXPECT_FALSE(world.context.get<vl::VLSettingsFile>().readBool("firstPlay", true));

    // After the first run Play passes the shop.
    world.press("btPlay");
    world.settle();
    EXPECT_EQ(world.scene(), pv::tabShopScreenVeskFile);
}

TEST(ScreenHome, MoreGamesOpensThePageOverHomeAndTheOtherButtonsLeadOn) {
    screens::World world;
    world.start();
    const std::size_t before = world.native.alerts().shown().size();
    world.press("btMoreGames");
    world.settle();
    EXPECT_EQ(world.scene(), pv::homeScreenVeskFile);
    ASSERT_EQ(world.native.ui().webViews().size(), 1u) << "the more-games page";
    EXPECT_NE(world.native.ui().webViews().front()->url().find("from=pond-vault"), std::string::npos);
    EXPECT_EQ(world.native.alerts().shown().size(), before) << "no not-available alert";
    world.backKey();  // the page takes the back key first
    world.settle();
    EXPECT_TRUE(world.native.ui().webViews().empty());
    EXPECT_EQ(world.scene(), pv::homeScreenVeskFile);
    // The leaderboard exists outside iOS but can neither be seen nor pressed.
    EXPECT_EQ(world.find("btGameCenter"), nullptr);
    world.press("btShop");
    world.settle();
    EXPECT_EQ(world.scene(), pv::tabShopScreenVeskFile);
    world.press("btBack");
    world.settle();
    ASSERT_EQ(world.scene(), pv::homeScreenVeskFile);
    world.press("btSettings");
    world.settle();
    EXPECT_EQ(world.scene(), pv::settingsScreenVeskFile);
}

namespace {

// Every text drawn on the display's top layer, where native views are drawn.
void gatherTexts(const platform::Group& group, std::string& into) {
    for (const auto& child : group.children()) {
        if (auto* text = dynamic_cast<const platform::Text*>(child.get())) into += text->text() + "\n";
        if (auto* inner = dynamic_cast<const platform::Group*>(child.get())) gatherTexts(*inner, into);
    }
}

vl::VLContentWebview* openWebview(const platform::Group& layer) {
    for (const auto& child : layer.children()) {
        if (auto* page = dynamic_cast<vl::VLContentWebview*>(child.get())) return page;
    }
    return nullptr;
}

}  // namespace

TEST(ScreenHome, MoreGamesShowsTheMakersGamesPageWhichItsCloseButtonCloses) {
    screens::World world;
    world.start();
    int& closed = world.count(vl::ads::kMoreGamesClosedNotification);
    const std::size_t alertsBefore = world.native.alerts().shown().size();
    world.press("btMoreGames");
    world.settle();
    ASSERT_EQ(world.native.ui().webViews().size(), 1u);
    std::string shown;
    gatherTexts(*world.display.topLayer(), shown);
    EXPECT_NE(shown.find("\nMore Games\n"), std::string::npos) << "the page's own title:\n" << shown;
    EXPECT_NE(shown.find("Lily Leap"), std::string::npos) << "the maker's other games:\n" << shown;
    EXPECT_EQ(world.native.alerts().shown().size(), alertsBefore) << "no page-not-available alert";

    vl::VLContentWebview* page = openWebview(*world.display.topLayer());
    ASSERT_NE(page, nullptr);
    const platform::Bounds close = page->closeButton()->contentBounds();
    world.touch((close.xMin + close.xMax) / 2, (close.yMin + close.yMax) / 2);
    world.settle();
    EXPECT_TRUE(world.native.ui().webViews().empty());
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(world.scene(), pv::homeScreenVeskFile);
}

TEST(ScreenHome, QuittingWithTheMoreGamesPageOpenTearsDownCleanly) {
    screens::World world;
    world.start();
    world.press("btMoreGames");
    world.settle();
    ASSERT_EQ(world.native.ui().webViews().size(), 1u);
    // The world goes with the page still up, as when the window is closed over it.
}

TEST(ScreenHome, TheTutorialOverlayTakesTheBackKeyThenHomeAsksToQuit) {
    screens::World world;
    world.start();
    auto& chain = world.context.get<vl::VLBackKeyListeners>();
    world.press("btTutorial");
    world.settle();
    ASSERT_EQ(world.overlay(), pv::tutorialScreenVeskFile);
    world.backKey();
    world.settle();
    EXPECT_TRUE(world.overlay().empty());
    EXPECT_EQ(world.scene(), pv::homeScreenVeskFile);
    EXPECT_FALSE(chain.isConfirmExitShown());
    EXPECT_FALSE(world.context.get<vl::VLSettingsFile>().readBool("didShowTutorial", false));
    world.backKey();
    EXPECT_TRUE(chain.isConfirmExitShown());
}

namespace {

// The ads facade's interstitials, counting what the screens ask.
struct CountedInterstitials : vl::contract::Interstitials {
    std::vector<std::string> asked;
    int ignored = 0;
    void showInterstitialIfNoCredits(const std::string& screenTag) override { asked.push_back(screenTag); }
    void ignorePendingInterstitial() override { ++ignored; }
};

}  // namespace

TEST(ScreenHome, AnInterstitialIsAskedForOnlyOnceTheFirstRunHasBegunAndDroppedOnLeaving) {
    screens::World world;
    auto ads = std::make_shared<CountedInterstitials>();
    world.context.get<vl::VLModuleRegistry>().add(
        "vlplinthlibrary.VLAds", [ads](vl::ModuleLoad&) { return vl::Module::of(ads).with<vl::contract::Interstitials>(ads); });
    world.start();
    EXPECT_TRUE(ads->asked.empty()) << "the very first start";
    world.press("btSettings");
    world.settle();
    EXPECT_EQ(ads->ignored, 1);
    world.context.get<vl::VLSettingsFile>().write("firstPlay", false);  // as the game scene does
    world.backKey();
    world.settle();
    EXPECT_EQ(ads->asked, std::vector<std::string>{"ScreenHome"});
}

TEST(ScreenHome, OnAPhoneTheStartShowsHomeBehindTheLoadingScreen) {
    for (const double width : {480.0, 568.0}) {
        screens::World world(width);
        platform::DeviceInfo phone;
        phone.platformName = "Android";
        phone.isAndroid = true;
        world.context.set(std::make_shared<platform::DeviceInfo>(phone));
        world.start();  // a second of it
        EXPECT_TRUE(world.context.get<vl::VLLoadingScreen>().isUp());
        EXPECT_NE(world.scene(), pv::homeScreenVeskFile);
        // The splash, a portrait picture turned to fill the landscape screen.
        const platform::Image* splash = nullptr;
        for (const auto& layer : world.display.topLayer()->children()) {
            auto* group = dynamic_cast<platform::Group*>(layer.get());
            if (group == nullptr || layer->name != "loadingScreen") continue;
            for (const auto& child : group->children()) {
                if (auto* image = dynamic_cast<const platform::Image*>(child.get())) splash = image;
            }
        }
        ASSERT_NE(splash, nullptr) << "the loading screen shows a launch image";
        EXPECT_EQ(splash->rotation(), -90);
        const platform::Bounds covered = splash->contentBounds();
        EXPECT_NEAR(covered.width(), width, 1) << "the whole width of the screen";
        EXPECT_NEAR(covered.height(), 320, 1);
        world.settle(5000);
        EXPECT_FALSE(world.context.get<vl::VLLoadingScreen>().isUp());
        EXPECT_EQ(world.scene(), pv::homeScreenVeskFile);
    }
}

// The social-page button on a phone build without a browser: the panel names
// the maker's page instead of the press passing unseen.
TEST(ScreenHome, TheSocialPageButtonWithoutABrowserShowsThePagesAddress) {
    screens::World world;
    platform::DeviceInfo phone;
    phone.platformName = "Android";
    phone.isAndroid = true;
    world.context.set(std::make_shared<platform::DeviceInfo>(phone));
    std::vector<std::string> asked;
    world.native.ui().setUrlOpener([&](const std::string& url) {
        asked.push_back(url);
        return false;
    });
    world.start();
    world.settle(5000);
    ASSERT_EQ(world.scene(), pv::homeScreenVeskFile);
    const std::size_t before = world.native.alerts().shown().size();
    world.press("btFacebook");
    world.settle();
    ASSERT_EQ(asked.size(), 1u) << "the web page, after the app link opened nothing";
    ASSERT_EQ(world.native.alerts().shown().size(), before + 1);
    EXPECT_NE(world.native.alerts().shown().back().message.find(asked.front()), std::string::npos);
}
