// Tests of the PubNative adapter against a loopback stand-in of the native-ad
// API: the request built from the app and the screen's configuration, the
// answers that give an ad or none, the icon kept inside the caches folder,
// and the display object with its impression and its click target.
#include "vlplinthlibrary/ads/VLPubNative.h"

#include "vlplinthlibrary/ads/VLNativeAd.h"

#include <httplib.h>

#include <atomic>
#include <mutex>

#include "AdsFixture.h"
#include "platform/Device.h"
#include "platform/display/Image.h"
#include "platform/native/NativeUi.h"
#include "platform/vendors/PubNativeClient.h"
#include "vlplinthlibrary/core/VLError.h"
#include "vlplinthlibrary/core/VLNativeInfo.h"

namespace {

using adstest::AdsFixture;
using Prepared = adstest::Answer;
using nlohmann::json;
using vl::ads::AdObjectPtr;

// Runs the real adapter over HTTP against a small local server, whose icons are the bytes of one
// generated sprite read here. The fixture points the adapter's config at that server, starts the
// context and installs a fixed advertising id and a scripted native UI. A typical test sets the
// server's answer, gets an initialised adapter, waits in prepare() for the callback and then
// checks the recorded queries or turns the prepared ad into a view. The server answers on its own
// threads, so what it shares with the tests is locked or atomic.
std::string iconBytes() {
    return platform::readWholeFile(std::filesystem::path(PV_GENERATED_ASSETS_DIR) / "Sprites" / "mask.png").contents;
}

// The native-ad API on loopback: records each request's query, answers the
// current body, serves icons and counts impression beacons.
class PubNativeServer {
public:
    PubNativeServer() {
        // Runs on a server thread, hence the lock around the recorded queries and the scripted
        // answer. Query values are kept as text, so a number sent as 1 is compared as "1".
        server_.Get("/api/v3/native", [this](const httplib::Request& request, httplib::Response& response) {
            std::lock_guard lock(mutex_);
            json query = json::object();
            for (const auto& [name, value] : request.params) query[name] = value;
            queries_.push_back(query);
            response.status = status_;
            response.set_content(body_, "application/json");
        });
        // Each path below /icons/ gets the same picture, however odd the rest of it is. A path
        // without a handler, such as /missing.png, gets a 404.
        server_.Get(R"(/icons/.*)", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(iconBytes(), "image/png");
        });
        server_.Get("/impression", [this](const httplib::Request&, httplib::Response& response) {
            ++impressions;
            response.set_content("", "image/gif");
        });
        // The port is bound before the thread starts, so url() is right as soon as the constructor
        // returns. The loop then waits up to 400 times 5 ms for the server to accept requests.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        for (int i = 0; i < 400 && !server_.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ~PubNativeServer() {
        // listen_after_bind() returns only once the server is stopped, so joining first would wait
        // forever.
        server_.stop();
        thread_.join();
    }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    void answer(std::string body, int status = 200) {
        std::lock_guard lock(mutex_);
        body_ = std::move(body);
        status_ = status;
    }
    // One ad whose icon lives at `iconPath` on this server.
    void answerOneAd(const std::string& iconPath = "/icons/frog.png") {
        // The click beacon has an address of its own, so a click report could not be mistaken for
        // an impression in the counter.
        answer(json({{"status", "ok"},
                     {"ads", {{{"title", "Lily Pads"},
                               {"icon_url", url(iconPath)},
                               {"click_url", "https://ads.example/click?id=7"},
                               {"beacons", {{{"type", "impression"}, {"url", url("/impression")}},
                                            {{"type", "click"}, {"url", url("/click-beacon")}}}}}}}})
                   .dump());
    }
    // Hands out a copy made under the lock, so a test can look through it while the server goes on
    // recording.
    std::vector<json> queries() {
        std::lock_guard lock(mutex_);
        return queries_;
    }

    std::atomic<int> impressions{0};

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::vector<json> queries_;
    std::string body_ = R"({"status": "ok", "ads": []})";
    int status_ = 200;
};

// A fixed id lets the expected query of an Android device be written out in full.
struct AdvertisingId : vl::VLNNativeInfoPlugin {
    std::string getUserAgent() override { return "test"; }
    std::optional<std::string> getAdvertisingId() override { return "ad-id-1"; }
};

