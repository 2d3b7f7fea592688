// Tests of the headless replay of the checked-in touch script: the run plays
// from its seed to the results, prints its summary and writes its picture,
// and steps the same physics every time.
#include "pondvault/Application.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include <SDL_image.h>
#include <gtest/gtest.h>

#include "platform/physics/PhysicsWorld.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"
#include "PvBuildPaths.h"

namespace {

namespace fs = std::filesystem;

fs::path checkedInReplay() { return fs::path(PV_SOURCE_ASSETS_DIR).parent_path() / "tests" / "data" / "run.replay"; }

struct Played {
    int exitCode;
    std::string output;
    std::string errors;
};

Played playHeadless(const testsupport::TempDir& dir, std::uint64_t seed, const fs::path& screenshot,
                    const fs::path& replay = checkedInReplay()) {
    testsupport::ScopedEnv home("XDG_DATA_HOME", (dir / "home").c_str());
    pv::Options options;
    options.headless = true;
    options.seed = seed;
    options.replay = replay.string();
    options.screenshot = screenshot.string();
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int code = pv::runApplication(options);
    const std::string errors = testing::internal::GetCapturedStderr();
    return {code, testing::internal::GetCapturedStdout(), errors};
}

std::string fileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::uint64_t>* replayStepHashes = nullptr;

void recordReplayStep(const platform::PhysicsWorld& world) { replayStepHashes->push_back(world.stateHash()); }

// The hash of every body after each physics step of the replay, played in a
// fresh data folder.
std::vector<std::uint64_t> replayPhysics(std::uint64_t seed) {
    testsupport::TempDir dir;
    fs::create_directories(dir / "home");
    std::vector<std::uint64_t> hashes;
    replayStepHashes = &hashes;
    platform::PhysicsWorld::setStepObserver(recordReplayStep);
    const Played played = playHeadless(dir, seed, dir / "run.png");
    platform::PhysicsWorld::setStepObserver(nullptr);
    replayStepHashes = nullptr;
    EXPECT_EQ(played.exitCode, 0) << played.output << played.errors;
    return hashes;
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
    // Pinned: a change to how the run plays (physics, world, touches, scoring)
    // shows here and is updated on purpose, with the README's example.
    EXPECT_EQ(line[0], "run 1: score 1067, coins 5, tokens 0, distance 1067");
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

// Every body's position, angle and velocity after every step, not only the
// summary: a change that plays differently is not hidden by an equal score.
TEST(Game, TheReplayStepsTheSamePhysicsFromOneSeedAndOtherPhysicsFromAnother) {
    const std::vector<std::uint64_t> first = replayPhysics(7);
    ASSERT_GT(first.size(), 100u);
    const std::vector<std::uint64_t> again = replayPhysics(7);
    ASSERT_EQ(again.size(), first.size());
    for (size_t step = 0; step < first.size(); ++step) {
        ASSERT_EQ(again[step], first[step]) << "step " << step << " of " << first.size();
    }
    EXPECT_NE(replayPhysics(8), first);
}

// The library's start-up seeds the generator too; the option's seed must be
// the one the world is drawn from, so other seeds make other worlds.
TEST(Game, OtherSeedsPlayTheSameTouchesInOtherWorlds) {
    testsupport::TempDir dir;
    fs::create_directories(dir / "home");
    const Played seven = playHeadless(dir, 7, dir / "seven.png");
    ASSERT_EQ(seven.exitCode, 0) << seven.output;
    const std::string sevenPicture = fileBytes(dir / "seven.png");
    ASSERT_FALSE(sevenPicture.empty());
    for (const std::uint64_t seed : {1u, 8u, 12345u}) {
        const fs::path picture = dir / ("seed-" + std::to_string(seed) + ".png");
        const Played other = playHeadless(dir, seed, picture);
        ASSERT_EQ(other.exitCode, 0) << other.output;
        EXPECT_NE(fileBytes(picture), sevenPicture) << "seed " << seed << " drew the world of seed 7";
    }
}

// A script that never ends its run (here the frog waits in the start plant
// for all ten minutes) has no summary to print: it says why and fails.
TEST(Game, AReplayThatEndsWithoutResultsSaysSoAndFails) {
    testsupport::TempDir dir;
    fs::create_directories(dir / "home");
    const fs::path script = dir / "waits.replay";
    std::ofstream(script) << "40000 began 240 160\n40001 ended 240 160\n";
    const Played waited = playHeadless(dir, 7, dir / "waits.png", script);
    EXPECT_EQ(waited.exitCode, 1);
    EXPECT_EQ(waited.output.find("run 1:"), std::string::npos) << waited.output;
    EXPECT_NE(waited.errors.find("without a run's results"), std::string::npos) << waited.errors;
}
