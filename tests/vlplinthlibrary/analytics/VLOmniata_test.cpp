// Tests of the Omniata back-end and channel provider, over the recording
// plug-in and over the simulator client talking to a loopback server.
#include "vlplinthlibrary/analytics/VLOmniata.h"

#include "vlplinthlibrary/analytics/AnalyticsFixture.h"
#include "vlplinthlibrary/analytics/HttpRecorder.h"
#include "vlplinthlibrary/analytics/VLAnalytics.h"
#include "vlplinthlibrary/analytics/VLFacebookAppEvents.h"
#include "vlplinthlibrary/core/VLError.h"
#include "vlplinthlibrary/core/VLModuleRegistry.h"
#include "vlplinthlibrary/core/VLNativeInfo.h"

namespace {

using analyticstest::AnalyticsRun;
using json = nlohmann::json;

// Follows events, purchases and channel values from the module to one of two ends: a fake plug-in
// that records its calls, or the simulator client, which sends HTTP requests to a local recorder.
// Flags, config files and fakes are put in place before loadOmniata, since loading is where the
// module picks its key and its end. The two keys here tell the environments apart: a debug run
// uses the development key, a release run the production one. Tests that build two runs over one
// directory check what survives a restart.
const char* kKeyConfig = R"({"omniataApiKey": {"development": {"google": "KEY 1"}, "production": {"google": "PROD"}}})";

// Construction and load() are separate steps; the module is returned loaded, so callers finish
// their set-up before calling this.
std::shared_ptr<vl::VLOmniata> loadOmniata(AnalyticsRun& run, vl::VLOmniataParams params = {}) {
    auto omniata = std::make_shared<vl::VLOmniata>(run.context, std::move(params));
    omniata->load();
    return omniata;
}

// A debug build on the simulator with the simulator client and its addresses.
void simulatorSetUp(AnalyticsRun& run, const testsupport::TempDir& dir, const analyticstest::HttpRecorder& server) {
    // Callers run this before loadOmniata. The debug flag also decides which key and which channel
    // id are used later.
    run.setDebug(true);
    run.devices().simulator = true;
    run.root().configVL.omniataOnSimulator = true;
    // Both base addresses point at the one recorder; the client adds /event or /channel, which is
    // how the requests are told apart.
    analyticstest::writeResource(
        dir, "VLConfig/VLOmniataSimulatorConfig.json",
        json{{"eventBaseUrl", server.base()}, {"channelBaseUrl", server.base()}}.dump());
}

TEST(VLOmniata, AKeyLessSetUpStaysSilent) {
    testsupport::TempDir dir;
    analyticstest::HttpRecorder server;
    AnalyticsRun run(dir, true);
    simulatorSetUp(run, dir, server);
    // The fake is registered although no key exists, so that any call slipping through would show
    // up in its log.
    auto plugin = run.fake(vl::VLOmniata::kPluginName);
    auto omniata = loadOmniata(run);

    json event = {{"a", 1}};
    omniata->track("event", event);
    omniata->trackLoad();
    omniata->logPurchase("coinpack1", 0.99, "EUR", json::object());
    omniata->initGTM();
    EXPECT_TRUE(plugin->calls().empty());
    EXPECT_FALSE(omniata->isAvailable());
    EXPECT_FALSE(omniata->hasLoadedData());
    // success starts as true, so a false afterwards must come from the callback. The callback runs
    // before fetch returns, as nothing pumps the runtime in between.
    bool answered = false, success = true;
    omniata->fetch([&](bool ok) { answered = true, success = ok; });
    EXPECT_TRUE(answered);
    EXPECT_FALSE(success);
    EXPECT_EQ(omniata->apply(), false);
    // Gives a request that had been queued the chance to go out before the count is checked.
    run.runtime.advance(100);
    EXPECT_EQ(server.count(), 0u);
    // Having no key configured at all is silent; the next test has a key entry with a gap in it,
    // and that is reported.
    EXPECT_FALSE(run.printed("Missing ApiKey"));
    // The back-end still joins the analytics list without a key, so its place there does not
    // depend on being available.
    ASSERT_EQ(run.context.get<vl::VLAnalytics>().backends().size(), 1u);
    EXPECT_EQ(run.context.get<vl::VLAnalytics>().backends()[0]->name(), "omniata");
}

TEST(VLOmniata, AConfiguredButMissingKeyIsReported) {
    testsupport::TempDir dir;
    // The entry exists but holds nothing for the development environment that a debug run looks
    // up.
    analyticstest::writeResource(dir, "VLConfig/VLAnalyticsConfig.json", R"({"omniataApiKey": {"production": {}}})");
    AnalyticsRun run(dir);
    run.setDebug(true);
    auto omniata = loadOmniata(run);
    EXPECT_FALSE(omniata->isAvailable());
    EXPECT_TRUE(run.printed("Omniata: Missing ApiKey for environment 'development' in store 'google'."));
}

TEST(VLOmniata, EncodingTurnsBooleansIntoNumbersForTheLaterBackEndsToo) {
    // encodeParameters rewrites the record it is given, so the lambda takes a copy and lets the
    // checks below pass temporaries.
    auto encode = [](json parameters) { return vl::VLOmniata::encodeParameters(parameters); };
    json flags = {{"on", true}, {"off", false}, {"n", 2}};
    EXPECT_EQ(json::parse(vl::VLOmniata::encodeParameters(flags)), json({{"on", 1}, {"off", 0}, {"n", 2}}));
    EXPECT_EQ(flags, json({{"on", 1}, {"off", 0}, {"n", 2}})) << "rewritten in the record itself";
    // A missing record and an empty one both encode as an empty object, so the receiver gets valid
    // JSON either way.
    EXPECT_EQ(encode(nullptr), "{}");
    EXPECT_EQ(encode(json::object()), "{}");
    // Written out instead of EXPECT_THROW because the message is checked too: it names the
    // accepted types and the one that was found.
    try {
        encode({{"nested", {{"a", 1}}}});
        FAIL() << "a nested table must be refused";
    } catch (const vl::Error& error) {
        EXPECT_NE(std::string(error.what()).find("parameters contents must be {number,string,boolean}, not table"),
                  std::string::npos);
    }
    EXPECT_THROW(encode(json::array({1})), vl::Error);

    testsupport::TempDir dir;
    analyticstest::writeResource(dir, "VLConfig/VLAnalyticsConfig.json", kKeyConfig);
    AnalyticsRun run(dir);
    auto omniataPlugin = run.fake(vl::VLOmniata::kPluginName);
    auto socialPlugin = run.fake(vl::VLFacebookAppEvents::kPluginName);
    vl::VLOmniataParams params;
    params.deviceId = [] { return std::optional<std::string>("device-1"); };
    auto omniata = loadOmniata(run, params);
    auto social = std::make_shared<vl::VLFacebookAppEvents>(run.context);
    social->load();
    // A release run picks the production key, followed by the injected device id.
    EXPECT_EQ(omniataPlugin->lastArgs("init"), json({"PROD", "device-1", "velmogames"}));

    // The caller's record is const, so the rewriting that both back-ends see happens in a working
    // copy and leaves this one as it was.
    const json parameters = {{"won", true}};
    run.context.get<vl::VLAnalytics>().logEvent("level_end", parameters);
    EXPECT_EQ(omniataPlugin->lastArgs("track"), json({"level_end", R"({"won":1})"}));
    // Registered first, omniata's numbers are what the later back-end receives.
    EXPECT_EQ(socialPlugin->lastArgs("track"), json({"level_end", R"({"won":1})"}));
}

TEST(VLOmniata, EventsRoundTripThroughTheSimulatorClient) {
    testsupport::TempDir dir;
    analyticstest::HttpRecorder server;
    analyticstest::writeResource(dir, "VLConfig/VLAnalyticsConfig.json", kKeyConfig);
    AnalyticsRun run(dir, true);
    simulatorSetUp(run, dir, server);
    auto omniata = loadOmniata(run);
    ASSERT_TRUE(omniata->isAvailable());

    // The ampersand, equals sign and space would split or cut the query string if they were not
    // escaped; the name must come back whole. The boolean arrives as 1 here as well.
    json event = {{"won", true}, {"name", "a&b c=d"}, {"score", 12.5}};
    omniata->track("level_end", event);
    ASSERT_TRUE(run.runUntil([&] { return server.count() == 1; }));
    const analyticstest::RecordedRequest request = server.requests()[0];
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.path, "/event");
    // Three parameters come from the event and four are added: om_event_type, api_key, uid and
    // om_delta.
    EXPECT_EQ(request.params.size(), 7u);
    EXPECT_EQ(request.param("won"), "1");
    EXPECT_EQ(request.param("name"), "a&b c=d");
    EXPECT_EQ(request.param("score"), "12.5");
    EXPECT_EQ(request.param("om_event_type"), "level_end");
    EXPECT_EQ(request.param("api_key"), "KEY 1");
    EXPECT_EQ(request.param("uid"), "SIMULATOR");
    EXPECT_EQ(request.param("om_delta"), "0");
    EXPECT_TRUE(run.printed("DummyOmniata: posting event to Omniata - "));
    // The posted event is printed, but no console line may carry the key parameter.
    for (const auto& line : run.console) EXPECT_EQ(line.find("api_key"), std::string::npos) << line;
}

