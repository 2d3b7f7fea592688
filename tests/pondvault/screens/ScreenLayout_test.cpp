// Every screen and overlay of the game at 480 and 568 content units wide and
// on the 4:3 tablets: no text over another text or over a button it is not
// part of, and no text or button off the screen. Each state is also saved as
// a picture in the test build folder (layout-<state>-<size>.png).
#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "ScreenLayout.h"
#include "ScreensWorld.h"
#include "ScreenShop/ShopWorld.h"
#include "support/TempDir.h"
#include "pondvault/screens/ScreenShop/ContentViews.h"
#include "pondvault/screens/ScreenShop/ScreenTabShop.h"
#include "vlplinthlibrary/controls/VLScrollList.h"
#include "vlplinthlibrary/controls/VLTabView.h"
#include "pondvault/screens/ScreenGame/RunEvent.h"
#include "vlplinthlibrary/core/VLNotification.h"
#include "pondvault/screens/ScreenTutorial/ScreenTutorial.h"
#include "vlplinthlibrary/progression/VLAchievementsManager.h"

namespace {

struct Size {
    double width, height;
};
constexpr Size kLayoutSizes[] = {{480, 320}, {568, 320}, {480, 360}};

std::string sizeName(const Size& size) {
    return std::to_string(static_cast<int>(size.width)) + "x" + std::to_string(static_cast<int>(size.height));
}

// The overlay when one is shown, else the scene.
const platform::DisplayObject& shownView(screens::World& world) {
    const std::string& name = world.overlay().empty() ? world.scene() : world.overlay();
    auto scene = world.scenes.scene(name);
    EXPECT_TRUE(scene && scene->view()) << name;
    return *scene->view();
}

// `picture`: the capture is held to its reference (two tests must not write
// the same capture: ctest runs them side by side).
void check(screens::World& world, const std::string& state, const Size& size, bool counters = true,
           bool picture = true) {
    if (picture) world.savePng("layout-" + state);
    layout::expectTidy(shownView(world), vl::currentScreenGeometry(world.context), state + " " + sizeName(size),
                       counters);
}

void goTo(screens::World& world, std::string_view scene, const nlohmann::json& params = nullptr) {
    platform::SceneOptions options;
    if (!params.is_null()) options.params = &params;
    world.scenes.gotoScene(std::string(scene), options);
    world.settle();
}

void showOverlay(screens::World& world, std::string_view name, const nlohmann::json& params, double offsetY = 0) {
    platform::OverlayOptions options;
    options.params = &params;
    options.isModal = true;
    options.offsetY = offsetY;
    world.scenes.showOverlay(std::string(name), options);
    world.settle();
}

void hideOverlay(screens::World& world) {
    world.scenes.hideOverlay("", 0);
    world.settle();
}

void showShop(screens::World& world, int tab) {
    goTo(world, pv::homeScreenVeskFile);  // the shop is built anew on each visit
    goTo(world, pv::tabShopScreenVeskFile, {{"initialTab", tab}});
}

bool isTablet(const Size& size) { return size.height > 320; }

}  // namespace

// The shop's and the boosts overlay's counters, and the shop's lists on the
// tablets, are checked apart (below).
TEST(ScreenLayout, NoTextCoversAnotherOrLeavesTheScreenOnAnyScreen) {
    for (const Size& size : kLayoutSizes) {
        screens::World world(size.width, size.height);
        world.start();
        check(world, "home", size);
        world.press("btTutorial");
        world.settle();
        world.savePng("layout-tutorial");  // no text of its own: its words are in its pictures
        world.backKey();
        world.settle();
        world.press("btSettings");
        world.settle();
        check(world, "settings", size);

        for (int tab : {1, 2, 3}) {
            if (isTablet(size)) break;
            showShop(world, tab);
            check(world, "shop" + std::to_string(tab), size, false);
        }
        goTo(world, pv::achievementsScreenVeskFile);
        check(world, "missions", size);

        goTo(world, pv::gameScreenVeskFile);
        world.settle(500);
        auto& center = world.context.get<vl::VLNotification>();
        center.notify(pv::kGameNotification, pv::RunEvent::rewardChanged(128).toJson());
        center.notify(pv::kGameNotification, pv::RunEvent::scoreChanged(23456).toJson());
        check(world, "run", size);
        showOverlay(world, pv::buffsScreenVeskFile, nlohmann::json::object());
        check(world, "boosts", size, false);
        hideOverlay(world);
        showOverlay(world, pv::pauseScreenVeskFile,
                    {{"score", 12345}, {"highScore", 23456}, {"coins", 321}, {"tokens", 12}}, -15);
        check(world, "pause", size);
        hideOverlay(world);
        showOverlay(world, pv::continueScreenVeskFile, {{"tokens", 4}});
        check(world, "revive", size);
        hideOverlay(world);

        goTo(world, pv::gameOverScreenVeskFile,
             {{"score", 43210}, {"highScore", 43210}, {"coins", 187}, {"tokens", 13}});
        check(world, "results", size);
    }
}

