// Tests of reading the run's data ahead: what was read ahead is not read
// again, and what could not be read is left to the run.
#include "pondvault/run/RunWarmup.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "PvBuildPaths.h"
#include "platform/Files.h"
#include "platform/Random.h"
#include "platform/display/Display.h"
#include "pondvault/run/GameShapes.h"
#include "pondvault/run/ObstacleStage.h"
#include "pondvault/run/PatternData.h"
#include "pondvault/run/RunSheets.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLError.h"

namespace fs = std::filesystem;

// Runs the warm-up on a private copy of the run's data, then deletes the files and asks for the
// data again. Whatever still loads must have come from memory. One pattern file is removed before
// the start, to show that a failed read neither stops the warm-up nor hides the error from a later
// caller.
class RunWarmup : public ::testing::Test {
protected:
    RunWarmup()
        : resources(copiedRunData(folder.path())),
          files(platform::Files::layoutFor(folder.path() / "data", resources)),
          context(vl::ContextPlatform{&runtime, &files, nullptr, &random}) {
        context.set(std::make_shared<platform::Display>(runtime, resources));
    }

    // The pattern sets, the physics shapes and the streamed sheets (their
    // images linked), alone in a resource folder.
    static fs::path copiedRunData(const fs::path& folder) {
        // Works on a copy because the test deletes files, which must not touch the built assets
        // shared with other tests.
        const fs::path assets = PV_GENERATED_ASSETS_DIR, copy = folder / "resources";
        fs::create_directories(copy / "ScreenGame");
        fs::copy(assets / "Patterns", copy / "Patterns");
        fs::copy_file(assets / "ScreenGame" / "Game-shapes.json", copy / "ScreenGame" / "Game-shapes.json");
        for (std::string_view sheet : pv::runStreamedSheets()) {
            for (const auto& entry : fs::directory_iterator(assets / "ScreenGame")) {
                const std::string file = entry.path().filename().string();
                // Matching by prefix takes the descriptor together with every image file whose
                // name begins with the sheet's name.
                if (file.rfind(sheet, 0) != 0) continue;
                // Descriptors are real copies, as the test removes them; images are just read, so
                // a link will do.
                if (entry.path().extension() == ".json") fs::copy_file(entry.path(), copy / "ScreenGame" / file);
                else fs::create_symlink(entry.path(), copy / "ScreenGame" / file);
            }
        }
        return copy;
    }

    // Members are built in this order, whatever the initialiser list says. The folder must exist
    // before the data is copied into it, and the context comes last because it is given pointers
    // to the runtime, files and random source.
    platform::TemporaryDataDir folder;
    fs::path resources;
    platform::Runtime runtime;
    platform::Files files;
    platform::Random random{1};
    vl::Context context;
};

TEST_F(RunWarmup, WhatWasReadAheadIsNotReadAgainAndWhatFailedIsLeftToTheRun) {
    // Removed before the start, so the warm-up itself meets the missing file.
    fs::remove(resources / "Patterns" / "LevelObjects3.json");
    pv::RunWarmup& warmup = context.get<pv::RunWarmup>();
    warmup.start();
    runtime.advanceFrames(1);
    EXPECT_FALSE(warmup.finished());  // a piece a frame, not all at once
    runtime.advanceFrames(40);
    // Asserted, since deleting the files before the warm-up is done would make the checks below
    // fail for the wrong reason.
    ASSERT_TRUE(warmup.finished());

    // From here on a set or shape that was not kept in memory cannot be read at all.
    fs::remove_all(resources / "Patterns");
    fs::remove(resources / "ScreenGame" / "Game-shapes.json");
    for (std::string_view sheet : pv::runStreamedSheets()) {
        fs::remove(resources / "ScreenGame" / (std::string(sheet) + ".json"));
        EXPECT_NO_THROW(context.get<pv::RunSheets>().sheet(sheet)) << sheet;  // its image is still there
    }
    auto& sets = context.get<pv::PatternSets>();
    for (std::string_view name : pv::runStageSets()) {
        if (name == "LevelObjects3") continue;
        EXPECT_NO_THROW(sets.set(name)) << name;
    }
    EXPECT_NO_THROW(sets.set("LevelObjects0_1"));
    EXPECT_NO_THROW(pv::runShapes(context));
    // The failure was not stored as an empty set: asking for it still raises the error, at the
    // point of use.
    EXPECT_THROW(sets.set("LevelObjects3"), vl::Error);
}
