// Tests of the shop scene: the tab it opens on, switching tabs, the counters
// after purchases made anywhere, Back, Play and the hardware back key, and
// pictures of every tab at both screen widths.
#include "pondvault/screens/ScreenShop/ScreenTabShop.h"

#include <fmt/format.h>

#include "ShopWorld.h"
#include "support/TempDir.h"
#include "vlplinthlibrary/controls/VLStateButton.h"
#include "vlplinthlibrary/economy/VLCredits.h"
#include "vlplinthlibrary/economy/VLProducts.h"
#include "vlplinthlibrary/economy/VLShop.h"

namespace {

using nlohmann::json;

// Each test gets its own data folder and a whole game started on a virtual clock. Nothing happens
// between steps until the test advances the runtime, so every tap or key that starts a scene
// change is followed by an explicit wait.
class ScreenTabShop : public ::testing::Test {
protected:
    // Tabs count from 1 here, while the button list counts from 0. A button that is no state
    // button, or has no state yet, reads as not selected.
    bool tabSelected(int index) {
        auto* tab = dynamic_cast<vl::VLStateButton*>(world.shop()->tabView()->buttons().at(index - 1).get());
        return tab && tab->currentState() && *tab->currentState() == vl::VLStateName(true);
    }
    std::string counter(const std::shared_ptr<vl::VLLabelled>& holder) { return shoptest::topText(*holder); }
    json pressBack() { return world.runtime.events().dispatch("key", json{{"keyName", "back"}, {"phase", "up"}}); }

