/*
 * Checks the local game network through its request interface: sign-in, achievements, scores,
 * screens, failures and saved games. Requests are made with JSON parameters, and their answers
 * reach a listener on a later frame, so a test sends, advances the runtime and then reads the
 * collected events by position. Screens opened with show can be read at once from panel(). Tests
 * of persistence build a second network on the same sandbox, which stands for the next start of
 * the game.
 */
#include "platform/vendors/GameNetwork.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/native/NativeTestSupport.h"

using platform::vendors::GameNetwork;
using platform::vendors::GameNetworkParams;
using platform::NativeMode;

namespace {

const std::string kBoard = "br.com.velmo.pondvault.leaderboards.highscore";
const std::string kDistance1 = "br.com.velmo.pondvault.achievements.distance1";

// Keeps the answers in the order they arrive, which is how the tests match each one to its
// request.
struct Answers {
    std::vector<nlohmann::json> list;
    // The callback holds a pointer to this object, so the object must stay in place and outlive
    // any network that may still answer.
    platform::vendors::GameNetworkListener listener() {
        return [this](const nlohmann::json& event) { list.push_back(event); };
    }
    // Needs at least one answer: back() on an empty vector is undefined.
    const nlohmann::json& last() const { return list.back(); }
};

// Wraps one achievement in the record that "unlockAchievement" takes; a percent below 100 reports
// partial progress.
nlohmann::json unlockParams(const std::string& id, double percent) {
    return {{"achievement", {{"identifier", id}, {"percentComplete", percent}, {"showsCompletionBanner", true}}}};
}

// Wraps one score for the shared test board; the player is not named, since the score belongs to
// the local one.
nlohmann::json scoreParams(double value) { return {{"localPlayerScore", {{"category", kBoard}, {"value", value}}}}; }

}  // namespace

// A new player is kept with its first achievement or score (a start that
// makes nothing to keep writes nothing), and is the same at the next start.
TEST(GameNetwork, GoogleSignsInOnLoginAndKeepsAchievementsAndScoresAcrossRuns) {
    platform::Runtime runtime;
    nativetest::Sandbox sandbox;
    nlohmann::json player;
    {
        GameNetwork network(runtime, sandbox.files);
        Answers answers;
        network.init("google", {{"savedGames", false}}, answers.listener());
        runtime.advanceFrames(1);
        EXPECT_EQ(answers.last()["type"], "init");
        // Starting "google" does not sign the player in; that takes the login request further
        // down.
        EXPECT_FALSE(network.request("isConnected"));

        network.request("unlockAchievement", unlockParams(kDistance1, 100), answers.listener());
        runtime.advanceFrames(1);
        EXPECT_EQ(answers.last()["isError"], true) << "not signed in yet";

        network.request("login", {{"userInitiated", true}}, answers.listener());
        // The two answers are those of init and of the refused unlock; the login's own is not
        // among them until the next frame.
        EXPECT_EQ(answers.list.size(), 2u) << "answers come on a later frame";
        runtime.advanceFrames(1);
        EXPECT_EQ(answers.last()["data"]["alias"], "Player");
        player = answers.last()["data"]["playerID"];
        EXPECT_TRUE(network.isConnected());
        EXPECT_FALSE(sandbox.files.exists("GameNetwork.json")) << "nothing to keep yet";

        network.request("unlockAchievement", unlockParams(kDistance1, 50), answers.listener());
        // The lower report comes second on purpose: the stored progress is the larger of 50 and
        // 30, and the answer to the second call already carries 50.
        network.request("unlockAchievement", unlockParams(kDistance1, 30), answers.listener());
        // The best score is neither the first nor the last, so keeping 300 proves a comparison and
        // not just an overwrite.
        for (double score : {120.0, 300.0, 250.0}) network.request("setHighScore", scoreParams(score));
        runtime.advanceFrames(1);
        EXPECT_EQ(answers.last()["data"]["percentComplete"], 50.0) << "progress never goes back";
        EXPECT_EQ(answers.last()["data"]["isCompleted"], false);
    }
    GameNetwork network(runtime, sandbox.files);
    Answers answers;
    // The second start uses another service name on the same files and still finds the player, the
    // progress and the score.
    network.init("gamecenter", nlohmann::json::object(), answers.listener());
    network.request("loadAchievements", {}, answers.listener());
    network.request("loadScores", {{"leaderboard", {{"category", kBoard}}}}, answers.listener());
    network.request("loadLocalPlayer", {}, answers.listener());
    runtime.advanceFrames(1);
    // Answers keep the order of the calls: 0 is init, 1 the achievements, 2 the scores, 3 the
    // local player.
    ASSERT_EQ(answers.list.size(), 4u);
    EXPECT_EQ(answers.list[3]["data"]["playerID"], player);
    EXPECT_EQ(answers.list[1]["data"][0]["identifier"], kDistance1);
    const auto& rows = answers.list[2]["data"];
    ASSERT_EQ(rows.size(), 1u) << "one best score per player";
    EXPECT_EQ(rows[0]["value"], 300.0);
    EXPECT_EQ(rows[0]["rank"], 1);
}

