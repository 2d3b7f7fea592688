// Tests of the player level: the first record, gains across several
// thresholds, the progressions, the top level and a restart.
#include <gtest/gtest.h>

#include "vlplinthlibrary/persistence/VLSettingsFile.h"
#include "vlplinthlibrary/progression/ProgressionFixture.h"
#include "vlplinthlibrary/progression/VLPlayerLevelManager.h"

namespace {

using nlohmann::json;
using PlayerLevel = vl::VLPlayerLevelManager;

// The tests follow one record, stored under the player's key, that holds the level, the experience
// and a cache of the thresholds worked out so far. A threshold is the total experience needed for
// a level, and each new one adds the next step of the progression to the one before. Gains go in
// through increaseExperience(), and the level-up events come before the event for what is left
// over. The tested class goes by the alias PlayerLevel, because its plain name is the fixture.
class VLPlayerLevelManager : public progressiontest::ProgressionFixture {};

TEST_F(VLPlayerLevelManager, OneGainCanCrossSeveralThresholds) {
    PlayerLevel player(context());
    const json stored = get<vl::VLSettingsFile>().read("VLPlayerLevelManager");
    EXPECT_EQ(stored["currentLevel"], 1);
    EXPECT_EQ(stored["experienceDeltaToLevelUp"], 1500);
    EXPECT_EQ(stored["experienceForLevel"], (json{{"1", 0}, {"2", 1500}}));

    auto heard = listen(PlayerLevel::kEventName);
    // A negative or absent gain is ignored without an event.
    player.increaseExperience(-5);
    player.increaseExperience(std::nullopt);
    EXPECT_TRUE(heard->empty());
    // The steps are 1500, then 1500 x 1.32 = 1980, so level 3 is reached at 3480. A gain of 4000
    // passes both thresholds and leaves 520, hence two level-ups and one experience event.
    player.increaseExperience(4000);
    ASSERT_EQ(heard->size(), 3u);
    EXPECT_EQ((*heard)[0]["phase"], "levelIncrease");
    EXPECT_EQ((*heard)[0]["currentLevel"], 2);
    EXPECT_DOUBLE_EQ((*heard)[0]["experienceDeltaToLevelUp"].get<double>(), 1980);
    EXPECT_DOUBLE_EQ((*heard)[1]["currentExperience"].get<double>(), 3480);
    // This is a total, not the amount still missing: 3480 + 1980 x 1.32 = 6093.6.
    EXPECT_DOUBLE_EQ((*heard)[1]["experienceToLevelUp"].get<double>(), 6093.6);
    EXPECT_EQ((*heard)[2]["phase"], "experienceIncrease");
    for (const json& event : *heard) EXPECT_EQ(event["target"], player.targetId());
    // Covers just the part beyond the last threshold, not the whole gain of 4000.
    EXPECT_DOUBLE_EQ((*heard)[2]["increasedExperience"].get<double>(), 520);
    EXPECT_EQ(player.getLevel(), 3);
    EXPECT_DOUBLE_EQ(player.getCurrentExperience(), 4000);
    EXPECT_DOUBLE_EQ(player.getExperienceDelta(), 520);
    EXPECT_EQ(player.savedInfo()["experienceForLevel"].size(), 4u);
    // Asking for level 5 also extends the cache. The check of level 6 after the restart depends on
    // it, since 9543.552 + 10 = 9553.552 starts from this value.
    EXPECT_DOUBLE_EQ(player.getExperienceForLevel(5), 9543.552);

    restart();
    vl::VLPlayerLevelParams other;
    other.experienceProgression = {{"type", vl::kConstantProgression}, {"params", {{"base", 10}}}};
    PlayerLevel again(context(), other);  // cached thresholds stay
    EXPECT_EQ(again.getLevel(), 3);
    EXPECT_DOUBLE_EQ(again.getExperienceToLevelUp(), 6093.6);
    EXPECT_DOUBLE_EQ(again.getExperienceForLevel(6), 9553.552);  // beyond the cache: the new progression
}

TEST_F(VLPlayerLevelManager, ThresholdsFollowTheirProgression) {
    struct Case {
        json progression;
        std::vector<double> thresholds;  // levels 1 to 5
    };
    // The first step is 1500 in all four cases. Linear then adds 100 to each step: 1600, 1700,
    // 1800. Geometric would reach 2613.6 after 1980, but the ceiling holds it at 2000. The table
    // gives 100 for level 3 and 300 for level 4, and its last entry repeats for level 5.
    const std::vector<Case> cases = {
        {{{"type", vl::kLinearProgression}, {"params", {{"base", 100}}}}, {0, 1500, 3100, 4800, 6600}},
        {{{"type", vl::kGeometricProgression}, {"params", {{"base", 1.32}, {"ceiling", 2000}}}}, {0, 1500, 3480, 5480, 7480}},
        {{{"type", vl::kConstantProgression}, {"params", {{"base", 200}}}}, {0, 1500, 1700, 1900, 2100}},
        {{{"type", vl::kTabledProgression}, {"params", {{"progressionTable", {0, 999, 100, 300}}}}}, {0, 1500, 1600, 1900, 2200}},
    };
    int number = 0;
    for (const Case& test : cases) {
        vl::VLPlayerLevelParams params;
        // A key for each case keeps its cached thresholds apart; with a shared key the second
        // progression would find those of the first.
        params.key = "player" + std::to_string(++number);
        params.experienceProgression = test.progression;
        PlayerLevel player(context(), params);
        for (int level = 1; level <= 5; ++level)
            EXPECT_DOUBLE_EQ(player.getExperienceForLevel(level), test.thresholds[level - 1]) << test.progression << level;
    }
}

TEST_F(VLPlayerLevelManager, AGainAtTheTopLevelIsKeptWithoutLevelling) {
    vl::VLPlayerLevelParams params;
    params.maxLevel = 2;
    params.initialExperienceToLevelUp = 100;
    PlayerLevel player(context(), params);
    auto heard = listen(PlayerLevel::kEventName);
    player.increaseExperience(250);
    EXPECT_EQ(player.getLevel(), 2);
    EXPECT_TRUE(player.isMaxed());
    EXPECT_DOUBLE_EQ(player.getCurrentExperience(), 250);
    // The level was reached at 100, so 150 of the 250 lie beyond it, and later gains keep adding
    // to the total.
    EXPECT_DOUBLE_EQ(player.getExperienceDelta(), 150);
    player.increaseExperience(1000);
    EXPECT_DOUBLE_EQ(player.getCurrentExperience(), 1250);
    EXPECT_EQ(heard->size(), 3u);  // one level-up, two experience changes
    player.setLevel(7);            // above the top: ignored
    EXPECT_EQ(player.getLevel(), 2);

    // A progression that stops growing ends the climb.
    vl::VLPlayerLevelParams flat;
    flat.key = "flat";
    // With a step of 0, level 3 would cost the same 1500 as level 2. The climb stops at level 2
    // instead of passing endless equal thresholds, and the experience is kept.
    flat.experienceProgression = {{"type", vl::kConstantProgression}, {"params", {{"base", 0}}}};
    PlayerLevel stuck(context(), flat);
    stuck.increaseExperience(5000);
    EXPECT_EQ(stuck.getLevel(), 2);
    EXPECT_DOUBLE_EQ(stuck.getCurrentExperience(), 5000);
    // The record as it was before the reset is returned, while the player itself is back at level
    // 1.
    const json previous = stuck.reset();
    EXPECT_EQ(previous["currentLevel"], 2);
    EXPECT_EQ(stuck.getLevel(), 1);
}

}  // namespace