TEST(VLOmniata, ChannelDataRoundTripsAndIsUsedFromTheNextApply) {
    testsupport::TempDir dir;
    analyticstest::HttpRecorder server;
    analyticstest::writeResource(dir, "VLConfig/VLAnalyticsConfig.json", kKeyConfig);
    // Both ids are configured so that the choice is visible: the debug run must ask for 42 and not
    // 7.
    analyticstest::writeResource(dir, "VLConfig/VLTagsManagerConfig.json",
                                 R"({"omniataChannelId": {"google": 7}, "debugOmniataChannelId": {"google": 42}})");
    // The objects in the list are combined and the earlier one wins: a is in both and stays 1,
    // while b and s come from the second.
    server.answer("/channel", R"({"content": [{"a": 1}, {"a": 2, "b": 3, "s": "x"}]})");
    // Waits until the callback has answered, because the callback writes to a local variable by
    // reference. The optional tells "no answer yet" apart from an answer of false.
    auto fetchOnce = [](AnalyticsRun& run, vl::VLOmniata& omniata) {
        std::optional<bool> result;
        omniata.fetch([&](bool ok) { result = ok; });
        EXPECT_TRUE(run.runUntil([&] { return result.has_value(); }));
        return result.value_or(false);
    };
    {
        AnalyticsRun run(dir, true);
        simulatorSetUp(run, dir, server);
        auto omniata = loadOmniata(run);
        omniata->initGTM();
        EXPECT_FALSE(omniata->hasLoadedData());
        ASSERT_TRUE(fetchOnce(run, *omniata));
        const auto request = server.requests().back();
        EXPECT_EQ(request.path, "/channel");
        EXPECT_EQ(request.param("channel_id"), "42");
        EXPECT_EQ(request.param("api_key"), "KEY 1");
        EXPECT_EQ(request.param("uid"), "SIMULATOR");
        EXPECT_TRUE(run.printed("DummyOmniata: DATA"));

        // With nothing in use before, there is nothing to compare with, so valuesChanged is left
        // out and not reported as false.
        EXPECT_EQ(omniata->apply(), json({{"hadData", false}, {"hasDeltaness", true}}));
        EXPECT_EQ(omniata->getNumber("a"), 1.0);
        EXPECT_EQ(omniata->getNumber("b"), 3.0);
        // A string value is not converted: getNumber gives nullopt for it, and getString returns
        // it.
        EXPECT_EQ(omniata->getNumber("s"), std::nullopt);
        EXPECT_EQ(omniata->getString("s"), "x");
    }
    {
        // A new run over the same directory stands for the next start of the app. Its values are
        // there right after initGTM, before any fetch.
        AnalyticsRun next(dir, true);
        simulatorSetUp(next, dir, server);
        auto omniata = loadOmniata(next);
        omniata->initGTM();
        EXPECT_TRUE(omniata->hasLoadedData());
        EXPECT_EQ(omniata->getNumber("b"), 3.0);

        server.answer("/channel", R"({"content": [{"b": 4}]})");
        ASSERT_TRUE(fetchOnce(next, *omniata));
        EXPECT_EQ(omniata->getNumber("b"), 3.0);  // in use only after apply
        EXPECT_EQ(omniata->apply(), json({{"hadData", true}, {"valuesChanged", true}, {"hasDeltaness", true}}));
        // Applying again without a new fetch finds the same values, so nothing has changed.
        EXPECT_EQ(omniata->apply()["valuesChanged"], false);
        EXPECT_EQ(omniata->getNumber("b"), 4.0);

        server.answer("/channel", "");
        EXPECT_FALSE(fetchOnce(next, *omniata));
        EXPECT_TRUE(next.printed("DummyOmniata: ERROR"));
        // A failed fetch leaves the values already applied in use.
        EXPECT_EQ(omniata->getNumber("b"), 4.0);
    }
}

