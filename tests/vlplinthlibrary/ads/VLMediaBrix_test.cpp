// Tests of the MediaBrix adapter on the SDK's stand-in: set-up checks and
// placements, the rewarded flow through the rewarded-video service, loads of
// both kinds in flight together, and placements that MediaBrix dropped.
#include "vlplinthlibrary/ads/VLMediaBrix.h"

#include "AdsFixture.h"
#include "platform/Device.h"
#include "platform/vendors/AdNetworks.h"
#include "platform/vendors/MediaBrixPlugin.h"
#include "vlplinthlibrary/ads/VLIncentivizedInterstitial.h"
#include "vlplinthlibrary/ads/VLInterstitial.h"

namespace {

using adstest::AdsFixture;
using nlohmann::json;

// The single placement name carries the Android_ prefix, so the same object passes on the Android
// device and is refused at load time on iOS. No rescue placement is listed here.
const json kParams = {{"appId", "pond-vault-app"}, {"screens", {{"GameOverScreen", {{"placement", "Android_Rally"}}}}}};

class VLMediaBrix : public AdsFixture {
protected:
    VLMediaBrix() { startOn(android()); }
    static platform::DeviceInfo android() {
        platform::DeviceInfo device;
        device.isAndroid = true;
        return device;
    }
    // A start on `device`, with the SDK's stand-in loading in 500 ms.
    void startOn(const platform::DeviceInfo& device, bool withPlugin = true) {
        stop();
        sdk.reset();  // it belongs to the runtime that start() replaces
        start();
        sdk = std::make_unique<platform::vendors::AdNetworks>(*runtime, nullptr, platform::vendors::AdNetworksParams{1, 500, true, 5, 1});
        // Registered before a test asks for the adapter. With withPlugin false the name stays
        // unknown, and the adapter then reports itself unavailable.
        if (withPlugin)
            plugins->registerInstance(platform::vendors::MediaBrixPlugin::kName,
                                      std::make_shared<platform::vendors::MediaBrixPlugin>(*runtime, *sdk));
        context->set(std::make_shared<platform::DeviceInfo>(device));
    }
    // Asks the loader anew on each call. The tests count on getting the same adapter back:
    // initBoth calls init through one call and reads isInitialized through another.
    std::shared_ptr<vl::ads::VLMediaBrix> adapter() {
        return std::dynamic_pointer_cast<vl::ads::VLMediaBrix>(loader().getInstance("mediabrix"));
    }
    // init for both kinds, then MediaBrix's confirmation.
    void initBoth() {
        // A failed ASSERT leaves only this helper, not the test that called it, so the test body
        // goes on after a failed set-up.
        ASSERT_TRUE(adapter()->init(kParams, "interstitial", callbacks));
        ASSERT_TRUE(adapter()->init(kParams, "incentivizedInterstitial", callbacks));
        // The confirmation does not come inside init but on a later frame. Without these frames
        // the adapter would still refuse loads.
        runtime->advanceFrames(2);
        ASSERT_TRUE(adapter()->isInitialized());
    }
    ~VLMediaBrix() override { stop(); }

