// Tests of native ads per screen and of the more-games networks.
#include "vlplinthlibrary/ads/VLNativeAd.h"

#include "AdsFixture.h"
#include "platform/native/Alerts.h"
#include "vlplinthlibrary/ads/VLAdsMoreGames.h"

namespace {

using adstest::AdsFixture;
using nlohmann::json;

// Drives the native-ad manager and the more-games module through scripted networks instead of real
// adapters. The fixture sets up both fakes before it starts the context, so each test only adds
// entries, advances the runtime clock and then reads what the fakes recorded. Answers that a
// player or network would cause, such as a closed or failed page, are given by calling a fake's
// callbacks, and their effect is seen through notifications and alerts.
class VLNativeAd : public AdsFixture {
protected:
    VLNativeAd() {
        pubnative = fake("pubnative", "vlplinthlibrary.VLPluginWrappers.VLPubNative");
        chartboost = fake("chartboost", "vlplinthlibrary.VLNatives.VLChartboost");
        start();
        bindRuntime();
    }
    vl::ads::VLNativeAd& natives() { return context->get<vl::ads::VLNativeAd>(); }
    std::shared_ptr<adstest::ScriptedNetwork> pubnative, chartboost;
};

TEST_F(VLNativeAd, EachCachedAdIsUsedOnceAndRefilled) {
    natives().addNetwork(entry("pubnative", {{"nativeWeight", 1}}));
    natives().addScreensInfo(json{{"ScreenHome", {{"networks", {"pubnative"}}}}, {"Empty", json::object()}});
    EXPECT_TRUE(printed("VLAds - VLNativeAd :: WARNING :: No networks configured for Empty"));
    runtime->advance(200);
    ASSERT_EQ(natives().cachedCount("ScreenHome"), 1u);
    // With a 1000 ms answer the refill is still on its way during the next checks: the second
    // createNative() finds no ad, and after 20 ms only the first prepare and one refill are
    // counted. The later 1100 ms let it arrive.
    pubnative->fallback.delayMs = 1000;
    EXPECT_TRUE(natives().createNative("ScreenHome"));
    EXPECT_EQ(natives().createNative("ScreenHome"), nullptr);
    runtime->advance(20);
    EXPECT_EQ(pubnative->prepares.size(), 2u);  // one refill, not two
    runtime->advance(1100);
    EXPECT_TRUE(natives().createNative("ScreenHome"));
    console.clear();
    EXPECT_EQ(natives().createNative("Elsewhere"), nullptr);
    // The console was cleared just before, so both warnings come from the single call for the
    // unknown screen.
    EXPECT_EQ(countPrinted("VLAds - VLNativeAd :: WARNING :: Unknown screen Elsewhere"), 2);
}

TEST_F(VLNativeAd, MoreGamesNetworksGoByTheirOwnWeight) {
    auto& moreGames = context->get<vl::ads::VLAdsMoreGames>();
    EXPECT_FALSE(moreGames.hasMoreGamesNetwork());
    moreGames.addNetwork(entry("chartboost", {{"weight", 5}}));
    moreGames.setConfiguration(json{{"cache", true}});
    EXPECT_TRUE(moreGames.hasMoreGamesNetwork());
    runtime->advance(20);
    EXPECT_EQ(chartboost->moreGamesCached, 1);
    moreGames.showMoreGames();
    EXPECT_EQ(chartboost->moreGamesShown, 1);
    int closed = 0;
    context->get<vl::VLNotification>().registerListener("kMoreGamesClosedNotification",
                                                        [&](vl::VLNotification&, const json&) { ++closed; });
    chartboost->callbacks.moreGames.close();
    EXPECT_EQ(closed, 1);
    auto instance = loader().getInstance("chartboost");
    // The entry's weight of 5 does not carry over to more games, where the weight reads 1.
    EXPECT_EQ(instance->getConfigurationField("moreGames", "MoreGamesScreen", &vl::ads::NetworkConfiguration::weight), 1);
    // A moreGamesWeight of 0 takes the same network out again.
    moreGames.addNetwork(entry("chartboost", {{"moreGamesWeight", 0}}));
    EXPECT_FALSE(moreGames.hasMoreGamesNetwork());
}

// A network whose page fails to show closes the more-games flow and says so
// in the player's words, from the library's shipped translations.
TEST_F(VLNativeAd, AFailedMoreGamesPageEndsInATranslatedAlert) {
    // The strings must be in the temporary resources before the alert is built, or its text could
    // not be compared with the shipped wording.
    const auto translations = std::filesystem::path(temp.path()) / "resources" / "vlplinthlibrary" / "localization" / "en";
    std::filesystem::create_directories(translations);
    std::filesystem::copy_file(std::filesystem::path(PV_SOURCE_ASSETS_DIR) / "vlplinthlibrary" / "localization" / "en" /
                                   "Strings.json",
                               translations / "Strings.json");
    auto& alerts = context->set(std::make_shared<platform::Alerts>(*runtime));
    auto& moreGames = context->get<vl::ads::VLAdsMoreGames>();
    moreGames.addNetwork(entry("chartboost"));
    int closed = 0;
    context->get<vl::VLNotification>().registerListener("kMoreGamesClosedNotification",
                                                        [&](vl::VLNotification&, const json&) { ++closed; });
    // The failure arrives without a showMoreGames() call, so the callback alone must both post the
    // closing notification and raise the alert.
    chartboost->callbacks.moreGames.fail();
    EXPECT_EQ(closed, 1);
    ASSERT_EQ(alerts.pending().size(), 1u);
    const auto* alert = alerts.front();
    EXPECT_EQ(alert->title, "More games");
    EXPECT_EQ(alert->message, "Something went wrong. Please try again later.");
    EXPECT_EQ(alert->buttons, (std::vector<std::string>{"OK"}));
}

}  // namespace
