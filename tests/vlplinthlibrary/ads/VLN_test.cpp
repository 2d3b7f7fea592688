// Tests of the ad-network adapters on the plug-ins' stand-in: initialising
// once per kind, the single-slot interstitial and rewarded bookkeeping, the
// auto-cache, banners in native coordinates, the video notifications, and
// what each adapter does of its own (MoPub's unit ids, AdColony's next-frame
// answers).
#include "vlplinthlibrary/ads/VLN.h"

#include "AdsFixture.h"
#include "NetworksFixture.h"
#include "platform/Device.h"
#include "platform/vendors/AdNetworks.h"
#include "platform/vendors/AdSdkPlugin.h"
#include "vlplinthlibrary/ads/VLAdX.h"
#include "vlplinthlibrary/ads/VLChartboost.h"
#include "vlplinthlibrary/ads/VLInMobi.h"
#include "vlplinthlibrary/core/VLNativeInfo.h"
#include "vlplinthlibrary/objects/VLBackKeyListeners.h"

namespace {

using adstest::AdsFixture;
using nlohmann::json;
using vl::ads::AdObjectPtr;

using adstest::Answer;

class VLN : public vlntest::NetworksFixture {};

// One row per adapter: the name the loader knows it by, the name its plug-in is registered under,
// and parameters that init accepts for both ad kinds.
struct NetworkCase {
    const char* name;
    const char* plugin;
    json params;
};
// The order matters to the AdColony test, which takes its parameters from index 2. AppLovin needs
// no parameters at all.
const std::vector<NetworkCase> kVideoNetworks = {
    {"chartboost", "VLNChartboost", {{"appId", "a"}, {"appSignature", "s"}}},
    {"mopub", "VLNMoPub", {{"phoneInterstitialId", "i"}, {"phoneIncentivizedInterstitialId", "r"}}},
    {"adcolony", "VLNAdcolony", {{"appId", "a"}, {"interstitialZoneID", "z1"}, {"rewardedZoneID", "z2"}}},
    {"applovin", "VLNAppLovin", json::object()},
};

TEST_F(VLN, EachAdapterStartsItsPluginOnceAndWithoutOneAnswersUnavailable) {
    for (const auto& c : kVideoNetworks) {
        startWith(true);
        auto network = adapter(c.name);
        ASSERT_TRUE(network) << c.name;
        EXPECT_TRUE(network->isAvailable()) << c.name;
        EXPECT_TRUE(network->init(c.params, "interstitial", callbacks)) << c.name;
        // The second kind joins a network that is already running: init succeeds again, while the
        // plug-in's own init and its callback registration stay at one call each.
        EXPECT_TRUE(network->init(c.params, "incentivizedInterstitial", callbacks)) << c.name;
        EXPECT_EQ(plugin(c.plugin)->count("init"), 1u) << c.name;
        EXPECT_EQ(plugin(c.plugin)->count("registerVideoCallbacks"), 1u) << c.name;

        startWith(false);
        // The restart replaces the earlier environment, so the adapter is fetched again. The
        // missing plug-in is reported during this fetch, before init is called.
        network = adapter(c.name);
        EXPECT_TRUE(printed(std::string("Plinth Enterprise: ") + c.plugin + " missing.")) << "in every build";
        EXPECT_FALSE(network->isAvailable()) << c.name;
        EXPECT_FALSE(network->init(c.params, "interstitial", callbacks)) << c.name;
        // Without a plug-in both requests are answered with false inside the call, with no frame
        // in between. That holds for AdColony too, which otherwise answers on the next frame.
        Answer inter, video;
        network->prepareInterstitial("GameOverScreen", inter.callback());
        network->prepareIncentivizedInterstitial(video.callback());
        EXPECT_EQ(inter.success, false) << c.name;
        EXPECT_EQ(video.success, false) << c.name;
        // With nothing prepared, a null object counts as a valid cache entry.
        EXPECT_TRUE(network->validateCache(nullptr)) << c.name;
    }
}

TEST_F(VLN, TheInterstitialSlotKeepsOneAdUntilItIsShown) {
    auto network = adapter("applovin");
    int closes = 0;
    callbacks.interstitial.close = [&] { ++closes; };
    ASSERT_TRUE(network->init(json::object(), "interstitial", callbacks));
    auto applovin = plugin("VLNAppLovin");

    Answer first;
    network->prepareInterstitial("GameOverScreen", first.callback());
    EXPECT_EQ(applovin->count("cacheInterstitial"), 1u);
    runtime->advance(600);  // the stand-in fills after 500 ms
    ASSERT_EQ(first.success, true);
    ASSERT_TRUE(first.object);

    Answer again;
    // The slot belongs to the network and not to a screen: a request for another screen is
    // answered at once with the same object, and the plug-in is not asked for a second load.
    network->prepareInterstitial("PauseScreen", again.callback());
    EXPECT_EQ(again.object, first.object);
    EXPECT_EQ(applovin->count("cacheInterstitial"), 1u);

    // A failed load keeps the prepared ad; the pending answer hears of it.
    applovin->fire("registerInterstitialLoadedCallback", json::array({false}));
    // The first request's callback is still the registered one, since the second request was
    // served from the slot. Its success therefore turns from true to false, while the slot keeps
    // its ad.
    EXPECT_EQ(first.success, false);
    EXPECT_EQ(network->getPreparedInterstitial("any"), again.object);

    // An object other than the one in the slot is ignored and does not reach the plug-in.
    network->displayInterstitial(std::make_shared<vl::ads::AdObject>(), "GameOverScreen");
    EXPECT_EQ(applovin->count("showInterstitial"), 0u);
    network->displayInterstitial(again.object, "GameOverScreen");
    EXPECT_EQ(applovin->count("showInterstitial"), 1u);
    // Showing empties the slot right away, while the panel is still up, so the next prepare would
    // start a new load without waiting for the close.
    EXPECT_EQ(network->getPreparedInterstitial("any"), nullptr);
    ASSERT_TRUE(sdk->isPanelShowing());
    sdk->closePanel();
    EXPECT_EQ(closes, 1);
}

TEST_F(VLN, ARewardedCloseAnswersTheVideoAndAutoCachesTheNext) {
    auto network = adapter("applovin");
    std::vector<AdObjectPtr> offered, invalidated;
    callbacks.incentivizedInterstitial.available = [&](const AdObjectPtr& object) { offered.push_back(object); };
    callbacks.incentivizedInterstitial.invalidate = [&](const AdObjectPtr& object) { invalidated.push_back(object); };
    ASSERT_TRUE(network->init(json::object(), "incentivizedInterstitial", callbacks));
    auto applovin = plugin("VLNAppLovin");
    int started = 0, stopped = 0;
    auto& center = context->get<vl::VLNotification>();
    auto startToken = center.registerListener(vl::SignalRef("kVLAdsWillStartVideo"), [&](auto&, const json&) { ++started; });
    auto stopToken = center.registerListener(vl::SignalRef("kVLAdsDidStopVideo"), [&](auto&, const json&) { ++stopped; });

    // Auto-caching goes by kind: the interstitial kind must not start a rewarded load.
    network->simulateAutoCache("interstitial");
    EXPECT_EQ(applovin->count("cacheIncentivizedInterstitial"), 0u);
    network->simulateAutoCache("incentivizedInterstitial");
    EXPECT_EQ(applovin->count("cacheIncentivizedInterstitial"), 1u);
    runtime->advance(600);
    ASSERT_EQ(offered.size(), 1u);

    std::optional<bool> watched;
    // A video that was not offered is not shown; the show count stays at zero and the real offer
    // remains usable for the next call.
    network->showIncentivizedInterstitial(std::make_shared<vl::ads::AdObject>(), [&](bool done) { watched = done; });
    EXPECT_EQ(applovin->count("showIncentivizedInterstitial"), 0u);
    network->showIncentivizedInterstitial(offered[0], [&](bool done) { watched = done; });
    // By the time the show call returns, the offer has been withdrawn once and the start
    // notification posted, so the scheduler does not offer the same video twice.
    ASSERT_EQ(invalidated.size(), 1u);
    EXPECT_EQ(started, 1);
    sdk->closePanel();  // closed before the countdown ended: no reward
    EXPECT_EQ(watched, false);
    EXPECT_EQ(stopped, 1);
    // One load came from the simulated auto-cache and the second from the close, which happens
    // even though the video was not watched to its end.
    EXPECT_EQ(applovin->count("cacheIncentivizedInterstitial"), 2u);
}

TEST_F(VLN, MoPubTakesTheDeviceKindsIdsAndPlacesBannersNatively) {
    // The flags say which calls have to reach the plug-in; init on the adapter itself succeeds in
    // each row.
    struct Case {
        const char* what;
        json params;
        bool tablet;
        bool pluginInit;
        bool banner, interstitial, rewarded;
    };
    // Ids count only for the kind of device at hand, so tablet ids on a phone give no ads, though
    // init accepts them. A rewarded id without an interstitial id starts nothing either: the
    // plug-in's init stays uncalled and no rewarded load goes out.
    const std::vector<Case> cases = {
        {"tablet ids on a phone", {{"tabletBannerId", "b"}, {"tabletInterstitialId", "i"}}, false, false, false, false, false},
        {"phone banner alone", {{"phoneBannerId", "b"}}, false, false, true, false, false},
        {"reward without interstitial", {{"phoneBannerId", "b"}, {"phoneIncentivizedInterstitialId", "r"}}, false, false, true, false, false},
        {"everything on a tablet", {{"tabletBannerId", "b"}, {"tabletInterstitialId", "i"}, {"tabletIncentivizedInterstitialId", "r"}}, true, true, true, true, true},
    };
    for (const auto& c : cases) {
        startWith(true, c.tablet);
        auto network = adapter("mopub");
        ASSERT_TRUE(network->init(c.params, "banner", callbacks)) << c.what;
        auto mopub = plugin("VLNMoPub");
        EXPECT_EQ(mopub->count("init") == 1, c.pluginInit) << c.what;
        std::optional<bool> banner;
        network->showBanner(160, 480, vl::ads::AnchorPoint{0.5, 1}, [&](bool loaded, const std::string& by) {
            banner = loaded;
            EXPECT_EQ(by, "mopub");
        });
        EXPECT_EQ(mopub->count("showBanner") == 1, c.banner) << c.what;
        if (!c.banner) {
            // Without a banner id for this device the answer is false at once; with one, it comes
            // later and is not awaited here.
            EXPECT_EQ(banner, false) << c.what;
        }
        Answer inter, video;
        network->prepareInterstitial("GameOverScreen", inter.callback());
        network->prepareIncentivizedInterstitial(video.callback());
        EXPECT_EQ(mopub->count("cacheInterstitial") == 1, c.interstitial) << c.what;
        EXPECT_EQ(mopub->count("cacheIncentivizedInterstitial") == 1, c.rewarded) << c.what;
    }
    // The anchor {0.5, 1} at (160, 480) with a 320 by 50 phone banner.
    startWith(true);
    ASSERT_TRUE(adapter("mopub")->init(json{{"phoneBannerId", "b"}}, "banner", callbacks));
    adapter("mopub")->showBanner(160, 480, vl::ads::AnchorPoint{0.5, 1}, nullptr);
    // The anchor is turned into the top left corner: x = 160 - 0.5 * 320 = 0 and y = 480 - 1 * 50
    // = 430.
    EXPECT_EQ(lastArgs("VLNMoPub", "showBanner"), json::array({0.0, 430.0, "b", true}));
    EXPECT_TRUE(adapter("mopub")->init(json::object(), "banner", callbacks)) << "already initialised: no check";
}

TEST_F(VLN, MoPubWithoutAnyIdFailsItsCheck) {
    // A rewarded id alone does not satisfy the check, whereas ids for the other kind of device do,
    // as the first row of the test above shows. The throw leaves the adapter uninitialised.
    EXPECT_THROW(adapter("mopub")->init(json{{"phoneIncentivizedInterstitialId", "r"}}, "banner", callbacks),
                 std::exception);
    EXPECT_FALSE(adapter("mopub")->isInitialized());
}

TEST_F(VLN, AdColonyAnswersItsPreparationsOnTheNextFrame) {
    auto network = adapter("adcolony");
    std::vector<AdObjectPtr> offered;
    callbacks.incentivizedInterstitial.available = [&](const AdObjectPtr& object) { offered.push_back(object); };
    ASSERT_TRUE(network->init(kVideoNetworks[2].params, "incentivizedInterstitial", callbacks));
    EXPECT_EQ(lastArgs("VLNAdcolony", "init")[0], "version:,store:");
    Answer inter, video;
    // Neither callback may run inside its prepare call, so a caller can finish its own bookkeeping
    // before the answer arrives.
    network->prepareInterstitial("GameOverScreen", inter.callback());
    network->prepareIncentivizedInterstitial(video.callback());
    EXPECT_FALSE(inter.success.has_value());
    EXPECT_FALSE(video.success.has_value());
    runtime->advanceFrames(2);
    EXPECT_EQ(inter.success, false);  // the plug-in has nothing ready
    ASSERT_EQ(video.success, true);
    ASSERT_EQ(offered.size(), 1u);
    // The available callback and the prepare answer carry the same object. It comes without a
    // cache call to the plug-in, since this adapter does not ask for the load itself.
    EXPECT_EQ(offered[0], video.object);
    EXPECT_EQ(plugin("VLNAdcolony")->count("cacheIncentivizedInterstitial"), 0u);
}

TEST_F(VLN, VungleSharesOneVideoBetweenBothKinds) {
    auto network = adapter("vungle");
    EXPECT_THROW(network->init(json::object(), "interstitial", callbacks), std::exception);
    std::vector<std::string> told;
    // One list records both invalidate callbacks, so it shows the order in which the two managers
    // are told as well as which of them.
    callbacks.interstitial.invalidate = [&](const AdObjectPtr&) { told.push_back("interstitial"); };
    callbacks.incentivizedInterstitial.invalidate = [&](const AdObjectPtr&) { told.push_back("rewarded"); };
    std::vector<AdObjectPtr> offered;
    callbacks.incentivizedInterstitial.available = [&](const AdObjectPtr& object) { offered.push_back(object); };
    const json params = {{"appId", "v"}};
    ASSERT_TRUE(network->init(params, "interstitial", callbacks));
    ASSERT_TRUE(network->init(params, "incentivizedInterstitial", callbacks));
    auto vungle = plugin("VLNVungle");

    Answer early;
    network->prepareInterstitial("GameOverScreen", early.callback());
    EXPECT_FALSE(early.success.has_value());
    runtime->advanceFrames(2);
    EXPECT_EQ(early.success, false);  // nothing ready yet, answered on the next frame

    runtime->advance(600);  // the SDK reports a video ready
    ASSERT_EQ(offered.size(), 1u);
    // A repeated report of availability announces the video again, but with the same object, so a
    // manager that already holds it sees no new ad.
    vungle->fire("registerIncentivizedInterstitialAvailabilityChangedCallback", json::array({true}));
    ASSERT_EQ(offered.size(), 2u);
    EXPECT_EQ(offered[0], offered[1]);
    // The object offered as a rewarded video also serves as the prepared interstitial, which is
    // why showing it as one kind has to withdraw it from the other.
    EXPECT_EQ(network->getPreparedInterstitial("GameOverScreen"), offered[0]);

    // Shown as an interstitial: only the rewarded manager is told.
    network->displayInterstitial(offered[0], "GameOverScreen");
    EXPECT_EQ(told, std::vector<std::string>{"rewarded"});
    EXPECT_EQ(lastArgs("VLNVungle", "showInterstitial"), json::array({"GameOverScreen"}));
    // After the close the SDK loads its next video, and the 600 ms cover that load. The object
    // announced then is the current one; the first is stale from here on.
    sdk->closePanel();
    runtime->advance(600);
    ASSERT_EQ(offered.size(), 3u);

    // Shown as a rewarded video: both managers, the interstitial one first.
    told.clear();
    int blocks = 0;
    auto token = context->get<vl::VLNotification>().registerListener(vl::SignalRef("kVLWillBlockUI"),
                                                                    [&](auto&, const json&) { ++blocks; });
    // The finished callback may be null: the close below then has no one to answer. Here the UI
    // block is announced as well, once for the showing.
    network->showIncentivizedInterstitial(offered[2], nullptr);
    EXPECT_EQ(told, (std::vector<std::string>{"interstitial", "rewarded"}));
    EXPECT_EQ(blocks, 1);
    sdk->closePanel();

    // A stale request: finished(false) after 10 ms.
    std::optional<bool> stale;
    // This object was used up by the interstitial showing, so nothing is shown. The refusal is
    // delayed, and a caller must not expect it inside the call.
    network->showIncentivizedInterstitial(offered[0], [&](bool done) { stale = done; });
    EXPECT_FALSE(stale.has_value());
    runtime->advance(20);
    EXPECT_EQ(stale, false);

    // The SDK lost its video: validateCache drops it and tells nobody.
    told.clear();
    // A video has to be available again before it can be lost, and only 20 ms have passed since
    // the last showing.
    vungle->fire("registerIncentivizedInterstitialAvailabilityChangedCallback", json::array({true}));
    vungle->fire("registerInterstitialInvalidatedCallback");
    // The SDK's invalidated event withdraws the shared video from both managers, the interstitial
    // one first.
    EXPECT_EQ(told, (std::vector<std::string>{"interstitial", "rewarded"}));
}

TEST_F(VLN, LeadboltLocksTheBackKeyWhileItsAdIsUp) {
    int screen = 0, closes = 0;
    // Stands for the screen's own handling of the back key; its count shows whether a press got
    // past the ad.
    context->get<vl::VLBackKeyListeners>().addBackKeyListener(vl::makeBackKeyListener([&] { ++screen; }));
    callbacks.interstitial.close = [&] { ++closes; };
    auto network = adapter("leadbolt");
    ASSERT_TRUE(network->init(json{{"apiKey", "k"}}, "interstitial", callbacks));
    auto leadbolt = plugin("plugin.leadbolt");
    EXPECT_EQ(lastArgs("plugin.leadbolt", "startSession"), json::array({"k"}));

    Answer answer;
    network->prepareInterstitial("GameOverScreen", answer.callback());
    EXPECT_EQ(lastArgs("plugin.leadbolt", "cacheAdModule"), json::array({"inapp"}));
    runtime->advance(600);
    ASSERT_EQ(answer.success, true);
    network->displayInterstitial(answer.object, "GameOverScreen");
    // The slot is empty as soon as the ad is displayed, whatever screen name is asked for.
    EXPECT_EQ(network->getPreparedInterstitial("any"), nullptr);
    leadbolt->fire("init", json::array({json{{"phase", "adLoaded"}}}));  // a second report takes no second lock
    // The SDK sends its reports through the callback given to init, told apart by their phase. An
    // unknown phase changes nothing, so the lock is still held below.
    leadbolt->fire("init", json::array({json{{"phase", "somethingElse"}}}));
    auto& keys = context->get<vl::VLBackKeyListeners>();
    EXPECT_TRUE(keys.isLockedBy(std::string("VLLeadbolt")));

    sdk->closePanel();
    EXPECT_EQ(closes, 1);
    // The close callback has already run, yet this press is still swallowed, so the key that
    // dismissed the ad cannot also act on the screen beneath.
    runtime->events().dispatch("key", json{{"keyName", "back"}, {"phase", "up"}});
    EXPECT_EQ(screen, 0);  // the lock outlasts the close by a few milliseconds
    runtime->advanceFrames(2);
    // One release is enough to unlock the key, which also shows that the repeated adLoaded report
    // had not taken a lock of its own.
    EXPECT_FALSE(keys.isLocked());
    runtime->events().dispatch("key", json{{"keyName", "back"}, {"phase", "up"}});
    EXPECT_EQ(screen, 1);

    // A failed display (the SDK has no module to show) reports the interstitial closed.
    leadbolt->fire("init", json::array({json{{"phase", "adCached"}}}));
    // The adCached report alone filled the slot, without a prepare call. A display that fails has
    // to release the back key too, or the screen would stay locked with no ad to close.
    network->displayInterstitial(network->getPreparedInterstitial("any"), "GameOverScreen");
    EXPECT_EQ(closes, 2);
    EXPECT_FALSE(keys.isLocked());
}

TEST_F(VLN, LeadboltWithoutThePluginIsUnavailable) {
    startWith(false);
    EXPECT_FALSE(adapter("leadbolt")->init(json{{"apiKey", "k"}}, "interstitial", callbacks));
    EXPECT_FALSE(adapter("leadbolt")->isAvailable());
}

TEST_F(VLN, InMobiPicksItsBannerSizeByName) {
    struct Case {
        bool tablet;
        json option;
        const char* name;
        double width, height;
    };
    // A null option means that the parameter is left out, which on a tablet gives the small banner
    // of 468 by 60. The last row shows that a phone ignores the tablet option and keeps 320 by 50.
    for (const Case& c : {Case{true, "phone", "phone", 320, 50}, Case{true, json(), "smallBanner", 468, 60},
                          Case{true, "largeBanner", "largeBanner", 728, 90}, Case{false, "largeBanner", "phone", 320, 50}}) {
        startWith(true, c.tablet);
        json params = {{"appId", "m"}};
        // Leaves the key out instead of writing a null under it, so that the default is what gets
        // used.
        if (!c.option.is_null()) params["tabletBannerSize"] = c.option;
        auto inmobi = std::dynamic_pointer_cast<vl::ads::VLInMobi>(adapter("inmobi"));
        ASSERT_TRUE(inmobi->init(params, "banner", callbacks)) << c.name;
        EXPECT_EQ(inmobi->bannerSizeName(), c.name);
        EXPECT_EQ(inmobi->bannerSize(), std::make_pair(c.width, c.height)) << c.name;
        inmobi->showBanner(10, 20, std::nullopt, nullptr);
        // Without an anchor the position goes to the plug-in unchanged, followed by the name of
        // the size.
        EXPECT_EQ(lastArgs("VLNInMobi", "showBanner"), json::array({10.0, 20.0, c.name}));
    }
    startWith(true, true);
    try {
        adapter("inmobi")->init(json{{"appId", "m"}, {"tabletBannerSize", "huge"}}, "banner", callbacks);
        // Reached only when init did not throw. The message has to name both the rejected size and
        // the device kind, so that a wrong configuration can be found from the log.
        ADD_FAILURE() << "an unknown size name must fail";
    } catch (const std::exception& error) {
        EXPECT_NE(std::string(error.what()).find(
                      "VLInMobi received unknown bannerSize: huge (tablet: true, info.tabletBannerSize: huge)"),
                  std::string::npos);
    }
    EXPECT_FALSE(adapter("inmobi")->isInitialized());
}

TEST_F(VLN, BannerAdaptersSizeAndPlaceTheirBanners) {
    struct Case {
        const char* network;
        const char* plugin;
        json params;
        bool tablet;
        json showArgs;  // the plug-in's showBanner for (160, 480) anchored {0.5, 1}
    };
    // The expected corner is x = 160 - width / 2 and y = 480 - height. Amazon's big banner, 728 by
    // 90, gives 160 - 364 = -204 and 480 - 90 = 390; StartApp's tablet banner gives -224, so it is
    // 768 wide. Vmax ends at 0 and 430 on a tablet, the place of a 320 by 50 banner.
    const std::vector<Case> cases = {
        {"amazon", "VLNAmazonAds", {{"appId", "a"}}, false, json::array({0.0, 430.0, true, "smallBanner"})},
        {"amazon", "VLNAmazonAds", {{"appId", "a"}, {"tabletBannerSize", "big"}}, true,
         json::array({-204.0, 390.0, false, "big"})},
        {"startapp", "VLNStartApp", {{"devId", "d"}, {"appId", "a"}}, false, json::array({0.0, 430.0, "smallPortrait"})},
        {"startapp", "VLNStartApp", {{"devId", "d"}, {"appId", "a"}}, true, json::array({-224.0, 390.0, "largePortrait"})},
        {"vmax", "VLNVmax", {{"bannerId", "b"}}, true, json::array({0.0, 430.0})},
    };
    for (const auto& c : cases) {
        startWith(true, c.tablet);
        auto network = adapter(c.network);
        ASSERT_TRUE(network->init(c.params, "banner", callbacks)) << c.network;
        std::optional<std::string> answeredBy;
        network->showBanner(160, 480, vl::ads::AnchorPoint{0.5, 1},
                            [&](bool, const std::string& by) { answeredBy = by; });
        EXPECT_EQ(lastArgs(c.plugin, "showBanner"), c.showArgs) << c.network;
        runtime->advance(600);
        // The answer names the network, which tells a shared banner callback who loaded.
        EXPECT_EQ(answeredBy, c.network);
    }
    // Required ids are checked only once the plug-in is there.
    for (bool withPlugin : {true, false}) {
        startWith(withPlugin);
        if (withPlugin) {
            EXPECT_THROW(adapter("startapp")->init(json{{"appId", "a"}}, "banner", callbacks), std::exception);
            EXPECT_THROW(adapter("amazon")->init(json::object(), "banner", callbacks), std::exception);
        } else {
            // The same incomplete parameters as above now give false instead of an exception,
            // because the missing plug-in is noticed first.
            EXPECT_FALSE(adapter("startapp")->init(json{{"appId", "a"}}, "banner", callbacks));
            EXPECT_FALSE(adapter("amazon")->init(json::object(), "banner", callbacks));
        }
    }
}

TEST_F(VLN, MobileCoreSwallowsOneBackKeyPressOnAndroid) {
    context->get<vl::VLBackKeyListeners>().addBackKeyListener(vl::makeBackKeyListener([this] { ++screenPresses; }));
    auto network = adapter("mobilecore");
    ASSERT_TRUE(network->init(json::object(), "interstitial", callbacks));
    auto& chain = context->get<vl::VLBackKeyListeners>().getSharedInstance();
    // The two rounds cover both ways the ad's listener leaves the chain: the user presses back, or
    // the SDK asks for its removal because the ad closed first.
    for (int round = 0; round < 2; ++round) {
        Answer answer;
        network->prepareInterstitial("GameOverScreen", answer.callback());
        runtime->advance(600);
        ASSERT_EQ(answer.success, true);
        network->displayInterstitial(answer.object, "GameOverScreen");
        // The screen's listener and the ad's. Both ways of leaving must bring this back to one, or
        // later presses would be swallowed with no ad up.
        EXPECT_EQ(chain.listeners().size(), 2u);
        if (round == 0) {
            EXPECT_EQ(pressBack(), 0);  // swallowed; the listener took itself out
        } else {
            plugin("VLNMobileCore")->fire("registerRemoveBackKeyListener");  // the ad closed first
        }
        EXPECT_EQ(chain.listeners().size(), 1u);
        sdk->closePanel();
        runtime->advanceFrames(2);
    }
    // With both ads gone, a press reaches the screen's listener again.
    EXPECT_EQ(pressBack(), 1);
}

// Native information whose advertising id can change during a test: id starts empty, which reads
// as no id, and is set later through the shared pointer.
struct AdvertisingIdPlugin : vl::VLNNativeInfoPlugin {
    std::string getUserAgent() override { return "test"; }
    std::optional<std::string> getAdvertisingId() override { return id; }
    std::optional<std::string> id;
};

TEST_F(VLN, SupersonicStartsWithTheAdvertisingIdAndFollowsAvailability) {
    auto nativeInfo = std::make_shared<AdvertisingIdPlugin>();
    context->get<vl::VLNativeInfo>().install(nativeInfo);
    std::vector<AdObjectPtr> offered, withdrawn;
    callbacks.incentivizedInterstitial.available = [&](const AdObjectPtr& object) { offered.push_back(object); };
    callbacks.incentivizedInterstitial.invalidate = [&](const AdObjectPtr& object) { withdrawn.push_back(object); };
    auto network = adapter("supersonic");
    const json params = {{"appKey", "k"}};
    // Without an advertising id init gives up before starting the SDK, but the refusal is not
    // final: the same adapter succeeds once the id is there.
    EXPECT_FALSE(network->init(params, "interstitial", callbacks));
    EXPECT_TRUE(printed("VLAds :: Warning :: Failed to get Advertising Id - Skipping Supersonic Init"));
    nativeInfo->id = "ad-id";
    ASSERT_TRUE(network->init(params, "incentivizedInterstitial", callbacks));
    auto supersonic = plugin("plugin.supersonic");
    EXPECT_EQ(lastArgs("plugin.supersonic", "init"), json::array({"ad-id", "k"}));

    runtime->advance(600);  // the SDK reports a video available
    ASSERT_EQ(offered.size(), 1u);
    // A repeated report while a video is already offered is ignored, so the manager is told once.
    // Vungle's adapter, by contrast, announces again.
    supersonic->fire("registerIncentivizedInterstitialAvailabilityChangedCallback", json::array({true}));
    EXPECT_EQ(offered.size(), 1u);

    Answer answer;
    network->prepareIncentivizedInterstitial(answer.callback());
    // A prepare call while a video is on offer is answered inside the call, with that same object.
    EXPECT_EQ(answer.object, offered[0]);
    std::optional<bool> watched;
    network->showIncentivizedInterstitial(offered[0], [&](bool done) { watched = done; });
    sdk->closePanel();
    EXPECT_EQ(watched, false);
    EXPECT_TRUE(withdrawn.empty());  // shown, but still listed until the SDK says it is gone
    // Withdrawal follows the SDK's report and not the showing, unlike the AppLovin adapter, which
    // withdraws its video when it is shown.
    supersonic->fire("registerIncentivizedInterstitialAvailabilityChangedCallback", json::array({false}));
    ASSERT_EQ(withdrawn.size(), 1u);
    EXPECT_EQ(withdrawn[0], offered[0]);
}

TEST_F(VLN, AdXRunsOneSdkInstancePerConfiguredName) {
    auto first = std::dynamic_pointer_cast<vl::ads::VLAdX>(loader().getInstance("adx"));
    auto second = std::dynamic_pointer_cast<vl::ads::VLAdX>(loader().getInstance("adx-2"));
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    // Asking again for a known name gives back the same adapter, so two names lead to two SDK
    // instances however often they are looked up.
    EXPECT_EQ(loader().getInstance("adx"), first);
    EXPECT_EQ(plugins->load<platform::vendors::AdXFactoryPlugin>("VLNAdXFactory")->instancesMade(), 2);

    // Neither a banner id nor an interstitial id is given, so the check throws. The adapter stays
    // usable, and the next init on it succeeds.
    EXPECT_THROW(first->init(json{{"autorefresh", true}}, "banner", callbacks), std::exception);
    ASSERT_TRUE(first->init(json{{"bannerId", "b1"}}, "banner", callbacks));
    ASSERT_TRUE(second->init(json{{"interstitialId", "i2"}}, "interstitial", callbacks));
    // An id that is not configured is passed as null in its place. The instances are numbered in
    // the order the adapters were created.
    EXPECT_EQ(lastArgs("VLNAdX-1", "init"), json::array({"b1", nullptr}));
    EXPECT_EQ(lastArgs("VLNAdX-2", "init"), json::array({nullptr, "i2"}));

    std::vector<std::pair<bool, std::string>> banners;
    auto answer = [&](bool loaded, const std::string& by) { banners.emplace_back(loaded, by); };
    first->showBanner(0, 0, std::nullopt, answer);
    second->showBanner(0, 0, std::nullopt, answer);  // no banner id: at once
    runtime->advance(600);
    // The second adapter was asked last but answers first, because without a banner id it refuses
    // at once while the other waits for its load.
    EXPECT_EQ(banners, (std::vector<std::pair<bool, std::string>>{{false, "adx-2"}, {true, "adx"}}));
    EXPECT_EQ(lastArgs("VLNAdX-1", "showBanner"), json::array({0.0, 0.0, "phone"}));

    Answer inter;
    first->prepareInterstitial("GameOverScreen", inter.callback());
    // The first adapter has no interstitial id and refuses at once. The same answer object is then
    // reused, and the second adapter's success overwrites this false.
    EXPECT_EQ(inter.success, false);
    second->prepareInterstitial("GameOverScreen", inter.callback());
    runtime->advance(600);
    EXPECT_EQ(inter.success, true);
    // Prepared ads are kept per adapter: the second one's interstitial is not visible through the
    // first.
    EXPECT_EQ(first->getPreparedInterstitial("any"), nullptr);
    EXPECT_EQ(second->getPreparedInterstitial("any"), inter.object);

    struct Case {
        json option;
        const char* name;
        double width, height;
    };
    // The default tablet banner is 480 by 60 here, while InMobi uses 468 by 60 under the same
    // name, so sizes cannot be shared between adapters by name.
    for (const Case& c : {Case{json(), "smallBanner", 480, 60}, Case{"largeBanner", "largeBanner", 728, 90}}) {
        startWith(true, true);
        json params = {{"bannerId", "b"}};
        if (!c.option.is_null()) params["tabletBannerSize"] = c.option;
        auto tablet = std::dynamic_pointer_cast<vl::ads::VLAdX>(loader().getInstance("adx"));
        ASSERT_TRUE(tablet->init(params, "banner", callbacks));
        EXPECT_EQ(tablet->bannerSizeName(), c.name);
        EXPECT_EQ(tablet->bannerSize(), std::make_pair(c.width, c.height));
    }
}

}  // namespace
