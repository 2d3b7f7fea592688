// Tests of the game levels: the first start's record, moves past locks and
// ends, a current level outside the list, the file store and its damage.
#include <gtest/gtest.h>

#include "vlplinthlibrary/core/VLError.h"
#include "vlplinthlibrary/persistence/VLSettingsFile.h"
#include "vlplinthlibrary/persistence/VLTableToDisk.h"
#include "vlplinthlibrary/progression/ProgressionFixture.h"
#include "vlplinthlibrary/progression/VLGameLevelsManager.h"

namespace {

using nlohmann::json;
using Levels = vl::VLGameLevelsManager;

// The game's list: 20 levels, all but the first locked.
vl::VLGameLevelsParams gameLevels() {
    vl::VLGameLevelsParams params;
    // Counts from 1, as the manager's indexes do, so only level 1 starts unlocked.
    for (int level = 1; level <= 20; ++level)
        params.levels.push_back({{"name", "level" + std::to_string(level)}, {"locked", level > 1}});
    return params;
}

class VLGameLevelsManager : public progressiontest::ProgressionFixture {
protected:
    // Gives null when the manager has written nothing to the settings, which the file test relies
    // on.
    json stored() { return get<vl::VLSettingsFile>().read("VLGameLevelsManager"); }
};

TEST_F(VLGameLevelsManager, LevelsMoveOnlyOntoUnlockedLevelsInsideTheList) {
    Levels levels(context(), gameLevels());
    ASSERT_EQ(stored()["currentLevel"], 1);
    ASSERT_EQ(stored()["levels"].size(), 20u);
    // The record holds just the lock state; names stay in the list given at construction.
    EXPECT_EQ(stored()["levels"][0], (json{{"locked", false}}));
    EXPECT_EQ(stored()["levels"][19], (json{{"locked", true}}));
    const json first = *levels.getLevel();
    EXPECT_EQ(first["index"], 1);
    EXPECT_EQ(first["nextIndex"], 2);
    // The neighbour indexes exist only where there is a neighbour, so callers must test for the
    // key.
    EXPECT_FALSE(first.contains("previousIndex"));

    EXPECT_FALSE(levels.goToPreviousLevel());
    EXPECT_FALSE(levels.goToNextLevel(false));  // level 2 is locked
    // Passing true unlocks the next level and moves onto it, and both changes are stored at once.
    EXPECT_TRUE(levels.goToNextLevel(true));
    EXPECT_EQ(stored()["currentLevel"], 2);
    EXPECT_EQ(stored()["levels"][1]["locked"], false);
    EXPECT_EQ(levels.getLevelForName("level2")->at("previousIndex"), 1);

    levels.setLevel("level20");
    EXPECT_FALSE(levels.goToNextLevel(true));
    // A number is stored without a range check. Outside the list there is no level to return, and
    // moves fail in both directions, even with unlocking.
    levels.setLevel(99);
    EXPECT_EQ(stored()["currentLevel"], 99);
    EXPECT_FALSE(levels.getLevel());
    EXPECT_FALSE(levels.goToNextLevel(true));
    EXPECT_FALSE(levels.goToPreviousLevel(true));
    // A name must be found in the list, and a value that is neither number nor name is refused
    // too.
    EXPECT_THROW(levels.setLevel("noSuchLevel"), vl::Error);
    EXPECT_THROW(levels.setLevel(true), vl::Error);

    // Saved state wins over the list at the next start.
    levels.setLevel(2);
    restart();
    Levels again(context(), gameLevels());
    EXPECT_EQ(again.getLevel()->at("index"), 2);
    // The list still says level 2 is locked, so false can only come from the saved record.
    EXPECT_EQ(again.getLevelForIndex(2)->at("locked"), false);
}

TEST_F(VLGameLevelsManager, AFileStoreLeavesTheSettingsAloneAndSurvivesDamage) {
    fileStorage = true;
    restart();
    vl::VLGameLevelsParams params = gameLevels();
    // Naming a file moves the record out of the settings, which therefore stay null below.
    params.saveFilename = "levels.json";
    {
        Levels levels(context(), params);
        levels.goToNextLevel(true);
    }
    EXPECT_TRUE(stored().is_null());
    EXPECT_EQ(get<vl::VLTableToDisk>().read("levels.json")->at("currentLevel"), 2);

    // Cut off in the middle of a key, so parsing fails and the stored level 2 is lost to the
    // manager, which starts again at level 1.
    run->files.write("levels.json", R"({"currentLevel": 2, "lev)");
    restart();
    Levels levels(context(), params);
    EXPECT_TRUE(run->reported("VLGameLevelsManager: \"levels.json\" could not be read"));
    EXPECT_EQ(levels.getLevel()->at("index"), 1);
    // The damaged text is kept unchanged under the new name.
    EXPECT_EQ(run->files.read("levels.json.unreadable").contents, R"({"currentLevel": 2, "lev)");
}

}  // namespace