TEST(VLOmniata, TheAliasEventGoesOutOncePerInstall) {
    testsupport::TempDir dir;
    analyticstest::writeResource(dir, "VLConfig/VLAnalyticsConfig.json", kKeyConfig);
    AnalyticsRun run(dir);
    auto plugin = run.fake(vl::VLOmniata::kPluginName);
    // The parameter function captures this by reference, so assigning it later changes what the
    // next trackLoad sees.
    std::optional<std::string> advertising;
    vl::VLOmniataParams params;
    params.deviceId = [] { return std::optional<std::string>("android-1"); };
    params.advertisingId = [&] { return advertising; };
    auto omniata = loadOmniata(run, params);

    omniata->trackLoad({{"extra", true}});
    EXPECT_EQ(json::parse(plugin->lastArgs("trackLoad")[0].get<std::string>())["extra"], 1);
    EXPECT_EQ(plugin->callCount("track"), 0u);  // no advertising id on the google store yet

    advertising = "aid-9";
    // The earlier trackLoad had no advertising id and did not use up the single alias. This one
    // sends it, and the call after it must not send it again.
    omniata->trackLoad();
    ASSERT_EQ(plugin->callCount("track"), 1u);
    EXPECT_EQ(plugin->lastArgs("track")[0], "om_alias");
    EXPECT_EQ(json::parse(plugin->lastArgs("track")[1].get<std::string>()),
              json({{"om_android_id", "android-1"}, {"om_google_aid", "aid-9"}}));
    omniata->trackLoad();
    EXPECT_EQ(plugin->callCount("track"), 1u);

    // The token arrives as a runtime event, and the loaded module passes it to the plug-in without
    // being called directly.
    run.runtime.events().dispatch("notification", {{"type", "remoteRegistration"}, {"token", "tok"}});
    EXPECT_EQ(plugin->lastArgs("enablePushNotifications"), json({"tok"}));
}

