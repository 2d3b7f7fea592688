// Tests of the three test networks on the platform's ad stand-in.
#include "vlplinthlibrary/ads/VLDummyBanner.h"
#include "vlplinthlibrary/ads/VLDummyIncentivizedInterstitial.h"
#include "vlplinthlibrary/ads/VLDummyInterstitial.h"

#include "AdsFixture.h"
#include "platform/vendors/AdNetworks.h"
#include "vlplinthlibrary/ads/VLDummyNetworks.h"

namespace {

using adstest::AdsFixture;
using nlohmann::json;

class VLDummyBanner : public AdsFixture {};
class VLDummyInterstitial : public AdsFixture {};
class VLDummyIncentivizedInterstitial : public AdsFixture {};

TEST_F(VLDummyBanner, AnchorPointMovesTheCornerAndItLoadsAtOnce) {
    auto banner = std::dynamic_pointer_cast<vl::ads::VLDummyBanner>(loader().getInstance("dummyBanner"));
    ASSERT_TRUE(banner);
    std::optional<std::pair<bool, std::string>> answer;
    // The anchor is a fraction of the banner's size. The point (160, 480) with anchor (0.5, 1)
    // gives the corner (0, 430), which fits a banner of 320 by 50: 160 - 0.5 * 320 = 0 and 480 - 1
    // * 50 = 430.
    banner->showBanner(160, 480, vl::ads::AnchorPoint{0.5, 1},
                       [&](bool loaded, const std::string& name) { answer = std::make_pair(loaded, name); });
    EXPECT_EQ(banner->lastCorner(), std::make_pair(0.0, 430.0));
    EXPECT_EQ(answer, std::make_pair(true, std::string("dummyBanner")));
    EXPECT_TRUE(vl::ads::adNetworksOf(*context).isBannerShowing());
    banner->hideBanner();
    EXPECT_FALSE(vl::ads::adNetworksOf(*context).isBannerShowing());
}

TEST_F(VLDummyInterstitial, PreparedViewShowsAndClosesThroughTheCallback) {
    auto network = loader().getInstance("dummyInterstitial");
    int closed = 0;
    vl::ads::AdCallbacks callbacks;
    callbacks.interstitial.close = [&] { ++closed; };
    network->init(json::object(), "interstitial", callbacks);
    vl::ads::AdObjectPtr view;
    network->prepareInterstitial("GameOverScreen", [&](bool ok, const vl::ads::AdObjectPtr& object) {
        EXPECT_TRUE(ok);
        view = object;
    });
    runtime->advance(2600);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->screen, "GameOverScreen");
    // Until it is displayed, the network hands out the same object that the callback delivered.
    EXPECT_EQ(network->getPreparedInterstitial("GameOverScreen"), view);
    network->displayInterstitial(view, "GameOverScreen");
    auto& sdk = vl::ads::adNetworksOf(*context);
    EXPECT_TRUE(sdk.isPanelShowing());
    // The slot is emptied as soon as the ad is displayed, not when it is closed.
    EXPECT_EQ(network->getPreparedInterstitial("GameOverScreen"), nullptr);
    sdk.closePanel();
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(network->validateCache(view));
}

TEST_F(VLDummyIncentivizedInterstitial, OneDownloadAnswersEveryWaitingRequestAndTheCountdownDecides) {
    // Different instance names give separate networks, so their state is not shared.
    EXPECT_NE(loader().getInstance("dummyIncentivizedInterstitial"), loader().getInstance("dummyIncentivizedInterstitial-2"));
    auto network = loader().getInstance("dummyIncentivizedInterstitial");
    int available = 0;
    vl::ads::AdCallbacks callbacks;
    callbacks.incentivizedInterstitial.available = [&](const vl::ads::AdObjectPtr&) { ++available; };
    network->init(json{{"downloadDelay", 500}}, "incentivizedInterstitial", callbacks);
    std::vector<vl::ads::AdObjectPtr> answers;
    // All three requests are made before time advances, so they wait on the same 500 ms download,
    // which the 600 ms step then covers.
    for (int i = 0; i < 3; ++i)
        network->prepareIncentivizedInterstitial([&](bool, const vl::ads::AdObjectPtr& object) { answers.push_back(object); });
    runtime->advance(600);
    ASSERT_EQ(answers.size(), 3u);
    // The availability callback runs once per download, not once per request.
    EXPECT_EQ(available, 1);
    EXPECT_EQ(answers[0], answers[2]);
    std::vector<std::string> posted;
    for (const char* name : {"kVLAdsWillStartVideo", "kVLAdsDidStopVideo"}) {
        // The name is captured by value because the loop variable changes, while posted is shared
        // by both listeners.
        context->get<vl::VLNotification>().registerListener(
            name, [&posted, name](vl::VLNotification&, const json&) { posted.push_back(name); });
    }
    auto& sdk = vl::ads::adNetworksOf(*context);
    // One time lies on each side of the 5000 ms countdown: 2000 ms counts as not watched, 5100 ms
    // as watched.
    for (double watchMs : {2000.0, 5100.0}) {
        vl::ads::AdObjectPtr video;
        // Each round prepares a new video and waits out its download before showing it.
        network->prepareIncentivizedInterstitial([&](bool, const vl::ads::AdObjectPtr& object) { video = object; });
        runtime->advance(600);
        std::optional<bool> watched;
        network->showIncentivizedInterstitial(video, [&](bool completed) { watched = completed; });
        ASSERT_TRUE(sdk.isPanelShowing());
        runtime->advance(watchMs);
        sdk.closePanel();
        // The result is read only after a little more virtual time has passed since the panel
        // closed.
        runtime->advance(20);
        EXPECT_EQ(watched, watchMs > 5000) << watchMs;
    }
    // Start and stop come as a pair for each video, also for the one closed before the countdown
    // ended.
    EXPECT_EQ(posted, (std::vector<std::string>{"kVLAdsWillStartVideo", "kVLAdsDidStopVideo", "kVLAdsWillStartVideo",
                                                 "kVLAdsDidStopVideo"}));
}

}  // namespace
