// Tests of the rewarded video: storage notifications, watched and skipped
// videos, busy requests and objects that name a screen.
#include "vlplinthlibrary/ads/VLIncentivizedInterstitial.h"

#include "AdsFixture.h"
#include "vlplinthlibrary/ads/AdConstants.h"

namespace {

using adstest::AdsFixture;
using nlohmann::json;

// Exercises the rewarded video loader with one scripted network on the virtual clock. Offers reach
// the loader either through the network's availability callback or as answers to its own load
// requests, and a show request consumes one and later reports whether it was watched. The fixture
// registers listeners for the storage notifications and collects them in order, so a test can see
// when the stock of videos begins and ends. The network is added by a separate step, which lets a
// test also ask before anything is configured.
class VLIncentivizedInterstitial : public AdsFixture {
protected:
    VLIncentivizedInterstitial() {
        vungle = fake("vungle", "vlplinthlibrary.VLNatives.VLVungle");
        start();
        bindRuntime();
        for (auto name : {vl::ads::kVLAdsIncentivizedInterstitialLoaded, vl::ads::kVLAdsIncentivizedInterstitialUnavailable}) {
            std::string text(name);
            context->get<vl::VLNotification>().registerListener(
                text, [this, text](vl::VLNotification&, const json&) { posted.push_back(text); });
        }
    }
    vl::ads::VLIncentivizedInterstitial& video() { return context->get<vl::ads::VLIncentivizedInterstitial>(); }
    void setUp() {
        video().addNetwork(entry("vungle", {{"incentivizedInterstitialWeight", 5}}));
        video().setup();
    }
    std::shared_ptr<adstest::ScriptedNetwork> vungle;
    std::vector<std::string> posted;
};

TEST_F(VLIncentivizedInterstitial, WatchedAndSkippedVideosReachTheCaller) {
    setUp();
    auto ad = std::make_shared<vl::ads::AdObject>();
    vungle->callbacks.incentivizedInterstitial.available(ad);
    vungle->callbacks.incentivizedInterstitial.available(std::make_shared<vl::ads::AdObject>());
    // Two offers were stored, but only the first one, which ended the empty state, is announced.
    EXPECT_EQ(posted, std::vector<std::string>{"kVLAdsIncentivizedInterstitialLoaded"});
    EXPECT_TRUE(video().hasOfferAvailable());
    // The two stored offers serve the two rounds, one watched and one skipped.
    for (bool watched : {true, false}) {
        std::optional<bool> answer;
        video().showIncentivizedInterstitial([&](bool completed) { answer = completed; });
        ASSERT_TRUE(video().isOnScreen());
        std::optional<bool> busy;
        video().showIncentivizedInterstitial([&](bool completed) { busy = completed; });
        // This tests that no answer has come yet, not that the answer is false: a busy request is
        // refused later, never inside the call.
        EXPECT_FALSE(busy);
        runtime->advance(20);
        EXPECT_EQ(busy, false);
        vungle->videoAnswer(watched);
        EXPECT_EQ(answer, watched);
        EXPECT_FALSE(video().isOnScreen());
    }
    // Once both offers are used up the loader announces that none is left.
    EXPECT_EQ(posted.back(), "kVLAdsIncentivizedInterstitialUnavailable");
    auto completed = analytics->named("vl_ads_impression_completed");
    ASSERT_EQ(completed.size(), 2u);
    EXPECT_EQ(completed[0]["complete"], true);
    EXPECT_EQ(completed[1]["complete"], false);
}

TEST_F(VLIncentivizedInterstitial, NothingToShowAnswersFalseAfterTenMilliseconds) {
    std::optional<bool> answer;
    video().showIncentivizedInterstitial([&](bool completed) { answer = completed; });
    EXPECT_TRUE(printed("VLAds :: WARNING :: Incentivized interstitial not configured, ignoring call"));
    runtime->advance(20);
    EXPECT_EQ(answer, false);
    setUp();
    // With a negative delay the scripted network never answers, so the loader is configured but
    // has nothing to show.
    vungle->fallback.delayMs = -1;
    answer.reset();
    video().showIncentivizedInterstitial([&](bool completed) { answer = completed; });
    runtime->advance(20);
    EXPECT_EQ(answer, false);
}

TEST_F(VLIncentivizedInterstitial, ALoaderWithoutAScreenIgnoresObjectsNamingOne) {
    // The network answers after 100 ms with success, but its object names a screen, which this
    // loader did not ask for.
    vungle->fallback = {true, 100, std::string("ScreenHome")};
    setUp();
    runtime->advance(500);
    EXPECT_TRUE(analytics->named("vl_ads_cache_completed").empty()) << "the answer is ignored";
    // The ignored answer does not end the load; it stays open until its time limit.
    EXPECT_TRUE(video().loadingInProgress());
    runtime->advance(240000);
    auto cached = analytics->named("vl_ads_cache_completed");
    ASSERT_EQ(cached.size(), 1u);
    // After the long wait the load is recorded once, as a failure, and loading stops.
    EXPECT_EQ(cached[0]["vl_cache_completed"], 0);
    EXPECT_FALSE(video().loadingInProgress());
    // The setting is text and not a number, so the value in use is 30000 ms.
    video().setConfiguration(json{{"incentivizedInterstitialTryNext", "soon"}});
    EXPECT_EQ(video().timeToTryNext(), 30000);
}

}  // namespace
