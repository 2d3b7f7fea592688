// Tests of the credits ledger: initial values, changes with their
// notifications and analytics, saving and reading back, deferred saves and
// an unreadable ledger.
#include <fstream>
#include <functional>

#include <gtest/gtest.h>

#include "vlplinthlibrary/economy/EconomyFixture.h"
#include "platform/Runtime.h"
#include "platform/Sql.h"
#include "vlplinthlibrary/core/VLNotification.h"
#include "vlplinthlibrary/economy/VLCredits.h"
#include "vlplinthlibrary/economy/VLProducts.h"
#include "vlplinthlibrary/persistence/StoreWithoutKeepAside.h"
#include "vlplinthlibrary/persistence/VLTableToDisk.h"
#include "vlplinthlibrary/persistence/VLTableToFile.h"

namespace {

using economytest::EconomyFixture;
using nlohmann::json;

// Checks the credits ledger from the first start to recovery from storage that cannot be read.
// credits() loads the module in the current run and stored() reads its table back, so a test can
// compare the balance in memory with the one on disk. A start() between two steps drops the memory
// and shows what was really saved. The later tests damage, lock or replace the stored ledger and
// check that the player's earlier data is not overwritten. The first credits() call of a run is
// what reads the table, so such a test prepares the storage before it.
class VLCredits : public EconomyFixture {
protected:
    vl::VLCredits& credits() { return *require("vlplinthlibrary.VLCredits").as<vl::VLCredits>(); }
    // A table that is not stored gives JSON null, which the is_object() check of the first test
    // tells apart from an empty ledger.
    json stored() { return get<vl::VLTableToDisk>().read(vl::VLCredits::kFileName).value_or(json()); }
};

TEST_F(VLCredits, AFreshInstallationStoresEveryConfiguredCreditAtZero) {
    EXPECT_EQ(credits().ledger().size(), 31u);
    const json file = stored();
    ASSERT_TRUE(file.is_object());
    EXPECT_EQ(file.size(), 31u);
    EXPECT_EQ(file["kCreditCoins"], 0);
    EXPECT_EQ(credits().getCredits("kCreditBuff4"), 0);
    // Reading an unknown name gives 0 and must not create an entry, which the next line checks.
    EXPECT_EQ(credits().getCredits("neverStored"), 0);
    EXPECT_FALSE(credits().ledger().contains("neverStored"));
}

TEST_F(VLCredits, EarnSpendSaveRestartAndReadBack) {
    EXPECT_EQ(credits().addCredits("kCreditCoins", 10), 10);
    // Without an amount the change is 1, so the balance goes 10, 11 and back to 10.
    EXPECT_EQ(credits().addCredits("kCreditCoins"), 11);
    EXPECT_EQ(credits().removeCredits("kCreditCoins"), 10);
    EXPECT_EQ(credits().removeCredits("kCreditTokens", 5), -5);  // never clamped
    credits().addCredits("regenerating", 3);  // names outside the configuration too
    // No save is asked for before the restart: the changes above were stored as they were made.
    start();
    EXPECT_EQ(credits().getCredits("kCreditCoins"), 10);
    EXPECT_EQ(credits().getCredits("kCreditTokens"), -5);
    EXPECT_EQ(credits().getCredits("regenerating"), 3);
    // The 31 configured credits plus "regenerating".
    EXPECT_EQ(credits().ledger().size(), 32u);
}

TEST_F(VLCredits, ALaterConfigurationAddsNewCreditsAndKeepsBalances) {
    credits().addCredits("kCreditCoins", 7);
    credits().setCredits("retired", 2);
    json config = json::parse(std::ifstream(temp.path() / "resources/VLConfig/VLCreditsConfig.json"));
    config["kCreditNew"] = 5;
    // Configured values apply only to names the stored ledger lacks. kCreditNew starts at 5, while
    // the coins keep their 7 and do not jump to 100.
    config["kCreditCoins"] = 100;
    config.erase("retired");
    writeResource("VLConfig/VLCreditsConfig.json", config.dump());
    start();
    EXPECT_EQ(credits().getCredits("kCreditNew"), 5);
    EXPECT_EQ(credits().getCredits("kCreditCoins"), 7);
    // An entry the configuration does not name stays in the ledger with its balance.
    EXPECT_EQ(credits().getCredits("retired"), 2);
}

TEST_F(VLCredits, ChangesAreAnnouncedAlongTheSignalPathAndLogged) {
    auto& center = get<vl::VLNotification>();
    std::vector<std::string> heard;
    std::vector<json> payloads;
    // Registered on the first step of the path only, so this listener hears changes of any credit.
    // The one below adds the credit's name and hears the coins alone.
    center.registerListener("VLCredits", [&](vl::VLNotification&, const json& p) {
        heard.push_back("all:" + p["name"].get<std::string>());
        payloads.push_back(p);
    });
    center.registerListener(vl::SignalPath{"VLCredits", "creditsChanged", "kCreditCoins"},
                            [&](vl::VLNotification&, const json& p) { heard.push_back("coins:" + p["name"].get<std::string>()); });
    credits().addCredits("kCreditCoins", 3);
    credits().removeCredits("kCreditCoins", 5);
    credits().addCredits("kCreditTokens", 1);
    // Each coin change reaches both listeners, the wider one first, and the token change reaches
    // one: 2 + 2 + 1 = 5 entries.
    EXPECT_EQ(heard, (std::vector<std::string>{"all:kCreditCoins", "coins:kCreditCoins", "all:kCreditCoins",
                                               "coins:kCreditCoins", "all:kCreditTokens"}));
    // The second payload belongs to the removal: 3 - 5 = -2. It says saved because the change was
    // not deferred.
    EXPECT_EQ(payloads[1], (json{{"name", "kCreditCoins"}, {"previousValue", 3.0}, {"newValue", -2.0}, {"saved", true}}));

    auto logged = run->analytics->named("vl_credits_changed");
    ASSERT_EQ(logged.size(), 3u);
    // The logged current value is the balance before the change, 3, and the delta carries the
    // sign, -5. The new balance is their sum.
    EXPECT_EQ(logged[1]->parameters,
              (json{{"credit_name", "kCreditCoins"}, {"current_kCreditCoins", 3.0}, {"delta_kCreditCoins", -5.0}}));

    credits().setCredits("kCreditCoins", 9);  // announced, not logged
    credits().deleteCredits("kCreditTokens");  // neither
    // Setting the coins adds one entry from each listener to the five above. Deleting the tokens
    // adds none.
    EXPECT_EQ(heard.size(), 7u);
    EXPECT_EQ(run->analytics->named("vl_credits_changed").size(), 3u);
    EXPECT_EQ(credits().getCredits("kCreditTokens"), 0);

    credits().disableLogCreditsChanged();
    credits().addCredits("kCreditCoins");
    EXPECT_EQ(run->analytics->named("vl_credits_changed").size(), 3u);
    // 9 + 1 = 10: switching the logging off leaves the change itself as it was.
    EXPECT_EQ(credits().getCredits("kCreditCoins"), 10);
    start();
    credits().addCredits("kCreditCoins");
    // The restarted run has a recorder of its own, so the count begins at 0 and this addition
    // makes it 1.
    EXPECT_EQ(run->analytics->named("vl_credits_changed").size(), 1u);  // on again after a restart
}

TEST_F(VLCredits, ADeferredChangeReachesTheDiskAtTheNextSaveTrigger) {
    std::vector<json> payloads;
    get<vl::VLNotification>().registerListener("VLCredits", [&](vl::VLNotification&, const json& p) { payloads.push_back(p); });
    // The third argument defers the save. The payload says so, and the stored balance stays 0
    // until something triggers a save.
    credits().addCredits("kCreditCoins", 4, true);
    EXPECT_FALSE(payloads.back()["saved"].get<bool>());
    EXPECT_EQ(stored()["kCreditCoins"], 0);
    runtime().dispatchSystemEvent(platform::system_event::kSuspend);
    EXPECT_EQ(stored()["kCreditCoins"], 4);

    credits().addCredits("kCreditCoins", 1, true);
    get<vl::VLNotification>().notify("kVLCommitDataToDisk");
    // 4 from the suspend plus the deferred 1: the commit signal writes the whole balance.
    EXPECT_EQ(stored()["kCreditCoins"], 5);
}

TEST_F(VLCredits, AStoredValueThatIsNoNumberStopsAnAddition) {
    credits().setCredits("kCreditCoins", 1);
    // Written past the loaded ledger, which still holds its own balance in memory. The start()
    // below makes the ledger read the text.
    get<vl::VLTableToDisk>().write(json{{"kCreditCoins", "lots"}}, vl::VLCredits::kFileName);
    start();
    // Text in place of a number is not counted as 0, since saving 1 over it would hide the damage.
    // The addition throws.
    EXPECT_THROW(credits().addCredits("kCreditCoins"), vl::Error);
}

TEST_F(VLCredits, AnUnreadableLedgerIsKeptAsideAndTheGameGoesOn) {
    // Plain JSON files can be damaged by an ordinary write. The restart is needed because the
    // running storage was chosen when the fixture was built.
    fileStorage = true;
    start();
    credits().addCredits("kCreditCoins", 250);
    // The text breaks off inside the second key, so no JSON parser accepts it, though the first
    // balance can still be read by eye.
    const std::string damaged = R"({"kCreditCoins": 250, "kCredi)";
    run->files.write(vl::VLCredits::kFileName, damaged);
    start();
    EXPECT_TRUE(credits().startedFromUnreadableFile());
    EXPECT_TRUE(run->reported("VLCredits: \"VLCreditsFile.json\" could not be read"));
    EXPECT_TRUE(economytest::EconomyRun::contains(run->aloud, "VLCredits: \"VLCreditsFile.json\" could not be read"))
        << "a reset ledger is said aloud in every build";
    EXPECT_EQ(credits().getCredits("kCreditCoins"), 0);
    EXPECT_EQ(credits().addCredits("kCreditCoins", 2), 2);  // the game goes on
    // The copy kept aside holds the damaged text unchanged, so the 250 coins in it are not lost.
    EXPECT_EQ(run->files.read("VLCreditsFile.json.unreadable").contents, damaged);
}