    std::unique_ptr<platform::vendors::AdNetworks> sdk;
    vl::ads::AdCallbacks callbacks;
};

TEST_F(VLMediaBrix, SetUpNeedsADeviceTheParametersAndThePlugin) {
    platform::DeviceInfo simulator = android();
    simulator.isSimulator = true;
    struct Case {
        const char* what;
        platform::DeviceInfo device;
        json params;
        bool withPlugin;
        bool initialised;
    };
    // Each refused row differs from the first in one respect, so a failure points to one check.
    for (const Case& c : {Case{"android", android(), kParams, true, true},
                          Case{"no appId", android(), json{{"screens", json::object()}}, true, false},
                          Case{"simulator", simulator, kParams, true, false},
                          Case{"no plug-in", android(), kParams, false, false}}) {
        startOn(c.device, c.withPlugin);
        EXPECT_EQ(adapter()->init(c.params, "interstitial", callbacks), c.initialised) << c.what;
        // Availability follows the plug-in alone: the rows without an appId and on a simulator are
        // available although their init returns false.
        EXPECT_EQ(adapter()->isAvailable(), c.withPlugin) << c.what;
    }
    // Before MediaBrix confirms, a load fails at once.
    std::optional<bool> answer;
    startOn(android());
    // init returns true before the confirmation, and no frame runs until the expectation below, so
    // the load must call back inside the prepare call itself.
    ASSERT_TRUE(adapter()->init(kParams, "interstitial", callbacks));
    adapter()->prepareInterstitial("GameOverScreen", [&](bool ok, const vl::ads::AdObjectPtr&) { answer = ok; });
    EXPECT_EQ(answer, false);
    EXPECT_TRUE(printed("WARNING : VLAds : VLMediaBrix : prepareInterstitial : mediaBrix is not initialized."));
    // Every build dumps the parameters after the set-up line.
    EXPECT_TRUE(printed("Log : VLMediaBrix : checking setup for config:"));
    EXPECT_TRUE(printed("pond-vault-app"));
}

TEST_F(VLMediaBrix, PlacementsOfAnotherPlatformAreRefused) {
    platform::DeviceInfo ios;
    ios.isIos = true;
    startOn(ios);
    // init accepts a placement of the other platform; the mismatch shows up when the screen's ad
    // is requested.
    initBoth();
    int answers = 0;
    adapter()->prepareInterstitial("GameOverScreen", [&](bool, const vl::ads::AdObjectPtr&) { ++answers; });
    EXPECT_TRUE(printed("screen GameOverScreen is misconfigured.\nPlacement is Android_Rally, expected one of "
                        "(IOS_Rally, IOS_Rescue)."));
    // Two requests give one answer: the refused screen gets no callback, not even with false,
    // while this one loads after 500 ms.
    adapter()->prepareIncentivizedInterstitial([&](bool, const vl::ads::AdObjectPtr&) { ++answers; });
    runtime->advance(600);
    EXPECT_EQ(answers, 1);  // the rescue placement of iOS was added by init
    EXPECT_TRUE(adapter()->init(kParams, "interstitial", callbacks));
}

TEST_F(VLMediaBrix, RewardedVideosAreWatchedOrSkippedThroughTheService) {
    for (bool watch : {true, false}) {
        startOn(android());
        auto& video = context->get<vl::ads::VLIncentivizedInterstitial>();
        video.addNetwork(entry("mediabrix", {{"networkParams", kParams}, {"incentivizedInterstitialWeight", 1}}));
        // The adapter refuses loads until MediaBrix has confirmed, so frames pass between adding
        // the network and the set-up that starts loading.
        runtime->advanceFrames(2);
        video.setup();
        runtime->advance(600);
        ASSERT_TRUE(video.hasOfferAvailable());
        std::optional<bool> answer;
        video.showIncentivizedInterstitial([&](bool completed) { answer = completed; });
        runtime->advanceFrames(2);
        ASSERT_TRUE(sdk->isPanelShowing());
        EXPECT_FALSE(video.hasOfferAvailable());
        // Closing after 5100 ms counts as watched and after 2000 ms as skipped, so the loop
        // variable is also the expected answer below.
        runtime->advance(watch ? 5100 : 2000);
        sdk->closePanel();
        runtime->advanceFrames(3);
        EXPECT_EQ(answer, watch);
        EXPECT_FALSE(video.isOnScreen());
        // The service's loader serves no screen, so it ignores the answer of
        // a rescue ad (which names one): the ad came through the available
        // callback, and the load counts as failed only at its 240 s limit.
        EXPECT_TRUE(analytics->named("vl_ads_cache_completed").empty());
        EXPECT_TRUE(video.loadingInProgress());
    }
}

TEST_F(VLMediaBrix, LoadsOfBothKindsInFlightKeepTheirOwnScreens) {
    std::vector<vl::ads::AdObjectPtr> available;
    callbacks.incentivizedInterstitial.available = [&](const vl::ads::AdObjectPtr& object) { available.push_back(object); };
    int closes = 0;
    callbacks.interstitial.close = [&] { ++closes; };
    initBoth();
    vl::ads::AdObjectPtr rally, rescue;
    // Both loads start before time moves, so they overlap. Each object stays null unless its own
    // load succeeds, which lets one assertion after the wait cover both.
    adapter()->prepareInterstitial("GameOverScreen", [&](bool ok, const vl::ads::AdObjectPtr& o) { if (ok) rally = o; });
    adapter()->prepareIncentivizedInterstitial([&](bool ok, const vl::ads::AdObjectPtr& o) { if (ok) rescue = o; });
    runtime->advance(600);
    ASSERT_TRUE(rally && rescue);
    EXPECT_EQ(rally->screen, "GameOverScreen");
    EXPECT_EQ(rally->data["placement"], "Android_Rally");
    EXPECT_EQ(rescue->screen, "Rescue");
    // The rewarded ad is announced once, with the very object that its prepare callback received;
    // the interstitial does not appear in this list.
    EXPECT_EQ(available, std::vector<vl::ads::AdObjectPtr>{rescue});
    EXPECT_EQ(adapter()->getPreparedInterstitial("GameOverScreen"), rally);
    EXPECT_TRUE(adapter()->validateCache(rally));
    // An interstitial shown and closed reaches the scheduler's close callback.
    adapter()->displayInterstitial(rally, "GameOverScreen");
    // Showing and closing each need frames to travel through the plug-in, hence one wait before
    // the panel is closed and another before the callback is counted.
    runtime->advanceFrames(2);
    sdk->closePanel();
    runtime->advanceFrames(2);
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(adapter()->validateCache(rally));
}

TEST_F(VLMediaBrix, APlacementMediaBrixNoLongerHoldsIsInvalidated) {
    std::vector<vl::ads::AdObjectPtr> invalidated;
    callbacks.interstitial.invalidate = [&](const vl::ads::AdObjectPtr& object) { invalidated.push_back(object); };
    initBoth();
    vl::ads::AdObjectPtr rally;
    adapter()->prepareInterstitial("GameOverScreen", [&](bool ok, const vl::ads::AdObjectPtr& o) { if (ok) rally = o; });
    runtime->advance(600);
    ASSERT_TRUE(rally);
    // This uses up the loaded ad behind the adapter's back: the adapter still holds its object for
    // the screen, but the plug-in has nothing left under that placement.
    plugins->load<platform::vendors::MediaBrixPlugin>(platform::vendors::MediaBrixPlugin::kName)->show("Android_Rally");  // shown elsewhere
    adapter()->displayInterstitial(rally, "GameOverScreen");
    EXPECT_TRUE(printed("displayInterstitial : placement Android_Rally has no loaded ads!"));
    EXPECT_EQ(invalidated, std::vector<vl::ads::AdObjectPtr>{rally});
    // Besides telling the scheduler, the adapter drops its own record, so no entry for the lost
    // placement remains.
    EXPECT_EQ(adapter()->loadRecordCount(), 0u);
}

}  // namespace
