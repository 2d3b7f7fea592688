// Tests of the second platform's ad bridges: the InMobi, Vmax and AdX
// adapters fall back to them without the maker's plug-in, every call goes
// out as the bridge's event with its fields, and the native side's events
// come back to the adapters' callbacks.
#include "vlplinthlibrary/ads/WPAdBridges.h"

#include <map>
#include <vector>

#include "BridgeFixture.h"
#include "vlplinthlibrary/ads/VLAdX.h"
#include "vlplinthlibrary/ads/VLInMobi.h"
#include "vlplinthlibrary/ads/VLVmax.h"

namespace {

using nlohmann::json;

// The native side: records every event it is sent and answers the ready check.
class WPAdBridges : public bridgetest::BridgeFixture {
protected:
    // Installs a native handler for one event name. The handler holds its own copies of the name
    // and answer, and files each event under sent[name] before it answers. With the default null
    // answer the call is recorded but the adapter gets nothing back, so install the handler before
    // the call that is to be recorded.
    void handle(const std::string& name, json answer = json()) {
        native.answer(name, [this, name, answer](const json& event) {
            sent[name].push_back(event);
            return answer;
        });
    }
    // Plays the native side calling back: the name is added to the fields, as in an event that
    // went through send(), and the runtime dispatches it, so the adapter's listeners have run when
    // this returns.
    void fire(const std::string& name, json fields) {
        fields["name"] = name;
        runtime().events().dispatch(name, fields);
    }