// The first four screens have a numeric icon size and differ in which request parameters they
// override. The last two cannot be used: one has no icon size, the other gives its width as text.
const json kScreens = {
    {"Plain", {{"icon_size", {{"width", 40}, {"height", 40}}}}},
    {"OwnBanner", {{"icon_size", {{"width", 30}, {"height", 20}}}, {"parameters", {{"banner_size", "320x50"}}}}},
    {"OwnIcon", {{"icon_size", {{"width", 40}, {"height", 40}}}, {"parameters", {{"icon_size", "10x10"}, {"zone", 3}}}}},
    {"OwnApp", {{"icon_size", {{"width", 25.5}, {"height", 40}}}, {"parameters", {{"app_token", "other"}, {"ad_count", 2}}}}},
    {"NoIconSize", {{"parameters", {{"banner_size", "320x50"}}}}},
    {"TextIconSize", {{"icon_size", {{"width", "40"}, {"height", 40}}}}},
};

// The server is a member, so it is already listening when the constructor body writes its address
// into the config.
class VLPubNative : public AdsFixture {
protected:
    VLPubNative() {
        EXPECT_TRUE(platform::writeFileAtomically(temp.path() / "resources" / "VLBuildSettings.json",
                                                  R"({"appName": "Pond Vault", "bundleId": "br.com.velmo.pondvault"})"));
        writeConfig("VLPubNativeConfig", {{"url", server.url("/api/v3/native")}});
        restart();
    }
    // Stops the app while the server member still exists; members are destroyed only after this
    // body has run.
    ~VLPubNative() override { stop(); }

    // Starts a context that reads the config as it now stands, so a test that rewrites the config
    // calls this again. The id plugin, the native UI and the device are put into the context after
    // each start, and the `ui` pointer is renewed with them.
    void restart() {
        start();
        context->get<vl::VLNativeInfo>().install(std::make_shared<AdvertisingId>());
        ui = &context->set(std::make_shared<platform::NativeUi>(
                 *runtime, *files, platform::NativeUiParams{platform::NativeMode::Scripted}));
        onAndroid(true);
    }
    void onAndroid(bool android) {
        platform::DeviceInfo device;
        device.isAndroid = android;
        device.isIos = !android;
        context->set(std::make_shared<platform::DeviceInfo>(device));
    }
    // Gets the adapter by its network name through the loader, as the app would. The result is
    // null if the loader gives another type.
    std::shared_ptr<vl::ads::VLPubNative> adapter() {
        return std::dynamic_pointer_cast<vl::ads::VLPubNative>(loader().getInstance("pubnative"));
    }
    std::shared_ptr<vl::ads::VLPubNative> initialized() {
        auto network = adapter();
        EXPECT_TRUE(network);
        EXPECT_TRUE(network->init({{"app_token", "token-1"}, {"screens", kScreens}}, "native", {}));
        return network;
    }
    // Returns the whole record, not just the outcome, so that callers can also check that the
    // callback came exactly once.
    Prepared prepare(vl::ads::VLPubNative& network, const std::string& screen) {
        Prepared prepared;
        network.prepareNative(screen, prepared.callback());
        runUntil([&] { return prepared.count > 0; });
        return prepared;
    }
    // The scripted UI records its calls rather than opening anything; this picks out the addresses
    // in call order.
    std::vector<std::string> opened() const {
        std::vector<std::string> urls;
        for (const auto& call : ui->calls())
            if (call.name == "openURL") urls.push_back(call.args["url"]);
        return urls;
    }

    PubNativeServer server;
    platform::NativeUi* ui = nullptr;  // the context's
};

TEST_F(VLPubNative, TheRequestCarriesTheAppAndTheScreensParameters) {
    server.answer(R"({"status": "ok", "ads": []})");
    auto network = initialized();
    struct Case {
        const char* screen;
        bool android;
        json expected;  // the whole query
    };
    const json app = {{"app_token", "token-1"}, {"bundle_id", "br.com.velmo.pondvault"}, {"ad_count", "1"}};
    // A field given here replaces the one in `app`, which is how "OwnApp" expects its own token
    // and an ad_count of "2" instead of "1".
    auto with = [&](json fields) {
        json query = app;
        query.update(fields);
        return query;
    };
    // The icon is asked for at twice the screen's size: 40x40 becomes "80x80", and 25.5x40 becomes
    // "51x80". A screen's own icon_size parameter of "10x10" does not win over that, while its
    // banner_size replaces the usual "1200x627". The advertising id is sent on Android only.
    const std::vector<Case> cases = {
        {"Plain", true, with({{"android_advertiser_id", "ad-id-1"}, {"icon_size", "80x80"}, {"banner_size", "1200x627"}})},
        {"OwnBanner", false, with({{"icon_size", "60x40"}, {"banner_size", "320x50"}})},
        {"OwnIcon", false, with({{"icon_size", "80x80"}, {"banner_size", "1200x627"}, {"zone", "3"}})},
        {"OwnApp", false, with({{"app_token", "other"}, {"ad_count", "2"}, {"icon_size", "51x80"}, {"banner_size", "1200x627"}})},
    };
    for (const auto& c : cases) {
        onAndroid(c.android);
        // Queries pile up over the cases, so the count before the call shows that exactly one
        // request was added.
        const size_t before = server.queries().size();
        Prepared prepared = prepare(*network, c.screen);
        EXPECT_EQ(prepared.success, false) << c.screen << ": the answer holds no ad";
        ASSERT_EQ(server.queries().size(), before + 1) << c.screen;
        EXPECT_EQ(server.queries().back(), c.expected) << c.screen;
    }
}

