// Tests of the missions screen in the started game: a mission skipped with
// an unlock credit and replaced in its slot, a skip paid by buying the
// unlock pack (and one dropped when the purchase is cancelled), missions
// completed in a run played out on entering, the all-missions-done image,
// and the screen's frames at 480 x 320 and 568 x 320.
#include "pondvault/screens/ScreenAchievements/ScreenAchievements.h"

#include <gtest/gtest.h>

#include "platform/vendors/Store.h"
#include "pondvault/screens/PreRunScreensWorld.h"
#include "vlplinthlibrary/controls/WidgetButton.h"
#include "vlplinthlibrary/progression/VLAchievementsManager.h"

namespace {

using nlohmann::json;

// Drives the missions screen inside a started game: each test prepares credits, a scripted store
// answer or its own set of missions, enters the screen, taps its buttons and advances virtual time
// until the effects have played out. The results are read from the screen's cells, the
// achievements manager and the credits. A mission is one JSON object that cells and manager refer
// to by address, so tests keep its pointer to follow it after its cell is gone. The helper gives
// null when the scene shown is of another type, which callers assert before going on.
pv::ScreenAchievements* missionsScreen(prerun::World& world) {
    world.visit(pv::achievementsScreenVeskFile);
    return dynamic_cast<pv::ScreenAchievements*>(world.scenes.scene(std::string(pv::achievementsScreenVeskFile)).get());
}

// Slots count from 1 and are stored in the mission itself. The position in cells() is no
// substitute: a successor is added at the back, whichever slot it fills.
int slotOf(const pv::MissionCell& cell) { return cell.achievement()["info"]["index"].get<int>(); }

// Compares addresses, not contents, so `mission` has to be the manager's own object and not a
// copy.
bool isCurrent(vl::VLAchievementsManager& manager, const json* mission) {
    const auto& current = manager.getCurrentAchievements();
    return std::find(current.begin(), current.end(), mission) != current.end();
}

TEST(ScreenAchievements, AMissionSkippedWithAnUnlockCreditIsReplacedInItsSlot) {
    prerun::World world;
    // Two credits, so that spending one can be told from spending all.
    world.setCredits(pv::kCreditUnlock, 2);
    pv::ScreenAchievements* screen = missionsScreen(world);
    ASSERT_NE(screen, nullptr);
    auto& manager = *world.context.find<vl::VLAchievementsManager>();
    ASSERT_EQ(screen->cells().size(), 3u);
    for (int slot = 1; slot <= 3; ++slot) EXPECT_EQ(slotOf(*screen->cells()[slot - 1]), slot);
    world.png("missions-480x320");

    // This copy of the shared pointer keeps the cell alive once the screen has dropped it, for the
    // second tap and the stage check below.
    const auto skipped = screen->cells()[1];
    json* mission = &skipped->achievement();
    world.tap(*skipped->unlockButton);
    EXPECT_EQ(world.credits(pv::kCreditUnlock), 1) << "one credit spent, the other kept";
    EXPECT_TRUE(mission->value("completed", false));
    EXPECT_EQ(screen->cells().size(), 2u) << "the cell leaves as its completion begins";
    EXPECT_FALSE(isCurrent(manager, mission));
    world.tap(*skipped->unlockButton);  // while it plays out
    EXPECT_EQ(world.credits(pv::kCreditUnlock), 1) << "a completed mission is not skipped again";

    // Long enough for the completion to play out and the successor to come in.
    world.runtime.advance(1500);
    ASSERT_EQ(screen->cells().size(), 3u);
    const auto successor = screen->cells().back();
    EXPECT_NE(&successor->achievement(), mission);
    EXPECT_EQ(slotOf(*successor), 2);
    EXPECT_TRUE(isCurrent(manager, &successor->achievement()));
    const platform::Bounds shown = successor->background->contentBounds();
    // The middle of slot 2 is one unit above the screen's centre (-65 + 64). The successor stands
    // there although it is last in the list.
    EXPECT_NEAR((shown.yMin + shown.yMax) / 2, vl::currentScreenGeometry(world.context).centerY - 65 + 64, 0.5);
    EXPECT_FALSE(skipped->isOnStage());

    // A skipped mission pays no reward when the next run is left.
    const double coins = world.credits(pv::kCreditCoins);
    world.visit(pv::gameScreenVeskFile);
    world.visit(pv::achievementsScreenVeskFile);
    EXPECT_EQ(world.credits(pv::kCreditCoins), coins);
}

TEST(ScreenAchievements, WithoutACreditTheUnlockPackIsBoughtFirst) {
    prerun::World world;
    world.setCredits(pv::kCreditUnlock, 0);
    pv::ScreenAchievements* screen = missionsScreen(world);
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->cells().size(), 3u);

