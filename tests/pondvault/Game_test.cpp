// Tests of the game's outer run: the refusal without a display, where a
// headless run keeps its data, and the report of an unusable data folder.
#include "pondvault/Game.h"

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/Window.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// Calls pv::runGame with different options and judges it by its exit status, by what it prints on
// standard error and by what it leaves on disk. Folders come from a TempDir and reach the game
// through environment overrides or Options::dataDir. The helper accepts only a path that still
// exists as a folder and holds nothing, so a folder the run deleted fails as well.
bool isEmptyFolder(const fs::path& path) { return fs::is_directory(path) && fs::is_empty(path); }

}  // namespace

TEST(Game, AWindowOnADriverWithoutADisplayIsRefused) {
    for (const char* driver : {"dummy", "offscreen"}) EXPECT_TRUE(platform::isDisplaylessVideoDriver(driver));
    for (const char* driver : {"x11", "wayland", "kmsdrm"}) EXPECT_FALSE(platform::isDisplaylessVideoDriver(driver));
    // The test executables run on SDL's dummy driver.
    testing::internal::CaptureStderr();
    // Options left at their defaults ask for a window, so this run must stop with status 1.
    EXPECT_EQ(pv::runGame(pv::Options{}), 1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("without a display, run with --headless"),
              std::string::npos);
}

TEST(Game, AHeadlessRunKeepsItsDataInATemporaryFolderAndRemovesIt) {
    testsupport::TempDir dir;
    fs::create_directories(dir / "home");
    fs::create_directories(dir / "tmp");
    // Both variables must be set before runGame. Afterwards the first folder would show data kept
    // for a player, the second a temporary folder left behind.
    testsupport::ScopedEnv home("XDG_DATA_HOME", (dir / "home").c_str());
    testsupport::ScopedEnv tmp("TMPDIR", (dir / "tmp").c_str());
    pv::Options options;
    options.headless = true;
    options.frames = 3;
    EXPECT_EQ(pv::runGame(options), 0);
    EXPECT_TRUE(isEmptyFolder(dir / "home"));
    EXPECT_TRUE(isEmptyFolder(dir / "tmp"));
}

TEST(Game, AnUnusableDataFolderIsReportedAndTheRunFails) {
    testsupport::TempDir dir;
    // A plain file at this path cannot serve as a folder, whatever rights the test runs with.
    const fs::path plainFile = dir / "not-a-folder";
    { std::ofstream(plainFile) << "x"; }
    pv::Options options;
    options.headless = true;
    options.dataDir = plainFile.string();
    testing::internal::CaptureStderr();
    EXPECT_EQ(pv::runGame(options), 1);
    const std::string report = testing::internal::GetCapturedStderr();
    EXPECT_NE(report.find("cannot keep the player's data in " + plainFile.string()), std::string::npos) << report;
}