TEST(VLOmniata, PurchasesCarryTheShopsRequestIdAndAliasesTheAdvertisingId) {
    testsupport::TempDir dir;
    analyticstest::writeResource(dir, "VLConfig/VLAnalyticsConfig.json", kKeyConfig);
    AnalyticsRun run(dir);
    auto plugin = run.fake(vl::VLOmniata::kPluginName);
    struct NativeInfo : vl::VLNNativeInfoPlugin {
        std::string getUserAgent() override { return ""; }
        std::optional<std::string> getAdvertisingId() override { return "aid-7"; }
    };
    // The parameters set no advertisingId function in this test, so the id in the alias has to
    // come from this installed plug-in.
    run.context.get<vl::VLNativeInfo>().install(std::make_shared<NativeInfo>());
    struct Shop : vl::contract::PurchaseRequests {
        std::optional<std::string> getLastIAPRequestId() override { return "req-3"; }
    };
    auto& registry = run.context.get<vl::VLModuleRegistry>();
    // Adding stores just the factory. The shop does not exist until registry.load below, and
    // logging a purchase must not load it as a side effect.
    registry.add("vlplinthlibrary.VLShop", [](vl::ModuleLoad&) {
        return vl::Module::marker("shop").with<vl::contract::PurchaseRequests>(std::make_shared<Shop>());
    });
    vl::VLOmniataParams params;
    params.deviceId = [] { return std::optional<std::string>("android-1"); };
    auto omniata = loadOmniata(run, params);

    omniata->logPurchase("coinpack1", 0.99, "EUR", json::object());
    EXPECT_EQ(json::parse(plugin->lastArgs("trackRevenue")[2].get<std::string>()), json({{"product_id", "coinpack1"}}))
        << "no shop loaded yet, no request id";
    ASSERT_TRUE(registry.load("vlplinthlibrary.VLShop").ok());
    omniata->logPurchase("coinpack1", 0.99, "EUR", json::object());
    EXPECT_EQ(json::parse(plugin->lastArgs("trackRevenue")[2].get<std::string>()),
              json({{"product_id", "coinpack1"}, {"vl_iap_id", "req-3"}}));
    // The alias carries aid-7, the id returned by the native info plug-in.
    omniata->trackLoad();
    EXPECT_EQ(json::parse(plugin->lastArgs("track")[1].get<std::string>()),
              json({{"om_android_id", "android-1"}, {"om_google_aid", "aid-7"}}));
}

}  // namespace