    json* refused = &screen->cells()[0]->achievement();
    // The answer is scripted before the tap, since the tap is what starts the purchase.
    world.native.store().scriptPurchase(platform::vendors::PurchaseOutcome::cancel());
    world.tap(*screen->cells()[0]->unlockButton);
    // The skip waits in this list until the store has answered.
    EXPECT_EQ(screen->unlockAchievement().size(), 1u);
    world.runtime.advance(5000);
    EXPECT_TRUE(screen->unlockAchievement().empty()) << "a cancelled purchase drops the skip";
    EXPECT_FALSE(refused->value("completed", false));

    // The cancelled purchase left all three cells in place, so index 2 is still slot 3.
    json* paid = &screen->cells()[2]->achievement();
    world.native.store().scriptPurchase(platform::vendors::PurchaseOutcome::buy());
    world.tap(*screen->cells()[2]->unlockButton);
    world.runtime.advance(5000);
    EXPECT_TRUE(paid->value("completed", false));
    // The balance goes from 0 to 1 with the pack and back to 0 with the skip.
    EXPECT_EQ(world.credits(pv::kCreditUnlock), 0) << "the pack's credit paid the skip";
    EXPECT_TRUE(screen->unlockAchievement().empty());
    ASSERT_EQ(screen->cells().size(), 3u);
    EXPECT_EQ(slotOf(*screen->cells().back()), 3);
}

// A skip waiting for the unlock pack is dropped for a mission that got
// completed before the purchase came back: the bought credit is kept.
TEST(ScreenAchievements, APendingSkipOfAMissionCompletedMeanwhileCostsNothing) {
    prerun::World world;
    world.setCredits(pv::kCreditUnlock, 0);
    pv::ScreenAchievements* screen = missionsScreen(world);
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->cells().size(), 3u);
    auto& manager = *world.context.find<vl::VLAchievementsManager>();

    json* mission = &screen->cells()[0]->achievement();
    world.native.store().scriptPurchase(platform::vendors::PurchaseOutcome::buy());
    world.tap(*screen->cells()[0]->unlockButton);
    ASSERT_EQ(screen->unlockAchievement().size(), 1u);
    // Completes the mission between the tap and the store's answer, so the waiting skip finds it
    // already done when the credit arrives.
    manager.forceCompleteAchievement(*mission);
    world.runtime.advance(5000);
    EXPECT_TRUE(screen->unlockAchievement().empty());
    EXPECT_TRUE(mission->value("completed", false));
    EXPECT_EQ(world.credits(pv::kCreditUnlock), 1) << "the pack's credit is kept";
}

TEST(ScreenAchievements, MissionsCompletedInARunPlayOutAndTheLastOneShowsAllDone) {
    prerun::World world;
    // Two missions: completing both leaves one slot empty, then none is left.
    const json mission{{"conditions", {{"kSwingEvent", {{"value", 1000}}}}},
                       {"info", {{"titleLabel", "Swing"}, {"descriptionLabel", "Swing a lot."}}}};
    // The buffer has room for three missions but only two exist, so no successor can ever fill a
    // slot.
    json missions{{"achievementsBufferSize", 3}, {"achievements", json::array({mission, mission})}};
    missions["achievements"][0]["id"] = 1;
    // Both entries are copies of the same template; the second gets its own id, title and
    // condition without changing the first.
    missions["achievements"][1]["id"] = 2;
    missions["achievements"][1]["info"]["titleLabel"] = "Collect";
    missions["achievements"][1]["conditions"] = {
        {"kCollectCoinsEvent", {{"value", 3}, {"cumulative", true}, {"persists", true}}}};
    // Takes the place of the game's own manager. This has to happen before the screen is entered,
    // because its cells come from the manager's current missions.
    auto& manager = world.context.set(std::make_shared<vl::VLAchievementsManager>(world.context, missions));
    manager.forceCompleteAchievement(*manager.getCurrentAchievements().at(0));
    // One coin of the three needed gives the 33% expected in the second title.
    manager.postEvent("kCollectCoinsEvent", 1);  // a third of a progress kept between runs

    // As after a run: a cross-fade, so the screen is built before it enters.
    world.scenes.gotoScene(std::string(pv::achievementsScreenVeskFile), {"crossFade", 250});
    // No time has passed since the scene change, so the checks that follow see the screen as
    // built, before its entrance and before any completion plays out.
    auto* screen =
        dynamic_cast<pv::ScreenAchievements*>(world.scenes.scene(std::string(pv::achievementsScreenVeskFile)).get());
    ASSERT_NE(screen, nullptr);
    // The mission already completed still has its cell; it leaves only when its completion has
    // played out.
    ASSERT_EQ(screen->cells().size(), 2u);
    EXPECT_TRUE(screen->cells()[0]->completedImage->isVisible()) << "the mark shows from the start";
    EXPECT_FALSE(screen->cells()[1]->completedImage->isVisible());
    EXPECT_EQ(prerun::textIn(screen->cells()[0].get()), "Swing") << "no progress: no percent";
    EXPECT_EQ(prerun::textIn(screen->cells()[1].get()), "Collect (33%)");
    // The fade of 250 ms and then 400 ms more, which catches the completion under way for the
    // picture.
    world.runtime.advance(250 + 400);
    world.png("missions-completing-480x320");
    world.runtime.advance(1100);
    ASSERT_EQ(screen->cells().size(), 1u) << "no successor: the slot stays empty";
    // The mission left keeps slot 2 and does not move up into the empty first slot.
    EXPECT_EQ(slotOf(*screen->cells()[0]), 2);
    EXPECT_FALSE(screen->completedImage());

    // The mission is completed while the screen is already showing, so the screen is told to look
    // at the missions again.
    manager.forceCompleteAchievement(screen->cells()[0]->achievement());
    screen->updateAchievements();
    world.runtime.advance(2000);
    EXPECT_TRUE(screen->cells().empty());
    ASSERT_TRUE(screen->completedImage());
    // Full scale means that the image has finished appearing.
    EXPECT_DOUBLE_EQ(screen->completedImage()->xScale(), 1);

    // The next visit shows it at once, and Play still starts a run.
    world.visit(pv::gameScreenVeskFile);
    // The screen is fetched again instead of reusing `screen`, as the player has been to the game
    // scene in between.
    pv::ScreenAchievements* again = missionsScreen(world);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->cells().empty());
    ASSERT_TRUE(again->completedImage());
    EXPECT_DOUBLE_EQ(again->completedImage()->xScale(), 1);
    world.tap(*again->playButton());
    world.runtime.advance(1000);
    EXPECT_EQ(world.scenes.currentSceneName(), pv::gameScreenVeskFile);
}