TEST(GameNetwork, ScreensOpenAsPanelsOfTheirRows) {
    platform::Runtime runtime;
    // The wall clock is set by hand because scores are filtered by their age.
    runtime.virtualClock()->setWallSeconds(1'700'000'000);
    nativetest::Sandbox sandbox;
    GameNetwork network(runtime, sandbox.files);
    network.init("gamecenter", {}, {});
    network.request("setHighScore", scoreParams(10));
    // Eight days is more than a week, so the score of 10 drops out of the weekly board while the
    // new 5 stays in it.
    runtime.virtualClock()->setWallSeconds(1'700'000'000 + 8 * 86400.0);
    network.request("setHighScore", scoreParams(5));
    network.request("unlockAchievement", unlockParams(kDistance1, 100));

    ASSERT_TRUE(network.show("leaderboards", {{"leaderboard", {{"category", kBoard}, {"timeScope", "Week"}}}}));
    ASSERT_TRUE(network.panel());
    EXPECT_EQ(network.panel()->category, kBoard);
    ASSERT_EQ(network.panel()->rows.size(), 1u);
    // The 5 must have been kept although 10 is the player's best; a store of the best score alone
    // would leave this week empty.
    EXPECT_EQ(network.panel()->rows[0]["value"], 5) << "last week's 10 is out of this week's board";

    ASSERT_TRUE(network.show("leaderboards"));
    // Without a named leaderboard the rows are an object keyed by category, not a plain array.
    EXPECT_EQ(network.panel()->rows[kBoard][0]["value"], 10) << "all boards, all time";

    ASSERT_TRUE(network.show("achievements"));
    EXPECT_EQ(network.panel()->rows[0]["isCompleted"], true);
    network.closePanel();
    EXPECT_FALSE(network.panel());
    // A screen name that is not known is refused with false.
    EXPECT_FALSE(network.show("friends"));
}

TEST(GameNetwork, FailuresAnswerWithIsErrorAndACode) {
    platform::Runtime runtime;
    nativetest::Sandbox sandbox;
    GameNetwork network(runtime, sandbox.files, {NativeMode::Scripted});
    Answers answers;
    // Even a call made too early is answered, so a caller that waits for its listener is not left
    // hanging.
    network.request("login", {}, answers.listener());  // before init
    network.init("openfeint", {}, answers.listener());
    network.init("google", {}, answers.listener());
    // Set up after the successful init and just before two logins: the first uses the scripted
    // failure up, the second goes through.
    network.scriptFailure("login", 7, "network down");
    network.request("login", {}, answers.listener());
    network.request("login", {}, answers.listener());
    // A score that is text and an achievement that is no object must both come back as error
    // answers, not as exceptions from the JSON library.
    network.request("setHighScore", {{"localPlayerScore", {{"category", kBoard}, {"value", "lots"}}}}, answers.listener());
    network.request("unlockAchievement", {{"achievement", "not a record"}}, answers.listener());
    runtime.advanceFrames(1);
    // Seven calls, seven answers: early login, unknown service, init, scripted failure, login, bad
    // score, bad achievement.
    ASSERT_EQ(answers.list.size(), 7u);
    EXPECT_EQ(answers.list[0]["isError"], true);
    EXPECT_EQ(answers.list[1]["isError"], true);
    EXPECT_EQ(answers.list[2]["isError"], false);
    EXPECT_EQ(answers.list[3]["errorCode"], 7);
    EXPECT_EQ(answers.list[3]["errorMessage"], "network down");
    EXPECT_EQ(answers.list[4]["isError"], false) << "a scripted failure happens once";
    EXPECT_EQ(answers.list[5]["isError"], true);
    EXPECT_EQ(answers.list[6]["isError"], true);
    EXPECT_GE(network.calls().size(), 7u);
}

TEST(GameNetwork, SavedGamesLiveInALocalFile) {
    platform::Runtime runtime;
    nativetest::Sandbox sandbox;
    Answers answers;
    {
        GameNetwork network(runtime, sandbox.files);
        network.init("google", {{"savedGames", true}}, {});
        network.request("login");
        // Reading before anything was saved answers with success false; the save that follows does
        // not change that earlier answer.
        network.request("receiveData", {}, answers.listener());
        network.request("saveData", {{"data", "archive-bytes"}}, answers.listener());
        runtime.advanceFrames(1);
        EXPECT_EQ(answers.list[0]["success"], false) << "nothing saved yet";
        EXPECT_EQ(answers.list[1]["success"], true);
    }
    // The first network has been destroyed, so the data can only come from the sandbox's files.
    GameNetwork network(runtime, sandbox.files);
    network.init("google", {{"savedGames", true}}, {});
    network.request("login");
    network.request("receiveData", {}, answers.listener());
    runtime.advanceFrames(1);
    EXPECT_EQ(answers.last()["success"], true);
    EXPECT_EQ(answers.last()["data"], "archive-bytes");

    // The saved data is still on disk here, so the error comes from starting without the
    // savedGames option.
    GameNetwork withoutSavedGames(runtime, sandbox.files);
    withoutSavedGames.init("google", {{"savedGames", false}}, {});
    withoutSavedGames.request("login");
    withoutSavedGames.request("receiveData", {}, answers.listener());
    runtime.advanceFrames(1);
    EXPECT_EQ(answers.last()["isError"], true);
}
