// Tests of the headless replay of the checked-in touch script: the run plays
// from its seed to the results, prints its summary and writes its picture.
#include "pondvault/Game.h"

#include <filesystem>
#include <regex>
#include <string>

#include <SDL_image.h>
#include <gtest/gtest.h>

#include "support/ScopedEnv.h"
#include "support/TempDir.h"
#include "PvBuildPaths.h"

namespace {

namespace fs = std::filesystem;

fs::path checkedInReplay() { return fs::path(PV_SOURCE_ASSETS_DIR).parent_path() / "tests" / "data" / "run.replay"; }

struct Played {
    int exitCode;
    std::string output;
};

Played playHeadless(const testsupport::TempDir& dir, std::uint64_t seed, const fs::path& screenshot) {
    testsupport::ScopedEnv home("XDG_DATA_HOME", (dir / "home").c_str());
    pv::Options options;
    options.headless = true;
    options.seed = seed;
    options.replay = checkedInReplay().string();
    options.screenshot = screenshot.string();
    testing::internal::CaptureStdout();
    const int code = pv::runGame(options);
    return {code, testing::internal::GetCapturedStdout()};
}

}  // namespace

TEST(Game, TheCheckedInReplayPlaysItsSeedToTheResultsTheSameEveryTime) {
    testsupport::TempDir dir;
    fs::create_directories(dir / "home");
    const Played first = playHeadless(dir, 7, dir / "run.png");
    ASSERT_EQ(first.exitCode, 0) << first.output;
    std::smatch line;
    const std::regex summary(R"(run 1: score (\d+), coins (\d+), tokens (\d+), distance (\d+))");
    ASSERT_TRUE(std::regex_search(first.output, line, summary)) << first.output;
    EXPECT_GT(std::stol(line[1]), 0) << line[0];
    EXPECT_EQ(first.output.find("run 2:"), std::string::npos) << "the replay stops at its first results";

    SDL_Surface* shot = IMG_Load((dir / "run.png").c_str());
    ASSERT_NE(shot, nullptr) << IMG_GetError();
    EXPECT_GT(shot->w, 0);
    EXPECT_GT(shot->h, 0);
    SDL_FreeSurface(shot);

    const Played again = playHeadless(dir, 7, dir / "again.png");
    std::smatch againLine;
    ASSERT_TRUE(std::regex_search(again.output, againLine, summary)) << again.output;
    EXPECT_EQ(againLine[0], line[0]);
}