// A ledger that could not be read nor kept aside is the player's only copy:
// the game runs on in memory and no kind of save writes over it.
TEST_F(VLCredits, AnUnreadableLedgerThatCouldNotBeKeptAsideIsNeverWrittenOver) {
    fileStorage = true;
    const std::string damaged = R"({"kCreditCoins": 250, "kCredi)";
    // Each case reaches the disk by another route. The lambdas capture the fixture and look the
    // modules up when called, since start() replaces the run in each round.
    struct Case {
        const char* what;
        std::function<void()> save;
    };
    const Case cases[] = {
        {"an addition", [this] { credits().addCredits("kCreditCoins", 2); }},
        {"the commit signal", [this] { get<vl::VLNotification>().notify("kVLCommitDataToDisk"); }},
        {"a suspend", [this] { runtime().dispatchSystemEvent(platform::system_event::kSuspend); }},
        {"a purchase", [this] {
             auto& products = *require("vlplinthlibrary.VLProducts").as<vl::VLProducts>();
             products.buyProduct(*products.getProduct("kProductCoinsPack1"), true);
         }},
    };
    for (const Case& c : cases) {
        start();
        // Has to come before the first credits() call. Loading the ledger is when the damaged file
        // would be kept aside.
        testsupport::keepNothingAside(get<vl::VLTableToDisk>());
        ASSERT_TRUE(run->files.write(vl::VLCredits::kFileName, damaged));
        // This call loads the ledger and so meets the damaged file. The save that follows then
        // acts on a ledger that knows it must not write.
        EXPECT_TRUE(credits().startedFromUnreadableFile()) << c.what;
        c.save();
        EXPECT_EQ(run->files.read(vl::VLCredits::kFileName).contents, damaged) << c.what;
        EXPECT_TRUE(run->reported("could not be kept aside")) << c.what;
    }
}

