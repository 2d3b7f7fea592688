// Tests of the product catalogue: the game's products, ownership and
// affordability, buying, selling and refunding with their credit moves and
// counts, an unreadable counts file, and purchases killed half-way.
#include <algorithm>

#include <gtest/gtest.h>

#include "vlplinthlibrary/economy/EconomyFixture.h"
#include "vlplinthlibrary/economy/PurchaseKills.h"
#include "vlplinthlibrary/economy/VLCredits.h"
#include "vlplinthlibrary/economy/VLProducts.h"

namespace {

using nlohmann::json;

// Tests of the catalogue that keeps its counts in a saved table. The helpers look everything up in
// the current run, so they can be used again after start(); product pointers taken before a
// restart belong to the old run.
class VLProducts : public economytest::EconomyFixture {
protected:
    // Goes through the module registry, so the first call in a run also loads the catalogue; one
    // test relies on that load alone to write a table.
    vl::VLProducts& products() { return *require("vlplinthlibrary.VLProducts").as<vl::VLProducts>(); }
    vl::VLCredits& credits() { return get<vl::VLCredits>(); }
    vl::ProductPtr product(const std::string& name) {
        vl::ProductPtr found = products().getProduct(name);
        // EXPECT rather than ASSERT, since GoogleTest's ASSERT macros cannot be used in a function
        // that returns a value. The name tells which lookup failed.
        EXPECT_TRUE(found) << name;
        return found;
    }
    // Shared body of the two kill tests at the end, which differ only in how the tables are
    // stored.
    void killDuringPurchases(bool jsonFiles);
};

TEST_F(VLProducts, TheGamesCatalogueSellsEighteenStoreIds) {
    std::vector<std::string> ids = products().getIAPProductsList();
    std::sort(ids.begin(), ids.end());
    // The expected list adds up as 1 remove-ads + 4 coin packs + 4 token packs + 1 unlock pack + 8
    // skins (4 to 11) = 18.
    std::vector<std::string> expected = {"br.com.velmo.pondvault.removeads"};
    for (int i = 1; i <= 4; ++i) expected.push_back("br.com.pondvault.coinpack" + std::to_string(i));
    for (int i = 1; i <= 4; ++i) expected.push_back("br.com.pondvault.tokenpack" + std::to_string(i));
    expected.push_back("br.com.pondvault.unlockpack1");
    for (int i = 4; i <= 11; ++i) expected.push_back("br.com.velmo.pondvault.skin" + std::to_string(i));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(ids, expected);
    EXPECT_TRUE(products().hasNonConsumableIAP());
    // Lookup by store id and lookup by name lead to the same object, not to two equal ones.
    EXPECT_EQ(products().getProductForId("br.com.velmo.pondvault.skin7"), product("kProductCharacterType7"));
    EXPECT_EQ(products().getProductForId("unknown"), nullptr);
    EXPECT_EQ(products().getProduct("kProductNothing"), nullptr);
}

TEST_F(VLProducts, GetProductHandsOutTheSameRecordWithItsOperations) {
    vl::ProductPtr first = product("kProductBuff3");
    EXPECT_EQ(first, product("kProductBuff3"));
    EXPECT_EQ(first->name, "kProductBuff3");
    EXPECT_TRUE(first->operations);
    EXPECT_EQ(first->chargedCreditsOfType("kCreditCoins"), 100);
    EXPECT_EQ(first->chargedCreditsOfType("kCreditTokens"), 0);
    // A credit the price does not mention reads as 0 through chargedCreditsOfType() but as no
    // value here, so a caller can tell "not part of the price" from a price of zero.
    EXPECT_EQ(first->quantityChargeCredit("kCreditTokens"), std::nullopt);
    EXPECT_EQ(first->purchasedCreditsOfType("kCreditBuff3"), 1);
}

TEST_F(VLProducts, OwnershipAndAffordability) {
    // The magnet row has exactly its price, so having just enough is enough. The two coin pack
    // rows show that ownership follows the credits held, not a purchase: with 0 coins the pack is
    // not bought, with 5 it is.
    struct Case {
        const char* product;
        double coins;
        bool bought;
        bool canBuy;
    };
    // Character 1 costs 0 coins: affordable with none.
    for (const Case& c : {Case{"kProductCharacterType1", 0, false, true}, Case{"kProductCharacterType2", 1499, false, false},
                          Case{"kProductUpgradeMagnet1", 600, false, true}, Case{"kProductCoinsPack1", 0, false, false},
                          Case{"kProductCoinsPack1", 5, true, false}}) {
        credits().setCredits("kCreditCoins", c.coins);
        vl::ProductPtr p = product(c.product);
        EXPECT_EQ(p->alreadyBoughtProduct(), c.bought) << c.product;
        EXPECT_EQ(p->canBuyProductWithCredits(), c.canBuy) << c.product;
    }
    // Packs and remove-ads have no price: store only; boosts and upgrades no store id.
    EXPECT_FALSE(product("kProductRemoveAds")->productIsCreditPurchaseable());
    EXPECT_FALSE(product("kProductBuff1")->productIsIAP());
}

TEST_F(VLProducts, BuyingMovesCreditsInOrderAndCountsThePurchase) {
    credits().setCredits("kCreditCoins", 700);
    std::vector<std::string> moves;
    // Records each credit change as name=new value, which shows both the order of the moves and
    // the balance after each.
    get<vl::VLNotification>().registerListener("VLCredits", [&](vl::VLNotification&, const json& p) {
        moves.push_back(p["name"].get<std::string>() + "=" + std::to_string(static_cast<int>(p["newValue"].get<double>())));
    });
    vl::ProductPtr magnet = product("kProductUpgradeMagnet1");
    products().buyProduct(*magnet);
    // The price is taken first, 700 - 600 = 100, and the item is granted after it.
    EXPECT_EQ(moves, (std::vector<std::string>{"kCreditCoins=100", "kCreditUpgradeMagnet1=1"}));
    EXPECT_TRUE(magnet->alreadyBoughtProduct());
    credits().setCredits("kCreditCoins", 100000);
    // Being owned overrules the balance here: 100,000 coins would pay for it many times over.
    EXPECT_FALSE(magnet->canBuyProductWithCredits());  // owned, whatever the coins
    EXPECT_EQ(magnet->getPurchaseCount(), 1);

    // The second argument marks the price as already paid, so the coins stay at 100,000 while the
    // item's 100 credits and its count are still recorded.
    products().buyProduct(*product("kProductCharacterType5"), true);  // a store purchase charges nothing
    EXPECT_EQ(credits().getCredits("kCreditCoins"), 100000);
    EXPECT_EQ(credits().getCredits("kCreditCharacterType5"), 100);

    // No save is asked for before this restart, so the counts must have been stored by the
    // purchases themselves.
    start();
    EXPECT_EQ(product("kProductUpgradeMagnet1")->getPurchaseCount(), 1);
    EXPECT_EQ(product("kProductCharacterType5")->getPurchaseCount(), 1);
}

TEST_F(VLProducts, SellingAndRefundingReturnThePriceAndTakeCreditsBack) {
    // Has a price, a main credit and an extra credit, so that a sale and a refund can be told
    // apart by what happens to the extra one.
    auto bonus = vl::Product::fromJson("kProductBonus", json::parse(R"({
        "purchaseCredits": [{"name": "kCreditCharacterType2", "quantity": 100}],
        "extraCredits": [{"name": "kCreditTokens", "quantity": 5}],
        "chargeCredits": [{"name": "kCreditCoins", "quantity": 50}]})"));
    // The product was made by hand, so its operations are attached before the test calls its own
    // methods, such as getPurchaseCount().
    products().addProductFunctions(*bonus);
    products().addNewProduct(bonus);
    // The catalogue keeps the very object it was given, not a copy, so the test can go on using
    // its own pointer.
    EXPECT_EQ(products().getProduct("kProductBonus"), bonus);
    credits().setCredits("kCreditCoins", 50);

    products().buyProduct(*bonus);
    // The coins go 50 to 0 and back to 50, and the character credits 0 to 100 and back to 0.
    products().sellProduct(*bonus);
    EXPECT_EQ(credits().getCredits("kCreditCoins"), 50);
    EXPECT_EQ(credits().getCredits("kCreditCharacterType2"), 0);
    EXPECT_EQ(credits().getCredits("kCreditTokens"), 5);  // a sale leaves the extra credits
    products().buyProduct(*bonus);
    // The second purchase raised the tokens from 5 to 10, and the refund takes its own 5 back; the
    // 5 left over are from the sale above.
    products().refundProduct(*bonus);
    EXPECT_EQ(credits().getCredits("kCreditTokens"), 5);  // a refund takes them back
    // Neither a sale nor a refund lowers the purchase count. Both raise the selling count, so each
    // stands at 2.
    EXPECT_EQ(bonus->getPurchaseCount(), 2);
    EXPECT_EQ(products().getSellingCount(*bonus), 2);
    // Resetting touches the purchase count alone; the selling count stays at 2.
    bonus->resetPurchaseCount();
    EXPECT_EQ(bonus->getPurchaseCount(), 0);
    EXPECT_EQ(products().getSellingCount(*bonus), 2);
}

// A sale, and a charge alone, are on disk without a later save: the next
// start reads the returned price, the removed credits and the selling count.
TEST_F(VLProducts, ASaleAndAChargeReachTheDiskOnTheirOwn) {
    credits().setCredits("kCreditCoins", 1000);
    // Puts the starting balance on disk, so the figures read after the restarts have a known base.
    credits().saveCredits();
    products().buyProduct(*product("kProductUpgradeMagnet1"));
    ASSERT_EQ(credits().getCredits("kCreditCoins"), 400);

    start();
    // The sale is the only change in this run and nothing saves after it, so what the next start
    // reads was written by the sale: 400 + 600 = 1000 coins.
    products().sellProduct(*product("kProductUpgradeMagnet1"));
    start();
    EXPECT_EQ(credits().getCredits("kCreditCoins"), 1000) << "the returned price";
    EXPECT_EQ(credits().getCredits("kCreditUpgradeMagnet1"), 0) << "the purchase credits taken back";
    EXPECT_EQ(products().getSellingCount(*product("kProductUpgradeMagnet1")), 1);

    // Takes the price without granting anything: 1000 - 600 = 400 must be on disk at the next
    // start.
    products().chargeCreditsForProduct(*product("kProductUpgradeMagnet1"));
    start();
    EXPECT_EQ(credits().getCredits("kCreditCoins"), 400);
}

// A first start stores its empty counts at once, with the start's other
// tables; later saves write the counts only when they differ from the store's.
TEST_F(VLProducts, AFirstStartStoresItsEmptyCountsAndLaterSavesKeepTheCounts) {
    // Reads the table straight from storage in the current run, with a status, so a stored empty
    // table is not mistaken for a missing one.
    auto stored = [this] { return get<vl::VLTableToDisk>().readTable("VLProductsFile.json"); };
    // Called only for its side effect: loading the catalogue is what stores the empty counts.
    products();
    ASSERT_EQ(stored().status, vl::TableReadStatus::Ok);
    EXPECT_EQ(stored().table, json::object());
    // The exit event gives the catalogue a chance to save; with nothing bought the stored table
    // must still be empty.
    runtime().dispatchSystemEvent(platform::system_event::kExit);
    EXPECT_EQ(stored().table, json::object());
    credits().setCredits("kCreditCoins", 1000);
    products().buyProduct(*product("kProductUpgradeMagnet1"));
    // A suspend after a purchase must not put the earlier empty table back over the new count.
    runtime().dispatchSystemEvent(platform::system_event::kSuspend);
    start();
    EXPECT_EQ(products().getPurchaseCount(*product("kProductUpgradeMagnet1")), 1);
}

TEST_F(VLProducts, AProductWithoutPurchaseCreditsIsOwnedFromItsFirstCount) {
    auto plain = vl::Product::fromJson("kProductPlain", json{{"chargeCredits", json::array()}});
    products().addProductFunctions(*plain);
    // With no purchase credits to look at, ownership is judged by the count: not owned at 0, owned
    // from 1 on.
    EXPECT_FALSE(plain->alreadyBoughtProduct());
    EXPECT_TRUE(plain->hasEnoughChargedCredits());  // an empty price is affordable
    products().buyProduct(*plain);
    EXPECT_TRUE(plain->alreadyBoughtProduct());
}

TEST_F(VLProducts, APriceEntryWithoutQuantityIsAnError) {
    auto broken = vl::Product::fromJson("b", json::parse(R"({"chargeCredits": [{"name": "kCreditTokens"}]})"));
    // The faulty entry is for tokens while coins are asked for, and it throws all the same: the
    // entry is not skipped because its name differs. Parsing it raised no error; the lookup does.
    EXPECT_THROW(broken->quantityChargeCredit("kCreditCoins"), vl::Error);
    // A store id of the wrong type, by contrast, is refused while the product is being parsed.
    EXPECT_THROW(vl::Product::fromJson("b", json{{"productId", 7}}), vl::Error);
}

TEST_F(VLProducts, WithoutTheConfigurationTheCatalogueStops) {
    removeResource("VLConfig/VLProductsConfig.json");
    // The file is removed before the restart, so the new run has no configuration to load its
    // catalogue from.
    start();
    EXPECT_THROW(products().getProduct("kProductBuff1"), vl::Error);
    EXPECT_THROW(products().getIAPProductsList(), vl::Error);
}

TEST_F(VLProducts, AnUnreadableCountsFileIsKeptAsideAndTheCountsStartEmpty) {
    // Set before start(), so the new run keeps its tables as JSON files, which the test can then
    // damage directly.
    fileStorage = true;
    start();
    credits().setCredits("kCreditCoins", 1000);
    products().buyProduct(*product("kProductBuff3"));
    // The text breaks off in the middle of a key, as a write cut short would leave it, so it
    // cannot be parsed.
    const std::string damaged = R"({"kProductBuff3": {"purchaseCou)";
    run->files.write(vl::VLProducts::kFileName, damaged);
    start();
    EXPECT_EQ(product("kProductBuff3")->getPurchaseCount(), 0);
    EXPECT_TRUE(run->reported("VLProducts"));
    // Buying again makes the catalogue store new counts; the damaged text must survive that in its
    // copy.
    products().buyProduct(*product("kProductBuff3"));
    EXPECT_EQ(run->files.read("VLProductsFile.json.unreadable").contents, damaged);
}

