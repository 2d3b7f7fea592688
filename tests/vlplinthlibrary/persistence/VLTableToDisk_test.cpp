// Tests of table storage: strategies across a restart, fallbacks, metadata,
// unreadable data kept aside, journals of tables saved together, kills.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <random>
#include <set>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/Device.h"
#include "platform/Json.h"
#include "platform/Sql.h"
#include "vlplinthlibrary/core/VLNotification.h"
#include "vlplinthlibrary/persistence/VLTableToDB.h"
#include "vlplinthlibrary/persistence/VLTableToDisk.h"
#include "vlplinthlibrary/persistence/VLTableToFile.h"
#include "PersistenceFixture.h"
#include "StoreWithoutKeepAside.h"

using nlohmann::json;
using platform::Directory;
using testsupport::PersistenceRun;
using testsupport::TempDir;

namespace {

using testsupport::integrityOf;
using testsupport::tableStore;

// The child of the kill test: saves numbered tables through the database and
// the JSON-file store until it is killed, one progress byte after each pair.
[[noreturn]] void saveUntilKilled(const TempDir& dir, int first, int progress) {
    PersistenceRun run(dir);
    auto& database = tableStore(run, false);
    auto& files = run.context.get<vl::VLTableToFile>();
    for (int n = first;; ++n) {
        const json value = {{"n", n}, {"pad", std::string(64 + n % 700, static_cast<char>('a' + n % 26))}};
        bool saved = database.write(value, "a.json") && files.write(value, "b.json");
        const char tick = saved ? 1 : 0;
        if (::write(progress, &tick, 1) != 1 || !saved) ::_exit(1);
    }
}

// The number of a table the kill test saved, or -1 when it is not one of its
// values whole (a torn or mixed write).
int savedNumber(const std::optional<json>& value) {
    if (!value || !value->is_object() || !(*value)["n"].is_number_integer() || !(*value)["pad"].is_string()) return -1;
    const int n = (*value)["n"].get<int>();
    return (*value)["pad"] == std::string(64 + n % 700, static_cast<char>('a' + n % 26)) ? n : -1;
}

const json kTable = {{"name", "O'Neil"}, {"coins", 120}, {"owned", false}, {"list", {1, "two", {{"x", 3.5}}}}};

}  // namespace

class VLTableToDiskStrategies : public ::testing::TestWithParam<bool> {};

TEST_P(VLTableToDiskStrategies, TableSurvivesARestart) {
    TempDir dir;
    {
        PersistenceRun first(dir);
        EXPECT_TRUE(tableStore(first, GetParam()).write(kTable, "VLCreditsFile.json"));
        EXPECT_TRUE(first.errors.empty());
    }
    PersistenceRun second(dir);
    auto& store = tableStore(second, GetParam());
    EXPECT_EQ(store.read("VLCreditsFile.json"), kTable);
    EXPECT_FALSE(store.read("never-written.json").has_value());
    auto metadata = store.getAllMetadata();
    ASSERT_TRUE(metadata);
    ASSERT_EQ(metadata->size(), 1u);
    EXPECT_EQ((*metadata)[0].usedModulePath, GetParam() ? "vlplinthlibrary.VLTableToFile" : "vlplinthlibrary.VLTableToDB");
    EXPECT_TRUE(second.errors.empty());
}

INSTANTIATE_TEST_SUITE_P(VLTableToDisk, VLTableToDiskStrategies, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "JsonFiles" : "TablesDatabase"; });

TEST(VLTableToDisk, JsonFileIsFoundThroughTheFallbackThenMovesToTheDatabase) {
    TempDir dir;
    PersistenceRun run(dir);
    run.files.write("old.json", R"({"level":4})");
    auto& store = tableStore(run, false);
    EXPECT_EQ(store.read("old.json"), json({{"level", 4}}));
    EXPECT_TRUE(store.write({{"level", 5}}, "old.json"));
    EXPECT_TRUE(store.write({{"level", 6}}, "old.json"));
    EXPECT_EQ(store.read("old.json"), json({{"level", 6}}));
    EXPECT_EQ(run.files.read("old.json").contents, R"({"level":4})");  // the database holds it now
    EXPECT_EQ(store.getAllMetadata()->size(), 1u);
    EXPECT_EQ(run.context.get<vl::VLTableToDB>().getFilenameInDiskFor("old.json"), "tables.db");
}

