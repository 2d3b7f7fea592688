// Tests of the JSON-file table store: damaged files kept aside, whole-file
// writes that a crash cannot tear, defaults copied unchanged, failed writes
// and links in the data folder.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/Files.h"
#include "vlplinthlibrary/persistence/VLTableToDisk.h"
#include "vlplinthlibrary/persistence/VLTableToFile.h"
#include "PersistenceFixture.h"

using nlohmann::json;
using platform::Directory;
using testsupport::PersistenceRun;
using testsupport::TempDir;
using testsupport::tableStore;


TEST(VLTableToFile, TruncatedFileIsReportedAndKeptAside) {
    TempDir dir;
    PersistenceRun run(dir);
    run.files.write("VLCreditsFile.json", R"({"coins": 10, "tok)");
    auto& store = tableStore(run, true);
    EXPECT_EQ(store.readTable("VLCreditsFile.json").status, vl::TableReadStatus::Unreadable);
    EXPECT_TRUE(run.reported("VLTableToFile: File 'VLCreditsFile.json' is not a JSON file."));
    EXPECT_EQ(run.files.read("VLCreditsFile.json.unreadable").contents, R"({"coins": 10, "tok)");
    store.write({{"coins", 0}}, "VLCreditsFile.json");
    EXPECT_EQ(run.files.read("VLCreditsFile.json.unreadable").contents, R"({"coins": 10, "tok)");
}

TEST(VLTableToFile, WriteReplacesWholeFileAndLeavesNoNewFile) {
    TempDir dir;
    PersistenceRun run(dir);
    auto& files = run.context.get<vl::VLTableToFile>();
    files.write({{"long", std::string(200, 'x')}}, "a.json");
    files.write({{"s", 1}}, "a.json");
    EXPECT_EQ(run.files.read("a.json").contents, R"({"s":1})");
    EXPECT_FALSE(run.files.exists("a.json-new"));
    EXPECT_EQ(files.getFilenameInDiskFor("a.json"), "a.json");
}

// A write of the text the file holds already costs no write (nor its
// sync), unless a "-new" file a crash left needs clearing.
TEST(VLTableToFile, AWriteOfTheTextTheFileHoldsLeavesItAsItIs) {
    TempDir dir;
    PersistenceRun run(dir);
    auto& files = run.context.get<vl::VLTableToFile>();
    ASSERT_TRUE(files.write({{"s", 1}}, "a.json"));
    {
        const platform::FileCallRecorder recorder;
        ASSERT_TRUE(files.write({{"s", 1}}, "a.json"));
        EXPECT_TRUE(recorder.calls().empty());
    }
    run.files.write("a.json-new", R"({"s":2})");
    const platform::FileCallRecorder recorder;
    ASSERT_TRUE(files.write({{"s", 1}}, "a.json"));
    EXPECT_FALSE(recorder.calls().empty());
    EXPECT_FALSE(run.files.exists("a.json-new"));
    EXPECT_EQ(run.files.read("a.json").contents, R"({"s":1})");
}

TEST(VLTableToFile, CrashBeforeTheRenameKeepsTheOldContents) {
    TempDir dir;
    PersistenceRun run(dir);
    auto& files = run.context.get<vl::VLTableToFile>();
    files.write({{"v", "old"}}, "a.json");
    // The platform's temporary file was written but the rename never came.
    ASSERT_TRUE(platform::stageTemporary(run.files.pathFor("a.json"), R"({"v":"new"})"));
    // A "-new" file that was cut short by the crash.
    run.files.write("a.json-new", R"({"v":"ne)");
    EXPECT_EQ(files.read("a.json").table, json({{"v", "old"}}));
}

TEST(VLTableToFile, CompleteNewFileLeftByACrashIsRecovered) {
    TempDir dir;
    PersistenceRun run(dir);
    run.files.write("a.json-new", R"({"v":"new"})");
    auto& files = run.context.get<vl::VLTableToFile>();
    EXPECT_EQ(files.read("a.json").table, json({{"v", "new"}}));
    EXPECT_TRUE(run.files.exists("a.json"));
    EXPECT_FALSE(run.files.exists("a.json-new"));
}

TEST(VLTableToFile, DefaultFileIsCopiedTextUnchanged) {
    TempDir dir;
    PersistenceRun run(dir);
    testsupport::writeResource(dir, "defaults.json", R"({ "a" : 1 })");
    auto& files = run.context.get<vl::VLTableToFile>();
    auto result = files.read("a.json", Directory::Documents, vl::StrategyDefault{"defaults.json", Directory::Resource});
    EXPECT_EQ(result.table, json({{"a", 1}}));
    EXPECT_EQ(run.files.read("a.json").contents, R"({ "a" : 1 })");
    EXPECT_EQ(files.read("missing.json").status, vl::TableReadStatus::Absent);
    EXPECT_TRUE(run.errors.empty());
}

TEST(VLTableToFile, FailedAttemptsLeaveTheOldFileAndAnswerFalse) {
    TempDir dir;
    PersistenceRun run(dir);
    auto& files = run.context.get<vl::VLTableToFile>();
    files.write({{"v", "old"}}, "a.json");
    // The new-file cannot be written: every attempt fails.
    std::filesystem::create_directories(dir / "documents" / "a.json-new" / "blocker");
    EXPECT_FALSE(files.write({{"v", "new"}}, "a.json"));
    EXPECT_EQ(files.read("a.json").table, json({{"v", "old"}}));
    std::filesystem::remove_all(dir / "documents" / "a.json-new");
    // The rename fails (the name is taken by a directory): a failed attempt, reported.
    std::filesystem::create_directories(dir / "documents" / "b.json" / "blocker");
    EXPECT_FALSE(files.write({{"v", "new"}}, "b.json"));
    EXPECT_TRUE(run.reported("VLTableToFile: Failed to rename 'b.json-new'"));
}

// A table file of the data folder that is a link is never read or written
// through: it is kept aside like a damaged file and the game saves again.
TEST(VLTableToFile, AFileLinkedOutsideTheFolderIsKeptAsideNotFollowed) {
    TempDir dir;
    {
        PersistenceRun first(dir);
        ASSERT_TRUE(tableStore(first, true).write({{"v", 1}}, "a.json"));
    }
    const auto inFolder = dir / "documents" / "a.json";
    ASSERT_TRUE(platform::writeFileAtomically(dir / "outside.json", R"({"v": 9})"));
    std::filesystem::remove(inFolder);
    std::filesystem::create_symlink(dir / "outside.json", inFolder);
    PersistenceRun run(dir);
    auto& store = tableStore(run, true);
    EXPECT_EQ(store.readTable("a.json").status, vl::TableReadStatus::Unreadable) << "read through the link";
    EXPECT_TRUE(std::filesystem::is_symlink(inFolder.string() + ".unreadable"));
    EXPECT_TRUE(store.write({{"v", 2}}, "a.json"));
    EXPECT_EQ(store.read("a.json"), json({{"v", 2}}));
    EXPECT_EQ(platform::readWholeFile(dir / "outside.json").contents, R"({"v": 9})");
    EXPECT_FALSE(std::filesystem::is_symlink(inFolder));
}