TEST(ScreenAchievements, TheScreenFitsNarrowWideAndTabletScreensAndBackGoesToTheShop) {
    struct Case {
        int width, height;
        const char* name;
    };
    // Sizes are in pixels: 960 x 640 and 1136 x 640 are two pixels to the unit, giving 480 x 320
    // and 568 x 320, and 1024 x 768 is the 4:3 shape.
    for (const Case& c : {Case{960, 640, ""}, Case{1136, 640, "missions-568x320"}, Case{1024, 768, "missions-tablet"}}) {
        const std::string name = c.name;
        prerun::World world(c.width, c.height);
        // An empty scene under the shop's name is enough here, since only the arrival is checked.
        world.scenes.registerScene(std::string(pv::tabShopScreenVeskFile), [] { return std::make_shared<platform::Scene>(); });
        pv::ScreenAchievements* screen = missionsScreen(world);
        ASSERT_NE(screen, nullptr);
        const vl::ScreenGeometry geometry = vl::currentScreenGeometry(world.context);
        for (const auto& cell : screen->cells()) {
            const platform::Bounds box = cell->contentBounds();
            EXPECT_GE(box.xMin, geometry.screenLeft) << name;
            EXPECT_LE(box.xMax, geometry.screenRight) << name;
            // Cells may reach at most 2 units below the top of the Play button.
            EXPECT_LE(box.yMax, screen->playButton()->contentBounds().yMin + 2) << name;
        }
        for (const auto& button : {screen->backButton(), screen->playButton()}) {
            const platform::Bounds box = button->contentBounds();
            EXPECT_GE(box.xMin, geometry.screenLeft) << name;
            EXPECT_LE(box.xMax, geometry.screenRight) << name;
            EXPECT_LE(box.yMax, geometry.screenBottom) << name;
        }
        if (!name.empty()) world.png(name);
        world.tap(*screen->backButton());
        world.runtime.advance(1000);
        EXPECT_EQ(world.scenes.currentSceneName(), pv::tabShopScreenVeskFile) << name;
    }
}

// Every way off the screen goes through the screens' base: a scene that is
// not there shows the "not available" alert and the player stays.
TEST(ScreenAchievements, BackAndPlayToAMissingSceneShowNotAvailableAndStay) {
    for (const std::string_view target : {pv::tabShopScreenVeskFile, pv::gameScreenVeskFile}) {
        prerun::World world;
        // Removed before the screen is visited, so the target is missing by the time its button is
        // tapped.
        world.scenes.unregisterScene(std::string(target));
        pv::ScreenAchievements* screen = missionsScreen(world);
        ASSERT_NE(screen, nullptr);
        // Back leads to the shop and Play to the game, so each round taps the button whose target
        // was removed.
        const auto& button = target == pv::tabShopScreenVeskFile ? screen->backButton() : screen->playButton();
        world.tap(*button);
        world.runtime.advance(1000);
        EXPECT_EQ(world.scenes.currentSceneName(), pv::achievementsScreenVeskFile) << target;
        const auto& shown = world.native.alerts().shown();
        // Exactly one alert is expected, and asserting the count also guards the access to the
        // first entry below.
        ASSERT_EQ(shown.size(), 1u) << target;
        EXPECT_EQ(shown[0].title, pv::GameScreen::kNotAvailableTitle) << target;
    }
}

}  // namespace
