// Tests of the Chartboost adapter: its app info, interstitials kept per
// location, and the back key while an ad is up.
#include "vlplinthlibrary/ads/VLChartboost.h"

#include "NetworksFixture.h"
#include "vlplinthlibrary/objects/VLBackKeyListeners.h"

namespace {

using adstest::Answer;
using nlohmann::json;

// Drives the adapter against the scripted VLNChartboost plug-in. A listener for the screen beneath
// is added first, so tests can tell whether a back press stops at the ad or goes through to the
// game.
class VLChartboost : public vlntest::NetworksFixture {
protected:
    VLChartboost() {
        context->get<vl::VLBackKeyListeners>().addBackKeyListener(vl::makeBackKeyListener([this] { ++screenPresses; }));
    }
    std::shared_ptr<vl::ads::VLChartboost> chartboost() {
        return std::dynamic_pointer_cast<vl::ads::VLChartboost>(loader().getInstance("chartboost"));
    }
    // The complete app info; init() needs both values.
    const json params = {{"appId", "a"}, {"appSignature", "s"}};
};


TEST_F(VLChartboost, MissingAppInfoFailsEvenWithoutThePlugin) {
    for (bool withPlugin : {true, false}) {
        // The missing appSignature must be noticed in both rounds, so the check cannot depend on
        // the plug-in being there.
        startWith(withPlugin);
        EXPECT_THROW(chartboost()->init(json{{"appId", "a"}}, "interstitial", callbacks), std::exception);
        EXPECT_FALSE(chartboost()->isInitialized());
    }
}

TEST_F(VLChartboost, InterstitialsAreKeptPerLocation) {
    ASSERT_TRUE(chartboost()->init(params, "interstitial", callbacks));
    auto sdkPlugin = plugin("VLNChartboost");
    Answer first, second;
    chartboost()->prepareInterstitial("GameOverScreen", first.callback());
    chartboost()->prepareInterstitial("PauseScreen", second.callback());
    EXPECT_EQ(lastArgs("VLNChartboost", "cacheInterstitial"), json::array({"PauseScreen"}));
    // Long enough for both loads, which were requested one right after the other and overlap.
    runtime->advance(600);
    // Both loads answer the latest request; each object names its location.
    EXPECT_EQ(first.count, 0);
    // The second request took over the answer callback, so it hears both loads and the first hears
    // none. This is why the prepared ads are then read by location and not from the answers.
    ASSERT_EQ(second.count, 2);
    auto gameOver = chartboost()->getPreparedInterstitial("GameOverScreen");
    auto pause = chartboost()->getPreparedInterstitial("PauseScreen");
    ASSERT_TRUE(gameOver && pause);
    EXPECT_EQ(gameOver->screen, "GameOverScreen");
    EXPECT_EQ(pause->data["screen"], "PauseScreen");

    chartboost()->displayInterstitial(pause, "PauseScreen");
    EXPECT_EQ(lastArgs("VLNChartboost", "showInterstitial"), json::array({"PauseScreen"}));
    // Displaying uses up the ad of that location only; the other one stays prepared.
    EXPECT_EQ(chartboost()->getPreparedInterstitial("PauseScreen"), nullptr);
    EXPECT_EQ(chartboost()->getPreparedInterstitial("GameOverScreen"), gameOver);
    // The object is still held here but was already used up, so the plug-in sees no second show.
    chartboost()->displayInterstitial(pause, "PauseScreen");  // already shown
    EXPECT_EQ(sdkPlugin->count("showInterstitial"), 1u);
}

TEST_F(VLChartboost, TheBackKeyGoesToThePluginWhileAnAdIsUp) {
    int closes = 0, moreGamesFails = 0;
    // The callbacks are filled in before init(), which is how the adapter receives them.
    callbacks.interstitial.close = [&] { ++closes; };
    callbacks.moreGames.fail = [&] { ++moreGamesFails; };
    ASSERT_TRUE(chartboost()->init(params, "interstitial", callbacks));
    ASSERT_TRUE(chartboost()->init(params, "moreGames", callbacks));
    auto sdkPlugin = plugin("VLNChartboost");

    // A failure with no page asked for must not reach the game.
    sdkPlugin->fire("registerMoreGamesFailCallback");  // before any page was asked for
    EXPECT_EQ(moreGamesFails, 0);

    Answer answer;
    chartboost()->prepareInterstitial("GameOverScreen", answer.callback());
    runtime->advance(600);
    chartboost()->displayInterstitial(answer.object, "GameOverScreen");
    chartboost()->showIncentivizedInterstitial(nullptr, nullptr);  // nothing to show: no second listener
    EXPECT_TRUE(chartboost()->isBackKeyListenerInserted());
    // One listener is the screen's from the fixture, the other the adapter's for the ad now up. A
    // third would mean that the empty video call had added its own.
    EXPECT_EQ(context->get<vl::VLBackKeyListeners>().getSharedInstance().listeners().size(), 2u);

    // The press goes to the plug-in, which closes its ad; the screen beneath never sees it.
    EXPECT_EQ(pressBack(), 0);
    EXPECT_EQ(sdkPlugin->count("backKeyPressed"), 1u);
    // The close caused by the press is given two frames to arrive; it removes the adapter's
    // listener, so the next press reaches the screen.
    runtime->advanceFrames(2);
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(chartboost()->isBackKeyListenerInserted());
    EXPECT_EQ(pressBack(), 1);

    chartboost()->showMoreGames();
    sdkPlugin->fire("registerMoreGamesFailCallback");
    // The same failure fired twice is passed on once, because the first one ends the request.
    sdkPlugin->fire("registerMoreGamesFailCallback");
    EXPECT_EQ(moreGamesFails, 1);
    EXPECT_FALSE(chartboost()->isBackKeyListenerInserted());
}
}  // namespace
