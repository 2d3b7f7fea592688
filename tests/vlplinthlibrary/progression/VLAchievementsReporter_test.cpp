// Tests of the mission reporter: completed missions unlock their
// game-network achievements with the event's banner flag and reach the
// social network only while the player is logged in there.
#include <gtest/gtest.h>

#include "platform/Runtime.h"
#include "vlplinthlibrary/core/VLModuleRegistry.h"
#include "vlplinthlibrary/progression/ProgressionFixture.h"
#include "vlplinthlibrary/progression/VLAchievementsReporter.h"

namespace {

using nlohmann::json;

// Stands in for the social network: the test switches the login state by hand and reads back the
// posted addresses in order.
struct FakeSocial : vl::SocialAchievements {
    bool loggedIn = false;
    std::vector<std::string> posted;
    bool didLogin() override { return loggedIn; }
    void completeAchievement(const std::string& url) override { posted.push_back(url); }
};

class VLAchievementsReporter : public progressiontest::ProgressionFixture {
protected:
    // The order matters: the fake module is registered before the reporter is required, so the
    // reporter finds it when it looks for the social network.
    VLAchievementsReporter() {
        buildFor("apple");
        restart();
        // Hands out the fixture's own object, so the test and the reporter share one login state.
        // The member is initialised before the constructor body runs, although it is declared
        // further down.
        get<vl::VLModuleRegistry>().add("vlplinthlibrary.VLFB", [this](vl::ModuleLoad&) {
            return vl::Module::of(social).with<vl::SocialAchievements>(social);
        });
        reporter = require("vlplinthlibrary.VLAchievementsReporter").as<vl::VLAchievementsReporter>();
        require("vlplinthlibrary.VLGameNetwork");  // made global at start-up, before any completion
        runtime().advance(50);
    }
    // Sends the completion event directly, so no missions manager is needed.
    void complete(json missions, bool showBanner) {
        runtime().events().dispatch("achievements", json{{"name", "achievements"}, {"phase", "completed"},
                                                         {"achievements", std::move(missions)}, {"showBanner", showBanner}});
        // Lets delayed work run, so the requests have gone out before a test looks at them.
        runtime().advance(50);
    }
    std::vector<json> unlocked() {
        std::vector<json> ids;
        // Covers the requests made since the start, not just those of the last call, so a total
        // that stays at 2 means nothing was added.
        for (const json& request : requests("unlockAchievement"))
            ids.push_back({request["achievement"]["identifier"], request["achievement"]["showsCompletionBanner"]});
        return ids;
    }

    std::shared_ptr<FakeSocial> social = std::make_shared<FakeSocial>();
    std::shared_ptr<vl::VLAchievementsReporter> reporter;
};

TEST_F(VLAchievementsReporter, CompletedMissionsReachTheNetworksTheyName) {
    const std::string distance = "br.com.velmo.pondvault.achievements.distance1";
    const std::string leaf = "br.com.velmo.pondvault.achievements.stick.leaf1";
    // Mission 3 names neither network and must pass without a request. Mission 2 names both, but
    // only the game network hears of it.
    complete(json::array({{{"id", 1}, {"achievementID", distance}},
                          {{"id", 2}, {"achievementID", leaf}, {"facebookURL", "https://social.example/a/2"}},
                          {{"id", 3}}}),
             false);
    EXPECT_EQ(unlocked(), (std::vector<json>{{distance, false}, {leaf, false}}));
    EXPECT_TRUE(social->posted.empty());  // not logged in

    social->loggedIn = true;
    complete(json::array({{{"id", 4}, {"facebookURL", "https://social.example/a/4"}}}), true);
    // Only mission 4 appears: the address held back before the login is not sent later.
    EXPECT_EQ(social->posted, std::vector<std::string>{"https://social.example/a/4"});
    // Another phase, without a list of missions, must be ignored.
    runtime().events().dispatch("achievements", json{{"name", "achievements"}, {"phase", "levelup"}});

    // After shutdown the same kind of event must change neither total, even though the player is
    // still logged in.
    reporter->shutdown();
    complete(json::array({{{"id", 5}, {"achievementID", "br.com.velmo.pondvault.achievements.carnivore1"},
                           {"facebookURL", "https://social.example/a/5"}}}),
             true);
    EXPECT_EQ(unlocked().size(), 2u);
    EXPECT_EQ(social->posted.size(), 1u);
}

}  // namespace
