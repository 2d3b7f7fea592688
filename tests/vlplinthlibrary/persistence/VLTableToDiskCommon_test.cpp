// Tests of the databases a start makes: held under a temporary name while
// the start writes, then put in place whole.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/Sql.h"
#include "vlplinthlibrary/persistence/VLTableToDisk.h"
#include "vlplinthlibrary/persistence/VLTableToDiskCommon.h"
#include "PersistenceFixture.h"

using nlohmann::json;
using testsupport::integrityOf;
using testsupport::PersistenceRun;
using testsupport::TempDir;

namespace {

namespace fs = std::filesystem;

const char* const kStartDatabases[] = {"tables.db", "VLTableToDiskMetadata.db"};

std::vector<std::string> namesInFolder(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code code;
    for (const auto& entry : fs::directory_iterator(folder, code)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The tables a first start writes.
const char* const kFirstStartTables[] = {"settings.json", "credits.json", "missions.json"};

// A start whose new databases are held while it writes, and its table store.
struct HeldStart {
    vl::VLTableToDiskCommon& common;
    vl::VLTableToDisk& store;
};

HeldStart holdNewDatabases(PersistenceRun& run) {
    auto& common = run.context.get<vl::VLTableToDiskCommon>();
    common.holdNewDatabases();
    return {common, testsupport::tableStore(run, false)};
}

// Writes a first start's tables into held databases and puts them in place.
void writeAFirstStart(PersistenceRun& run) {
    auto [common, store] = holdNewDatabases(run);
    for (const char* name : kFirstStartTables)
        ASSERT_TRUE(store.write({{"name", name}, {"coins", 0}}, name));
    ASSERT_TRUE(common.placeNewDatabases());
}

}  // namespace

// While held, the start's tables read back from the databases being made and
// nothing of them is in the folder under its own name; once placed, each
// database is there whole (its rows, WAL mode, no log left), reached by one
// sync of its file before the rename that puts it in place.
TEST(VLTableToDiskCommon, AStartsNewDatabasesReachTheFolderWholeWithWhatItWrote) {
    TempDir dir;
    {
        PersistenceRun run(dir);
        auto [common, store] = holdNewDatabases(run);
        ASSERT_TRUE(store.write({{"coins", 1}}, "a.json"));
        ASSERT_TRUE(store.write({{"coins", 2}}, "b.json"));
        ASSERT_TRUE(store.write({{"coins", 3}}, "a.json"));
        EXPECT_EQ(store.read("a.json"), json({{"coins", 3}}));
        for (const char* name : kStartDatabases) EXPECT_FALSE(fs::exists(dir / "documents" / name)) << name;

        const platform::FileCallRecorder recorder;
        ASSERT_TRUE(common.placeNewDatabases());
        std::vector<std::string> calls;
        for (const auto& call : recorder.calls()) calls.push_back(call.name + " " + call.target.filename().string());
        EXPECT_EQ(calls, (std::vector<std::string>{"fsync ", "rename VLTableToDiskMetadata.db", "fsync directory ",
                                                   "fsync ", "rename tables.db", "fsync directory "}));
        EXPECT_EQ(namesInFolder(dir / "documents"), (std::vector<std::string>{"VLTableToDiskMetadata.db", "tables.db"}));
        // Saves after the start go to the databases in their place.
        ASSERT_TRUE(store.write({{"coins", 4}}, "c.json"));
    }
    for (const char* name : kStartDatabases) {
        EXPECT_EQ(integrityOf(dir / "documents" / name), "ok") << name;
        auto database = platform::SqlDatabase::open(dir / "documents" / name);
        ASSERT_TRUE(database);
        EXPECT_EQ(std::get<std::string>(database->query("PRAGMA journal_mode").rows[0].values[0]), "wal");
    }
    PersistenceRun next(dir);
    auto& store = testsupport::tableStore(next, false);
    EXPECT_EQ(store.read("a.json"), json({{"coins", 3}}));
    EXPECT_EQ(store.read("b.json"), json({{"coins", 2}}));
    EXPECT_EQ(store.read("c.json"), json({{"coins", 4}}));
    EXPECT_EQ(store.getAllMetadata()->size(), 3u);
    EXPECT_TRUE(next.errors.empty()) << next.errors.front();
}

// Tables saved together (a purchase) must be durable before their journal
// goes: a held database is put in place at once for them.
TEST(VLTableToDiskCommon, TablesSavedTogetherPutTheHeldDatabaseInPlaceAtOnce) {
    TempDir dir;
    PersistenceRun run(dir);
    auto [common, store] = holdNewDatabases(run);
    ASSERT_TRUE(store.writeTogether({{"credits.json", {{"coins", 90}}}, {"counts.json", {{"pack", 1}}}}));
    EXPECT_TRUE(fs::exists(dir / "documents" / "tables.db"));
    EXPECT_FALSE(run.files.exists(vl::VLTableToDisk::kJournalFile));
    EXPECT_TRUE(common.placeNewDatabases());
    PersistenceRun next(dir);
    EXPECT_EQ(testsupport::tableStore(next, false).read("counts.json"), json({{"pack", 1}}));
}

// A start killed at any moment leaves each database absent or whole with all
// the start's rows, never torn nor in part, and the next start finds no
// temporary left and nothing to report.
TEST(VLTableToDiskCommon, AKillDuringAStartLeavesEachDatabaseAbsentOrWhole) {
    TempDir dir(TempDir::memoryBase());
    std::mt19937 random(20261229);
    for (int round = 0; round < 30; ++round) {
        const fs::path base = dir / ("round" + std::to_string(round));
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int n = 0;; ++n) {
                PersistenceRun run(base / std::to_string(n));
                writeAFirstStart(run);
            }
        }
        ::usleep(3000 + static_cast<useconds_t>(random() % 20000));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        std::error_code code;
        for (const auto& start : fs::directory_iterator(base, code)) {
            SCOPED_TRACE(start.path().string());
            PersistenceRun next(start.path());
            for (const char* name : kStartDatabases) {
                if (fs::exists(start.path() / "documents" / name)) {
                    EXPECT_EQ(integrityOf(start.path() / "documents" / name), "ok") << name;
                }
            }
            for (const auto& name : namesInFolder(start.path() / "documents"))
                EXPECT_EQ(name.find(".tmp-"), std::string::npos) << name;
            auto& store = testsupport::tableStore(next, false);
            int found = 0;
            for (const char* name : kFirstStartTables) {
                auto table = store.read(name);
                if (!table) continue;
                ++found;
                EXPECT_EQ(*table, json({{"name", name}, {"coins", 0}}));
            }
            EXPECT_TRUE(found == 0 || found == 3) << found;
            EXPECT_TRUE(next.errors.empty()) << next.errors.front();
        }
    }
}