TEST(VLTableToDisk, DefaultSourceIsCopiedUnderTheRequestedName) {
    TempDir dir;
    PersistenceRun run(dir);
    auto& store = tableStore(run, false);
    store.write({{"b", 1}}, "b.json");
    EXPECT_EQ(store.read("a.json", {}, vl::TableDefault{"b.json", {}}), json({{"b", 1}}));
    EXPECT_EQ(store.read("a.json"), json({{"b", 1}}));
}

TEST(VLTableToDisk, ResourceDirectoryIsReadOnlyAndIgnoredWritesChangeNothing) {
    TempDir dir;
    PersistenceRun run(dir);
    testsupport::writeResource(dir, "shipped.json", R"({"x":1})");
    auto& store = tableStore(run, false);
    EXPECT_EQ(store.read("shipped.json", Directory::Resource), json({{"x", 1}}));
    EXPECT_FALSE(std::filesystem::exists(dir / "resource" / "VLTableToDiskMetadata.db"));
    EXPECT_THROW(store.write(kTable, "shipped.json", Directory::Resource), vl::Error);

    store.write({{"v", 1}}, "a.json");
    store.setIgnoringWrites(true);
    EXPECT_FALSE(store.write({{"v", 2}}, "a.json"));
    EXPECT_EQ(run.prints.back(), "VLTableToDisk: Write for 'a.json' ignored");
    EXPECT_EQ(store.read("a.json"), json({{"v", 1}}));
}

TEST(VLTableToDisk, StoredModuleThatNoLongerExistsIsReportedAndThePrimaryStoreWins) {
    TempDir dir;
    {
        PersistenceRun first(dir);
        tableStore(first, false).write({{"v", 1}}, "a.json");
        tableStore(first, false).write({{"v", 1}}, "b.json");
        auto db = platform::SqlDatabase::open(dir / "documents" / "VLTableToDiskMetadata.db");
        db->query("UPDATE vltabletodiskmetadata SET usedModulePath = ?1", {std::string("vlplinthlibrary.Gone")});
    }
    {
        auto db = platform::SqlDatabase::open(dir / "documents" / "tables.db");
        db->query("DELETE FROM tabletodb WHERE file = ?1", {std::string("b.json")});
    }
    PersistenceRun second(dir);
    // A stale JSON copy beside the database must not win over the newer row.
    second.files.write("a.json", R"({"v":"stale file"})");
    second.files.write("b.json", R"({"v":"only a file"})");
    auto& store = tableStore(second, false);
    EXPECT_EQ(store.read("a.json"), json({{"v", 1}}));
    EXPECT_EQ(store.read("b.json"), json({{"v", "only a file"}}));
    EXPECT_TRUE(second.reported("VLTableToDiskMetadata: Invalid module for 'a.json': vlplinthlibrary.Gone"));
}

TEST(VLTableToDisk, CorruptDatabaseRowIsReportedAndKeptAside) {
    TempDir dir;
    {
        PersistenceRun first(dir);
        tableStore(first, false).write(kTable, "VLSettingsFile.json");
    }
    {
        auto db = platform::SqlDatabase::open(dir / "documents" / "tables.db");
        db->query("UPDATE tabletodb SET content = ?1", {std::string("{\"coins\": 12")});
    }
    PersistenceRun second(dir);
    auto& store = tableStore(second, false);
    EXPECT_EQ(store.readTable("VLSettingsFile.json").status, vl::TableReadStatus::Unreadable);
    EXPECT_TRUE(second.reported("VLTableToDB: File 'VLSettingsFile.json' is not a JSON file."));
    EXPECT_EQ(second.files.read("VLSettingsFile.json.unreadable").contents, "{\"coins\": 12");
    store.write({{"fresh", true}}, "VLSettingsFile.json");
    EXPECT_EQ(second.files.read("VLSettingsFile.json.unreadable").contents, "{\"coins\": 12");
}

