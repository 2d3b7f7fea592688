/*
 * Tests the SQLite wrapper against real databases, in memory where the file does not matter and in
 * a temporary directory where it does. Failures are expected as a false status, a null handle or
 * an error message, not as exceptions. The file tests also read back the journal and sync
 * settings, the permissions and the directory contents. The last two follow a new database from
 * its temporary name to its final place, recording the file calls to check their order.
 */
#include "platform/Sql.h"

#include "platform/Files.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>

#include "support/TempDir.h"

using platform::SqlDatabase;
using platform::SqlValue;

namespace {

std::unique_ptr<SqlDatabase> openMemory() {
    platform::SqlError error;
    auto db = SqlDatabase::open(":memory:", &error);
    // EXPECT and not ASSERT, because a fatal assertion can't return from a function that has a
    // result. On failure the caller gets the null handle.
    EXPECT_TRUE(db) << error.message;
    return db;
}

// Maps a missing column and a value of another type to one marker, so a comparison fails with
// readable text instead of throwing or reading through null.
std::string textOf(const SqlValue* value) {
    const auto* text = value != nullptr ? std::get_if<std::string>(value) : nullptr;
    return text != nullptr ? *text : "<not text>";
}

}  // namespace

TEST(Sql, BoundParametersKeepQuotesAsData) {
    auto db = openMemory();
    ASSERT_TRUE(db->exec("CREATE TABLE players (id INTEGER PRIMARY KEY, name TEXT, score REAL)"));
    // Spliced into the SQL, the first apostrophe would end the literal early. Bound as a
    // parameter, the text is stored unchanged and finds its own row again below.
    const std::string tricky = "O'Neil'); DROP TABLE players; --";
    auto inserted = db->query("INSERT INTO players (name, score) VALUES (?1, ?2)", {tricky, 12.5});
    ASSERT_TRUE(inserted.status) << inserted.status.error.message;
    // The INSERT leaves out id, so SQLite assigns it, starting at 1 in an empty table.
    EXPECT_EQ(db->lastInsertRowId(), 1);
    EXPECT_EQ(db->changes(), 1);

    auto rows = db->query("SELECT id, name, score FROM players WHERE name = ?1", {tricky});
    ASSERT_TRUE(rows.status) << rows.status.error.message;
    ASSERT_EQ(rows.rows.size(), 1u);
    const auto& row = rows.rows[0];
    EXPECT_EQ(textOf(row.get("name")), tricky);
    EXPECT_EQ(std::get<std::int64_t>(*row.get("id")), 1);
    EXPECT_DOUBLE_EQ(std::get<double>(*row.get("score")), 12.5);
    EXPECT_EQ(row.get("missing"), nullptr);
}

TEST(Sql, ValuesOfEveryKindRoundTrip) {
    auto db = openMemory();
    // The column has no declared type, so SQLite stores the values without converting them and the
    // kind that comes back is the kind that was bound.
    ASSERT_TRUE(db->exec("CREATE TABLE t (v)"));
    // The empty blob is the delicate one: SQLite hands out a null pointer for a blob of no bytes,
    // and binding a null pointer stores NULL. It must still come back as a blob, distinct from
    // SqlNull.
    std::vector<SqlValue> values = {platform::SqlNull{}, std::int64_t{-7}, 0.25, std::string("caf\xc3\xa9"),
                                    platform::SqlBlob{0, 1, 255}, platform::SqlBlob{}};
    for (const auto& value : values) {
        ASSERT_TRUE(db->query("INSERT INTO t VALUES (?1)", {value}).status);
    }
    auto rows = db->query("SELECT v FROM t ORDER BY rowid");
    ASSERT_EQ(rows.rows.size(), values.size());
    for (size_t i = 0; i < values.size(); ++i) {
        EXPECT_EQ(rows.rows[i].values[0], values[i]) << "value " << i;
    }
}