    vl::VLWPWrappers native{context()};
    std::map<std::string, std::vector<json>> sent;
};

TEST_F(WPAdBridges, InMobiRunsOverItsBridgeAndHandsOnTheSuccessFlag) {
    for (const char* suffix : {"callInit", "callSetAutorefresh", "callShowBanner", "callCacheInterstitial"})
        handle(std::string("WP8InMobi-") + suffix);
    // The true answer is what lets validateCache() accept the prepared ad further down.
    handle("WP8InMobi-callHasInterstitialReady", true);
    auto inmobi = std::make_shared<vl::ads::VLInMobi>(context());
    vl::ads::AdCallbacks callbacks;
    int closed = 0;
    callbacks.interstitial.close = [&] { ++closed; };
    ASSERT_TRUE(inmobi->isAvailable());
    ASSERT_TRUE(inmobi->init(json{{"appId", "app-1"}}, "interstitial", callbacks));
    EXPECT_EQ(sent["WP8InMobi-callInit"].at(0)["appId"], "app-1");
    // init() sends this second event by itself, turning autorefresh off.
    EXPECT_EQ(sent["WP8InMobi-callSetAutorefresh"].at(0)["enabled"], false);

    // Collects the outcomes in order: the one callback given to showBanner() hears both events
    // below, first the failure and then the success.
    std::vector<bool> banners;
    inmobi->showBanner(10, 20, std::nullopt, [&](bool loaded, const std::string&) { banners.push_back(loaded); });
    const json& shown = sent["WP8InMobi-callShowBanner"].at(0);
    EXPECT_EQ(shown["x"], 10.0);
    EXPECT_EQ(shown["y"], 20.0);
    EXPECT_EQ(shown["onPhone"], "phone");
    // The banner's outcome is its success flag, whatever type the event carries.
    fire("WP8InMobi-bannerLoadedEvent", {{"type", "bannerLoaded"}, {"success", false}});
    fire("WP8InMobi-bannerLoadedEvent", {{"type", "bannerLoaded"}, {"success", true}});
    EXPECT_EQ(banners, (std::vector<bool>{false, true}));

    // Left empty until the callback runs, so a callback that never came is told apart from one
    // that reported failure.
    std::optional<bool> prepared;
    inmobi->prepareInterstitial("GameOverScreen", [&](bool ok, const vl::ads::AdObjectPtr&) { prepared = ok; });
    EXPECT_EQ(sent["WP8InMobi-callCacheInterstitial"].size(), 1u);
    fire("WP8InMobi-interstitialLoadedEvent", {{"success", true}});
    EXPECT_EQ(prepared, true);
    EXPECT_TRUE(inmobi->validateCache(inmobi->getPreparedInterstitial("any")));
    // This event has no success field; it reaches the close callback that was handed over in
    // init().
    fire("WP8InMobi-didCloseEvent", json::object());
    EXPECT_EQ(closed, 1);
}

TEST_F(WPAdBridges, VmaxSendsOnlyTheIdsItHasAndAnUnansweredReadyCheckKeepsTheAd) {
    handle("WP8Vmax-callInit");
    auto vmax = std::make_shared<vl::ads::VLVmax>(context());
    vl::ads::AdCallbacks callbacks;
    ASSERT_TRUE(vmax->init(json{{"interstitialId", "i"}}, "interstitial", callbacks));
    // The whole record is compared, so an extra field for an id missing from the configuration,
    // such as an empty bannerId, would fail here.
    EXPECT_EQ(sent["WP8Vmax-callInit"].at(0), (json{{"name", "WP8Vmax-callInit"}, {"interstitialId", "i"}}));
    // Nobody answers the ready check: the bridge answers nothing, which does not drop the ad.
    auto object = std::make_shared<vl::ads::AdObject>();
    EXPECT_TRUE(vmax->validateCache(object));
}

TEST_F(WPAdBridges, EachAdXInstanceHasItsOwnNumberedEvents) {
    // Has to stand before getInstance(), because creating an instance is what sends this event.
    handle("WP8AdxFactory-new");
    vl::ads::VLAdXFactory factory(context());
    std::vector<std::shared_ptr<vl::ads::VLAdX>> adx;
    for (const char* name : {"adx", "adx-2", "adx-3"})
        adx.push_back(std::dynamic_pointer_cast<vl::ads::VLAdX>(factory.getInstance(name)));
    ASSERT_EQ(sent["WP8AdxFactory-new"].size(), 3u);
    for (int i = 0; i < 3; ++i) {
        // Numbers follow the order of creation and start at 1, whatever name was asked for: index
        // 0 is "adx" and gets WPAdx-1, index 2 is "adx-3" and gets WPAdx-3.
        EXPECT_EQ(sent["WP8AdxFactory-new"][i]["instanceName"], "WPAdx-" + std::to_string(i + 1));
        ASSERT_TRUE(adx[i] && adx[i]->isAvailable());
    }

    // Both instances get a handler, so a banner call sent out under the wrong number would be
    // recorded and seen.
    handle("WPAdx-3-callShowBanner");
    handle("WPAdx-1-callShowBanner");
    vl::ads::AdCallbacks callbacks;
    int closedFirst = 0;
    callbacks.interstitial.close = [&] { ++closedFirst; };
    ASSERT_TRUE(adx[0]->init(json{{"interstitialId", "i1"}}, "interstitial", callbacks));
    ASSERT_TRUE(adx[2]->init(json{{"bannerId", "b3"}}, "banner", vl::ads::AdCallbacks{}));
    adx[2]->showBanner(0, 0, std::nullopt, {});
    EXPECT_EQ(sent["WPAdx-3-callShowBanner"].size(), 1u);
    // Indexing the map creates an empty list for a name that was never recorded, so this holds
    // when no call came.
    EXPECT_TRUE(sent["WPAdx-1-callShowBanner"].empty());
    // Neither event may close the first instance's ad: this one carries another instance's number,
    // and the next has the right number but the InMobi bridge's name for closing. The count moves
    // from 0 to 1 only with WPAdx-1-interstitialClosed.
    fire("WPAdx-3-interstitialClosed", json::object());
    fire("WPAdx-1-didCloseEvent", json::object());
    EXPECT_EQ(closedFirst, 0);
    fire("WPAdx-1-interstitialClosed", json::object());
    EXPECT_EQ(closedFirst, 1);
}

}  // namespace