TEST(VLTableToDisk, DatabaseFileThatIsNotADatabaseIsKeptAsideBeforeAWrite) {
    TempDir dir;
    {
        PersistenceRun first(dir);
        tableStore(first, false).write({{"v", 0}}, "x.json");
    }
    std::filesystem::remove(dir / "documents" / "tables.db-wal");
    std::filesystem::remove(dir / "documents" / "tables.db-shm");
    platform::writeFileAtomically(dir / "documents" / "tables.db", "this is no database, but it is the player's");
    PersistenceRun run(dir);
    auto& store = tableStore(run, false);
    EXPECT_EQ(store.readTable("x.json").status, vl::TableReadStatus::Unreadable);
    EXPECT_TRUE(run.reported("TableToDB: establish_connection to"));
    EXPECT_TRUE(store.write({{"v", 1}}, "x.json"));
    EXPECT_EQ(run.files.read("tables.db.unreadable").contents, "this is no database, but it is the player's");
    EXPECT_EQ(store.read("x.json"), json({{"v", 1}}));
}

TEST(VLTableToDisk, SimulatorDeviceWritesJsonFiles) {
    TempDir dir;
    PersistenceRun run(dir);
    platform::DeviceInfo device;
    device.isSimulator = true;
    run.context.set(std::make_shared<platform::DeviceInfo>(device));
    auto& store = run.context.get<vl::VLTableToDisk>();
    EXPECT_EQ(store.primaryPath(), "vlplinthlibrary.VLTableToFile");
    store.write({{"a", 1}}, "sim.json");
    EXPECT_EQ(run.files.read("sim.json").contents, R"({"a":1})");
}

TEST(VLTableToDisk, LostMetadataDoesNotHideTheTablesDatabase) {
    TempDir dir;
    {
        PersistenceRun first(dir);
        tableStore(first, false).write(kTable, "VLSettingsFile.json");
    }
    std::filesystem::remove(dir / "documents" / "VLTableToDiskMetadata.db");
    PersistenceRun second(dir);
    vl::TableRead read = tableStore(second, false).readTable("VLSettingsFile.json");
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read.table, kTable);
}

TEST_P(VLTableToDiskStrategies, NamesReachingOutsideTheDirectoryAreRefusedAndMoveNothing) {
    TempDir dir;
    PersistenceRun run(dir);
    auto& store = tableStore(run, GetParam());
    ASSERT_TRUE(platform::writeFileAtomically(dir / "victim.txt", "not json, and not ours"));
    const std::string absolute = (dir / "victim.txt").string();
    for (const std::string& name : {std::string("../victim.txt"), absolute, std::string("a/../../victim.txt")}) {
        EXPECT_EQ(store.readTable(name).status, vl::TableReadStatus::Refused) << name;
        EXPECT_FALSE(store.write({{"v", 1}}, name)) << name;
        EXPECT_TRUE(run.reported("VLTableToDisk: refused table name")) << name;
    }
    EXPECT_EQ(platform::readWholeFile(dir / "victim.txt").contents, "not json, and not ours");
    EXPECT_FALSE(std::filesystem::exists(dir / "victim.txt.unreadable"));
    // Keeping aside accepts plain names only, even for a name a caller found stored.
    EXPECT_FALSE(run.context.get<vl::VLTableToFile>().keepAside("../victim.txt", Directory::Documents));
    EXPECT_FALSE(std::filesystem::exists(dir / "victim.txt.unreadable"));
}

TEST(VLTableToDisk, DatabaseThatCannotBeOpenedButIsNotDamagedStaysInPlace) {
    struct Case {
        const char* what;
        std::function<void(const std::filesystem::path&)> block;
    };
    const Case cases[] = {
        {"locked by another connection", {}},
        {"replaced by a directory", [](const std::filesystem::path& db) {
             std::filesystem::rename(db, db.string() + ".moved");
             std::filesystem::create_directories(db / "inside");
         }}};
    for (const Case& c : cases) {
        TempDir dir;
        {
            PersistenceRun first(dir);
            ASSERT_TRUE(tableStore(first, false).write({{"v", "old"}}, "x.json"));
        }
        const auto db = dir / "documents" / "tables.db";
        std::unique_ptr<platform::SqlDatabase> holder;
        if (c.block) {
            c.block(db);
        } else {
            holder = platform::SqlDatabase::open(db);
            ASSERT_TRUE(holder->exec("PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;")) << c.what;
        }
        {
            PersistenceRun run(dir);
            auto& store = tableStore(run, false);
            EXPECT_EQ(store.readTable("x.json").status, vl::TableReadStatus::Failed) << c.what;
            EXPECT_FALSE(store.write({{"v", "new"}}, "x.json")) << c.what;
            EXPECT_FALSE(run.reported("kept aside")) << c.what;
            EXPECT_FALSE(std::filesystem::exists(dir / "documents" / "tables.db.unreadable")) << c.what;
        }
        holder.reset();
        if (c.block) {
            std::filesystem::remove_all(db);
            std::filesystem::rename(db.string() + ".moved", db);
        }
        PersistenceRun later(dir);
        EXPECT_EQ(tableStore(later, false).read("x.json"), json({{"v", "old"}})) << c.what;
    }
}