// The store's confirm dialog, drawn in the window over the shop.
TEST(ScreenLayout, TheStoreDialogFitsTheScreen) {
    for (int width : {480, 568}) {
        testsupport::TempDir data;
        shoptest::ShopWorld world(data.path(), width);
        world.openShop({{"initialTab", 3}});
        world.runtime.advance(100);
        auto cells = world.content().cells();
        ASSERT_GE(cells.size(), 2u);
        world.tap(*cells[1]->buyIAPButton);
        ASSERT_TRUE(world.alerts.front());
        world.savePicture("layout-store-dialog-" + std::to_string(width) + ".png");
        layout::expectTidy(*world.display.topLayer(), vl::currentScreenGeometry(world.context),
                           "store dialog " + std::to_string(width));
    }
}

// At full size the shop's counters would cover the "Shop" tab and the first
// frog's "Use It?" and hang over the screen's edge, and the boosts overlay's
// counters would cover the last card; on the tablets the shop's lists would
// run under Back and Play.
TEST(ScreenLayout, TheCountersAndTheShopsListsFitToo) {
    for (const Size& size : kLayoutSizes) {
        screens::World world(size.width, size.height);
        world.start();
        for (int tab : {1, 2, 3}) {
            showShop(world, tab);
            // The phones' shop pictures are the first test's.
            check(world, "shop" + std::to_string(tab), size, true, isTablet(size));
        }
        goTo(world, pv::gameScreenVeskFile);
        showOverlay(world, pv::buffsScreenVeskFile, nlohmann::json::object());
        check(world, "boosts-over-a-new-run", size);  // another picture than "boosts" above
    }
}

// On a tablet a shop list scrolled to its end stops above Back and Play
// rather than under them; each tab's list does.
TEST(ScreenLayout, TheShopsListsEndAboveBackAndPlayOnTheTablets) {
    screens::World world(480, 360);
    world.start();
    for (int tab : {1, 2, 3}) {
        showShop(world, tab);
        auto shop = std::dynamic_pointer_cast<pv::ScreenTabShop>(world.scenes.scene(std::string(pv::tabShopScreenVeskFile)));
        ASSERT_TRUE(shop && shop->backButton() && shop->playButton());
        auto content = std::dynamic_pointer_cast<pv::ShopContentView>(shop->tabView()->getContent());
        ASSERT_TRUE(content && content->tableView()) << tab;
        content->tableView()->alignWithMaxBorder();
        const auto cells = content->cells();
        ASSERT_FALSE(cells.empty()) << tab;
        const double buttonsTop =
            std::min(shop->backButton()->contentBounds().yMin, shop->playButton()->contentBounds().yMin);
        EXPECT_LE(cells.back()->contentBounds().yMax, buttonsTop) << "tab " << tab;
    }
}

namespace {

// The windows a player opens: the default, one pixel per unit and a tall one.
constexpr screens::World::WindowPixels kWindows[] = {{960, 640}, {480, 320}, {480, 720}};

struct Walker {
    explicit Walker(screens::World::WindowPixels window)
        : world(window), size(std::to_string(window.width) + "x" + std::to_string(window.height)) {}

    // The scene, or the overlay over it with the scene seen through.
    // `hasTexts` false: a screen whose words are all in its pictures.
    void expectGood(const std::string& state, bool hasTexts = true) {
        const std::string where = state + " at " + size;
        const vl::ScreenGeometry geometry = vl::currentScreenGeometry(world.context);
        auto scene = world.scenes.scene(world.scene());
        ASSERT_TRUE(scene && scene->view()) << where;
        if (world.overlay().empty()) {
            layout::walk::expectPressableAndReadable(*scene->view(), world.display.touch(), geometry, where, nullptr,
                                                     hasTexts);
            return;
        }
        auto overlay = world.scenes.scene(world.overlay());
        ASSERT_TRUE(overlay && overlay->view()) << where;
        // The run is seen through its overlays; other scenes are covered by theirs.
        const bool seenThrough = world.scene() == pv::gameScreenVeskFile;
        layout::walk::expectPressableAndReadable(*overlay->view(), world.display.touch(), geometry, where,
                                                 seenThrough ? scene->view().get() : nullptr, hasTexts);
    }

