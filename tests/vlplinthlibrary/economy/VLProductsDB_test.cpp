// Tests of the product catalogue kept in the object database.
#include <algorithm>
#include <fstream>

#include <gtest/gtest.h>

#include "vlplinthlibrary/economy/EconomyFixture.h"
#include "vlplinthlibrary/economy/PurchaseKills.h"
#include "vlplinthlibrary/economy/VLCredits.h"
#include "vlplinthlibrary/economy/VLProductsDB.h"
#include "vlplinthlibrary/persistence/records/VLDB.h"
#include "platform/Sql.h"

namespace {

using nlohmann::json;

class VLProductsDB : public economytest::EconomyFixture {
protected:
    // Fetched from the current run on every call, so it stays usable after start(). The credits
    // module is loaded first because purchases move credits.
    vl::VLProductsDB& db() {
        require("vlplinthlibrary.VLCredits");
        return get<vl::VLProductsDB>();
    }
    // Reads the same configuration file the game uses, from the test's own resource folder.
    json gameCatalogue() { return json::parse(std::ifstream(temp.path() / "resources/VLConfig/VLProductsConfig.json")); }
};

TEST_F(VLProductsDB, TheGamesProductsStoredAndReadBack) {
    db().createDB(gameCatalogue());
    // The whole catalogue goes into the database, but only products with a store id are listed
    // here.
    std::vector<std::string> ids = db().getIAPProductsList();
    EXPECT_EQ(ids.size(), 18u);
    vl::ProductPtr boost = db().getProduct("kProductBuff1");
    ASSERT_TRUE(boost);
    ASSERT_TRUE(boost->chargeCredits);
    EXPECT_EQ(*boost->chargeCredits, (vl::CreditList{{"kCreditTokens", 1.0}}));
    EXPECT_TRUE(boost->consumable);
    // Each lookup builds its own object, so a change made to one is not seen through another,
    // unlike VLProducts, which hands out one shared record.
    EXPECT_NE(db().getProduct("kProductBuff1"), boost) << "a new object per lookup";
    EXPECT_EQ(db().getProductForId("br.com.velmo.pondvault.skin8")->name, "kProductCharacterType8");
    EXPECT_EQ(db().getProduct(""), nullptr);
    EXPECT_EQ(db().getProduct("x'; DROP TABLE product; --"), nullptr);
    EXPECT_EQ(db().getIAPProductsList().size(), 18u) << "names reach SQL bound, never as text";
}

TEST_F(VLProductsDB, APurchaseRaisesTheStoredCount) {
    db().createDB(gameCatalogue());
    get<vl::VLCredits>().setCredits("kCreditCoins", 1000);
    vl::ProductPtr magnet = db().getProduct("kProductUpgradeMagnet1");
    EXPECT_FALSE(magnet->alreadyBoughtProduct());
    db().buyProduct(*magnet);
    // The magnet costs 600 coins: 1000 - 600 = 400.
    EXPECT_EQ(get<vl::VLCredits>().getCredits("kCreditCoins"), 400);
    // The product is fetched again, so the count is shown to come from the database and not from
    // the object that was bought.
    EXPECT_EQ(db().getPurchaseCount(*db().getProduct("kProductUpgradeMagnet1")), 1);
    EXPECT_TRUE(db().getProduct("kProductUpgradeMagnet1")->alreadyBoughtProduct());
}

TEST_F(VLProductsDB, ATemporaryProductHidesAStoredOneAndIsACopy) {
    db().createDB(gameCatalogue());
    // The new product borrows the name of a stored one but has another store id, so each lookup
    // shows which of the two answers.
    vl::Product mine = *vl::Product::fromJson("kProductRemoveAds", json{{"productId", "temporary.id"}});
    db().addNewProduct(mine);
    // The catalogue keeps its own copy, so changing this object after adding it must have no
    // effect.
    mine.productId = "changed";
    EXPECT_EQ(db().getProduct("kProductRemoveAds")->productId, "temporary.id");
    EXPECT_EQ(db().getProductForId("temporary.id")->name, "kProductRemoveAds");
    EXPECT_TRUE(db().getProduct("kProductRemoveAds")->alreadyBoughtProduct()) << "no purchase credits: bought";
    // Temporary products come ahead of the stored ones in the list.
    EXPECT_EQ(db().getIAPProductsList().front(), "temporary.id");
}

// The row holds the count: a shipped database's counts stand, whatever a
// counts table of an earlier build says, and no counts table is written.
TEST_F(VLProductsDB, TheRowsCountIsTheTruth) {
    db().createDB(gameCatalogue());
    // An old counts table claims 0 while the row is about to say 3; the two disagree on purpose so
    // the test can tell which one is believed.
    get<vl::VLTableToDisk>().write(json{{"kProductUpgradeMagnet1", 0}}, "VLProductsDBCounts.json");
    {
        // A second connection changes the row behind the catalogue's back. The block closes it
        // before the next start opens the database.
        auto shipped = platform::SqlDatabase::open(get<vl::VLDB>().path());
        ASSERT_TRUE(shipped->query("UPDATE product SET purchaseCount = 3 WHERE name = ?1",
                                   {std::string("kProductUpgradeMagnet1")}).status);
    }
    start();
    EXPECT_EQ(db().getPurchaseCount(*db().getProduct("kProductUpgradeMagnet1")), 3);
    get<vl::VLCredits>().setCredits("kCreditCoins", 1000);
    vl::ProductPtr magnet = db().getProduct("kProductUpgradeMagnet1");
    EXPECT_TRUE(db().buyProduct(*magnet));
    start();
    // 3 from the row plus the one purchase, read back after another restart.
    EXPECT_EQ(db().getPurchaseCount(*db().getProduct("kProductUpgradeMagnet1")), 4);
    // The old table is exactly as it was written above: neither merged nor replaced.
    EXPECT_EQ(get<vl::VLTableToDisk>().read("VLProductsDBCounts.json"), json({{"kProductUpgradeMagnet1", 0}}))
        << "no counts table written";
}

// A purchase committed with the ledger whose row a kill stopped is rolled
// into the row at the next start.
TEST_F(VLProductsDB, ACommittedCountAKillKeptFromItsRowReachesItAtTheNextStart) {
    db().createDB(gameCatalogue());
    // The pending entry carries the row's id beside the count, so the real id is read from the
    // stored product.
    const json id = db().getProduct("kProductUpgradeMagnet1")->extra["id"];
    // Recreates by hand what such a kill leaves behind: a pending count of 2 for a row that still
    // holds 0.
    get<vl::VLTableToDisk>().write(json{{"kProductUpgradeMagnet1", {{"id", id}, {"purchaseCount", 2}}}},
                                   vl::VLProductsDB::kPendingFileName);
    start();
    EXPECT_EQ(db().getPurchaseCount(*db().getProduct("kProductUpgradeMagnet1")), 2);
    // The pending table is emptied once its counts are in their rows, so a later start has nothing
    // left to apply.
    EXPECT_EQ(get<vl::VLTableToDisk>().read(vl::VLProductsDB::kPendingFileName), json::object());
    // A product that was not pending keeps its count of 0.
    EXPECT_EQ(db().getPurchaseCount(*db().getProduct("kProductBuff1")), 0);
}

// A product database that cannot be opened or written is reported: a
// purchase answers false, never an exception out of the shop.
TEST_F(VLProductsDB, AFailingDatabaseIsReportedNeverThrown) {
    db().createDB(gameCatalogue());
    get<vl::VLCredits>().setCredits("kCreditCoins", 1000);
    vl::ProductPtr magnet = db().getProduct("kProductUpgradeMagnet1");
    {
        // Another writer holds the database past the busy time-out.
        auto other = platform::SqlDatabase::open(get<vl::VLDB>().path());
        // An exclusive SQLite transaction keeps other connections from writing until it ends, so
        // the catalogue's update has to give up.
        ASSERT_TRUE(other->exec("BEGIN EXCLUSIVE"));
        // Starts as true so that the false checked below can only come from the call's own answer.
        bool saved = true;
        EXPECT_NO_THROW(saved = db().buyProduct(*magnet));
        EXPECT_FALSE(saved);
        EXPECT_TRUE(run->reported("VLProductsDB: a purchase count not saved yet"));
        ASSERT_TRUE(other->exec("ROLLBACK"));
    }
    // The lock is released and the connection closed by now, so this start can write the count
    // that had to wait.
    start();
    EXPECT_EQ(db().getPurchaseCount(*db().getProduct("kProductUpgradeMagnet1")), 1) << "rolled forward once it can";

    const auto path = get<vl::VLDB>().path();
    std::filesystem::remove(path);
    // The database file is removed first because a directory cannot be created over it. Creating a
    // child folder turns the database's path into a directory, which SQLite cannot open.
    std::filesystem::create_directories(path / "in the way");
    start();
    EXPECT_NO_THROW(db());
    // With no database a lookup answers null, just as it does for an unknown name.
    EXPECT_EQ(db().getProduct("kProductUpgradeMagnet1"), nullptr);
    EXPECT_TRUE(run->reported("VLProductsDB: the product database cannot be opened"));
}

// The row's count and the ledger are saved as one commit: killed at any
// moment, the next start shows each purchase wholly or not at all.
TEST_F(VLProductsDB, KillsDuringPurchasesShowEachWhollyOrNotAtAll) {
    db().createDB(gameCatalogue());
    // At 600 coins each this pays for 10,000 purchases, so the balance is not meant to run out
    // during the rounds.
    get<vl::VLCredits>().setCredits("kCreditCoins", 6000000);
    double confirmed = 0;
    int rounds = 0;
    auto catalogueOf = [](vl::Context& context) -> vl::VLProductsDB& {
        context.get<vl::VLModuleRegistry>().load("vlplinthlibrary.VLCredits");
        return context.get<vl::VLProductsDB>();
    };
    // The first callback buys until it is killed; the second opens the same stored data in a new
    // run and checks the sums. Progress carries over from round to round.
    economytest::killDuringPurchasesOf(
        150, 87u,
        [&](const std::function<void()>& tick, int killAtWrite) {
            // Allocated and never deleted, because the loop below has no exit of its own.
            auto* buyer = new economytest::EconomyRun(temp, store);  // ended by the kill
            // The storage that kills at the given write is installed before the catalogue is
            // loaded, so the writes made while loading go through it too.
            economytest::installBuyerStorage(buyer->context, false, killAtWrite);
            vl::VLProductsDB& catalogue = catalogueOf(buyer->context);
            vl::ProductPtr magnet = catalogue.getProduct("kProductUpgradeMagnet1");
            for (;;) {
                catalogue.buyProduct(*magnet);
                // Called after each finished purchase, so purchases that returned can be told from
                // the one in progress.
                tick();
            }
        },
        [&](int round) {
            economytest::EconomyRun& after = start();
            vl::VLProductsDB& catalogue = catalogueOf(after.context);
            auto& credits = after.context.get<vl::VLCredits>();
            const double count = catalogue.getPurchaseCount(*catalogue.getProduct("kProductUpgradeMagnet1"));
            // Coins spent and purchases counted must balance: after 3 purchases 5,998,200 coins
            // are left, and 5,998,200 + 3 * 600 = 6,000,000.
            EXPECT_EQ(credits.getCredits("kCreditCoins") + 600 * count, 6000000) << "round " << round << ": coins lost or made";
            // Each purchase grants one magnet credit, so the credit in the ledger and the count in
            // the row must be equal.
            EXPECT_EQ(credits.getCredits("kCreditUpgradeMagnet1"), count) << "round " << round << ": an item without its count";
            // The count may stay or grow between rounds, depending on where the kill fell, but it
            // may not drop below what an earlier start showed.
            EXPECT_GE(count, confirmed) << "round " << round << ": a finished purchase undone";
            EXPECT_TRUE(after.errors.empty()) << after.errors.front();
            confirmed = count;
            ++rounds;
        });
    // Guards against a test that passes because the checks were never run.
    EXPECT_EQ(rounds, 150);
}

}  // namespace