TEST(VLTableToDisk, DamagedMetadataIsKeptAsideAndRebuiltFromTheTablesDatabase) {
    TempDir dir;
    {
        PersistenceRun first(dir);
        auto& store = tableStore(first, false);
        store.write({{"coins", 3}}, "VLCreditsFile.json");
        store.write({{"music", false}}, "VLSettingsFile.json");
    }
    const auto metadata = dir / "documents" / "VLTableToDiskMetadata.db";
    for (const char* log : {"-wal", "-shm"}) std::filesystem::remove(metadata.string() + log);
    platform::writeFileAtomically(metadata, std::string(2048, '\x7f'));
    PersistenceRun run(dir);
    auto& store = tableStore(run, false);
    auto rows = store.getAllMetadata();
    ASSERT_TRUE(rows);
    std::set<std::string> names;
    for (const auto& row : *rows) {
        names.insert(row.filename);
        EXPECT_EQ(row.usedModulePath, "vlplinthlibrary.VLTableToDB");
    }
    EXPECT_EQ(names, (std::set<std::string>{"VLCreditsFile.json", "VLSettingsFile.json"}));
    EXPECT_EQ(run.files.read("VLTableToDiskMetadata.db.unreadable").contents, std::string(2048, '\x7f'));
    EXPECT_EQ(store.read("VLCreditsFile.json"), json({{"coins", 3}}));
}

TEST(VLTableToDisk, KillsDuringSavesLoseNothing) {
    TempDir dir;
    std::mt19937 random(20261227);
    int confirmed = -1;  // the last number the child reported saved before its kill
    for (int round = 0; round < 150; ++round) {
        int pipeEnds[2];
        ASSERT_EQ(::pipe(pipeEnds), 0);
        const int first = confirmed + 1;
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeEnds[0]);
            saveUntilKilled(dir, first, pipeEnds[1]);
        }
        ::close(pipeEnds[1]);
        // Let a few saves complete, then kill in the middle of a later one.
        const int ticks = 1 + static_cast<int>(random() % 5);
        for (int i = 0; i < ticks; ++i) {
            char tick = 0;
            ASSERT_EQ(::read(pipeEnds[0], &tick, 1), 1) << "round " << round;
            ASSERT_EQ(tick, 1) << "a save failed in round " << round;
        }
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ::close(pipeEnds[0]);
        confirmed = first + ticks - 1;

        for (const char* name : {"tables.db", "VLTableToDiskMetadata.db"}) {
            EXPECT_EQ(integrityOf(dir / "documents" / name), "ok") << name << " in round " << round;
        }
        ASSERT_TRUE(platform::decodeJson(platform::readWholeFile(dir / "documents" / "b.json").contents).value)
            << "round " << round;
        PersistenceRun after(dir);
        const int inDatabase = savedNumber(tableStore(after, false).read("a.json"));
        const int inFile = savedNumber(after.context.get<vl::VLTableToFile>().read("b.json").table);
        // Each is the last confirmed value or one saved after it, whole.
        EXPECT_GE(inDatabase, confirmed) << "round " << round;
        EXPECT_GE(inFile, confirmed) << "round " << round;
        EXPECT_TRUE(after.errors.empty()) << after.errors.front();
        confirmed = std::max({confirmed, inDatabase, inFile});
    }
}

