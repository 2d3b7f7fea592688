// Tests of the missions manager: event sequences against the condition
// kinds, the active buffer, progress across restarts, the unreadable file,
// percent progress, forced completion and reset, and the game's mission list.
#include <set>

#include <gtest/gtest.h>

#include "platform/Runtime.h"
#include "vlplinthlibrary/analytics/VLAnalytics.h"
#include "vlplinthlibrary/core/VLStartupContracts.h"
#include "vlplinthlibrary/economy/VLEconomyConfig.h"
#include "vlplinthlibrary/persistence/VLSettingsFile.h"
#include "vlplinthlibrary/progression/ProgressionFixture.h"
#include "vlplinthlibrary/progression/VLAchievementsManager.h"

namespace {

using nlohmann::json;
using Manager = vl::VLAchievementsManager;

// Leaves out evalFunc, so the default comparison applies: the sum has to reach the value, and may
// pass it. With persists false the sum lasts one run only.
json cumulative(double value, bool persists = false) {
    return {{"value", value}, {"cumulative", true}, {"persists", persists}};
}

// The ids of the missions of each "completed" event.
std::vector<std::vector<int>> completions(const std::vector<json>& events) {
    // One inner list per event keeps batches apart: {{1, 6}} is one post completing two missions,
    // while {{6}, {1}} is two events one after the other.
    std::vector<std::vector<int>> ids;
    for (const json& event : events) {
        // A const json must hold the key it is indexed with, so the events heard here have to
        // carry a phase.
        if (event["phase"] != "completed") continue;
        std::vector<int> batch;
        for (const json& mission : event["achievements"]) batch.push_back(mission["id"].get<int>());
        ids.push_back(batch);
    }
    return ids;
}

// Copies the ids out, because the pointers lead to missions the manager owns and may go stale when
// it changes its list.
std::vector<int> idsOf(const std::vector<json*>& missions) {
    std::vector<int> ids;
    for (const json* mission : missions) ids.push_back((*mission)["id"].get<int>());
    return ids;
}

// TEST_F takes the fixture's name as the suite name, so the fixture shares its name with the class
// under test. That is why the tests say Manager for the real one.
class VLAchievementsManager : public progressiontest::ProgressionFixture {
protected:
    // Missions of every condition kind, all active at once.
    static json kinds() {
        // The missions carry no id of their own; the manager numbers them by position from 1, so
        // inserting one here shifts the ids expected in the cases.
        json missions = json::array();
        missions.push_back({{"conditions", {{"distance", cumulative(8000)}}}});                      // 1
        // Both conditions must hold at the same moment. A swing condition that has had no post
        // does not hold yet, even though zero swings would be within the limit, so the cases that
        // want it met post a 0 first.
        missions.push_back({{"conditions", {{"distance", cumulative(6000)},                            // 2
                                            {"swing", {{"value", 3}, {"cumulative", true}, {"evalFunc", "evalLowerOrEqual"}}}}}});
        // Steps are taken strictly in turn: a post for B is dropped while A is still open, and has
        // to be repeated after A.
        missions.push_back({{"sequentialConditions", json::array({{{"A", cumulative(1)}}, {{"B", cumulative(1)}}})}});  // 3
        missions.push_back({{"conditions", {{"buff", {{"value", "kCreditBuff2"}, {"evalFunc", "evalEqual"}}}}}});       // 4
        missions.push_back({{"conditions", {{"coins", cumulative(100, true)}}}});                      // 5
        missions.push_back({{"conditions", {{"distance", {{"value", 3000}}}}}});                       // 6: the last value counts
        // A buffer of 10 is larger than the six missions, so none of them waits for a free place.
        return {{"achievementsBufferSize", 10}, {"achievements", missions}};
    }
    json gameConfig() { return vl::loadConfigModule(context(), Manager::kConfigName); }
    // Builds the manager through its module's constructor, as a require by name would, on the
    // game's own mission list. The tests that need made-up missions construct Manager directly.
    std::shared_ptr<Manager> gameManager() {
        auto module = require("vlplinthlibrary.VLAchievementsManager");
        return module.as<vl::contract::Constructor>()->create(gameConfig()).as<Manager>();
    }
};

TEST_F(VLAchievementsManager, EventSequencesCompleteTheMissionsWhoseConditionsHold) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, json>> posts;
        std::vector<std::vector<int>> completed;
    };
    // In the first case 5000 passes mission 6's 3000 but not mission 1's 8000, giving {6}; then
    // 5000 + 3500 = 8500 gives {1}. Mission 2 has its distance as well but stays open without a
    // swing post.
    const std::vector<Case> cases = {
        {"a cumulative sum reaches its goal on the second post", {{"distance", 5000}, {"distance", 3500}}, {{6}, {1}}},
        {"one post completes two missions in list order", {{"distance", 9000}}, {{1, 6}}},
        {"at most three swings while flying 6000", {{"swing", 0}, {"swing", 1}, {"swing", 1}, {"swing", 1}, {"distance", 6000}}, {{2, 6}}},
        {"a fourth swing makes the swing condition false", {{"swing", 0}, {"swing", 1}, {"swing", 1}, {"swing", 1}, {"swing", 1}, {"distance", 6000}}, {{6}}},
        {"a later step before the earlier one counts for nothing", {{"B", 1}, {"A", 1}}, {}},
        {"steps complete in their order", {{"B", 1}, {"A", 1}, {"B", 1}}, {{3}}},
        {"an equality on names", {{"buff", "kCreditBuff1"}, {"buff", "kCreditBuff2"}}, {{4}}},
        {"an event no mission uses", {{"unknown", 100000}}, {}},
        {"a completed mission passes over later posts", {{"coins", 100}, {"coins", 100}}, {{5}}},
    };
    int number = 0;
    for (const Case& test : cases) {
        json config = kinds();
        // The cases share one fixture run, so each gets a progress file of its own. With a common
        // file, missions completed in one case would load as completed in the next.
        config["json"] = "case" + std::to_string(++number) + ".json";
        // Listens before the manager exists, so a completion announced during construction would
        // also show up as a difference.
        auto heard = listen(Manager::kEventName);
        Manager manager(context(), config);
        for (const auto& [event, value] : test.posts) manager.postEvent(event, value);
        EXPECT_EQ(completions(*heard), test.completed) << test.what;
        // Empties the fixture's listeners, so the next case is heard by its own listener alone.
        listeners.clear();
    }
}

