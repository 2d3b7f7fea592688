// Tests of the banner rotation with scripted networks: backfill through
// failing networks, rotation period, pending requests and late answers.
#include "vlplinthlibrary/ads/VLBanner.h"

#include "AdsFixture.h"

namespace {

using adstest::AdsFixture;
using nlohmann::json;

// Sets up a rotation of two networks that behaves the same on every run: with weight 1 against 0
// the draw can only give mopub (`a`), and inmobi (`b`) comes in just as backfill.
class VLBanner : public AdsFixture {
protected:
    VLBanner() {
        a = fake("mopub", "vlplinthlibrary.VLNatives.VLMoPub");
        b = fake("inmobi", "vlplinthlibrary.VLNatives.VLInMobi");
        start();
        bindRuntime();
        rotation().addNetwork(entry("mopub", {{"bannerWeight", 1}}));
        rotation().addNetwork(entry("inmobi", {{"bannerWeight", 0}, {"bannerBackfillPriority", 5}}));
    }
    vl::ads::VLBanner& rotation() { return context->get<vl::ads::VLBanner>(); }
    std::shared_ptr<adstest::ScriptedNetwork> a, b;
};

TEST_F(VLBanner, FailuresFallBackThroughEveryNetworkOnce) {
    a->fallback.success = false;
    b->fallback.success = false;
    rotation().showBanner();
    EXPECT_EQ(a->bannerRequests.size(), 1u);
    // Each step of 150 ms is enough for one failed answer and the request that follows it.
    runtime->advance(150);
    EXPECT_EQ(b->bannerRequests.size(), 1u);
    runtime->advance(150);
    EXPECT_EQ(a->bannerRequests.size(), 2u);  // the drawn network comes back as backfill
    runtime->advance(1000);
    // The chain is mopub, inmobi, mopub and then stops: three requests in all, with no endless
    // retry while every network fails.
    EXPECT_EQ(a->bannerRequests.size(), 2u);
    EXPECT_EQ(b->bannerRequests.size(), 1u);
    EXPECT_FALSE(rotation().hasLoadInFlight());
}

TEST_F(VLBanner, RotatesEveryPeriodAndStaysWithPeriodZero) {
    rotation().setBannerPosition(10, 20);
    rotation().showBanner();
    // The two steps enclose the turn of the rotation: still one request at 29 seconds, a second
    // one by 31.
    runtime->advance(29000);
    EXPECT_EQ(a->bannerRequests.size(), 1u);
    EXPECT_EQ(a->bannerRequests[0], std::make_pair(10.0, 20.0));
    runtime->advance(2000);
    EXPECT_EQ(a->bannerRequests.size(), 2u);
    EXPECT_EQ(a->bannerHides, 1);
    // A period of 0 does not cancel the timer already running, so one more banner is loaded. After
    // that one no new timer starts.
    rotation().setConfiguration(json{{"cyclingPeriod", 0}});
    runtime->advance(31000);
    EXPECT_EQ(a->bannerRequests.size(), 3u);  // the rotation already started
    runtime->advance(120000);
    EXPECT_EQ(a->bannerRequests.size(), 3u);
}

TEST_F(VLBanner, ShowWhileALoadIsInFlightWaitsForItsAnswer) {
    a->script = {{true, 500, {}}};
    rotation().showBanner();
    rotation().hideBanner();
    rotation().showBanner();
    // The second show does not ask again while the first load is open. Once that answer comes at
    // 500 ms, the waiting show makes its own request.
    EXPECT_EQ(a->bannerRequests.size(), 1u);
    runtime->advance(600);
    EXPECT_EQ(a->bannerRequests.size(), 2u);
}

// Timeline: mopub is asked at 0 and given up at about 15 seconds, so inmobi is asked by 15.1. The
// late mopub answer at 16 is reported and its banner hidden. Inmobi, which never answers, runs out
// at about 30, and mopub gets its second request as backfill.
TEST_F(VLBanner, ALateAnswerNeitherStopsTheNextLoadNorLeavesItsBannerOnScreen) {
    a->script = {{true, 16000, {}}};  // answers after its own time-out
    b->script = {{true, -1, {}}};     // the backfill never answers
    rotation().showBanner();
    runtime->advance(15100);
    ASSERT_EQ(b->bannerRequests.size(), 1u);
    runtime->advance(1000);
    EXPECT_TRUE(printed("VLBanner :: Warning :: Somehow reached an unreachable state (late response)"));
    EXPECT_GE(a->bannerHides, 1);
    // The backfill keeps its own time-out: after it, the chain goes on.
    runtime->advance(15000);
    EXPECT_FALSE(rotation().hasLoadInFlight());
    EXPECT_EQ(a->bannerRequests.size(), 2u);
}

TEST_F(VLBanner, NoNetworkWarnsInEveryBuild) {
    // Built directly on the same context but given no network, unlike the shared rotation of the
    // fixture.
    vl::ads::VLBanner bare(*context);
    bare.showBanner();
    EXPECT_TRUE(printed("VLAds :: Warning : Trying to display banner from unavailable network or no network enabled"));
}

}  // namespace