// Takes a context instead of using the fixture's run, because the buyer in the kill tests has a
// run of its own.
vl::VLProducts& productsCatalogueOf(vl::Context& context) {
    return *context.get<vl::VLModuleRegistry>().load("vlplinthlibrary.VLProducts").module.as<vl::VLProducts>();
}


// A purchase is one commit of the ledger and the counts: killed at any
// moment, the next start shows each purchase wholly or not at all.
void VLProducts::killDuringPurchases(bool jsonFiles) {
    // A product made for this test, whose item no other product here grants, so the item's balance
    // can change only through these purchases. One purchase is 100 coins for 1 item.
    const auto pack = vl::Product::fromJson("kProductKillTestPack", json::parse(R"({
        "chargeCredits": [{"name": "kCreditCoins", "quantity": 100}],
        "purchaseCredits": [{"name": "kCreditKillTestItem", "quantity": 1}]})"));
    // The storage kind must be chosen before the first start, which stores the balance that every
    // round builds on.
    fileStorage = jsonFiles;
    // Enough for 1,000,000 / 100 = 10,000 purchases.
    start().context.get<vl::VLCredits>().setCredits("kCreditCoins", 1000000);
    double confirmed = 0;  // purchases the next starts showed
    int rounds = 0;
    economytest::killDuringPurchasesOf(
        150, jsonFiles ? 38u : 63u,
        [&](const std::function<void()>& tick, int killAtWrite) {
            auto* buyer = new economytest::EconomyRun(temp, store);  // ended by the kill
            economytest::installBuyerStorage(buyer->context, jsonFiles, killAtWrite);
            vl::VLProducts& catalogue = productsCatalogueOf(buyer->context);
            // The pack is not in the game's configuration, so each new catalogue, here and in the
            // check below, has to be given it again.
            catalogue.addNewProduct(pack);
            vl::ProductPtr item = catalogue.getProduct(pack->name);
            // Buys without end; only the kill at the chosen write leaves this loop.
            for (;;) {
                catalogue.buyProduct(*item);
                tick();
            }
        },
        [&](int round) {
            economytest::EconomyRun& after = start();
            vl::VLProducts& catalogue = productsCatalogueOf(after.context);
            catalogue.addNewProduct(pack);
            auto& credits = after.context.get<vl::VLCredits>();
            const double count = catalogue.getProduct(pack->name)->getPurchaseCount();
            // Coins and count come from separate tables and must still agree: after 7 purchases
            // 999,300 + 700 = 1,000,000. A charge saved without its count would make the sum too
            // small.
            EXPECT_EQ(credits.getCredits("kCreditCoins") + 100 * count, 1000000) << "round " << round << ": coins lost or made";
            EXPECT_EQ(credits.getCredits("kCreditKillTestItem"), count) << "round " << round << ": an item without its count";
            // A purchase that an earlier start showed must not vanish later; the one cut off by
            // the kill may be there or not.
            EXPECT_GE(count, confirmed) << "round " << round << ": a finished purchase undone";
            // GoogleTest evaluates the streamed part only when the check fails, so front() is not
            // called on an empty list.
            EXPECT_TRUE(after.errors.empty()) << after.errors.front();
            confirmed = count;
            ++rounds;
        });
    // Shows that all 150 rounds reached their checks.
    EXPECT_EQ(rounds, 150);
}

// Runs the kill rounds with the tables kept in the database.
TEST_F(VLProducts, KillsDuringPurchasesInTheTablesDatabaseShowEachWhollyOrNotAtAll) {
    killDuringPurchases(false);
}

// The same rounds with each table in a JSON file of its own, where one commit has to span more
// than one file.
TEST_F(VLProducts, KillsDuringPurchasesInJsonFilesShowEachWhollyOrNotAtAll) {
    killDuringPurchases(true);
}

}  // namespace