namespace {

TEST(VLOmniata, UserProfileDeviceTokenOnIosAndAQuietSubstitute) {
    testsupport::TempDir dir;
    analyticstest::writeResource(dir, "VLConfig/VLAnalyticsConfig.json", kKeyConfig);
    AnalyticsRun run(dir);
    run.devices().android = false;
    run.devices().ios = true;
    auto plugin = run.fake(vl::VLOmniata::kPluginName);
    vl::VLOmniataParams params;
    params.deviceId = [] { return std::optional<std::string>("ios-1"); };
    auto omniata = loadOmniata(run, params);

    // The profile is flattened and renamed on its way out: age_range.min becomes age_min and id
    // becomes fb_id. The second profile has no age range, so age_min is left out.
    run.context.get<vl::VLNotification>().notify({"kFacebookService", "userInfo"},
                                                 {{"gender", "f"}, {"age_range", {{"min", 18}}}, {"id", "42"}});
    EXPECT_EQ(plugin->lastArgs("track")[0], "om_user");
    EXPECT_EQ(json::parse(plugin->lastArgs("track")[1].get<std::string>()),
              json({{"gender", "f"}, {"age_min", 18}, {"fb_id", "42"}}));
    // As the social data service posts it: [value, key].
    run.context.get<vl::VLNotification>().notify({"kFacebookService", "userInfo"},
                                                 json::array({{{"gender", "m"}, {"id", "43"}}, "userInfo"}));
    EXPECT_EQ(json::parse(plugin->lastArgs("track")[1].get<std::string>()), json({{"gender", "m"}, {"fb_id", "43"}}));
    // On iOS the token travels as a tracked event, and the plug-in's own enablePushNotifications,
    // used on Android, is not called.
    omniata->enablePushNotifications(std::string("tok"));
    EXPECT_EQ(plugin->lastArgs("track"), json({"om_apns_enable", R"({"om_device_token":"tok"})"}));
    EXPECT_EQ(plugin->callCount("enablePushNotifications"), 0u);

    testsupport::TempDir other;
    analyticstest::writeResource(other, "VLConfig/VLAnalyticsConfig.json", kKeyConfig);
    AnalyticsRun bare(other);
    // No fake is registered in this run, so a substitute takes the plug-in's place. The module
    // counts as available and the calls are printed, but the key must not appear in the console.
    auto substitute = loadOmniata(bare, params);
    EXPECT_TRUE(substitute->isAvailable());
    for (const auto& line : bare.console) EXPECT_EQ(line.find("PROD"), std::string::npos) << line;
    EXPECT_TRUE(bare.printed("plugin.omniata: Calling method 'init'"));
}

}  // namespace
