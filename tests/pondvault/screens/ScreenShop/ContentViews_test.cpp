// Tests of the shop's tab contents with injected touches: buying a frog with
// coins and choosing it (kept across a restart), upgrades bought level by
// level, a purchase without enough coins, the catalogue's texts, and coin
// packs bought through the desktop store's drawn dialog: bought, cancelled,
// failed and restored.
#include "pondvault/screens/ScreenShop/ContentViews.h"

#include <fmt/format.h>

#include "ShopWorld.h"
#include "support/TempDir.h"
#include "vlplinthlibrary/controls/VLLevelIndicator.h"
#include "vlplinthlibrary/controls/WidgetButton.h"
#include "vlplinthlibrary/core/VLModuleRegistry.h"
#include "vlplinthlibrary/core/VLNotification.h"
#include "vlplinthlibrary/core/VLSocialContracts.h"
#include "vlplinthlibrary/economy/VLCredits.h"
#include "vlplinthlibrary/economy/VLEconomyServices.h"
#include "vlplinthlibrary/economy/VLProducts.h"
#include "vlplinthlibrary/economy/VLShop.h"
#include "vlplinthlibrary/persistence/VLSettingsFile.h"

namespace {

using nlohmann::json;

// Runs the shop in one world at a time over a temporary data directory, and checks each purchase
// where it leaves a trace: the credits ledger, the settings file, the cell's buttons and
// highlight, and the coin counter. Calling `start` again replaces the world but keeps the
// directory, which is how a restart is played. Cells, the shop and services belong to the current
// world, so they are fetched again after a `start`. Cell indices count from 1 throughout.
class ContentViews : public ::testing::Test {
protected:
    ContentViews() { start(); }
    shoptest::ShopWorld& start(platform::NativeMode store = platform::NativeMode::Desktop) {
        // The old world must be gone before the new one is built. Assignment alone would construct
        // the new one first, leaving two worlds on the same directory for a moment.
        world.reset();
        world = std::make_unique<shoptest::ShopWorld>(data.path(), 480, store);
        return *world;
    }
    vl::VLCredits& credits() { return world->context.get<vl::VLCredits>(); }
    double coins() { return credits().getCredits("kCreditCoins"); }
    std::string currentCharacter() {
        const json value = world->context.get<vl::VLSettingsFile>().read("kCurrentCharacter");
        // A setting that is not a string, such as one never written, reads as empty instead of
        // throwing.
        return value.is_string() ? value.get<std::string>() : "";
    }
    std::string counter(const std::shared_ptr<vl::VLLabelled>& holder) { return shoptest::topText(*holder); }
    int fullMarkers(const pv::ShopCell& cell) {
        int full = 0;
        for (const auto& marker : cell.levelIndicator->markers()) full += marker->isFull() ? 1 : 0;
        return full;
    }
    // Scrolls the list until its cell `index` is built and on screen.
    std::shared_ptr<pv::ShopCell> scrolledTo(std::size_t index) {
        // The limit keeps a cell that never arrives from hanging the test. The result is then
        // null, so callers assert it before use.
        for (int tries = 0; tries < 20; ++tries) {
            // Fetched anew on each try because scrolling builds more cells. An index beyond the
            // current size means not built yet, so the list is dragged on; index 0 is not allowed,
            // as it would read before the first element.
            auto cells = world->content().cells();
            if (index <= cells.size()) {
                const double centre = cells[index - 1]->localToContent(0, 0).y;
                // A cell counts as reached when its centre lies between 100 and 240. At 300 the
                // list is dragged on; at 60 it has gone too far and is pulled back.
                if (centre >= 100 && centre <= 240) return cells[index - 1];
                if (centre < 100) {
                    // The way back is half as long as the way forward, 50 against 100, so that the
                    // correction does not jump over the accepted band again.
                    world->drag(150, 150, 200);
                    continue;
                }
            }
            world->drag(150, 250, 150);
            world->runtime.advance(1500);  // the momentum dies out
        }
        return nullptr;
    }

