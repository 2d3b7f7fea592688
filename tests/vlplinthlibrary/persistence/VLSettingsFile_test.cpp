// Tests of the settings file: defaults, stored false values, saves on
// suspend, exit and the commit signal, and an unreadable file kept aside.
#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>
#include <fstream>

#include "platform/Json.h"
#include "platform/Sql.h"
#include "vlplinthlibrary/core/VLNotification.h"
#include "vlplinthlibrary/persistence/VLSettingsFile.h"
#include "vlplinthlibrary/persistence/VLTableToDisk.h"
#include "PersistenceFixture.h"
#include "PvBuildPaths.h"

using nlohmann::json;
using testsupport::PersistenceRun;
using testsupport::TempDir;

namespace {

// Ships three defaults as a resource. The tests call it before they build a run, so the settings
// find it however early they read it.
void shipDefaults(const TempDir& dir) {
    testsupport::writeResource(dir, "VLConfig/VLSettingsConfig.json",
                               R"({"firstPlay": true, "playCount": 0, "kFacebookCoinPackKey": false})");
}

// Asks the table store and not the settings object, so it shows what was saved and not what is
// only in memory. Null means that nothing has been stored yet.
json storedSettings(PersistenceRun& run) {
    return run.context.get<vl::VLTableToDisk>().read("VLSettingsFile.json").value_or(json());
}

}  // namespace

TEST(VLSettingsFile, ReadsStoredValuesThenGivenDefaultsThenTheGamesDefaults) {
    TempDir dir;
    shipDefaults(dir);
    PersistenceRun run(dir);
    auto& settings = run.context.get<vl::VLSettingsFile>();
    EXPECT_EQ(settings.read("playCount"), 0);
    // Nothing is stored, so the default given in the call, 5, wins over the game's 0. Without a
    // given default the game's own is used, and a key known nowhere reads as null.
    EXPECT_EQ(settings.read("playCount", json(5)), 5);
    EXPECT_EQ(settings.read("unknown"), nullptr);
    settings.write("firstPlay", false);
    // A stored false is a value and not an absence, so the given default of true must not replace
    // it.
    EXPECT_EQ(settings.read("firstPlay", json(true)), false);
    EXPECT_FALSE(settings.readBool("firstPlay", true));
    // With no file before, the first write stored exactly that key.
    EXPECT_EQ(storedSettings(run), json({{"firstPlay", false}}));
    // Writing null takes the stored value away, so the next read falls back to the game's default
    // of true.
    settings.write("firstPlay", nullptr);
    EXPECT_EQ(settings.read("firstPlay"), true);
}

TEST(VLSettingsFile, ShippedDefaultsAreTheGamesOwn) {
    std::ifstream file(std::string(PV_SOURCE_ASSETS_DIR) + "/VLConfig/VLSettingsConfig.json");
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    auto decoded = platform::decodeJson(text);
    ASSERT_TRUE(decoded.value);
    // The whole record is compared, so adding, dropping or changing a shipped default fails here.
    EXPECT_EQ(*decoded.value, json({{"firstPlay", true},
                                    {"playCount", 0},
                                    {"kCurrentCharacter", "kCharacterType1"},
                                    {"kFacebookCoinPackKey", false}}));
}

TEST(VLSettingsFile, DeferredWritesReachTheDiskOnSuspendExitAndCommit) {
    TempDir dir;
    PersistenceRun run(dir);
    auto& settings = run.context.get<vl::VLSettingsFile>();
    // The third argument defers the write: the value is in memory, and the check below still finds
    // nothing stored.
    settings.write("a", 1, true);
    EXPECT_EQ(storedSettings(run), nullptr);
    run.runtime.dispatchSystemEvent(platform::system_event::kSuspend);
    EXPECT_EQ(storedSettings(run), json({{"a", 1}}));
    // Changes the live table through the reference, with no write call, so only the save on exit
    // can bring "b" to disk.
    settings.get()["b"] = "live";
    run.runtime.dispatchSystemEvent(platform::system_event::kExit);
    EXPECT_EQ(storedSettings(run)["b"], "live");
    // Deferred once more, and with false, so the commit signal must store a value that a simple
    // truth test would take for missing.
    settings.write("c", false, true);
    run.context.get<vl::VLNotification>().notify("kVLCommitDataToDisk");
    EXPECT_EQ(storedSettings(run)["c"], false);
}