    // The folder must be declared before the world: members are built in order and destroyed in
    // reverse, so the folder exists for as long as the game uses it.
    testsupport::TempDir data;
    shoptest::ShopWorld world{data.path()};
};

TEST_F(ScreenTabShop, OpensOnTheChosenTab) {
    struct Case {
        json params;
        int tab;
        pv::ShopContentKind kind;
    };
    // The null case opens the shop without parameters, as openShop passes no pointer for it. From
    // the second case on, openShop goes home first, so the shop is really entered again.
    for (const Case& c : {Case{nullptr, 1, pv::ShopContentKind::Frogs}, Case{{{"initialTab", 3}}, 3, pv::ShopContentKind::Packs},
                          Case{{{"initialTab", 2}}, 2, pv::ShopContentKind::Upgrades}}) {
        world.openShop(c.params);
        EXPECT_EQ(world.content().kind(), c.kind) << c.tab;
        // Looks at all three tabs, so a second tab left selected fails as well.
        for (int tab = 1; tab <= 3; ++tab) EXPECT_EQ(tabSelected(tab), tab == c.tab) << c.tab;
    }
}

TEST_F(ScreenTabShop, SwitchingTabsRebuildsTheContentAndTheSelectedTabDoesNothing) {
    world.context.get<vl::VLCredits>().setCredits("kCreditCoins", 1500);
    world.openShop();
    // Holding this pointer keeps the first content alive after the switch. A rebuilt view
    // therefore cannot land on the same address, which would spoil the inequality check further
    // down.
    auto first = world.shop()->tabView()->getContent();
    ASSERT_TRUE(world.tapLabel("Frogs"));
    EXPECT_EQ(world.shop()->tabView()->getContent(), first) << "the selected tab is not rebuilt";
    world.tap(*world.cell(2)->buyCoinsButton);
    ASSERT_TRUE(world.tapLabel("Shop"));
    EXPECT_TRUE(tabSelected(3));
    ASSERT_TRUE(world.tapLabel("Frogs"));
    EXPECT_NE(world.shop()->tabView()->getContent(), first);
    EXPECT_TRUE(world.cell(2)->getCheckboxEnabled()) << "rebuilt from the ledger: the bought frog shows Use It?";
    EXPECT_FALSE(world.cell(2)->highlight->isVisible());
}

TEST_F(ScreenTabShop, CountersFollowEveryCompletedPurchaseOnly) {
    auto& credits = world.context.get<vl::VLCredits>();
    credits.setCredits("kCreditCoins", 250);
    credits.setCredits("kCreditTokens", 7);
    auto& shop = world.openShop();
    EXPECT_EQ(counter(shop.coinsHolder()), "250");
    EXPECT_EQ(counter(shop.tokenHolder()), "7");
    // The ledger now holds 300 coins while the counter still reads 250. The purchase below costs
    // one token and no coins, so the later reading of 300 proves that the completed purchase
    // refreshed both counters from the ledger.
    credits.addCredits("kCreditCoins", 50);
    EXPECT_EQ(counter(shop.coinsHolder()), "250") << "other credit changes do not move the counters";
    // A purchase not started from the shop (as the boosts screen makes).
    world.context.get<vl::VLShop>().buy(world.context.get<vl::VLProducts>().getProduct("kProductBuff2"));
    EXPECT_EQ(counter(shop.coinsHolder()), "300");
    EXPECT_EQ(counter(shop.tokenHolder()), "6");
}

TEST_F(ScreenTabShop, BackAndTheBackKeyGoHomeAndPlayGoesToTheMissions) {
    world.openShop();
    ASSERT_TRUE(world.tapLabel("Back"));
    world.runtime.advance(600);
    EXPECT_EQ(world.scenes.currentSceneName(), pv::homeScreenVeskFile);

    world.openShop();
    pressBack();
    world.runtime.advance(600);
    EXPECT_EQ(world.scenes.currentSceneName(), pv::homeScreenVeskFile);
    // The key is pressed again on a scene other than home. A shop handler still listening would
    // lead home, and that would go unnoticed if the test were already there.
    world.scenes.gotoScene(std::string(pv::achievementsScreenVeskFile), {"", 0, nullptr});
    world.runtime.advance(100);
    pressBack();
    world.runtime.advance(600);
    EXPECT_EQ(world.scenes.currentSceneName(), pv::achievementsScreenVeskFile) << "the shop no longer hears the key";

    world.openShop();
    ASSERT_TRUE(world.tapLabel("Play"));
    world.runtime.advance(600);
    EXPECT_EQ(world.scenes.currentSceneName(), pv::achievementsScreenVeskFile);
}

TEST_F(ScreenTabShop, BackAndTheBackKeyToAMissingHomeShowNotAvailableAndStay) {
    world.openShop();
    // Home is removed only once the shop is open, so the failure comes from leaving the shop and
    // not from entering it.
    world.scenes.unregisterScene(std::string(pv::homeScreenVeskFile));
    ASSERT_TRUE(world.tapLabel("Back"));
    world.runtime.advance(600);
    // Counting one alert before the key is pressed ties the second alert to the key alone.
    ASSERT_EQ(world.alerts.shown().size(), 1u);
    pressBack();
    world.runtime.advance(600);
    EXPECT_EQ(world.scenes.currentSceneName(), pv::tabShopScreenVeskFile);
    const auto& shown = world.alerts.shown();
    ASSERT_EQ(shown.size(), 2u);
    for (const auto& alert : shown) EXPECT_EQ(alert.title, pv::GameScreen::kNotAvailableTitle);
}

TEST(ScreenTabShopPictures, EveryTabAtBothWidths) {
    for (int width : {480, 568}) {
        testsupport::TempDir data;
        // The window width is fixed when the world is built, so each width needs a new world and
        // folder.
        shoptest::ShopWorld world(data.path(), width);
        world.context.get<vl::VLCredits>().setCredits("kCreditCoins", 4200);
        world.openShop();
        for (const char* tab : {"Frogs", "Upgrade", "Shop"}) {
            // The shop opens on Frogs, so the first tap changes nothing and that picture shows the
            // shop as it opened.
            ASSERT_TRUE(world.tapLabel(tab));
            world.runtime.advance(600);
            // The result only tells that the PNG was written; the comparison with the reference
            // picture reports its own failure inside savePicture.
            EXPECT_TRUE(world.savePicture(fmt::format("ScreenTabShop-{}-{}.png", tab, width)));
        }
    }
}

}  // namespace