    // Declared before `world` so that it is destroyed after it: the directory outlives the world
    // that uses it.
    testsupport::TempDir data;
    std::unique_ptr<shoptest::ShopWorld> world;
};

TEST_F(ContentViews, AFrogBoughtWithCoinsCanBeChosenAndStaysChosen) {
    // Leaves exactly 500 after the purchase, as the second frog costs 1500.
    credits().setCredits("kCreditCoins", 2000);
    auto& shop = world->openShop();
    auto henry = world->cell(1), moriarty = world->cell(2);
    EXPECT_EQ(shoptest::textsOf(*henry->checkbox), "Use It?");
    EXPECT_EQ(henry->getSelected(), true) << "the first frog is chosen on fresh settings";
    EXPECT_FALSE(henry->buyCoinsButton->isVisible() || henry->buyIAPButton->isVisible());
    EXPECT_FALSE(moriarty->getCheckboxEnabled());

    world->tap(*moriarty->buyCoinsButton);
    EXPECT_EQ(coins(), 500);
    // Owning a frog is a ledger entry of 100 under the frog's own credit, separate from the
    // setting that says which frog is in use.
    EXPECT_EQ(credits().getCredits("kCreditCharacterType2"), 100);
    EXPECT_FALSE(moriarty->buyCoinsButton->isVisible());
    EXPECT_TRUE(moriarty->getCheckboxEnabled());
    EXPECT_EQ(moriarty->getSelected(), false) << "bought, not yet in use";
    EXPECT_TRUE(moriarty->highlight->isVisible());
    EXPECT_FALSE(henry->highlight->isVisible()) << "only the bought frog's cell glows";
    EXPECT_EQ(counter(shop.coinsHolder()), "500");
    // Buying alone must not write the choice; that happens only with the tap on the checkbox
    // below.
    EXPECT_EQ(currentCharacter(), "kCharacterType1");

    world->tap(*moriarty->checkbox);
    EXPECT_EQ(moriarty->getSelected(), true);
    EXPECT_EQ(henry->getSelected(), false);
    EXPECT_EQ(currentCharacter(), "kCharacterType2");
    world->tap(*moriarty->checkbox);  // the chosen frog again: stays chosen
    EXPECT_EQ(moriarty->getSelected(), true);

    henry.reset(), moriarty.reset();  // cells go with the start that made them
    // A new world on the same directory, so the choice and the ownership checked below can only
    // come from what the first world saved. The `shop` reference is dead from here on.
    start();
    world->openShop();
    EXPECT_EQ(currentCharacter(), "kCharacterType2");
    EXPECT_EQ(world->cell(2)->getSelected(), true);
    EXPECT_EQ(world->cell(1)->getSelected(), false);
    EXPECT_FALSE(world->cell(2)->buyCoinsButton->isVisible());
}

TEST_F(ContentViews, CellsBuiltWhileScrollingShowTheFrogChosenMeanwhile) {
    // Ownership and choice are both set before the shop opens, so the shop starts with a chosen
    // frog whose cell is further down the list.
    credits().setCredits("kCreditCharacterType9", 100);
    world->context.get<vl::VLSettingsFile>().write("kCurrentCharacter", "kCharacterType9");
    world->openShop();
    // The test depends on this: had the ninth cell existed already, it would have been updated
    // along with the others and building it late would go untested.
    ASSERT_LT(world->content().cells().size(), 9u) << "Zachary's cell is not built yet";
    world->tap(*world->cell(1)->checkbox);
    EXPECT_EQ(currentCharacter(), "kCharacterType1");
    // This cell is built only now, after the choice moved to the first frog. It has to read the
    // current setting, not the one that held when the shop opened.
    auto zachary = scrolledTo(9);
    ASSERT_TRUE(zachary);
    EXPECT_TRUE(zachary->getCheckboxEnabled());
    EXPECT_EQ(zachary->getSelected(), false) << "one chosen frog only";
    EXPECT_EQ(world->cell(1)->getSelected(), true);
}

TEST_F(ContentViews, FrogsShowTheirTextsAndTheRightButtons) {
    world->openShop();
    auto henry = world->cell(1), barnabus = world->cell(3), samuel = world->cell(4);
    EXPECT_EQ(shoptest::textsOf(*henry->title), "Henry");
    EXPECT_EQ(shoptest::textsOf(*henry->description), "A green frog that loves swinging around.");
    EXPECT_TRUE(barnabus->buyCoinsButton->isVisible());
    EXPECT_FALSE(barnabus->buyIAPButton->isVisible()) << "frogs 2 and 3 sell for coins only";
    EXPECT_TRUE(samuel->buyIAPButton->isVisible() && samuel->buyCoinsButton->isVisible());
    // Vertical positions grow downwards, so the smaller value is the higher button.
    EXPECT_LT(samuel->buyCoinsButton->y(), samuel->buyIAPButton->y()) << "coins above the store button";
    auto charles = scrolledTo(11);
    ASSERT_TRUE(charles);
    EXPECT_EQ(shoptest::textsOf(*charles->title), "Charles");
    EXPECT_EQ(charles->buyCoinsButton->getLabel(), "12000");
}

TEST_F(ContentViews, UpgradesAreBoughtLevelByLevel) {
    credits().setCredits("kCreditCoins", 20000);
    world->openShop();
    ASSERT_TRUE(world->tapLabel("Upgrade"));
    ASSERT_EQ(world->content().kind(), pv::ShopContentKind::Upgrades);
    // The same cell is kept through the three purchases, so its price, markers and description
    // must change in place, without the list being rebuilt.
    auto magnet = world->cell(1);
    // The first level has no marker of its own, so the number of full markers equals the number of
    // upgrades bought.
    ASSERT_EQ(magnet->levelIndicator->markers().size(), 3u) << "4 levels: 3 markers";
    struct Step {
        double coinsLeft;
        int full;
        const char* nextPrice;  // null: the last level, nothing left to buy
    };
    EXPECT_EQ(magnet->buyCoinsButton->getLabel(), "600");
    // The balance follows the prices: 20000 - 600 = 19400, then - 3000 = 16400, then - 6000 =
    // 10400. The label read after each step is the price the next step pays.
    for (const Step& step : {Step{19400, 1, "3000"}, Step{16400, 2, "6000"}, Step{10400, 3, nullptr}}) {
        world->tap(*magnet->buyCoinsButton);
        EXPECT_EQ(coins(), step.coinsLeft);
        EXPECT_EQ(fullMarkers(*magnet), step.full);
        EXPECT_TRUE(magnet->highlight->isVisible());
        if (step.nextPrice) {
            EXPECT_EQ(magnet->buyCoinsButton->getLabel(), step.nextPrice);
            EXPECT_TRUE(magnet->buyCoinsButton->isVisible());
        } else {
            EXPECT_FALSE(magnet->buyCoinsButton->isVisible());
            EXPECT_EQ(shoptest::textsOf(*magnet->description), "Upgrade maxed out.");
        }
        world->runtime.advance(3000);
    }
    EXPECT_EQ(fullMarkers(*world->cell(2)), 0) << "the bubble is untouched";
}

TEST_F(ContentViews, TooFewCoinsShowTheShopsMessageAndChangeNothing) {
    struct Case {
        std::size_t frog;
        const char* message;  // the shop's alert
    };
    credits().setCredits("kCreditCoins", 100);
    world->openShop();
    // The message depends on what else the frog can be bought with. The second sells for coins
    // only, so the shop just reports the shortage; the fourth also has a store button, so the shop
    // points to that instead.
    for (const Case& c : {Case{2, "VLShop No Credits Description"}, Case{4, "VLShop Offer iAP Description"}}) {
        auto frog = world->cell(c.frog);
        // The button has to be clear of the screen's own buttons, or the tap could land on one of
        // those.
        world->scrollAboveBackAndPlay(*frog->buyCoinsButton);
        // The list of shown alerts keeps growing across the passes, so the check is for one more
        // than before, not for a total of one.
        const std::size_t shown = world->alerts.shown().size();
        world->tap(*frog->buyCoinsButton);
        ASSERT_EQ(world->alerts.shown().size(), shown + 1) << c.frog;
        // Compared through the translation of the key, so the test does not depend on the wording.
        EXPECT_EQ(world->alerts.shown().back().message, vl::translate(world->context, c.message));
        // Answering the alert clears it before the next case taps its own button.
        world->alerts.press(world->alerts.front()->id, 1);  // OK / Later
        world->runtime.advanceFrames(2);
        EXPECT_EQ(coins(), 100);
        EXPECT_TRUE(frog->buyCoinsButton->isVisible());
        EXPECT_FALSE(frog->getCheckboxEnabled());
        EXPECT_FALSE(frog->highlight->isVisible());
    }
    ASSERT_TRUE(world->tapLabel("Upgrade"));
    // An upgrade has no store button to offer, so it gets the same message as the coins-only frog.
    world->tap(*world->cell(1)->buyCoinsButton);
    EXPECT_EQ(world->alerts.shown().back().message, vl::translate(world->context, "VLShop No Credits Description"));
    EXPECT_EQ(fullMarkers(*world->cell(1)), 0);
}

TEST_F(ContentViews, PacksDescribeWhatTheyGrant) {
    world->openShop({{"initialTab", 3}});
    ASSERT_EQ(world->content().kind(), pv::ShopContentKind::Packs);
    EXPECT_EQ(shoptest::textsOf(*world->cell(1)->title), "No ads");
    EXPECT_EQ(shoptest::textsOf(*world->cell(2)->description), "3000 flies for you to spend.");
    EXPECT_EQ(shoptest::textsOf(*world->cell(3)->description), "12000 inside this jar. That\u2019s way brighter!");
    auto colony = scrolledTo(9);
    ASSERT_TRUE(colony);
    EXPECT_EQ(shoptest::textsOf(*colony->description), "500 inside. Colony-size fun!");
}

TEST_F(ContentViews, ACoinPackThroughTheStoresDialogBoughtOrCancelled) {
    // From zero, the balance after the purchase is exactly what the pack granted.
    credits().setCredits("kCreditCoins", 0);
    auto& shop = world->openShop({{"initialTab", 3}});
    world->runtime.advance(100);  // the online product list
    auto jar = world->cell(2);
    world->tap(*jar->buyIAPButton);
    ASSERT_TRUE(world->alerts.front()) << "the store asks the player";
    EXPECT_EQ(world->alerts.front()->title, "Confirm Purchase");
    // Pressed by its drawn label rather than through the alerts object, so the dialog's own touch
    // handling is covered too.
    ASSERT_TRUE(world->tapLabel("Cancel"));
    world->runtime.advance(100);
    EXPECT_EQ(coins(), 0);
    EXPECT_FALSE(jar->highlight->isVisible());

    // The same button again: a cancelled purchase must not leave the shop or the cell unable to
    // buy.
    world->tap(*jar->buyIAPButton);
    // Taken while the dialog is still open, hence before Buy is tapped.
    EXPECT_TRUE(world->savePicture("ScreenTabShop-store-dialog.png"));
    ASSERT_TRUE(world->tapLabel("Buy")) << "the dialog is drawn in the window";
    world->runtime.advance(100);
    EXPECT_EQ(coins(), 3000);
    EXPECT_EQ(counter(shop.coinsHolder()), "3000");
    EXPECT_TRUE(jar->highlight->isVisible());
    EXPECT_FALSE(world->cell(3)->highlight->isVisible()) << "only the bought pack glows";
    EXPECT_TRUE(jar->buyIAPButton->isVisible()) << "a pack can be bought again";
}

TEST_F(ContentViews, AFailedStorePurchaseChangesNothingAndARestoreRefreshesTheShop) {
    // Replaces the desktop world the fixture's constructor made, so this must come before any
    // service or cell is fetched.
    start(platform::NativeMode::Scripted);
    credits().setCredits("kCreditCoins", 0);
    auto& shop = world->openShop({{"initialTab", 3}});
    world->runtime.advance(100);
    // Set before the tap, since the store answers from the script. Only the next purchase fails:
    // the one for the first pack further down goes through without another script.
    world->store.scriptPurchase(platform::vendors::PurchaseOutcome::fail(6, "Billing error"));
    world->tap(*world->cell(2)->buyIAPButton);
    world->runtime.advance(200);
    ASSERT_TRUE(world->alerts.front()) << "the shop tells the player";
    world->alerts.press(world->alerts.front()->id, 1);
    world->runtime.advance(100);
    EXPECT_EQ(coins(), 0);
    EXPECT_EQ(counter(shop.coinsHolder()), "0");
    EXPECT_FALSE(world->cell(2)->highlight->isVisible());

    world->tap(*world->cell(1)->buyIAPButton);  // "No ads"
    world->runtime.advance(200);
    EXPECT_EQ(credits().getCredits("kCreditNoAds"), 100);
    // Unlike a coin pack, this product is owned once, so its button goes away.
    EXPECT_FALSE(world->cell(1)->buyIAPButton->isVisible()) << "owned: no buy button";

    // Another install: the store remembers the purchase, the ledger does not.
    credits().setCredits("kCreditNoAds", 0);
    // Opened again so that the cells are built from the emptied ledger; the button's return shows
    // that the shop relies on the ledger for ownership.
    world->openShop({{"initialTab", 3}});
    EXPECT_TRUE(world->cell(1)->buyIAPButton->isVisible());
    world->context.get<vl::VLShop>().restore();
    world->runtime.advance(500);
    EXPECT_EQ(credits().getCredits("kCreditNoAds"), 100);
    // The shop was not reopened after the restore, so the visible cell must have been refreshed by
    // the restore itself.
    EXPECT_FALSE(world->cell(1)->buyIAPButton->isVisible());
}

}  // namespace

