// Tests of the game-network front over the platform's substitute: the
// stored record, unlocks requested again until the network answers, scores
// and screens per store, and the simulator that does nothing.
#include <gtest/gtest.h>

#include "platform/Runtime.h"
#include "vlplinthlibrary/core/VLError.h"
#include "vlplinthlibrary/persistence/VLSettingsFile.h"
#include "vlplinthlibrary/progression/ProgressionFixture.h"
#include "vlplinthlibrary/progression/VLGameNetwork.h"

namespace {

using nlohmann::json;

// Each test picks a store or the simulator, restarts, loads the front through gameNetwork() and
// then compares two things: the record kept in the settings file and the calls that reached the
// substitute network. The order matters, because the store and the simulator flag are set before
// the restart, and the front is fetched again after it. Answers arrive as the runtime is advanced,
// so a test can look at the state between a request and its answer.
constexpr const char* kDistance = "br.com.velmo.pondvault.achievements.distance1";
constexpr const char* kLeaf = "br.com.velmo.pondvault.achievements.stick.leaf1";

class VLGameNetwork : public progressiontest::ProgressionFixture {
protected:
    // Loading the module is what starts init and login, so a test prepares stored records and
    // scripted failures with this call in mind: records to be completed go in before it, a lost
    // unlock is scripted after it.
    vl::VLGameNetwork& gameNetwork() {
        auto module = require("vlplinthlibrary.VLGameNetwork").as<vl::VLGameNetwork>();
        runtime().advance(50);  // the network's answers to init and login
        return *module;
    }
    json stored() { return get<vl::VLSettingsFile>().read(vl::VLGameNetwork::kSettingsKey); }
    // Each "show" call is kept as its dumped arguments. The JSON objects sort their keys, so
    // "params" comes before "screen" and plain string comparison is stable.
    std::vector<std::string> shows() const {
        std::vector<std::string> screens;
        for (const auto& call : network->calls())
            if (call.name == "show") screens.push_back(call.args.dump());
        return screens;
    }
};

TEST_F(VLGameNetwork, GameCenterUnlocksAreRequestedAgainUntilTheNetworkAnswers) {
    buildFor("apple");
    restart();
    vl::VLGameNetwork& front = gameNetwork();
    EXPECT_EQ(front.networkInUse(), "gamecenter");
    // Loading alone writes a record for each configured achievement, before anything is unlocked.
    ASSERT_EQ(stored().size(), 47u);
    EXPECT_EQ(stored()[kDistance], (json{{"gamecenterID", kDistance}}));

    network->scriptNoAnswer("unlockAchievement");  // the request is lost
    int answered = 0;
    front.unlockAchievement(kDistance, [&] { ++answered; }, true);
    runtime().advance(50);
    // The unlock and the banner choice are stored although no answer came. There is no "sent" key
    // yet, and its absence is what makes the next login request the unlock again.
    EXPECT_EQ(stored()[kDistance], (json{{"gamecenterID", kDistance}, {"unlocked", true}, {"showBanner", true}}));
    ASSERT_EQ(requests("unlockAchievement").size(), 1u);
    EXPECT_EQ(requests("unlockAchievement")[0],
              (json{{"achievement", {{"identifier", kDistance}, {"percentComplete", 100}, {"showsCompletionBanner", true}}}}));
    EXPECT_EQ(answered, 0);

    // The next start logs in again and requests the unanswered unlock.
    restart();
    vl::VLGameNetwork& next = gameNetwork();
    // One request and not two: the list starts afresh with the restart, so this one comes from the
    // login's synchronisation. The stored record supplied everything it needed, as
    // unlockAchievement was not called in this run.
    ASSERT_EQ(requests("unlockAchievement").size(), 1u);
    EXPECT_EQ(stored()[kDistance]["sent"], true);
    EXPECT_EQ(next.isAchievementUnlocked(kDistance), true);
    // Neither a second unlock nor another login may add a request once "sent" is true.
    next.unlockAchievement(kDistance, {}, false);
    next.login();
    runtime().advance(50);
    EXPECT_EQ(requests("unlockAchievement").size(), 1u);  // acknowledged: never sent again
    // An id without a record gives no value rather than false, and unlocking it below creates no
    // record.
    EXPECT_EQ(next.isAchievementUnlocked("unknown"), std::nullopt);
    next.unlockAchievement("unknown");
    EXPECT_FALSE(stored().contains("unknown"));
}

TEST_F(VLGameNetwork, TheStoredRecordIsCompletedFromTheConfigurationNeverOverwritten) {
    buildFor("apple");
    restart();
    // Written after the restart but before the module loads, because loading is when the
    // configuration is merged into the stored record. One entry has a changed id, the other is not
    // in the configuration.
    get<vl::VLSettingsFile>().write(vl::VLGameNetwork::kSettingsKey,
                                    {{kDistance, {{"gamecenterID", "renamed"}, {"unlocked", true}}}, {"retired", {{"sent", true}}}});
    gameNetwork();
    EXPECT_EQ(stored().size(), 48u);  // the 47 configured ids and the retired one
    EXPECT_EQ(stored()[kDistance]["gamecenterID"], "renamed");
    EXPECT_EQ(stored()["retired"], (json{{"sent", true}}));
    // The login's synchronisation requests the stored unlock under the stored id.
    ASSERT_EQ(requests("unlockAchievement").size(), 1u);
    EXPECT_EQ(requests("unlockAchievement")[0]["achievement"]["identifier"], "renamed");
}

TEST_F(VLGameNetwork, ScoresAndScreensOnGameCenter) {
    buildFor("apple");
    restart();
    vl::VLGameNetwork& front = gameNetwork();
    front.postHighScore("kLeaderboardHighScores", 1234);
    // The board is named by its configuration key, and the request carries the Game Center
    // category found under that key. The request is there without advancing the runtime.
    EXPECT_EQ(requests("setHighScore"),
              (std::vector<json>{{{"localPlayerScore", {{"category", "br.com.velmo.pondvault.leaderboards.highscore"}, {"value", 1234}}}}}));
    // A null score is only warned about and dropped, while an unknown or absent board, below,
    // throws.
    front.postHighScore("kLeaderboardHighScores", nullptr);
    EXPECT_TRUE(run->printed("WARNING : VLGameNetwork : trying to post nil score to Game Center"));
    // The inner try checks the message and throws the error on, so that EXPECT_THROW still fails
    // when nothing is thrown at all.
    EXPECT_THROW(
        {
            try {
                front.postHighScore("nowhere", 5);
            } catch (const vl::Error& error) {
                EXPECT_STREQ(error.what(), "ERROR : VLGameNetwork : postHighScore - No leaderboard was found with boardID nowhere");
                throw;
            }
        },
        vl::Error);
    EXPECT_THROW(front.postHighScore(std::nullopt, 5), vl::Error);
    // Still the single request from the valid post: the null score and the two bad boards did not
    // reach the network.
    EXPECT_EQ(requests("setHighScore").size(), 1u);

    front.showLeaderboard();
    front.showLeaderboard("kLeaderboardHighScores");
    front.showAchievements();
    // Without a board the parameters stay empty; with one, its category is sent together with a
    // weekly time scope.
    EXPECT_EQ(shows(), (std::vector<std::string>{
                           R"({"params":{},"screen":"leaderboards"})",
                           R"({"params":{"leaderboard":{"category":"br.com.velmo.pondvault.leaderboards.highscore","timeScope":"Week"}},"screen":"leaderboards"})",
                           R"({"params":{},"screen":"achievements"})"}));

    front.unlockAchievement(kLeaf);
    runtime().advance(50);
    front.resetAchievements();
    runtime().advance(50);
    // A reset sets both flags to false instead of removing them. A missing key would read as null
    // and fail the comparison.
    EXPECT_EQ(stored()[kLeaf]["unlocked"], false);
    EXPECT_EQ(stored()[kLeaf]["sent"], false);
}

TEST_F(VLGameNetwork, AGoogleBuildLogsInAndSendsNothingWithoutGoogleIds) {
    restart();  // the fixture builds for the google store
    vl::VLGameNetwork& front = gameNetwork();
    EXPECT_EQ(front.networkInUse(), "google");
    ASSERT_EQ(network->calls()[0].name, "init");
    EXPECT_EQ(network->calls()[0].args, (json{{"network", "google"}, {"params", {{"savedGames", false}}}}));
    EXPECT_EQ(requests("login").size(), 1u);
    EXPECT_EQ(front.isConnected(), true);

    front.unlockAchievement(kDistance, {}, true);
    front.postHighScore("kLeaderboardHighScores", 10);
    // The unlock is recorded locally even though this store has no id to send it under, so
    // progress in the game does not depend on the network.
    EXPECT_EQ(stored()[kDistance]["unlocked"], true);
    EXPECT_TRUE(requests("unlockAchievement").empty());
    EXPECT_TRUE(requests("setHighScore").empty());
    front.showLeaderboard("kLeaderboardHighScores");  // the plain screen off Game Center
    EXPECT_EQ(shows(), std::vector<std::string>{R"({"params":{},"screen":"leaderboards"})"});

    bool loggedOut = false;
    // The callback is not run inside logout() but when the answer arrives, with an empty object as
    // its event. That is why it is checked both before and after the runtime advances.
    front.logout([&](const json& event) { loggedOut = event == json::object(); });
    EXPECT_FALSE(loggedOut);
    runtime().advance(20);
    EXPECT_TRUE(loggedOut);
}

TEST_F(VLGameNetwork, TheSimulatorAndStoresWithoutANetworkDoLittle) {
    // Set before the restart, so that the front is loaded with it in place. An inactive front
    // answers isConnected() with no value, not with false.
    simulator = true;
    restart();
    vl::VLGameNetwork& off = gameNetwork();
    off.unlockAchievement(kDistance, {}, true);
    off.showAchievements();
    EXPECT_FALSE(off.active());
    EXPECT_EQ(off.isConnected(), std::nullopt);
    EXPECT_TRUE(network->calls().empty());
    EXPECT_TRUE(stored().is_null());  // the key is not even created

    simulator = false;
    // Unlike the simulator, this store keeps the record of unlocks. Unlocks and scores produce no
    // request, yet the achievements screen is still asked for once.
    buildFor("amazon");
    restart();
    vl::VLGameNetwork& amazon = gameNetwork();
    amazon.unlockAchievement(kDistance);
    amazon.postHighScore("kLeaderboardHighScores", 3);
    amazon.showAchievements();
    EXPECT_EQ(stored()[kDistance]["unlocked"], true);
    EXPECT_TRUE(requests("unlockAchievement").empty());
    EXPECT_TRUE(requests("setHighScore").empty());
    EXPECT_EQ(shows().size(), 1u);
}

}  // namespace