// A save that fails (a database locked by another process) is said aloud on
// stderr in every build, answers false, is kept in memory and reaches the
// disk at the next commit once the lock clears.
TEST(VLTableToDisk, AFailedSaveIsSaidAloudKeptAndSavedOnceTheLockClears) {
    TempDir dir;
    {
        PersistenceRun first(dir);
        ASSERT_TRUE(tableStore(first, false).write({{"coins", 1}}, "VLCreditsFile.json"));
    }
    auto holder = platform::SqlDatabase::open(dir / "documents" / "tables.db");
    ASSERT_TRUE(holder->exec("PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;"));
    PersistenceRun run(dir);
    auto& store = tableStore(run, false);
    ::testing::internal::CaptureStderr();
    const bool saved = store.write({{"coins", 2}}, "VLCreditsFile.json");
    const std::string stderrText = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(saved) << "never success for a save that failed";
    EXPECT_NE(stderrText.find("'VLCreditsFile.json' not saved"), std::string::npos) << stderrText;
    EXPECT_TRUE(run.reported("'VLCreditsFile.json' not saved"));
    EXPECT_TRUE(store.hasFailedSaves());
    EXPECT_EQ(store.read("VLCreditsFile.json"), json({{"coins", 2}})) << "the unsaved value is kept";

    holder.reset();
    run.context.get<vl::VLNotification>().notify("kVLCommitDataToDisk");
    EXPECT_FALSE(store.hasFailedSaves());
    PersistenceRun later(dir);
    EXPECT_EQ(tableStore(later, false).read("VLCreditsFile.json"), json({{"coins", 2}}));
}

// Tables saved together after a crash that left their journal: the next
// start writes them all before anything reads them.
TEST(VLTableToDisk, AJournalLeftByACrashIsWrittenOutBeforeTheFirstRead) {
    TempDir dir;
    {
        PersistenceRun first(dir);
        auto& store = tableStore(first, false);
        ASSERT_TRUE(store.writeTogether({{"a.json", {{"v", 1}}}, {"b.json", {{"v", 1}}}}));
        EXPECT_FALSE(first.files.exists(vl::VLTableToDisk::kJournalFile)) << "removed once all are written";
        // What a kill after the journal and the first table leaves behind.
        ASSERT_TRUE(first.files.write(vl::VLTableToDisk::kJournalFile,
                                      R"({"tables": {"a.json": {"v": 2}, "b.json": {"v": 2}}})"));
        ASSERT_TRUE(store.write({{"v", 2}}, "a.json"));
    }
    PersistenceRun run(dir);
    auto& store = tableStore(run, false);
    EXPECT_EQ(store.read("b.json"), json({{"v", 2}}));
    EXPECT_EQ(store.read("a.json"), json({{"v", 2}}));
    EXPECT_FALSE(run.files.exists(vl::VLTableToDisk::kJournalFile));
    EXPECT_TRUE(run.errors.empty());
}

// Tables saved together when one of them cannot be written: the save answers
// false and is reported, the journal stays, and once the fault clears (a
// retry, or the next start) every table holds its new value.
TEST(VLTableToDisk, TablesSavedTogetherWithOneUnwritableKeepTheirJournalUntilAllAreWritten) {
    for (const bool clearedByRestart : {false, true}) {
        SCOPED_TRACE(clearedByRestart ? "cleared by the next start" : "cleared by a retry");
        TempDir dir;
        auto run = std::make_unique<PersistenceRun>(dir);
        auto* store = &tableStore(*run, true);
        ASSERT_TRUE(store->writeTogether({{"a.json", {{"v", 1}}}, {"b.json", {{"v", 1}}}}));
        const std::filesystem::path blocked = dir / "documents" / "b.json";
        std::filesystem::remove(blocked);
        std::filesystem::create_directory(blocked);  // nothing can be written in its place

        ::testing::internal::CaptureStderr();
        const bool saved = store->writeTogether({{"a.json", {{"v", 2}}}, {"b.json", {{"v", 2}}}});
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_FALSE(saved);
        EXPECT_NE(said.find("not saved"), std::string::npos) << said;
        EXPECT_TRUE(store->hasFailedSaves());
        EXPECT_TRUE(run->files.exists(vl::VLTableToDisk::kJournalFile));

        std::filesystem::remove(blocked);
        if (clearedByRestart) {
            run = std::make_unique<PersistenceRun>(dir);
            store = &tableStore(*run, true);
        } else {
            EXPECT_TRUE(store->retryFailedSaves());
        }
        EXPECT_EQ(store->read("b.json"), json({{"v", 2}}));  // a start writes the journal out before a read
        EXPECT_FALSE(run->files.exists(vl::VLTableToDisk::kJournalFile));
        PersistenceRun later(dir);
        auto& reread = tableStore(later, true);
        EXPECT_EQ(reread.read("a.json"), json({{"v", 2}}));
        EXPECT_EQ(reread.read("b.json"), json({{"v", 2}}));
    }
}