    void shopTab(int tab) {
        showShop(world, tab);
        auto shop = std::dynamic_pointer_cast<pv::ScreenTabShop>(world.scenes.scene(std::string(pv::tabShopScreenVeskFile)));
        ASSERT_TRUE(shop && shop->tabView());
        auto content = std::dynamic_pointer_cast<pv::ShopContentView>(shop->tabView()->getContent());
        ASSERT_TRUE(content && content->tableView());
        expectGood("shop tab " + std::to_string(tab) + " at its start");
        // The purchase highlight, drawn over a row's texts, at its full size.
        for (const auto& cell : content->cells()) cell->playHighlight(2000);
        world.settle(600);
        expectGood("shop tab " + std::to_string(tab) + " with its purchase highlights");
        content->tableView()->alignWithMaxBorder();
        world.settle();
        expectGood("shop tab " + std::to_string(tab) + " at its end");
    }

    void tutorialPages() {
        goTo(world, pv::homeScreenVeskFile);
        world.press("btTutorial");
        world.settle();
        ASSERT_NE(world.screen<pv::ScreenTutorial>(pv::tutorialScreenVeskFile), nullptr);
        for (int page = 1;; ++page) {
            const auto* tutorial = world.screen<pv::ScreenTutorial>(pv::tutorialScreenVeskFile);
            if (tutorial == nullptr || tutorial->state() != "page" + std::to_string(page)) break;
            expectGood("tutorial page " + std::to_string(page), false);  // its captions are in its pictures
            const vl::ScreenGeometry s = vl::currentScreenGeometry(world.context);
            world.touch(s.centerX, s.centerY);
            world.settle();
        }
    }

    void run() {
        goTo(world, pv::gameScreenVeskFile);
        world.settle(500);
        auto& center = world.context.get<vl::VLNotification>();
        center.notify(pv::kGameNotification, pv::RunEvent::rewardChanged(8888).toJson());
        center.notify(pv::kGameNotification, pv::RunEvent::scoreChanged(8888).toJson());
        expectGood("the run's display");
        showOverlay(world, pv::buffsScreenVeskFile, nlohmann::json::object());
        expectGood("boosts");
        hideOverlay(world);
        showOverlay(world, pv::pauseScreenVeskFile,
                    {{"score", 8888}, {"highScore", 9999}, {"coins", 8888}, {"tokens", 8888}}, -15);
        expectGood("pause");
        hideOverlay(world);
        showOverlay(world, pv::continueScreenVeskFile, {{"tokens", 4}});
        expectGood("revive");
        hideOverlay(world);
    }

    void results(bool completed) {
        if (completed) {
            auto& missions = *world.context.find<vl::VLAchievementsManager>();
            for (nlohmann::json* mission : missions.getCurrentAchievements()) missions.forceCompleteAchievement(*mission);
        }
        goTo(world, pv::gameOverScreenVeskFile,
             {{"score", 9999}, {"highScore", 9999}, {"previousHighScore", 8888}, {"coins", 8888}, {"tokens", 8888}});
        world.settle(2000);
        expectGood(completed ? "results with completed missions" : "results");
    }

    screens::World world;
    std::string size;
};

}  // namespace

// Every screen and overlay a player meets, at three windows: each enabled
// button answers a touch at its centre, and every text can be read.
TEST(ScreenLayout, EveryScreenCanBePressedAndReadAtEveryWindow) {
    for (const screens::World::WindowPixels& window : kWindows) {
        Walker walker(window);
        walker.world.start();
        walker.expectGood("home");
        walker.world.press("btSettings");
        walker.world.settle();
        walker.expectGood("settings");
        walker.tutorialPages();
        for (int tab : {1, 2, 3}) walker.shopTab(tab);
        goTo(walker.world, pv::achievementsScreenVeskFile);
        walker.expectGood("missions");
        walker.run();
        walker.results(false);
        walker.results(true);
    }
}