// A damaged ledger that could not be kept aside at the start (no file
// handle left, say) is kept aside by a later save once that works, and the
// run's coins are saved from then on.
TEST_F(VLCredits, AnUnreadableLedgerIsKeptAsideByALaterSaveOnceThatWorks) {
    fileStorage = true;
    const std::string damaged = R"({"kCreditCoins": 250, "kCredi)";
    start();
    auto& disk = get<vl::VLTableToDisk>();
    // Fetched before the storage is changed, so that the working strategy can be put back under
    // the same path below.
    const std::string path = disk.primaryPath();
    testsupport::keepNothingAside(disk);
    ASSERT_TRUE(run->files.write(vl::VLCredits::kFileName, damaged));
    // Loads the ledger and adds 2 in memory. The file stays as it was, because it has no copy yet.
    credits().addCredits("kCreditCoins", 2);
    EXPECT_EQ(run->files.read(vl::VLCredits::kFileName).contents, damaged);
    // Puts back a store that can keep files aside. The context owns it, so the shared pointer must
    // not delete it.
    disk.registerStrategy(path, std::shared_ptr<vl::VLTableStrategy>(&get<vl::VLTableToFile>(), [](vl::VLTableStrategy*) {}));
    credits().addCredits("kCreditCoins", 3);
    EXPECT_EQ(run->files.read("VLCreditsFile.json.unreadable").contents, damaged);
    start();
    // 2 + 3 = 5: the successful save wrote the whole ledger, including the coins earned while
    // saving was held back.
    EXPECT_EQ(credits().getCredits("kCreditCoins"), 5);
}