TEST_F(VLPubNative, AScreenWithoutAUsableIconSizeFailsOnTheNextFrameWithoutARequest) {
    auto network = initialized();
    for (const char* screen : {"Unknown", "NoIconSize", "TextIconSize"}) {
        Prepared prepared;
        network->prepareNative(screen, prepared.callback());
        // The callback must not run inside prepareNative(), even when the failure is known at
        // once, so callers can finish their own bookkeeping first.
        EXPECT_EQ(prepared.count, 0) << screen << ": not within the call";
        runtime->advanceFrames(2);
        EXPECT_EQ(prepared.count, 1) << screen;
        EXPECT_EQ(prepared.success, false) << screen;
    }
    EXPECT_TRUE(server.queries().empty());
}

TEST_F(VLPubNative, AnAdBecomesAnIconThatReportsItsImpressionOncePerDisplayObject) {
    server.answerOneAd();
    auto network = initialized();
    Prepared prepared = prepare(*network, "Plain");
    ASSERT_EQ(prepared.success, true);
    ASSERT_TRUE(prepared.object);
    EXPECT_EQ(prepared.object->screen, "Plain");
    // The ad's data holds a file name relative to the caches folder, not a full path.
    const std::string image = prepared.object->data.value("image", std::string());
    EXPECT_TRUE(files->exists(image, platform::Directory::Caches)) << image;

    auto view = std::dynamic_pointer_cast<vl::ads::VLPubNativeView>(network->createNative(prepared.object, "Plain", {}));
    ASSERT_TRUE(view);
    ASSERT_TRUE(view->image());
    EXPECT_EQ(view->numChildren(), 1);
    // The view takes the 40x40 of the screen's configuration, not the doubled size that was
    // requested.
    EXPECT_EQ(view->image()->width(), 40);
    EXPECT_EQ(view->image()->height(), 40);
    ASSERT_TRUE(view->image()->bitmap()) << "the downloaded icon is read";
    EXPECT_TRUE(view->anchorChildren());
    // The impression is sent over HTTP and arrives some time after the view is made, so the test
    // has to wait for it.
    runUntil([&] { return server.impressions >= 1; });
    EXPECT_EQ(server.impressions, 1);

    // The same prepared ad gives a second view, which reports an impression of its own.
    auto second = network->createNative(prepared.object, "Plain", {});
    ASSERT_TRUE(second);
    runUntil([&] { return server.impressions >= 2; });
    // Waiting for the count to reach 2 would not notice a third report; the extra frames give one
    // the chance to show up.
    runtime->advanceFrames(5);
    EXPECT_EQ(server.impressions, 2) << "one report per display object, none for opening";

    // Opening hands the ad's click address to the native UI and adds no impression.
    EXPECT_TRUE(view->open());
    EXPECT_EQ(opened(), std::vector<std::string>{"https://ads.example/click?id=7"});
    EXPECT_EQ(server.impressions, 2);
}

TEST_F(VLPubNative, TheNativeManagerShowsTheAdaptersIconAndLeavesOutAnEntryWithoutToken) {
    server.answerOneAd();
    auto& natives = context->get<vl::ads::VLNativeAd>();
    // This entry lacks the app_token, so initialising fails and the manager prints a warning. The
    // failure is not final: the next entry for the same network, with a token, is taken.
    natives.addNetwork(entry("pubnative", {{"nativeWeight", 1}, {"networkParams", {{"screens", kScreens}}}}));
    EXPECT_TRUE(printed("VLAds :: Warning :: Network 'pubnative': Couldn't load module or failed to initialize."));
    natives.addNetwork(entry("pubnative", {{"nativeWeight", 1}, {"networkParams", {{"app_token", "t"}, {"screens", kScreens}}}}));
    natives.addScreensInfo(json{{"Plain", {{"networks", {"pubnative"}}}}});
    // The cache fills only after both the ad answer and its icon have been fetched.
    runUntil([&] { return natives.cachedCount("Plain") > 0; });
    ASSERT_EQ(natives.cachedCount("Plain"), 1u);
    auto view = std::dynamic_pointer_cast<vl::ads::VLPubNativeView>(natives.createNative("Plain"));
    ASSERT_TRUE(view);
    EXPECT_EQ(view->image()->width(), 40);
}

