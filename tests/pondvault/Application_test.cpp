// Tests of the game's outer run: the refusal without a display, where a
// headless run keeps its data, the one folder sync of a first start, the
// report of an unusable data folder, and the sounds a replay finds loaded.
#include "pondvault/Application.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "platform/Files.h"
#include "platform/Sql.h"
#include "platform/Window.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

bool isEmptyFolder(const fs::path& path) { return fs::is_directory(path) && fs::is_empty(path); }

}  // namespace

TEST(Application, AWindowOnADriverWithoutADisplayIsRefused) {
    for (const char* driver : {"dummy", "offscreen"}) EXPECT_TRUE(platform::isDisplaylessVideoDriver(driver));
    for (const char* driver : {"x11", "wayland", "kmsdrm"}) EXPECT_FALSE(platform::isDisplaylessVideoDriver(driver));
    // The test executables run on SDL's dummy driver; a data folder of its
    // own, so a game the developer is playing meanwhile holds none of it.
    testsupport::TempDir dir;
    testsupport::ScopedEnv home("XDG_DATA_HOME", dir.path().c_str());
    testing::internal::CaptureStderr();
    EXPECT_EQ(pv::runApplication(pv::Options{}), 1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("without a display, run with --headless"),
              std::string::npos);
}

TEST(Application, AHeadlessRunKeepsItsDataInATemporaryFolderAndRemovesIt) {
    testsupport::TempDir dir;
    fs::create_directories(dir / "home");
    fs::create_directories(dir / "tmp");
    testsupport::ScopedEnv home("XDG_DATA_HOME", (dir / "home").c_str());
    testsupport::ScopedEnv tmp("TMPDIR", (dir / "tmp").c_str());
    pv::Options options;
    options.headless = true;
    options.frames = 3;
    EXPECT_EQ(pv::runApplication(options), 0);
    EXPECT_TRUE(isEmptyFolder(dir / "home"));
    EXPECT_TRUE(isEmptyFolder(dir / "tmp"));
}

// A first start only adds files to the empty data folder (its device id, its
// two databases whole with the start's rows, the reminder at exit): each is
// synced before it is renamed into place, so none is ever torn, and the
// folder is left to the file system, since a power loss that takes them back
// leaves the empty folder the next start fills again. A second start replaces
// only the reminder, and syncs the folder for it.
TEST(Application, AFirstStartSyncsEachNewFileOnceAndAWarmStartItsFolderForTheReminder) {
    testsupport::TempDir dir;
    pv::Options options;
    options.headless = true;
    options.frames = 1;
    options.dataDir = (dir / "data").string();
    struct Start {
        const char* what;
        std::multiset<std::string> renamed;
        long folderSyncs;
    };
    const Start starts[] = {
        {"first", {"LocalNotifications.json", "VLTableToDiskMetadata.db", "device-id.txt", "tables.db"}, 0},
        {"warm", {"LocalNotifications.json"}, 1},
    };
    for (const Start& start : starts) {
        SCOPED_TRACE(start.what);
        const platform::FileCallRecorder recorder;
        EXPECT_EQ(pv::runApplication(options), 0);
        const auto& calls = recorder.calls();
        std::multiset<std::string> renamed;
        for (size_t i = 0; i < calls.size(); ++i) {
            if (calls[i].name != "rename") continue;
            renamed.insert(calls[i].target.filename().string());
            const bool syncedBefore = std::any_of(calls.begin(), calls.begin() + static_cast<long>(i), [&](const auto& call) {
                return call.name == "fsync" && call.path == calls[i].path;
            });
            EXPECT_TRUE(syncedBefore) << calls[i].target;
        }
        EXPECT_EQ(renamed, start.renamed);
        EXPECT_EQ(std::count_if(calls.begin(), calls.end(), [](const auto& call) { return call.name == "fsync directory"; }),
                  start.folderSyncs);
        for (const char* log : {"tables.db-wal", "VLTableToDiskMetadata.db-wal"})
            EXPECT_FALSE(fs::exists(dir / "data" / log)) << log;
    }
    auto tables = platform::SqlDatabase::open(dir / "data" / "tables.db");
    ASSERT_TRUE(tables);
    EXPECT_EQ(tables->query("SELECT file FROM tabletodb WHERE file = 'VLSettingsFile.json'").rows.size(), 1u)
        << "the first start's rows reached the database";
}