namespace {

// The social client, answering each share with the next scripted response.
struct ScriptedWall : vl::contract::WallPost {
    void postToWall(const json& requestParams, std::function<void(const json&)> callback) override {
        posted.push_back(requestParams);
        // Answers at once, inside the call, so results can be checked right after the share. Each
        // post needs a response waiting, as `front` on an empty list is undefined.
        callback(responses.front());
        // Removed only after the callback has returned, because the callback holds a reference to
        // this element.
        responses.erase(responses.begin());
    }
    std::vector<json> posted, responses;
};

TEST(ContentViewsShare, ASharedPostGrantsTheSocialProductAndAFailedOneNothing) {
    testsupport::TempDir data;
    auto wall = std::make_shared<ScriptedWall>();
    // One response per share, in order: the first fails, the second succeeds.
    wall->responses = {{{"isError", true}, {"response", "cancelled"}}, {{"isError", false}}};
    shoptest::ShopWorld world(data.path(), 480, platform::NativeMode::Desktop, [wall](vl::Context& context) {
        // Registered under the social module's name, so the shop's share reaches this object. The
        // test keeps the same shared pointer and can read what was posted.
        context.get<vl::VLModuleRegistry>().add("vlplinthlibrary.VLFB", [wall](vl::ModuleLoad&) {
            return vl::Module::of(wall).with<vl::contract::WallPost>(wall);
        });
    });
    auto& shop = world.openShop({{"initialTab", 3}});
    auto& content = world.content();
    int granted = 0;
    auto token = world.context.get<vl::VLNotification>().registerListener(
        pv::kDidBuyFacebookProductNotification, [&granted](vl::VLNotification&, const json&) { ++granted; });
    pv::ShopCellParams params;
    params.cellStyle = 5;
    params.facebookProduct = world.context.get<vl::VLProducts>().getProduct("kProductCoinsPack1");
    params.facebookProductKey.emplace("kFacebookCoinPackKey");
    // Built by hand and not part of the list, which is why the handler is called directly below
    // instead of being reached by a tap.
    auto cell = pv::ShopCell::create(world.context, pv::ShopCellKind::Cells, std::move(params));
    ASSERT_TRUE(cell->buyFacebookButton->isVisible());
    // Read before both shares, so the failed one can be compared with it exactly and the
    // successful one as 3000 more.
    const double coins = world.context.get<vl::VLCredits>().getCredits("kCreditCoins");

    content.facebookButtonEvent(*cell);
    EXPECT_EQ(world.alerts.shown().back().message, "Error posting message.");
    EXPECT_EQ(world.context.get<vl::VLCredits>().getCredits("kCreditCoins"), coins);
    EXPECT_EQ(granted, 0);
    // The error alert is answered first, so the second share starts with no alert left open.
    world.alerts.press(world.alerts.front()->id, 1);

    content.facebookButtonEvent(*cell);
    EXPECT_EQ(world.alerts.shown().back().message, "Message posted!");
    EXPECT_EQ(world.context.get<vl::VLCredits>().getCredits("kCreditCoins"), coins + 3000);
    // The successful share is recorded under the key given in the cell's parameters, which is what
    // marks the product as owned below.
    EXPECT_EQ(world.context.get<vl::VLSettingsFile>().read("kFacebookCoinPackKey"), json(true));
    // Counts over both shares, so it also shows that the failed one announced nothing.
    EXPECT_EQ(granted, 1);
    // Credits are held as a double; the cast gives the whole number the counter shows.
    EXPECT_EQ(shoptest::topText(*shop.coinsHolder()), fmt::format("{}", static_cast<long>(coins + 3000)));
    EXPECT_TRUE(cell->alreadyBoughtProduct()) << "owned by its settings key";
    // The failed share was posted as well: the refusal came from the wall's answer, not from a
    // check before it.
    ASSERT_EQ(wall->posted.size(), 2u);
    EXPECT_TRUE(wall->posted[0].is_object()) << "the configured share texts, when the cell has none";
}

}  // namespace