// Defaults read for a name whose stored copy is unreadable and could not be
// kept aside answer the read, but never take that copy's place on disk.
TEST(VLTableToDisk, DefaultsNeverReplaceUnreadableDataThatCouldNotBeKeptAside) {
    TempDir dir;
    PersistenceRun run(dir);
    auto& store = tableStore(run, true);
    ASSERT_TRUE(store.write({{"level", 1}}, "defaults.json"));
    testsupport::keepNothingAside(store);
    const std::string damaged = R"({"level": 9, "coi)";
    ASSERT_TRUE(run.files.write("progress.json", damaged));
    EXPECT_EQ(store.read("progress.json", {}, vl::TableDefault{"defaults.json", {}}), json({{"level", 1}}));
    EXPECT_TRUE(run.reported("unreadable data of 'progress.json' could not be kept aside"));
    EXPECT_EQ(run.files.read("progress.json").contents, damaged);
}

// Every damaged copy met on a start is kept under a name of its own: a
// later one never replaces one kept before.
TEST_P(VLTableToDiskStrategies, EachDamagedCopyIsKeptAsideUnderANameOfItsOwn) {
    TempDir dir;
    auto damagedCopy = [](int copy) { return "{\"copy\": " + std::to_string(copy) + ", \"coi"; };
    for (int copy = 1; copy <= 3; ++copy) {
        {
            PersistenceRun run(dir);
            ASSERT_TRUE(tableStore(run, GetParam()).write({{"copy", copy}}, "VLCreditsFile.json"));
        }
        if (GetParam()) {
            ASSERT_TRUE(platform::writeFileAtomically(dir / "documents" / "VLCreditsFile.json", damagedCopy(copy)));
        } else {
            auto db = platform::SqlDatabase::open(dir / "documents" / "tables.db");
            db->query("UPDATE tabletodb SET content = ?1", {damagedCopy(copy)});
        }
        PersistenceRun run(dir);
        EXPECT_EQ(tableStore(run, GetParam()).readTable("VLCreditsFile.json").status, vl::TableReadStatus::Unreadable);
    }
    PersistenceRun run(dir);
    EXPECT_EQ(run.files.read("VLCreditsFile.json.unreadable").contents, damagedCopy(1));
    EXPECT_EQ(run.files.read("VLCreditsFile.json.unreadable-2").contents, damagedCopy(2));
    EXPECT_EQ(run.files.read("VLCreditsFile.json.unreadable-3").contents, damagedCopy(3));
}