// A new run cleans what the last one left unfinished: a condition or a step
// met then, without `persists`, must be met again in the new run.
TEST_F(VLAchievementsManager, ANewRunCountsOnlyWhatPersistsFromTheLastOne) {
    // Missions 1 and 2 need coins and mission 3 needs B, none of which a last run posts. So no
    // mission can complete before clean(), and what happens afterwards depends on what clean()
    // kept.
    json missions = json::array();
    missions.push_back({{"conditions", {{"distance", {{"value", 3000}}}, {"coins", cumulative(100)}}}});  // 1
    // The persists flag works on a plain last value too, not just on a sum: the 3000 posted last
    // run still meets the condition after clean().
    missions.push_back({{"conditions", {{"best", {{"value", 3000}, {"persists", true}}}, {"coins", cumulative(100)}}}});  // 2
    // The first step does not persist, so clean() opens it again, and a B posted in the new run
    // comes too early to count.
    missions.push_back({{"sequentialConditions", json::array({{{"A", {{"value", 1}}}}, {{"B", cumulative(1)}}})}});  // 3
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, json>> lastRun, newRun;
        std::vector<std::vector<int>> completedInNewRun;
    };
    const std::vector<Case> cases = {
        {"a plain condition met last run is met no more", {{"distance", 3000}}, {{"coins", 100}}, {}},
        {"a persisting condition met last run still holds", {{"best", 3000}}, {{"coins", 100}}, {{2}}},
        {"a step finished last run is to be finished again", {{"A", 1}}, {{"B", 1}}, {}},
        {"met again, it counts", {{"distance", 3000}}, {{"distance", 3000}, {"coins", 100}}, {{1}}},
    };
    int number = 0;
    for (const Case& test : cases) {
        const json config = {{"achievementsBufferSize", 10}, {"achievements", missions},
                             {"json", "run" + std::to_string(++number) + ".json"}};
        Manager manager(context(), config);
        for (const auto& [event, value] : test.lastRun) manager.postEvent(event, value);
        // Marks the border between the two runs. The manager itself lives on, so this tests the
        // cleaning without a reload from storage.
        manager.clean();
        auto heard = listen(Manager::kEventName);
        for (const auto& [event, value] : test.newRun) manager.postEvent(event, value);
        EXPECT_EQ(completions(*heard), test.completedInNewRun) << test.what;
        listeners.clear();
    }
}