TEST(Application, AnUnusableDataFolderIsReportedAndTheRunFails) {
    testsupport::TempDir dir;
    const fs::path plainFile = dir / "not-a-folder";
    { std::ofstream(plainFile) << "x"; }
    pv::Options options;
    options.headless = true;
    options.dataDir = plainFile.string();
    testing::internal::CaptureStderr();
    EXPECT_EQ(pv::runApplication(options), 1);
    const std::string report = testing::internal::GetCapturedStderr();
    EXPECT_NE(report.find("cannot keep the player's data in " + plainFile.string()), std::string::npos) << report;
}

// A headless run whose temporary folder cannot be made stops, rather than
// keeping the player's files in whatever folder it was started from.
TEST(Application, AHeadlessRunWithoutATemporaryFolderStopsAndMakesNothing) {
    testsupport::TempDir dir;
    fs::create_directories(dir / "started-here");
    testsupport::ScopedEnv tmp("TMPDIR", (dir / "missing").c_str());
    const fs::path startedFrom = fs::current_path();
    fs::current_path(dir / "started-here");
    pv::Options options;
    options.headless = true;
    options.frames = 1;
    testing::internal::CaptureStderr();
    const int status = pv::runApplication(options);
    const std::string report = testing::internal::GetCapturedStderr();
    fs::current_path(startedFrom);
    EXPECT_EQ(status, 1);
    EXPECT_NE(report.find("no temporary data folder (cannot make a folder in " + (dir / "missing").string()),
              std::string::npos) << report;
    EXPECT_TRUE(isEmptyFolder(dir / "started-here"));
}

// A second game on the data folder of a running one is refused before it reads anything.
TEST(Application, ADataFolderInUseByAnotherGameIsRefused) {
    testsupport::TempDir dir;
    fs::create_directories(dir / "data");
    const platform::DataFolderLock running(dir / "data");
    ASSERT_TRUE(running.held());
    pv::Options options;
    options.headless = true;
    options.frames = 1;
    options.dataDir = (dir / "data").string();
    testing::internal::CaptureStderr();
    EXPECT_EQ(pv::runApplication(options), 1);
    const std::string report = testing::internal::GetCapturedStderr();
    EXPECT_NE(report.find("is in use by another running Pond Vault"), std::string::npos) << report;
    EXPECT_FALSE(fs::exists(dir / "data" / "tables.db")) << "nothing read or made";
}

TEST(Application, AReplayThatCannotPlayIsRefusedWithAStatus) {
    testsupport::TempDir dir;
    const fs::path empty = dir / "empty.replay";
    { std::ofstream(empty) << "# a comment, no touch\n"; }
    for (const fs::path& script : {empty, dir.path()}) {
        pv::Options options;
        options.headless = true;
        options.replay = script.string();
        testing::internal::CaptureStderr();
        EXPECT_EQ(pv::runApplication(options), 2) << script;
        const std::string report = testing::internal::GetCapturedStderr();
        EXPECT_NE(report.find("pondvault: "), std::string::npos) << report;
        EXPECT_TRUE(report.find("holds no touch") != std::string::npos || report.find("is a folder") != std::string::npos)
            << report;
    }
}

// A replay starts in the run, past the home screen that loads the menus'
// sounds: the run's pause button still finds its sound loaded.
TEST(Application, AReplayThatPausesTheRunPlaysOnlyLoadedSounds) {
    testsupport::TempDir dir;
    const fs::path script = dir / "pause.replay";
    { std::ofstream(script) << "30 began 240 160\n31 ended 240 160\n120 began 455 22\n121 ended 455 22\n"; }
    pv::Options options;
    options.headless = true;
    options.replay = script.string();
    options.frames = 240;
    // The library's warnings go to the console (standard output).
    testing::internal::CaptureStdout();
    EXPECT_EQ(pv::runApplication(options), 0);
    std::fflush(stdout);
    const std::string console = testing::internal::GetCapturedStdout();
    EXPECT_EQ(console.find("was not loaded"), std::string::npos) << console;
}