TEST(Sql, ErrorsCarrySqliteMessage) {
    auto db = openMemory();
    auto bad = db->query("SELEC nothing");
    EXPECT_FALSE(bad.status);
    EXPECT_NE(bad.status.error.message.find("syntax error"), std::string::npos) << bad.status.error.message;

    auto status = db->exec("INSERT INTO nowhere VALUES (1)");
    EXPECT_FALSE(status);
    EXPECT_NE(status.error.message.find("no such table: nowhere"), std::string::npos) << status.error.message;

    ASSERT_TRUE(db->exec("CREATE TABLE u (k TEXT UNIQUE)"));
    ASSERT_TRUE(db->query("INSERT INTO u VALUES (?1)", {std::string("a")}).status);
    auto duplicate = db->query("INSERT INTO u VALUES (?1)", {std::string("a")});
    EXPECT_FALSE(duplicate.status);
    EXPECT_NE(duplicate.status.error.message.find("UNIQUE constraint failed"), std::string::npos);

    // SQLite itself would read an unbound ?2 as NULL, so the wrapper has to compare the counts to
    // report this.
    auto wrongCount = db->query("SELECT ?1, ?2", {std::int64_t{1}});
    EXPECT_FALSE(wrongCount.status);
}

TEST(Sql, FileThatIsNotADatabaseIsAnError) {
    testsupport::TempDir dir;
    {
        std::ofstream(dir / "junk.db") << std::string(4096, 'x');
    }
    platform::SqlError error;
    // SQLite opens files lazily and notices a bad header when it first reads one. For the error to
    // show up here, open() must already touch the contents.
    auto db = SqlDatabase::open(dir / "junk.db", &error);
    EXPECT_FALSE(db);
    EXPECT_NE(error.message.find("not a database"), std::string::npos) << error.message;
    // The player's file is left as it was.
    std::ifstream in(dir / "junk.db", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), std::string(4096, 'x'));
}

TEST(Sql, OpenWithoutCreateFailsOnAMissingFile) {
    testsupport::TempDir dir;
    platform::SqlError error;
    platform::SqlOpenOptions options;
    options.create = false;
    EXPECT_FALSE(SqlDatabase::open(dir / "none.db", &error, options));
    EXPECT_FALSE(error.message.empty());
    // The failed open must not leave an empty file behind, which a later open would take for an
    // existing database.
    EXPECT_FALSE(std::filesystem::exists(dir / "none.db"));
}

TEST(Sql, ADatabaseOpenedWhileWritesDoNotWaitForTheDiskSyncsNever) {
    testsupport::TempDir dir;
    // Named so that it lives until the end of the test; an unnamed temporary would be gone before
    // the open below.
    const platform::WritesWithoutDiskWaits noWaits;
    auto db = SqlDatabase::open(dir / "throwaway.db");
    ASSERT_TRUE(db);
    EXPECT_EQ(std::get<std::string>(db->query("PRAGMA journal_mode").rows[0].values[0]), "wal");
    EXPECT_EQ(std::get<std::int64_t>(db->query("PRAGMA synchronous").rows[0].values[0]), 0);  // OFF
}

TEST(Sql, FileDatabaseUsesWriteAheadLogAndKeepsData) {
    testsupport::TempDir dir;
    {
        auto db = SqlDatabase::open(dir / "save.db");
        ASSERT_TRUE(db);
        auto mode = db->query("PRAGMA journal_mode");
        ASSERT_EQ(mode.rows.size(), 1u);
        EXPECT_EQ(std::get<std::string>(mode.rows[0].values[0]), "wal");
        auto sync = db->query("PRAGMA synchronous");
        EXPECT_EQ(std::get<std::int64_t>(sync.rows[0].values[0]), 1);  // NORMAL
        ASSERT_TRUE(db->exec("CREATE TABLE kv (k TEXT PRIMARY KEY, v TEXT)"));
        ASSERT_TRUE(db->query("INSERT INTO kv VALUES (?1, ?2)", {std::string("coins"), std::string("40")}).status);
        db->close();
        EXPECT_FALSE(db->isOpen());
        // After close() the object may still be called, and answers with a failed status.
        EXPECT_FALSE(db->exec("SELECT 1"));
    }
    auto db = SqlDatabase::open(dir / "save.db");
    ASSERT_TRUE(db);
    auto rows = db->query("SELECT v FROM kv WHERE k = ?1", {std::string("coins")});
    ASSERT_EQ(rows.rows.size(), 1u);
    EXPECT_EQ(textOf(rows.rows[0].get("v")), "40");
}

