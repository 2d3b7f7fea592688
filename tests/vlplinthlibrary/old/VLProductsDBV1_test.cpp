// Tests of the earlier product catalogue: the table with every column it
// stores, products read back, the ledger-only purchase rules, overrides.
#include "vlplinthlibrary/old/VLProductsDBV1.h"

#include <gtest/gtest.h>

#include "platform/Sql.h"
#include "vlplinthlibrary/core/VLGlobals.h"
#include "vlplinthlibrary/core/VLRequire.h"
#include "vlplinthlibrary/persistence/records/VLRecord.h"
#include "vlplinthlibrary/economy/EconomyFixture.h"
#include "vlplinthlibrary/economy/VLCredits.h"
#include "vlplinthlibrary/persistence/records/VLDB.h"

namespace {

using nlohmann::json;

// Gives the tests one catalogue module per test, loaded on first use, together with the credits
// ledger that its purchase rules read and change.
class VLProductsDBV1 : public economytest::EconomyFixture {
protected:
    // Loads the ledger before the catalogue and requires the catalogue only once. Later calls
    // return the same object, so products and overrides set through one call are seen by the next.
    vl::VLProductsDBV1& db() {
        require("vlplinthlibrary.VLCredits");
        if (!module) module = get<vl::VLRequire>().require("vlplinthlibrary.VLProductsDB-v1");
        return *module.as<vl::VLProductsDBV1>();
    }
    vl::VLCredits& credits() { return get<vl::VLCredits>(); }
    // Four products, each for one rule: Frog is bought with coins and gives extra tokens, Pack is
    // a consumable store product, Free has an empty product id and no credits, and Odd has a
    // charge entry without a quantity ahead of a complete one.
    json catalogue() {
        return json::parse(R"({
            "kProductFrog": {"purchaseCredits": [{"name": "kCreditFrog", "quantity": 1}],
                             "chargeCredits": [{"name": "kCreditCoins", "quantity": 300}],
                             "extraCredits": [{"name": "kCreditTokens", "quantity": 2}]},
            "kProductPack": {"productId": "pack.one", "consumable": true, "limitRestore": "daily",
                             "purchaseCredits": [{"name": "kCreditCoins", "quantity": 1000}]},
            "kProductFree": {"productId": ""},
            "kProductOdd":  {"chargeCredits": [{"name": "kCreditTokens"}, {"name": "kCreditCoins", "quantity": 5}]}
        })");
    }
    // Empty until the first db() call; from then on it keeps the module alive for the rest of the
    // test.
    vl::Module module;
};

TEST_F(VLProductsDBV1, TheTableHoldsEveryStoredColumnAndReadsBack) {
    db().createDB(catalogue());
    // Opens the database file by its path instead of asking the module, so the columns checked are
    // those really in the table.
    auto database = platform::SqlDatabase::open(get<vl::VLDB>().path());
    ASSERT_TRUE(database);
    std::set<std::string> columns;
    for (const auto& row : database->query("PRAGMA table_info(product)").rows)
        columns.insert(std::get<std::string>(*row.get("name")));
    for (const char* column : {"extraCredits", "limitRestore", "disableAnalytics", "purchaseCredits"})
        EXPECT_TRUE(columns.contains(column)) << column;

    vl::ProductPtr frog = db().getProduct("kProductFrog");
    ASSERT_TRUE(frog);
    EXPECT_EQ(*frog->extraCredits, (vl::CreditList{{"kCreditTokens", 2.0}}));
    EXPECT_EQ(vl::VLProductsDBV1::limitRestoreText(*frog), "");
    EXPECT_EQ(vl::VLProductsDBV1::limitRestoreText(*db().getProduct("kProductPack")), "daily");
    EXPECT_EQ(db().getProductForId("pack.one")->name, "kProductPack");
    // Only Pack is listed: Frog and Odd have no product id, and the one of Free is an empty
    // string.
    EXPECT_EQ(db().getIAPProductsList(), std::vector<std::string>{"pack.one"});
    EXPECT_EQ(db().getProduct("missing"), nullptr);
}