// A tables database that cannot be read just now (locked by another
// process, as a full disk or an I/O error would leave it) is not damaged:
// nothing is kept aside and no reset ledger is ever saved over the player's
// coins, even once it reads again; the next start finds them.
TEST_F(VLCredits, ALedgerThatCannotBeReadJustNowIsNeverReplacedByAResetOne) {
    credits().setCredits("kCreditCoins", 250);
    // Ends the run first, so that its own use of the tables database does not stand in the way of
    // the exclusive lock.
    run.reset();
    auto holder = platform::SqlDatabase::open(temp.path() / "data" / "tables.db");
    // In exclusive mode an open transaction keeps other connections out until `holder` is closed,
    // so the next start meets a database that is intact but cannot be read.
    ASSERT_TRUE(holder && holder->exec("PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;"));
    start();
    EXPECT_TRUE(credits().startedFromUnreadableFile());
    EXPECT_TRUE(economytest::EconomyRun::contains(run->aloud, "could not be read just now"));
    // Counts from 0 in memory: the 250 could not be read, and they must not be written over
    // either.
    EXPECT_EQ(credits().addCredits("kCreditCoins", 2), 2);
    // Closing the connection gives up the lock. The next addition meets a database that reads
    // again and still must not save its reset ledger there.
    holder.reset();
    credits().addCredits("kCreditCoins", 3);
    EXPECT_TRUE(economytest::EconomyRun::contains(run->aloud, "reads again and is kept for the next start"));
    EXPECT_FALSE(run->reported("kept aside as"));
    start();
    // Neither 5 nor 255: the coins added in the locked run are given up in favour of the stored
    // balance.
    EXPECT_EQ(credits().getCredits("kCreditCoins"), 250);
}

// Valid JSON that is no record (a list, a number) blocked every later save:
// it is kept aside like an undecodable file and saving goes on, in both stores.
TEST_F(VLCredits, ALedgerThatIsNoRecordIsKeptAsideAndLaterCoinsAreSaved) {
    // Two storages and two kinds of stranger give four rounds, each with its own restarts.
    for (const bool jsonFiles : {true, false}) {
        SCOPED_TRACE(jsonFiles ? "JSON files" : "tables database");
        fileStorage = jsonFiles;
        for (const json& stranger : {json::array(), json(7)}) {
            // The first start takes up the storage chosen above, and the stranger is written
            // there. The second gives the ledger a run that finds it already stored.
            start();
            ASSERT_TRUE(get<vl::VLTableToDisk>().write(stranger, vl::VLCredits::kFileName));
            start();
            EXPECT_TRUE(credits().startedFromUnreadableFile());
            EXPECT_TRUE(run->reported("VLCredits: \"VLCreditsFile.json\" could not be read"));
            EXPECT_FALSE(run->reported("not saved")) << run->errors.back();
            credits().addCredits("kCreditCoins", 40);
            start();
            EXPECT_EQ(credits().getCredits("kCreditCoins"), 40) << "coins earned after it are kept";
            // The addition wrote a proper record, so this start reads the table normally and no
            // longer reports an unreadable one.
            EXPECT_FALSE(credits().startedFromUnreadableFile());
            auto kept = get<vl::VLTableToDisk>().read("VLCreditsFile.json.unreadable");
            ASSERT_TRUE(kept);
            EXPECT_EQ(*kept, stranger) << "the stranger kept aside";
            run->files.remove("VLCreditsFile.json.unreadable");
            get<vl::VLTableToDisk>().write(json::object(), vl::VLCredits::kFileName);
        }
    }
}

}  // namespace