TEST(Sql, PreparedStatementIsReusedAcrossRuns) {
    auto db = openMemory();
    ASSERT_TRUE(db->exec("CREATE TABLE events (name TEXT, amount INTEGER)"));
    platform::SqlError error;
    auto insert = db->prepare("INSERT INTO events VALUES (?1, ?2)", &error);
    ASSERT_TRUE(insert) << error.message;
    for (int i = 0; i < 3; ++i) {
        // Binding again replaces the values of the run before. SQLite refuses to bind a statement
        // that was stepped and not reset, so a reset has to come in between. The rows written are
        // e0 with 0, e1 with 10 and e2 with 20.
        ASSERT_TRUE(insert->bind({std::string("e") + std::to_string(i), std::int64_t{i * 10}}));
        ASSERT_TRUE(insert->run().status);
    }
    auto select = db->prepare("SELECT name, amount FROM events WHERE amount >= ?1 ORDER BY amount");
    ASSERT_TRUE(select);
    EXPECT_EQ(select->columnCount(), 2);
    EXPECT_EQ(select->columnName(1), "amount");
    ASSERT_TRUE(select->bind({std::int64_t{10}}));
    EXPECT_EQ(select->run().rows.size(), 2u);
    // The same statement now matches three rows where the bound 10 matched two, so nothing is left
    // over from the earlier run.
    ASSERT_TRUE(select->bind({std::int64_t{0}}));
    std::vector<std::string> names;
    while (select->step()) names.push_back(std::get<std::string>(select->column(0)));
    EXPECT_EQ(names, (std::vector<std::string>{"e0", "e1", "e2"}));
}

TEST(Sql, PrepareFailureAnswersNullWithMessage) {
    auto db = openMemory();
    platform::SqlError error;
    EXPECT_FALSE(db->prepare("SELECT * FROM missing", &error));
    EXPECT_NE(error.message.find("no such table"), std::string::npos);
    // Blank SQL is no error to SQLite, which reports success with a null statement; prepare() must
    // answer null for it as well.
    EXPECT_FALSE(db->prepare("   ", &error));
}

// A new database and its write-ahead log are the player's alone (0600).
TEST(Sql, ANewDatabaseAndItsLogAreThePlayersAlone) {
    namespace fs = std::filesystem;
    testsupport::TempDir temp;
    // Under a umask of 022 a file made with the usual modes would be readable by others, so the
    // 0600 checked below can't be owed to a strict umask. The setting belongs to the whole process
    // and is put back before any assertion can leave the test.
    const mode_t before = ::umask(022);
    auto db = SqlDatabase::open(temp / "tables.db");
    ::umask(before);
    ASSERT_TRUE(db);
    ASSERT_TRUE(db->exec("CREATE TABLE t (x); INSERT INTO t VALUES (1);"));
    const auto owner = fs::perms::owner_read | fs::perms::owner_write;
    // The log is there because db is still open; SQLite removes it when the last connection
    // closes.
    for (const char* name : {"tables.db", "tables.db-wal"}) {
        ASSERT_TRUE(fs::exists(temp / name)) << name;
        EXPECT_EQ(fs::status(temp / name).permissions() & fs::perms::all, owner) << name;
    }
}

