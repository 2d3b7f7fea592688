// Tests of the interstitial scheduler with scripted networks on the virtual
// clock: loads through the queue with try-next and backfill, display by
// probability, cut-off and call count, and counters across restarts.
#include "vlplinthlibrary/ads/VLInterstitial.h"

#include "AdsFixture.h"

namespace {

using adstest::AdsFixture;
using nlohmann::json;

// Runs the interstitial scheduler against two scripted networks, where mopub is drawn first and
// vungle stands in when it is slow. A request starts or joins a load, and the ad is displayed when
// the load answers, unless a rule about calls, time or screen prevents it. Tests advance the
// virtual clock past each limit and read the networks' records, the analytics events and the
// printed warnings. Restarting begins a new run on the same networks, after which the scheduler
// must be configured again, while its counters carry over.
class VLInterstitial : public AdsFixture {
protected:
    VLInterstitial() {
        mopub = fake("mopub", "vlplinthlibrary.VLNatives.VLMoPub");
        vungle = fake("vungle", "vlplinthlibrary.VLNatives.VLVungle");
        restart();
    }
    void restart() {
        start();
        bindRuntime();
    }
    // Fetched from the context at each use, because a restart must not leave a test holding the
    // scheduler of the earlier run.
    vl::ads::VLInterstitial& scheduler() { return context->get<vl::ads::VLInterstitial>(); }
    // mopub drawn first (weight), vungle as backfill.
    void configure(json config = json::object(), json screens = json{{"GameOverScreen", {{"prob", 1}}}}) {
        scheduler().setConfiguration(config);
        scheduler().addNetwork(entry("mopub", {{"interstitialWeight", 10}, {"interstitialBackfillPriority", 2}}));
        scheduler().addNetwork(entry("vungle", {{"interstitialWeight", 0}, {"interstitialBackfillPriority", 1}}));
        scheduler().addScreensInfo(screens);
    }
    std::shared_ptr<adstest::ScriptedNetwork> mopub, vungle;
};

TEST_F(VLInterstitial, RequestLoadsThroughTheQueueAndShowsWithItsImpression) {
    configure();
    // True means the request was accepted; the ad itself appears only after the load has answered.
    EXPECT_TRUE(scheduler().showInterstitial("GameOverScreen"));
    runtime->advance(200);
    ASSERT_EQ(mopub->displayed.size(), 1u);
    EXPECT_EQ(mopub->displayed[0].second, "GameOverScreen");
    auto impressions = analytics->named("vl_ads_impression");
    ASSERT_EQ(impressions.size(), 1u);
    EXPECT_EQ(impressions[0]["vl_ad_network"], "mopub");
    EXPECT_EQ(impressions[0]["vl_ad_location"], "GameOverScreen");
    EXPECT_EQ(impressions[0]["vl_ad_session_order"], 1);
    EXPECT_EQ(impressions[0]["vl_ad_user_order"], 1);
    auto id = impressions[0]["vl_impression_id"].get<std::string>();
    // A search from position 0 that returns 0 means the id starts with this prefix.
    EXPECT_EQ(id.rfind("<SIMULATOR>-", 0), 0u) << "the library's unique string (no device model here): " << id;
    // The id sent with the impression is also stored, so it can be found again under this key.
    EXPECT_EQ(plugins->load<platform::KeyValuePlugin>("VLNPersistence")->retrieveKey("impressionUniqueId"), id);
    auto cached = analytics->named("vl_ads_cache_completed");
    ASSERT_FALSE(cached.empty());
    EXPECT_EQ(cached[0]["vl_cache_completed"], 1);
    // A second request while it is on screen is refused; closing lets the next one in.
    EXPECT_FALSE(scheduler().showInterstitial("GameOverScreen"));
    EXPECT_TRUE(printed("VLAds :: WARNING :: Interstitial currently on screen, ignoring call"));
    mopub->callbacks.interstitial.close();
    EXPECT_FALSE(scheduler().isOnScreen());
}

TEST_F(VLInterstitial, SlowNetworkHandsOverToBackfillAfterTryNextAndFailsAtTheLimit) {
    mopub->fallback.delayMs = -1;  // never answers
    // The backfill does answer, but with a failure after 100 ms, so the chain has nothing to show.
    vungle->fallback = {false, 100, {}};
    configure();
    scheduler().showInterstitial("GameOverScreen");
    // The hand-over comes at 5 s: at 4.9 s the backfill has not been asked, at 5.1 s it has.
    runtime->advance(4900);
    EXPECT_TRUE(vungle->prepares.empty());
    runtime->advance(200);
    EXPECT_EQ(vungle->prepares.size(), 1u);
    runtime->advance(200);
    EXPECT_TRUE(mopub->displayed.empty());
    // The silent network counts as failed at 15 s; the chain then reports failure.
    runtime->advance(10000);
    auto cached = analytics->named("vl_ads_cache_completed");
    // One result per network: mopub was asked first but comes last, since it is recorded only at
    // its time limit.
    ASSERT_EQ(cached.size(), 2u);
    EXPECT_EQ(cached[1]["vl_ad_network"], "mopub");
    EXPECT_EQ(cached[1]["vl_cache_completed"], 0);
    EXPECT_TRUE(analytics->named("vl_ads_impression").empty());
}

TEST_F(VLInterstitial, AnswerForAnotherScreenIsIgnored) {
    // The one scripted answer names the wrong screen; after it, mopub stays silent because of the
    // fallback.
    mopub->script = {{true, 100, std::string("ScreenHome")}};
    mopub->fallback.delayMs = -1;
    vungle->fallback.delayMs = -1;
    configure();
    scheduler().showInterstitial("GameOverScreen");
    // This goes beyond the 15 s limit, so the ignored answer has ended as a failed load.
    runtime->advance(16000);
    EXPECT_EQ(scheduler().hasInterstitialReady("GameOverScreen"), nullptr);
    EXPECT_EQ(analytics->named("vl_ads_cache_completed").back()["vl_cache_completed"], 0);
}

TEST_F(VLInterstitial, SkippedCallsAndImpressionsAreCountedAcrossRestarts) {
    // With a value of 2 the first two calls are skipped and the third one shows.
    configure({{"showAfterCalls", 2}});
    EXPECT_FALSE(scheduler().showInterstitial("GameOverScreen"));
    restart();
    // The configuration has to be given again after a restart, but the call already skipped still
    // counts, so this is the second call and not the first.
    configure({{"showAfterCalls", 2}});
    EXPECT_FALSE(scheduler().showInterstitial("GameOverScreen"));
    EXPECT_EQ(countPrinted("VLAds :: WARNING :: Still skipping calls"), 2);
    EXPECT_TRUE(scheduler().showInterstitial("GameOverScreen"));
    runtime->advance(300);
    EXPECT_EQ(mopub->displayed.size(), 1u);
    restart();
    // All three calls count, the two skipped ones included, but only one led to an impression.
    EXPECT_EQ(scheduler().showCount(), 3);
    EXPECT_EQ(scheduler().impressionTotal(), 1);
}

TEST_F(VLInterstitial, CutOffTimeAndIgnoredPendingDisplays) {
    configure({{"cutOffTimer", 60}});
    runtime->advance(300);  // the start-up load of the screen
    ASSERT_TRUE(scheduler().hasInterstitialReady("GameOverScreen"));
    EXPECT_TRUE(scheduler().showInterstitial("GameOverScreen"));
    EXPECT_EQ(mopub->displayed.size(), 1u);
    mopub->callbacks.interstitial.close();
    runtime->advance(59000);
    // An ad is ready, so the refusal that follows can come only from the cut-off.
    ASSERT_TRUE(scheduler().hasInterstitialReady("GameOverScreen"));
    EXPECT_FALSE(scheduler().showInterstitial("GameOverScreen"));
    // This brings the time since the display from 59 s to 61 s, just past the 60 s cut-off.
    runtime->advance(2000);
    EXPECT_TRUE(scheduler().showInterstitial("GameOverScreen"));
    EXPECT_EQ(mopub->displayed.size(), 2u);
    mopub->callbacks.interstitial.close();
    // A load that completes after the player left the screen shows nothing.
    runtime->advance(61000);
    // Together with emptying the cache below, the slower answer ensures that the next request has
    // to wait for a load.
    mopub->fallback.delayMs = 500;
    while (auto ready = scheduler().hasInterstitialReady("GameOverScreen")) scheduler().invalidateInterstitialAndCache(ready);
    EXPECT_TRUE(scheduler().showInterstitial("GameOverScreen"));
    // Called while the load is still running; it cancels the display but not the load.
    scheduler().ignorePendingInterstitial();
    runtime->advance(2000);
    EXPECT_TRUE(printed("VLAds :: WARNING :: Display aborted due to ignore pending"));
    EXPECT_EQ(mopub->displayed.size(), 2u);
    // The ad that was not displayed stays in the cache for a later request.
    EXPECT_TRUE(scheduler().hasInterstitialReady("GameOverScreen"));
}

TEST_F(VLInterstitial, UnknownTagsFallToTheDefaultScreenAndUnconfiguredRequestsAreRefused) {
    EXPECT_FALSE(scheduler().showInterstitial("ScreenHome"));
    EXPECT_TRUE(printed("VLAds :: WARNING :: Unknown screen, VLInterstitial not configurated")) << "in every build";
    configure();
    int shown = 0;
    // The default screen shows by chance, so its rate is measured over many requests. Between 40
    // and 80 displays out of 200 pass; for independent draws at 0.3 the standard deviation is
    // about 0.03, so the margin is about three of them.
    for (int i = 0; i < 200; ++i) {
        scheduler().showInterstitial("NoSuchScreen");
        runtime->advance(300);
        if (!mopub->displayed.empty()) {
            ++shown;
            EXPECT_EQ(mopub->displayed.back().second, "defaultScreen");
            // Cleared so that the next round sees only its own display, and closed below because a
            // request is refused while an ad is on screen.
            mopub->displayed.clear();
            mopub->callbacks.interstitial.close();
            runtime->advance(10);
        }
    }
    EXPECT_NEAR(shown / 200.0, 0.3, 0.1);
}

}  // namespace