// Completing a mission and refilling the buffer are separate steps: a completed mission keeps its
// place until updateCurrentAchievements() is called.
TEST_F(VLAchievementsManager, TheGameKeepsThreeActiveMissionsAndRefillsThemInOrder) {
    auto manager = gameManager();
    // A manager made through the module can be found in the context by its type, and it is the
    // same instance.
    EXPECT_EQ(context().find<Manager>(), manager.get());
    EXPECT_EQ(idsOf(manager->getCurrentAchievements()), (std::vector<int>{1, 2, 3}));
    // Saved progress is keyed by the id written as text, so the number has to be converted before
    // the lookup.
    for (const json* mission : manager->getCurrentAchievements()) EXPECT_TRUE(manager->savedAchievementsInfo()[std::to_string((*mission)["id"].get<int>())]["open"]);

    auto heard = listen(Manager::kEventName);
    // Earlier steps may have queued hits already, so the test compares the difference: three posts
    // but one completion must add exactly one hit.
    const size_t hitsBefore = get<vl::VLAnalytics>().pendingHits();
    manager->postEvent("kSpecialColor1", 1);
    manager->postEvent("kSpecialColor1", 1);
    manager->postEvent("kSpecialColor1", 1);  // passed over: mission 2 is complete
    EXPECT_EQ(completions(*heard), (std::vector<std::vector<int>>{{2}}));
    EXPECT_EQ((*heard)[0]["showBanner"], true);
    EXPECT_EQ(get<vl::VLAnalytics>().pendingHits(), hitsBefore + 1);
    EXPECT_EQ(idsOf(manager->getCurrentAchievements()), (std::vector<int>{1, 2, 3}));  // still listed, marked
    EXPECT_EQ(idsOf(manager->getCurrentCompletedAchievements()), (std::vector<int>{2}));

    // The lookup table leads from an event name to the active missions that wait for it. Mission 4
    // also uses distance but is not active yet, so the count is 1.
    EXPECT_EQ(manager->eventsLookupTable().at("kDistanceTraveledEvent").size(), 1u);  // mission 1
    // Drops completed mission 2, moves 3 up and takes 4 from the list. The table follows: the
    // colour event disappears because no active mission uses it, and distance gains mission 4.
    manager->updateCurrentAchievements();
    EXPECT_EQ(idsOf(manager->getCurrentAchievements()), (std::vector<int>{1, 3, 4}));
    EXPECT_FALSE(manager->eventsLookupTable().contains("kSpecialColor1"));
    EXPECT_EQ(manager->eventsLookupTable().at("kDistanceTraveledEvent").size(), 2u);  // missions 1 and 4
    EXPECT_TRUE(manager->getCurrentCompletedAchievements().empty());

    // Flying frog: three swings and 6000 metres in one run.
    manager->clean();
    // The sum runs 0 + 1 + 1 + 1 = 3, just within mission 4's limit of three, so the distance post
    // is what completes it.
    manager->postEvent("kSwingEvent", 0);
    for (int swing = 0; swing < 3; ++swing) manager->postEvent("kSwingEvent", 1);
    manager->postEvent("kDistanceTraveledEvent", 6000);
    // The list still holds the batch {2} from before the refill, so only the last batch is
    // compared. Mission 1 is not in it: 6000 is not enough for that one.
    EXPECT_EQ(completions(*heard).back(), (std::vector<int>{4}));
}

TEST_F(VLAchievementsManager, ProgressSurvivesARestartAndCompletionsAreSavedAtOnce) {
    json missions = json::array();
    missions.push_back({{"conditions", {{"coins", cumulative(100, true)}}}});   // 1: across runs
    missions.push_back({{"conditions", {{"coins", cumulative(100)}}}});         // 2: within one run
    missions.push_back({{"conditions", {{"distance", cumulative(10)}}}});       // 3
    // All three managers below get this same config, so each finds the progress its predecessor
    // stored.
    const json config = {{"achievementsBufferSize", 3}, {"achievements", missions}};
    {
        // The block destroys the manager before restart(), so none from the old run is alive when
        // the new one begins.
        Manager manager(context(), config);
        manager.postEvent("coins", 60);
        // The save made for mission 3 writes the whole progress, including the 60 coins of the
        // unfinished missions. The next manager depends on that.
        manager.postEvent("distance", 10);  // completes 3: saved now, without a suspend
    }
    restart();
    {
        Manager manager(context(), config);
        // Three places are free but only two missions are still open, so the list is shorter than
        // the buffer.
        EXPECT_EQ(idsOf(manager.getCurrentAchievements()), (std::vector<int>{1, 2}));
        EXPECT_DOUBLE_EQ(manager.getPersistAchievementCompletePercent(manager.loadedAchievements()[0]), 60);
        auto heard = listen(Manager::kEventName);
        manager.postEvent("coins", 45);
        EXPECT_EQ(completions(*heard), (std::vector<std::vector<int>>{{1}}));  // 60 kept + 45; mission 2 restarted at 45
        // Brings mission 2 to 45 + 10 = 55 of 100. Nothing completes, so no save happens here and
        // the suspend below has to do it.
        manager.postEvent("coins", 10);
        // Progress without a completion is kept by the suspend.
        run->runtime.dispatchSystemEvent(platform::system_event::kSuspend);
    }
    restart();
    Manager manager(context(), config);
    // Mission 1 was completed in the previous run, so it is not taken into the new active list and
    // does not count as currently completed.
    EXPECT_EQ(idsOf(manager.getCurrentCompletedAchievements()), std::vector<int>{});
    EXPECT_EQ(idsOf(manager.getCurrentAchievements()), (std::vector<int>{2}));
    // Checks the stored record and not just the percentage: a sum that does not persist is set
    // back to 0 when the manager starts.
    EXPECT_EQ(manager.savedAchievementsInfo()["2"]["conditions"]["coins"]["accumulatedValue"], 0);  // cleaned at start
    // The level is kept in the settings under its own key, and reads 0 although nothing here has
    // set one.
    EXPECT_EQ(get<vl::VLSettingsFile>().read(Manager::kDefaultLevelKey), 0);
}

