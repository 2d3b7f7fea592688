// Tests of the high scores: latest and best lists sorted and cut, kept over a
// restart, categories met for the first time, and a score stored before it
// is posted to the leaderboard (a post that throws is reported, not passed on).
#include <gtest/gtest.h>

#include "vlplinthlibrary/core/VLError.h"
#include "vlplinthlibrary/economy/VLEconomyConfig.h"
#include "vlplinthlibrary/persistence/VLSettingsFile.h"
#include "vlplinthlibrary/progression/ProgressionFixture.h"
#include "vlplinthlibrary/progression/VLHighScoresManager.h"

namespace {

using nlohmann::json;
using Manager = vl::VLHighScoresManager;

// Each category keeps two lists: "scores" with the newest first and "highScores" in the category's
// order, both cut to its size when a score is added. The tests feed scores through
// addScoreToCategory(), then build a second manager after a restart to see what was really stored,
// in the settings or in a named file. Posting to the leaderboard comes after storing, and the
// requests are read from the substitute network. The plain name VLHighScoresManager is the fixture
// here; the tested class goes by Manager.
class VLHighScoresManager : public progressiontest::ProgressionFixture {
protected:
    // Uses the game's own configuration, whereas the other tests pass one written inline.
    Manager gameManager() { return Manager(context(), vl::loadConfigModule(context(), Manager::kConfigName)); }
};

TEST_F(VLHighScoresManager, ScoresAreSortedCutAndKeptOverARestart) {
    struct Case {
        const char* what;
        json category;
        std::vector<json> added;
        json scores, highScores;
    };
    // With size 3, adding 5, 9, 7 and then 1 drops the oldest, 5, from the latest list, giving 1,
    // 7, 9. In the best list 1 sorts last and is cut, leaving 9, 7, 5.
    const std::vector<Case> cases = {
        {"descending", json::object(), {5, 9, 7}, {7, 9, 5}, {9, 7, 5}},
        {"ascending", {{"sort", "kSortAscending"}}, {5, 9, 7}, {7, 9, 5}, {5, 7, 9}},
        {"a worse score enters only the latest", {{"size", 3}}, {5, 9, 7, 1}, {1, 7, 9}, {9, 7, 5}},
        {"the best stay, the oldest go", {{"size", 3}}, {5, 9, 7, 8}, {8, 7, 9}, {9, 8, 7}},
        {"initial scores stay whole until the first add", {{"size", 2}, {"initialScores", {3, 1, 2}}}, {4}, {4, 3}, {4, 3}},
    };
    json categories = json::object();
    // The description of a case is also its category name, so two cases must not share one.
    for (const Case& test : cases) categories[test.what] = test.category;
    const json config = {{"categories", categories}};
    {
        // This manager lives in its own block and is gone before the restart, so the next one can
        // know the scores only from storage.
        Manager manager(context(), config);
        // Three initial scores are returned although the size is 2. Adding 4 then cuts both lists:
        // 4, 3, 1, 2 and 4, 3, 2, 1 each become 4, 3.
        EXPECT_EQ(manager.getScoresForCategory("initial scores stay whole until the first add"), (json{3, 1, 2}));
        EXPECT_EQ(manager.getHighScoresForCategory("initial scores stay whole until the first add"), (json{3, 2, 1}));
        for (const Case& test : cases)
            for (const json& score : test.added) manager.addScoreToCategory(test.what, score);
    }
    restart();
    Manager manager(context(), config);
    for (const Case& test : cases) {
        EXPECT_EQ(manager.getScoresForCategory(test.what), test.scores) << test.what;
        EXPECT_EQ(manager.getHighScoresForCategory(test.what), test.highScores) << test.what;
    }
    EXPECT_TRUE(get<vl::VLSettingsFile>().read(Manager::kDefaultSettingsKey).is_object());
    // A category the configuration lacks: size 10, descending, no posting.
    for (int score = 1; score <= 12; ++score) manager.addScoreToCategory("other", score);
    // Of the twelve scores added, 1 and 2 fall off the end of the ten best.
    EXPECT_EQ(manager.getHighScoresForCategory("other"), (json{12, 11, 10, 9, 8, 7, 6, 5, 4, 3}));
    EXPECT_EQ(manager.getConfigForCategory("other"), (json{{"size", 10}, {"sort", "kSortDescending"}}));
}

TEST_F(VLHighScoresManager, TheGamesCategoryStartsEmptyAndPostsEveryScore) {
    buildFor("apple");
    restart();
    Manager manager = gameManager();
    EXPECT_EQ(manager.getHighScoresForCategory("kHighScoreCategory"), json::array());
    // Creating the manager already stores the empty lists, before any score is added.
    EXPECT_EQ(get<vl::VLSettingsFile>().read(Manager::kDefaultSettingsKey),
              (json{{"kHighScoreCategory", {{"scores", json::array()}, {"highScores", json::array()}}}}));
    // Gives the network time to answer before the first post.
    runtime().advance(50);
    manager.addScoreToCategory("kHighScoreCategory", 300);
    manager.addScoreToCategory("kHighScoreCategory", 100);
    const auto posts = requests("setHighScore");
    ASSERT_EQ(posts.size(), 2u);  // every score, best or not
    EXPECT_EQ(posts[1]["localPlayerScore"]["value"], 100);
    EXPECT_EQ(manager.getHighScoresForCategory("kHighScoreCategory"), (json{300, 100}));
}

TEST_F(VLHighScoresManager, AScoreIsStoredBeforeAFailingPostAndRecordBoardsPostTheirKey) {
    buildFor("apple");
    restart();
    const json config = {{"categories",
                          {{"broken", {{"leaderboard", "noSuchBoard"}}},
                           {"records", {{"leaderboard", {{"id", "kLeaderboardHighScores"}, {"key", "points"}}}}}}},
                         {"filename", "scores.json"}};
    // Scores that are objects have no useful order of their own, so the category gets a comparison
    // of its own that puts more points first.
    const auto byPoints = [](const json& a, const json& b) { return a["points"] > b["points"]; };
    Manager manager(context(), config, {{"records", byPoints}});
    // A post that throws (an unknown board) is reported, never passed on: the
    // end of a run that stores its score must go on.
    auto unhandled = listen("unhandledError");
    EXPECT_NO_THROW(manager.addScoreToCategory("broken", 42));
    ASSERT_EQ(unhandled->size(), 1u);
    const std::string message = (*unhandled)[0].value("errorMessage", "");
    // The reported error is the one thrown by the game network for an unknown board, which shows
    // how far the post came.
    EXPECT_NE(message.find("No leaderboard was found with boardID noSuchBoard"), std::string::npos) << message;
    EXPECT_EQ(manager.getScoresForCategory("broken"), (json{42}));  // not lost

    manager.addScoreToCategory("records", {{"points", 10}, {"name", "a"}});
    manager.addScoreToCategory("records", {{"points", 30}, {"name", "b"}});
    EXPECT_EQ(manager.getHighScoresForCategory("records")[0]["name"], "b");
    const auto posts = requests("setHighScore");
    // The two posts are those of "records"; the failed one of "broken" produced no request. The
    // configured key picks the number out of the score object, so 30 is sent and not the object.
    ASSERT_EQ(posts.size(), 2u);
    EXPECT_EQ(posts[1]["localPlayerScore"]["value"], 30);
    EXPECT_TRUE(get<vl::VLSettingsFile>().read(Manager::kDefaultSettingsKey).is_null());  // kept in the file

    // A damaged file is kept aside; the lists start again from the initial scores.
    fileStorage = true;
    restart();
    Manager first(context(), config, {{"records", byPoints}});
    // Leaves a good file first, which the next line replaces with text cut off in the middle.
    first.addScoreToCategory("records", {{"points", 5}});
    run->files.write("scores.json", R"({"records": {"scores": [{"poi)");
    Manager damaged(context(), config, {{"records", byPoints}});
    // "records" has no initial scores, so its lists start empty; the 5 points stored before are
    // not in them.
    EXPECT_EQ(damaged.getScoresForCategory("records"), json::array());
    EXPECT_TRUE(run->reported("VLHighScoresManager: \"scores.json\" could not be read"));
    // The unreadable text is kept unchanged under the new name, so it is not lost when the manager
    // saves again.
    EXPECT_EQ(run->files.read("scores.json.unreadable").contents, R"({"records": {"scores": [{"poi)");

    // An unknown sort name passes the constructor and fails only at the first add, where the
    // string stands in the place of a function.
    Manager unnamed(context(), {{"categories", {{"x", {{"sort", "kSortSideways"}}}}}});
    try {
        unnamed.addScoreToCategory("x", 1);
        FAIL();
    } catch (const vl::Error& error) {
        EXPECT_STREQ(error.what(), "ERROR : VLHighScoresManager : sortScore - function expected got string instead");
    }
}

}  // namespace