TEST(VLSettingsFile, SettingsSurviveARestart) {
    TempDir dir;
    {
        PersistenceRun first(dir);
        first.context.get<vl::VLSettingsFile>().write("kLoggedVersion", "1.0");
    }
    PersistenceRun second(dir);
    EXPECT_EQ(second.context.get<vl::VLSettingsFile>().read("kLoggedVersion"), "1.0");
}

TEST(VLSettingsFile, UnreadableFileRunsOnDefaultsAndIsKeptAside) {
    TempDir dir;
    shipDefaults(dir);
    {
        PersistenceRun first(dir);
        // Set before the settings are first fetched, so they are stored as a plain file. The
        // second run does the same, which lets this test damage that file by simply writing text
        // over it.
        first.context.set(std::make_shared<vl::VLTableToDisk>(first.context, vl::VLTableToDiskParams{true, {}}));
        first.context.get<vl::VLSettingsFile>().write("playCount", 41);
    }
    PersistenceRun second(dir);
    // The text breaks off inside a key. Although 41 can still be made out in it, nothing is
    // salvaged and the default 0 is used.
    second.files.write("VLSettingsFile.json", R"({"playCount": 41, "fir)");
    second.context.set(std::make_shared<vl::VLTableToDisk>(second.context, vl::VLTableToDiskParams{true, {}}));
    auto& settings = second.context.get<vl::VLSettingsFile>();
    EXPECT_TRUE(settings.startedFromUnreadableFile());
    EXPECT_EQ(settings.read("playCount"), 0);
    settings.write("playCount", 1);
    // Checked after a new value was written: the old bytes must survive that save under the second
    // name.
    EXPECT_EQ(second.files.read("VLSettingsFile.json.unreadable").contents, R"({"playCount": 41, "fir)");
    EXPECT_TRUE(second.reported("VLSettingsFile: the settings file could not be read"));
}

TEST(VLSettingsFile, AnUnchangedTableIsNotWrittenAgain) {
    TempDir dir;
    PersistenceRun run(dir);
    auto& settings = run.context.get<vl::VLSettingsFile>();
    settings.write("kLoggedVersion", "1.0");
    // Each save of the table store appends to the database's write-ahead log.
    const auto log = run.files.pathFor("tables.db-wal");
    // The size is taken after the first write and serves as the baseline. The exit event, the
    // write of the same value and the direct save must all leave it as it is.
    const auto written = std::filesystem::file_size(log);
    run.runtime.dispatchSystemEvent(platform::system_event::kExit);
    settings.write("kLoggedVersion", "1.0");
    // True although nothing was written: the answer means that the disk holds the current table,
    // not that a write took place.
    EXPECT_TRUE(settings.save());
    EXPECT_EQ(std::filesystem::file_size(log), written) << "nothing changed: no write";
    // An edit through the live table announces nothing, so the save has to notice it from the
    // contents.
    settings.get()["playCount"] = 2;
    EXPECT_TRUE(settings.save());
    EXPECT_GT(std::filesystem::file_size(log), written);
    EXPECT_EQ(storedSettings(run)["playCount"], 2);

    // After a restore every save says it was ignored, changed or not.
    run.context.get<vl::VLTableToDisk>().setIgnoringWrites(true);
    settings.save();
    settings.save();
    // Counts one "ignored" line for each of the two saves, though the table did not change between
    // them.
    EXPECT_EQ(std::count_if(run.prints.begin(), run.prints.end(),
                            [](const std::string& line) { return line.find("' ignored") != std::string::npos; }),
              2);
}

TEST(VLSettingsFile, StoredValueThatIsNotARecordIsKeptAsideAndSavingGoesOn) {
    // All three are valid JSON but not objects, so decoding succeeds and only the check for a
    // record can reject them.
    for (const char* stored : {"[1,2]", "null", "7"}) {
        TempDir dir;
        shipDefaults(dir);
        {
            PersistenceRun first(dir);
            // The null case first stores an empty array, so that a row exists whose text can be
            // changed to null below.
            first.context.get<vl::VLTableToDisk>().write(json::parse(stored).is_null() ? json::array() : json::parse(stored),
                                                        "VLSettingsFile.json");
        }
        if (std::string(stored) == "null") {
            // Opened after the first run has closed and released before the second starts. The
            // statement has no condition and changes every row, which is fine while settings are
            // the only table saved here.
            auto db = platform::SqlDatabase::open(dir / "documents" / "tables.db");
            db->query("UPDATE tabletodb SET content = ?1", {std::string("null")});
        }
        {
            PersistenceRun second(dir);
            auto& settings = second.context.get<vl::VLSettingsFile>();
            EXPECT_TRUE(settings.startedFromUnreadableFile()) << stored;
            EXPECT_TRUE(second.reported("VLSettingsFile: the settings file is not a record")) << stored;
            // The copy must equal the stored text exactly, so the value is kept aside as it was.
            EXPECT_EQ(second.files.read("VLSettingsFile.json.unreadable").contents, stored);
            settings.write("playCount", 3);
        }
        PersistenceRun third(dir);
        EXPECT_EQ(third.context.get<vl::VLSettingsFile>().read("playCount"), 3) << stored;
    }
}