TEST_F(VLAchievementsManager, AnUnreadableProgressFileIsKeptAsideNotReplaced) {
    // Must be set before restart(), which builds the run that will use files.
    fileStorage = true;
    restart();
    // The text breaks off inside a literal, so it cannot be parsed as JSON.
    const std::string damaged = R"({"1": {"completed": tr)";
    // The file has to be in place before the manager is built, since construction is when progress
    // is loaded.
    run->files.write(Manager::kDefaultFile, damaged);
    auto manager = gameManager();
    EXPECT_TRUE(run->reported("VLAchievementsManager: \"VLAchievementsManagerFile.json\" could not be read"));
    // The copy must match byte for byte, so the player's data can still be recovered by hand.
    EXPECT_EQ(run->files.read(std::string(Manager::kDefaultFile) + ".unreadable").contents, damaged);
    EXPECT_EQ(idsOf(manager->getCurrentAchievements()), (std::vector<int>{1, 2, 3}));  // the game goes on
}

TEST_F(VLAchievementsManager, PercentProgressFollowsEachComparisonsRule) {
    struct Case {
        json condition, saved;
        double percent;
    };
    // A goal to reach gives value over goal: 2500 / 10000 is 25. An upper limit gives goal over
    // value once exceeded: 3 / 6 is 50. A last value of 0 gives 0 unless the condition is marked
    // completed, and names that differ or a goal of 0 give 0 as well.
    const std::vector<Case> cases = {
        {{{"value", 10000}, {"cumulative", true}}, {{"accumulatedValue", 2500}}, 25},
        {{{"value", 3}, {"evalFunc", "evalLowerOrEqual"}}, {{"lastValue", 0}}, 0},
        {{{"value", 3}, {"evalFunc", "evalLowerOrEqual"}}, {{"lastValue", 0}, {"completed", true}}, 100},
        {{{"value", 3}, {"evalFunc", "evalLowerOrEqual"}}, {{"lastValue", 6}}, 50},
        {{{"value", 3}, {"evalFunc", "evalLower"}}, {{"lastValue", 5}}, 50},
        {{{"value", 10}, {"evalFunc", "evalEqual"}}, {{"lastValue", 15}}, 150},  // overshot, not clamped
        {{{"value", "kCreditBuff1"}, {"evalFunc", "evalEqual"}}, {{"lastValue", "x"}}, 0},
        {{{"value", 0}}, json::object(), 0},
    };
    for (const Case& test : cases)
        EXPECT_DOUBLE_EQ(Manager::getConditionCompletePercent(test.condition, test.saved), test.percent) << test.condition;

    json missions = json::array();
    missions.push_back({{"conditions", {{"a", cumulative(10000, true)}, {"b", cumulative(100)}}}});
    missions.push_back({{"conditions", {{"b", cumulative(100)}}}});
    missions.push_back({{"info", {{"title", "no conditions"}}}});
    missions.push_back({{"conditions", {{"b", cumulative(100)}}}, {"sequentialConditions", json::array({{{"a", cumulative(4)}}})}});
    // Four places make all four missions active, so each post reaches every mission that uses its
    // event.
    Manager manager(context(), {{"achievementsBufferSize", 4}, {"achievements", missions}});
    manager.postEvent("a", 2500);
    manager.postEvent("b", 50);
    auto& list = manager.loadedAchievements();
    // The mean of the conditions: a stands at 2500 / 10000 = 25 and b at 50 / 100 = 50, which
    // makes 37.5.
    EXPECT_DOUBLE_EQ(manager.getAchievementCompletePercent(list[0]), 37.5);
    // Only conditions that persist are counted here, so b drops out and a alone gives 25. The next
    // mission has none that persist and gives 0.
    EXPECT_DOUBLE_EQ(manager.getPersistAchievementCompletePercent(list[0]), 25);
    EXPECT_DOUBLE_EQ(manager.getPersistAchievementCompletePercent(list[1]), 0);
    // With no conditions there is nothing left to meet, so the mission counts as fully done.
    EXPECT_DOUBLE_EQ(manager.getAchievementCompletePercent(list[2]), 100);
    EXPECT_DOUBLE_EQ(manager.getAchievementCompletePercent(list[3]), (50.0 + 100) / 2);  // its one step is done
}