// The logs of a damaged database belong to it: they go aside with it, and
// the fresh database that starts in its place never sees them. (SQLite
// removes the logs itself when it closes the last connection, so they stay
// only while another process still holds the database open.)
TEST(VLTableToDisk, ADamagedDatabaseGoesAsideWithItsLogs) {
    TempDir dir;
    {
        PersistenceRun first(dir);
        ASSERT_TRUE(tableStore(first, false).write({{"v", 0}}, "x.json"));
    }
    const auto documents = dir / "documents";
    const std::string log = "the damaged database's log";
    ASSERT_TRUE(platform::writeFileAtomically(documents / "tables.db", std::string(4096, 'J')));
    ASSERT_TRUE(platform::writeFileAtomically(documents / "tables.db-wal", log));
    ASSERT_TRUE(platform::writeFileAtomically(documents / "tables.db-shm", "its log index"));
    // Another reader: a read lock on SQLite's shared-lock bytes of the file.
    const int reader = ::open((documents / "tables.db").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    struct flock shared = {};
    shared.l_type = F_RDLCK;
    shared.l_whence = SEEK_SET;
    shared.l_start = 0x40000002;
    shared.l_len = 510;
    ASSERT_EQ(::fcntl(reader, F_OFD_SETLK, &shared), 0);
    {
        PersistenceRun run(dir);
        auto& store = tableStore(run, false);
        EXPECT_TRUE(store.write({{"v", 1}}, "x.json"));
        EXPECT_EQ(run.files.read("tables.db.unreadable").contents, std::string(4096, 'J'));
        EXPECT_EQ(run.files.read("tables.db.unreadable-wal").contents, log);
        EXPECT_TRUE(run.files.exists("tables.db.unreadable-shm"));
        EXPECT_NE(run.files.read("tables.db-wal").contents, log) << "left beside the fresh database";
        EXPECT_EQ(store.read("x.json"), json({{"v", 1}}));
    }
    ::close(reader);
}

// A journal this folder cannot replay (damaged, no record in a table's place,
// a table outside the folder, a folder or a link in its place) is kept aside
// whole: the tables stay as they were, and the game reads and saves again.
TEST(VLTableToDisk, AJournalThatCannotBeReplayedIsKeptAsideAndSavingGoesOn) {
    using MakeJournal = std::function<void(const TempDir&, const std::filesystem::path&)>;
    auto text = [](std::string contents) -> MakeJournal {
        return [contents](const TempDir&, const std::filesystem::path& journal) {
            ASSERT_TRUE(platform::writeFileAtomically(journal, contents));
        };
    };
    struct Case {
        const char* what;
        MakeJournal make;
    };
    const Case cases[] = {
        {"a null table", text(R"({"tables": {"a.json": null}})")},
        {"a number in place of a table", text(R"({"tables": {"a.json": 7}})")},
        {"a table outside the folder", text(R"({"tables": {"../a.json": {"v": 9}}})")},
        {"tables that are no record", text(R"({"tables": [1]})")},
        {"a folder with a file in it",
         [](const TempDir&, const std::filesystem::path& journal) {
             std::filesystem::create_directories(journal / "inside");
         }},
        {"a link to a journal outside the folder",
         [](const TempDir& dir, const std::filesystem::path& journal) {
             ASSERT_TRUE(platform::writeFileAtomically(dir / "outside.json", R"({"tables": {"a.json": {"v": 9}}})"));
             std::filesystem::create_symlink(dir / "outside.json", journal);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        {
            PersistenceRun first(dir);
            ASSERT_TRUE(tableStore(first, false).write({{"v", 1}}, "a.json"));
        }
        const auto journal = dir / "documents" / vl::VLTableToDisk::kJournalFile;
        c.make(dir, journal);
        {
            PersistenceRun run(dir);
            auto& store = tableStore(run, false);
            EXPECT_EQ(store.read("a.json"), json({{"v", 1}}));
            EXPECT_TRUE(run.reported("cannot be replayed; kept aside as 'VLTableToDiskJournal.json.unreadable'"));
            EXPECT_TRUE(store.writeTogether({{"a.json", {{"v", 2}}}, {"b.json", {{"v", 2}}}}));
            std::error_code code;
            EXPECT_NE(std::filesystem::symlink_status(journal.string() + ".unreadable", code).type(),
                      std::filesystem::file_type::not_found);
            EXPECT_FALSE(run.files.exists(vl::VLTableToDisk::kJournalFile));
        }
        PersistenceRun next(dir);
        EXPECT_EQ(tableStore(next, false).read("a.json"), json({{"v", 2}}));
        EXPECT_TRUE(next.errors.empty()) << next.errors.front();
    }
}

// A journal goes only once the tables it covers are in the database file
// itself, not only in its write-ahead log, which a power loss may cut short.
// Inside a step that gathers its folder syncs (a start, an exit), the
// journal of tables saved together still reaches the disk, its name too,
// before the first of its tables is written.
TEST(VLTableToDisk, AJournalIsDurableBeforeItsTablesEvenInAGatheredStep) {
    TempDir dir;
    PersistenceRun run(dir);
    auto& store = tableStore(run, true);
    const platform::GatheredDirectorySyncs step;
    const platform::FileCallRecorder recorder;
    ASSERT_TRUE(store.writeTogether({{"a.json", {{"v", 1}}}, {"b.json", {{"v", 1}}}}));
    std::vector<std::string> calls;
    for (const auto& call : recorder.calls()) {
        if (call.name == "rename" || call.name == "fsync directory") calls.push_back(call.name + " " + call.target.filename().string());
    }
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls[0], "rename VLTableToDiskJournal.json");
    EXPECT_EQ(calls[1], "fsync directory ");
}

TEST(VLTableToDisk, AJournalGoesOnlyOnceItsTablesAreInTheDatabaseFile) {
    TempDir dir;
    PersistenceRun run(dir);
    auto& store = tableStore(run, false);
    ASSERT_TRUE(store.write({{"v", 1}}, "a.json"));
    ASSERT_TRUE(store.writeTogether({{"a.json", {{"v", 2}}}, {"b.json", {{"v", 2}}}}));
    ASSERT_FALSE(run.files.exists(vl::VLTableToDisk::kJournalFile));
    // The database file alone, as a power loss before a checkpoint leaves it.
    std::filesystem::copy_file(dir / "documents" / "tables.db", dir / "alone.db");
    auto alone = platform::SqlDatabase::open(dir / "alone.db");
    ASSERT_TRUE(alone);
    auto rows = alone->query("SELECT content FROM tabletodb WHERE file = ?1", {std::string("b.json")});
    ASSERT_TRUE(rows.status);
    EXPECT_EQ(rows.rows.size(), 1u) << "the journal went while the purchase was in the log only";
}

// A database of the data folder that is a link is never written through: it
// is kept aside like a damaged file and a fresh one starts in its place.
TEST(VLTableToDisk, ADatabaseLinkedOutsideTheFolderIsKeptAsideNotWrittenThrough) {
    for (const char* name : {"tables.db", "VLTableToDiskMetadata.db"}) {
        SCOPED_TRACE(name);
        TempDir dir;
        {
            PersistenceRun first(dir);
            ASSERT_TRUE(tableStore(first, false).write({{"v", 1}}, "a.json"));
        }
        const auto inFolder = dir / "documents" / name;
        const auto outside = dir / "outside.db";
        std::filesystem::rename(inFolder, outside);
        std::filesystem::create_symlink(outside, inFolder);
        const std::string before = platform::readWholeFile(outside).contents;
        {
            PersistenceRun run(dir);
            auto& store = tableStore(run, false);
            store.read("a.json");
            EXPECT_TRUE(store.write({{"v", 2}}, "c.json"));
            EXPECT_EQ(store.read("c.json"), json({{"v", 2}}));
        }
        EXPECT_EQ(platform::readWholeFile(outside).contents, before) << "written through the link";
        EXPECT_TRUE(std::filesystem::is_symlink(inFolder.string() + ".unreadable"));
        EXPECT_FALSE(std::filesystem::is_symlink(inFolder));
    }
}

// A kill between a new name's record and its first write leaves the name
// recorded and absent: a first start again, not a failed read.
TEST(VLTableToDisk, ARecordedNameWhoseFirstWriteWasCutShortIsAbsentWithoutAReport) {
    TempDir dir;
    {
        PersistenceRun first(dir);
        auto& store = tableStore(first, false);
        ASSERT_TRUE(store.write({{"v", 1}}, "a.json"));
        auto db = platform::SqlDatabase::open(dir / "documents" / "tables.db");
        ASSERT_TRUE(db->query("DELETE FROM tabletodb WHERE file = ?1", {std::string("a.json")}).status);
    }
    PersistenceRun run(dir);
    EXPECT_EQ(tableStore(run, false).readTable("a.json").status, vl::TableReadStatus::Absent);
    EXPECT_TRUE(run.errors.empty()) << run.errors.front();
}

// A store's connection stays open between its reads and writes; moving it to
// another folder's database closes the first and says so.
TEST(VLTableToDisk, ReopeningAStoresConnectionElsewhereIsReported) {
    TempDir dir;
    PersistenceRun run(dir);
    auto& store = tableStore(run, false);
    ASSERT_TRUE(store.write({{"v", 1}}, "a.json"));
    ASSERT_TRUE(store.write({{"v", 2}}, "a.json"));
    EXPECT_TRUE(run.errors.empty()) << run.errors.front();
    ASSERT_TRUE(store.write({{"v", 3}}, "a.json", Directory::Caches));
    EXPECT_TRUE(run.reported("TableToDB: trying to re-open connection to database " +
                             (dir / "caches" / "tables.db").string()));
}