TEST(VLSettingsFile, DamagedTablesDatabaseIsKeptAsideOnceAndSavingGoesOn) {
    TempDir dir;
    shipDefaults(dir);
    {
        PersistenceRun first(dir);
        first.context.get<vl::VLSettingsFile>().write("playCount", 41);
    }
    // The logs go first, or SQLite could bring back good pages from them and the damage would not
    // be seen.
    for (const char* log : {"tables.db-wal", "tables.db-shm"}) std::filesystem::remove(dir / "documents" / log);
    // 4096 bytes of one letter lack the header with which an SQLite file begins, so the file
    // cannot be opened as a database.
    platform::writeFileAtomically(dir / "documents" / "tables.db", std::string(4096, 'J'));
    {
        PersistenceRun second(dir);
        auto& settings = second.context.get<vl::VLSettingsFile>();
        EXPECT_TRUE(settings.startedFromUnreadableFile());
        EXPECT_TRUE(second.reported("damaged database 'tables.db' kept aside as 'tables.db.unreadable'"));
        EXPECT_EQ(second.files.read("tables.db.unreadable").contents, std::string(4096, 'J'));
        // This write needs a fresh database in the place of the damaged one; the third run proves
        // that it got there.
        settings.write("playCount", 2);
    }
    PersistenceRun third(dir);
    EXPECT_EQ(third.context.get<vl::VLSettingsFile>().read("playCount"), 2);
    EXPECT_FALSE(third.reported("kept aside"));
    // The third run finds a healthy database. A second copy would mean that the damage was handled
    // again on each start.
    EXPECT_FALSE(third.files.exists("tables.db.unreadable-2"));
}

// Settings that cannot be read just now (the tables database locked by
// another process, as a full disk or an I/O error would leave it) are no
// damaged file: the run goes on with the defaults, saves nothing over them,
// and once they read again saves them with this run's values on top.
TEST(VLSettingsFile, SettingsThatCannotBeReadJustNowAreKeptAndSavedOnceTheyRead) {
    TempDir dir;
    shipDefaults(dir);
    {
        PersistenceRun first(dir);
        auto& settings = first.context.get<vl::VLSettingsFile>();
        settings.write("playCount", 41);
        settings.write("music", false);
    }
    auto holder = platform::SqlDatabase::open(dir / "documents" / "tables.db");
    // In write-ahead mode BEGIN EXCLUSIVE alone would still let other connections read. The
    // exclusive locking mode set before it keeps them out entirely.
    ASSERT_TRUE(holder && holder->exec("PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;"));
    {
        PersistenceRun second(dir);
        auto& settings = second.context.get<vl::VLSettingsFile>();
        EXPECT_TRUE(settings.startedFromUnreadableFile());
        EXPECT_TRUE(second.reported("the settings file could not be read just now"));
        EXPECT_EQ(settings.read("playCount"), 0);
        settings.write("playCount", 1);
        // False, because saving now would replace the stored 41 and the music setting, which this
        // run has not seen. The written 1 stays in memory.
        EXPECT_FALSE(settings.save());
        // Closing the connection frees the lock. Nothing tells the settings, so the next write is
        // what tries the read again.
        holder.reset();
        settings.write("effects", true);
        // This value was never set in this run, so it can only come from the stored settings that
        // were read and merged by the write above.
        EXPECT_EQ(settings.read("music"), false);
        EXPECT_FALSE(second.reported("kept aside"));
    }
    PersistenceRun third(dir);
    auto& settings = third.context.get<vl::VLSettingsFile>();
    // This run's 1 wins over the stored 41, while "music", untouched in the second run, is kept
    // and "effects" is added.
    EXPECT_EQ(settings.read("playCount"), 1);
    EXPECT_EQ(settings.read("music"), false);
    EXPECT_EQ(settings.read("effects"), true);
    EXPECT_FALSE(third.files.exists("tables.db.unreadable"));
}