TEST_F(VLAchievementsManager, ForcedCompletionsAreAnnouncedEachTimeAndResetForgetsEverything) {
    auto manager = gameManager();
    auto heard = listen(Manager::kEventName);
    // Refers to the manager's own mission, not a copy, and is not used again after reset().
    json& first = *manager->getCurrentAchievements()[0];
    manager->forceCompleteAchievement(first);
    // Unlike a post, which passes over a completed mission, forcing announces the same mission
    // again.
    manager->forceCompleteAchievement(first);
    EXPECT_EQ(completions(*heard), (std::vector<std::vector<int>>{{1}, {1}}));
    manager->setCurrentLevel(2);
    EXPECT_EQ(manager->getCurrentLevel(), 2);
    // The argument narrows the list to missions of the current level; without it the level plays
    // no part.
    EXPECT_TRUE(manager->getCurrentAchievements(true).empty());  // no mission of level 2

    manager->reset();
    EXPECT_EQ(manager->getCurrentLevel(), 0);
    EXPECT_EQ(idsOf(manager->getCurrentAchievements()), (std::vector<int>{1, 2, 3}));
    // The default covers a fresh record that has no completed entry at all.
    EXPECT_FALSE(manager->savedAchievementsInfo()["1"].value("completed", false));
    // A bare list of missions has no buffer: nothing is ever active.
    Manager bare(context(), kinds()["achievements"]);
    // The config here is an array, not an object, so it has no place to state a buffer size.
    EXPECT_TRUE(bare.getCurrentAchievements().empty());
}

TEST_F(VLAchievementsManager, TheGamesListHolds47MissionsOnTheNetworksIdsWithRisingRewards) {
    const json config = gameConfig();
    ASSERT_EQ(config["achievementsBufferSize"], 3);
    const json& missions = config["achievements"];
    ASSERT_EQ(missions.size(), 47u);
    const json network = vl::loadConfigModule(context(), "VLGameNetworkConfig");
    // Mission conditions may name only these events. A misspelt name would load without complaint
    // and leave a mission that no post can finish.
    const std::set<std::string> runEvents = {"kDistanceTraveledEvent", "kSwingEvent", "kSpecialColor1",
                                             "kObstacleTypeAttach6", "kObstacleTypeAttach9", "kEnterCannonEvent",
                                             "kCollectCoinsEvent", "kCollectTokensEvent", "kReviveEvent",
                                             "kUsedBuffEvent", "kUsedCharacterEvent"};
    // A set drops duplicates, so a size of 47 at the end proves that no two missions share an id.
    std::set<std::string> ids;
    double reward = 0;
    for (const json& mission : missions) {
        const std::string id = mission["achievementID"];
        EXPECT_TRUE(network["achievements"].contains(id)) << id;
        ids.insert(id);
        for (auto& [event, condition] : mission["conditions"].items()) EXPECT_TRUE(runEvents.count(event)) << event;
        const json& info = mission["info"];
        EXPECT_TRUE(info["titleLabel"].is_string() && info["descriptionLabel"].is_string());
        // Equal neighbours are allowed, but a reward may not fall below the one before it. The
        // last check of the test then rules out a list where all rewards are the same.
        EXPECT_GE(info["reward"]["quantity"].get<double>(), reward) << id;
        reward = info["reward"]["quantity"].get<double>();
    }
    EXPECT_EQ(ids.size(), 47u);
    EXPECT_EQ(missions[0]["info"]["titleLabel"], "Croak n' fly");
    EXPECT_EQ(missions[3]["conditions"]["kSwingEvent"],
              (json{{"value", 3}, {"cumulative", true}, {"persists", false}, {"evalFunc", "evalLowerOrEqual"}}));
    EXPECT_EQ(missions[3]["achievementID"], "br.com.velmo.pondvault.achievements.distance1swings3");
    EXPECT_GT(reward, missions[0]["info"]["reward"]["quantity"].get<double>());
}

}  // namespace