// A new database reaches its place whole (its tables, WAL mode, the player's
// alone) the way an atomic write does, and never replaces a file there.
TEST(Sql, ANewDatabaseIsMadeWholeUnderATemporaryNameAndNeverReplacesAFile) {
    testsupport::TempDir dir;
    const char* schema = "CREATE TABLE IF NOT EXISTS kv (k TEXT PRIMARY KEY, v TEXT)";
    {
        const platform::FileCallRecorder recorder;
        platform::SqlError error;
        ASSERT_TRUE(platform::createDatabase(dir / "new.db", schema, &error)) << error.message;
        std::vector<std::string> names;
        for (const auto& call : recorder.calls()) names.push_back(call.name);
        // The data is synced before the rename, so the final name can't point at a half-written
        // file after a crash. Syncing the directory afterwards makes the rename itself last.
        EXPECT_EQ(names, (std::vector<std::string>{"fsync", "rename", "fsync directory"}));
        EXPECT_EQ(recorder.calls()[1].target, dir / "new.db");
    }
    struct stat info {};
    ASSERT_EQ(::stat((dir / "new.db").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // Counted before the file is opened again, since an open WAL database adds its log and
    // shared-memory files to the directory.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << "no temporary left";
    auto db = SqlDatabase::open(dir / "new.db");
    ASSERT_TRUE(db);
    EXPECT_EQ(std::get<std::string>(db->query("PRAGMA journal_mode").rows[0].values[0]), "wal");
    ASSERT_TRUE(db->query("INSERT INTO kv VALUES (?1, ?2)", {std::string("coins"), std::string("40")}).status);
    // Closing the last connection folds the log into the database and removes the side files,
    // which the contents compared below and the final count of 2 depend on.
    db->close();

    for (const char* existing : {"new.db", "player.txt"}) {
        SCOPED_TRACE(existing);
        // The temporary stream is closed at the end of the statement, so the text is on file
        // before it is read back.
        if (std::string(existing) == "player.txt") std::ofstream(dir / existing) << "the player's";
        const auto before = platform::readWholeFile(dir / existing).contents;
        EXPECT_FALSE(platform::createDatabase(dir / existing, schema));
        EXPECT_EQ(platform::readWholeFile(dir / existing).contents, before);
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2) << "no temporary left";
}

// A database filled before it is put in place: staged without a journal on
// disk or a sync, then placed whole in WAL mode with what was written to it.
TEST(Sql, AStagedDatabaseIsFilledWithoutSyncsThenPlacedWhole) {
    testsupport::TempDir dir;
    auto staged = platform::stageDatabase(dir / "new.db", "CREATE TABLE kv (k TEXT PRIMARY KEY, v TEXT)");
    ASSERT_TRUE(staged);
    EXPECT_FALSE(std::filesystem::exists(dir / "new.db"));
    {
        platform::SqlOpenOptions options;
        // The staged file already exists under its temporary name, so this open has nothing to
        // create.
        options.create = false;
        options.staged = true;
        // The handle goes out of scope with this block, before the file is renamed.
        auto db = SqlDatabase::open(*staged, nullptr, options);
        ASSERT_TRUE(db);
        EXPECT_EQ(std::get<std::string>(db->query("PRAGMA journal_mode").rows[0].values[0]), "memory");
        EXPECT_EQ(std::get<std::int64_t>(db->query("PRAGMA synchronous").rows[0].values[0]), 0);
        ASSERT_TRUE(db->query("INSERT INTO kv VALUES (?1, ?2)", {std::string("coins"), std::string("40")}).status);
    }
    // Starts after the filling, so the list holds the calls of the placing alone.
    const platform::FileCallRecorder recorder;
    platform::SqlError error;
    ASSERT_TRUE(platform::placeDatabase(*staged, dir / "new.db", &error)) << error.message;
    std::vector<std::string> names;
    for (const auto& call : recorder.calls()) names.push_back(call.name);
    EXPECT_EQ(names, (std::vector<std::string>{"fsync", "rename", "fsync directory"}));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << "no temporary or log left";
    auto db = SqlDatabase::open(dir / "new.db");
    ASSERT_TRUE(db);
    EXPECT_EQ(std::get<std::string>(db->query("PRAGMA journal_mode").rows[0].values[0]), "wal");
    EXPECT_EQ(textOf(db->query("SELECT v FROM kv WHERE k = 'coins'").rows[0].get("v")), "40");
}