// Follows one ledger through two purchases. Frog costs 300 of 400 coins, which leaves 100, and its
// extra credits add 2 tokens; Pack then adds 1000 coins, giving 1100.
TEST_F(VLProductsDBV1, PurchasesFollowTheLedgerAlone) {
    db().createDB(catalogue());
    vl::ProductPtr frog = db().getProduct("kProductFrog");
    // No coins have been set yet, so the price of 300 cannot be met.
    EXPECT_FALSE(frog->canBuyProductWithCredits());
    credits().setCredits("kCreditCoins", 400);
    EXPECT_TRUE(frog->canBuyProductWithCredits());
    db().buyProduct(*frog);
    EXPECT_EQ(credits().getCredits("kCreditCoins"), 100);
    EXPECT_EQ(credits().getCredits("kCreditTokens"), 2);
    // Frog counts as bought through the kCreditFrog credit that the purchase put into the ledger.
    EXPECT_TRUE(frog->alreadyBoughtProduct());
    EXPECT_EQ(frog->getPurchaseCount(), 1);
    // The 100 coins left are below the price of 300, and the product is already bought.
    EXPECT_FALSE(frog->canBuyProductWithCredits());

    vl::ProductPtr pack = db().getProduct("kProductPack");
    // The second argument marks a store purchase; without it the product goes through the charge
    // path that Frog took above.
    db().buyProduct(*pack, true);
    EXPECT_EQ(credits().getCredits("kCreditCoins"), 1100) << "a store purchase charges nothing";
    EXPECT_FALSE(pack->alreadyBoughtProduct()) << "a consumable is never bought";
    EXPECT_FALSE(db().getProduct("kProductFree")->alreadyBoughtProduct()) << "no purchase credits: not bought";
}

TEST_F(VLProductsDBV1, AChargeEntryWithoutQuantityIsAnErrorForAnyCredit) {
    db().createDB(catalogue());
    vl::ProductPtr odd = db().getProduct("kProductOdd");
    // The coins entry itself is complete with quantity 5, but the tokens entry before it has none,
    // and that alone makes the question about coins throw.
    EXPECT_THROW(vl::VLProductsDBV1::quantityChargeCredit(*odd, "kCreditCoins"), vl::Error);
    EXPECT_EQ(vl::VLProductsDBV1::quantityChargeCredit(*db().getProduct("kProductFrog"), "kCreditCoins"), 300);
    // A credit that is not among the charges gives no value at all, which callers can tell from a
    // charge of zero. The purchased amount below gives 0 instead when there are no purchase
    // credits.
    EXPECT_EQ(vl::VLProductsDBV1::quantityChargeCredit(*db().getProduct("kProductFrog"), "kCreditGems"), std::nullopt);
    EXPECT_EQ(vl::VLProductsDBV1::purchasedCreditsOfType(*db().getProduct("kProductFree"), "kCreditCoins"), 0);
}

TEST_F(VLProductsDBV1, OverridesWinByNameButStayOutOfTheStoreList) {
    db().createDB(catalogue());
    // The override carries only a product id and none of the stored credits. It is found both by
    // name and by its new id, yet the store list still shows just the stored pack.one.
    db().addNewProduct(*vl::Product::fromJson("kProductFrog", json{{"productId", "frog.override"}}));
    EXPECT_EQ(db().getProduct("kProductFrog")->productId, "frog.override");
    EXPECT_EQ(db().getProductForId("frog.override")->name, "kProductFrog");
    EXPECT_EQ(db().getIAPProductsList(), std::vector<std::string>{"pack.one"});
}

// Sets the global, reads, sets it to an empty object and reads again. A catalogue that kept the
// first configuration would still answer pack.game at the last check.
TEST_F(VLProductsDBV1, TheGamesConfigVLProductsOverridesStoredProductsAtEveryCall) {
    db().createDB(catalogue());
    auto& globals = get<vl::VLGlobals>();
    // Compares addresses, so the global has to be the very module the fixture holds. The createDB
    // call above matters here, since it is what loads the module and so binds the global.
    EXPECT_EQ(globals.as<vl::VLProductsDBV1>("VLProducts").get(), &db()) << "loading binds VLProducts";
    EXPECT_TRUE(globals.as<vl::VLRecordClass>("Product")) << "and Product";
    // The entry names only the product id; the product built from it must still answer
    // alreadyBoughtProduct, which is checked below.
    globals.set("configVLProducts", vl::Module::ofJson({{"kProductPack", {{"productId", "pack.game"}}}}));
    EXPECT_EQ(db().getProduct("kProductPack")->productId, "pack.game");
    EXPECT_EQ(db().getProductForId("pack.game")->name, "kProductPack");
    EXPECT_FALSE(db().getProduct("kProductPack")->alreadyBoughtProduct()) << "with its operations";
    globals.set("configVLProducts", vl::Module::ofJson(json::object()));
    EXPECT_EQ(db().getProduct("kProductPack")->productId, "pack.one") << "read again at the next call";
}

}  // namespace