TEST_F(VLPubNative, AHostileIconAddressNeverChoosesWhereTheIconIsKept) {
    // Both the path, with its encoded slashes, and the query try to lead out of the folder. The
    // path still falls under /icons/, so the download succeeds and the test reaches the question
    // of which name the file gets.
    server.answerOneAd("/icons/..%2F..%2F..%2Fevil.png?name=../../evil.png");
    auto network = initialized();
    Prepared prepared = prepare(*network, "Plain");
    ASSERT_EQ(prepared.success, true);
    const std::string image = prepared.object->data.value("image", std::string());
    EXPECT_TRUE(platform::isSafeFileName(image)) << image;
    EXPECT_EQ(image.find("evil"), std::string::npos) << image;
    EXPECT_TRUE(files->exists(image, platform::Directory::Caches));
    EXPECT_FALSE(std::filesystem::exists(temp.path() / "evil.png"));
    EXPECT_FALSE(std::filesystem::exists(temp.path() / "data" / "evil.png"));
}

TEST_F(VLPubNative, AFailingOrEmptyAnswerPreparesNothing) {
    auto network = initialized();
    struct Case {
        const char* what;
        std::string body;
        int status;
    };
    // The cases fail at different stages: the HTTP status, the decoding, the status field, the
    // list of ads, the ad's fields and at last the icon. In the last case the ad itself is well
    // formed, but its icon gives a 404, and an ad without its picture counts as no ad.
    const std::vector<Case> cases = {
        {"server error", R"({"status": "ok", "ads": []})", 500},
        {"not json", "<html>", 200},
        {"error status", R"({"status": "error", "error_message": "invalid app_token"})", 200},
        {"no ads", R"({"status": "ok", "ads": []})", 200},
        {"ads not a list", R"({"status": "ok", "ads": {"a": 1}})", 200},
        {"ad without icon", R"({"status": "ok", "ads": [{"click_url": "https://ads.example"}]})", 200},
        {"icon not found", json({{"status", "ok"}, {"ads", {{{"icon_url", server.url("/missing.png")}}}}}).dump(), 200},
    };
    for (const auto& c : cases) {
        server.answer(c.body, c.status);
        Prepared prepared = prepare(*network, "Plain");
        EXPECT_EQ(prepared.count, 1) << c.what;
        EXPECT_EQ(prepared.success, false) << c.what;
        EXPECT_FALSE(prepared.object) << c.what;
    }
    // The server's own error_message reaches the log, which makes a wrong token easy to recognise.
    EXPECT_TRUE(printed("request failed: invalid app_token"));
}

TEST_F(VLPubNative, WithoutAnEndpointThereIsNoAdAndNoRequest) {
    for (const char* url : {"", "http://ads.example/api/v3/native"}) {
        // The config is rewritten before restart(), so that the new context's adapter reads it.
        // The fixture's own plain http address works because it is on loopback; the one here is on
        // another host and is turned down.
        writeConfig("VLPubNativeConfig", {{"url", url}});
        restart();
        auto network = initialized();
        Prepared prepared = prepare(*network, "Plain");
        EXPECT_EQ(prepared.success, false) << url;
    }
    EXPECT_TRUE(server.queries().empty());
    EXPECT_TRUE(printed("the ad server must be an https address"));
}

TEST_F(VLPubNative, InitNeedsTheAppTokenAndThenIgnoresLaterCalls) {
    auto network = adapter();
    ASSERT_TRUE(network);
    // Null, an empty object, a token that is not text and an array must all end in a vl::Error
    // rather than in a false return.
    for (const json& params : {json(), json::object(), json{{"app_token", 5}}, json::array()}) {
        try {
            network->init(params, "native", {});
            ADD_FAILURE() << params.dump() << " was accepted";
        } catch (const vl::Error& error) {
            EXPECT_NE(std::string(error.what()).find("PubNative: app_token missing"), std::string::npos);
        }
    }
    // The failed attempts leave no trace, so a proper init can still follow.
    EXPECT_FALSE(network->isInitialized());
    EXPECT_TRUE(network->init({{"app_token", "t"}}, "native", {}));
    // The same null parameters threw before; once initialised, the adapter no longer looks at
    // them.
    EXPECT_TRUE(network->init(json(), "native", {})) << "initialised once; later calls only answer";
    // No screens configured: every screen is unknown.
    Prepared prepared;
    network->prepareNative("Plain", prepared.callback());
    runtime->advanceFrames(2);
    EXPECT_EQ(prepared.success, false);
}

}  // namespace
