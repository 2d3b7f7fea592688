// Tests of the analytics front: event fan-out, the hit gate and its queue,
// sampling, segments, screen names and the reports of how the app was opened.
#include "vlplinthlibrary/analytics/VLAnalytics.h"

#include <cmath>
#include <limits>

#include "vlplinthlibrary/analytics/AnalyticsFixture.h"
#include "platform/Http.h"
#include "platform/Url.h"
#include "vlplinthlibrary/persistence/LoopbackServer.h"
#include "vlplinthlibrary/persistence/VLDataAuth.h"
#include "vlplinthlibrary/persistence/VLPersistenceAnalytics.h"
#include "vlplinthlibrary/persistence/VLSettingsFile.h"

namespace {

using analyticstest::AnalyticsRun;
using json = nlohmann::json;

// Back-end that keeps what it is handed, so a test can count events by name and compare purchases
// in call order. Nothing clears the two lists, so a count covers the whole test up to that point,
// not just the last step.
class RecordingBackend : public vl::AnalyticsBackend {
public:
    explicit RecordingBackend(std::string name) : name_(std::move(name)) {}
    std::string name() const override { return name_; }
    // The parameters come as a mutable reference, but this back-end copies them into its record
    // and leaves them as they were.
    void track(const std::string& eventName, json& parameters) override {
        events.push_back({{"event", eventName}, {"params", parameters}});
    }
    // A missing price is stored as JSON null, not left out, so a record has three entries and the
    // currency stays at index 2.
    void logPurchase(const std::string& productId, std::optional<double> price, const std::string& currency,
                     const json&) override {
        purchases.push_back({productId, price ? json(*price) : json(), currency});
    }
    // Compares the full name, so a name that was not tracked gives 0.
    size_t count(const std::string& eventName) const {
        size_t n = 0;
        for (const auto& event : events) n += event["event"] == eventName ? 1 : 0;
        return n;
    }
    std::string name_;
    std::vector<json> events;
    std::vector<json> purchases;
};

// Sets up the analytics front over a run. The fake tracker is installed in the initializer list
// and load() runs in the body, so the plug-in is in place before the front loads. It holds the run
// by reference, so the run has to be declared first and outlive it.
struct Front {
    explicit Front(AnalyticsRun& run) : run(run), tracker(run.fake("VLNGoogleAnalytics")) {
        analytics().load();
    }
    // Looks the front up in the context on each call. The tests rely on getting the same object
    // back, since a module added through one call must see events logged through the next.
    vl::VLAnalytics& analytics() { return run.context.get<vl::VLAnalytics>(); }
    vl::VLSettingsFile& settings() { return run.context.get<vl::VLSettingsFile>(); }
    AnalyticsRun& run;
    std::shared_ptr<analyticstest::FakePlugin> tracker;
};

// Writes the analytics configuration with an Android property id, and a url entry only when the
// caller passes one. Call it before the Front is built, because that constructor already loads the
// analytics.
void enableTracker(const testsupport::TempDir& dir, const std::string& url = "") {
    json config = {{"propertyId", {{"android", "UA-7"}}}};
    if (!url.empty()) config["url"] = url;
    analyticstest::writeResource(dir, "VLConfig/VLAnalyticsConfig.json", config.dump());
}

TEST(VLAnalytics, EventReachesOnlyTheBackEndsItNames) {
    testsupport::TempDir dir;
    AnalyticsRun run(dir);
    Front front(run);
    auto omniata = std::make_shared<RecordingBackend>("omniata");
    auto social = std::make_shared<RecordingBackend>("facebook_appevents");
    front.analytics().addModule(omniata);
    front.analytics().addModule(social);

    // The third argument routes the event: its "backend" entry is matched against name(), so only
    // the first of the two modules records it.
    front.analytics().logEvent("vl_remote_config", {{"a", 1}}, {{"backend", "omniata"}});
    EXPECT_EQ(omniata->count("vl_remote_config"), 1u);
    EXPECT_EQ(social->count("vl_remote_config"), 0u);

    // A name that matches no module drops the event instead of falling back to all of them. The
    // counts are unsigned, so a sum of 0 proves that both are 0.
    front.analytics().logEvent("nobody", nullptr, {{"backend", "unknown"}});
    EXPECT_EQ(omniata->count("nobody") + social->count("nobody"), 0u);

    // Without a routing argument the event goes to both modules.
    front.analytics().logEvent("everyone", {{"flag", true}});
    EXPECT_EQ(omniata->count("everyone"), 1u);
    EXPECT_EQ(social->count("everyone"), 1u);

    // Purchases take no routing argument and reach both modules with the product id, price and
    // currency unchanged.
    front.analytics().logPurchase("coinpack1", 0.99, "EUR");
    EXPECT_EQ(omniata->purchases.size(), 1u);
    EXPECT_EQ(social->purchases.at(0), json({"coinpack1", 0.99, "EUR"}));
}

TEST(VLAnalytics, DebugBuildPrintsTheEventLineAndStillFansOut) {
    testsupport::TempDir dir;
    AnalyticsRun run(dir);
    // Debug mode is switched on before the front is fetched and loaded, so the output of load() is
    // captured under it too.
    run.setDebug(true);
    vl::VLAnalytics& analytics = run.context.get<vl::VLAnalytics>();
    analytics.load();
    auto backend = std::make_shared<RecordingBackend>("omniata");
    analytics.addModule(backend);
    analytics.logEvent("screen");
    EXPECT_TRUE(run.printed("VLAnalytics.logEvent :: screen "));
    EXPECT_EQ(backend->count("screen"), 1u);
    // This test writes no analytics configuration, which is what load() warns about here. The
    // event above still reached the module, so fan-out does not depend on that configuration.
    EXPECT_TRUE(run.printed("VLAnalytics:: WARNING :: Analytics configuration not found"));
}

// Until initCollectingHits() has decided, event and timing hits wait in a queue. A purchase hit
// passes straight through, which is why one call is seen at the tracker while two hits are
// pending.
TEST(VLAnalytics, HitsQueuedBeforeTheDecisionAreReplayedInCallOrder) {
    testsupport::TempDir dir;
    AnalyticsRun run(dir);
    Front front(run);
    vl::VLAnalytics& analytics = front.analytics();

    analytics.sendEventHit(std::string("cat"), std::string("act"), std::nullopt, 5.0);
    analytics.sendTimingHit(std::string("load"), 120.0, std::string("home"));
    analytics.sendPurchaseHit("coinpack1", 1.99, std::string("USD"));  // never gated
    EXPECT_EQ(front.tracker->callCount("sendEventHit"), 0u);
    EXPECT_EQ(front.tracker->callCount("sendPurchaseHit"), 1u);
    EXPECT_EQ(analytics.pendingHits(), 2u);

    // Emptying the log lets the next check compare it as a whole: what remains must be exactly the
    // two replayed hits, in the order they were queued, without the purchase hit sent earlier.
    front.tracker->clearCalls();
    analytics.initCollectingHits();
    // Optional arguments that were not given arrive as null and keep their position: the event hit
    // has no label but still carries 5.0 in fourth place.
    EXPECT_EQ(front.tracker->log(), json::parse(R"([
        {"function": "sendEventHit", "args": ["cat", "act", null, 5.0]},
        {"function": "sendTimingHit", "args": ["load", 120.0, "home", null]}])"));
    EXPECT_EQ(analytics.pendingHits(), 0u);

    // With the gate open the hit goes out at once. A social hit travels as an event hit under the
    // category "VL-Social", with network and action as the next two values; the target "score" is
    // not passed on.
    analytics.sendSocialHit(std::string("fb"), std::string("share"), std::string("score"));
    EXPECT_EQ(front.tracker->lastArgs("sendEventHit"), json({"VL-Social", "fb", "share", nullptr}));
}

// What is queued for a screen change is the whole change and not just its view hit. One
// setScreenName() before the decision therefore gives the module two "screen" events and the
// tracker two setScreenName calls, but a single sendViewHit.
TEST(VLAnalytics, AQueuedViewHitReplaysTheWholeScreenChange) {
    testsupport::TempDir dir;
    AnalyticsRun run(dir);
    Front front(run);
    auto backend = std::make_shared<RecordingBackend>("omniata");
    front.analytics().addModule(backend);

    // Before the decision the module event goes out at once; only the view hit is held back.
    front.analytics().setScreenName("Home");
    EXPECT_EQ(backend->count("screen"), 1u);
    EXPECT_EQ(front.tracker->callCount("sendViewHit"), 0u);

    front.analytics().initCollectingHits();
    EXPECT_EQ(backend->count("screen"), 2u);
    EXPECT_EQ(front.tracker->callCount("setScreenName"), 2u);
    EXPECT_EQ(front.tracker->callCount("sendViewHit"), 1u);
}

TEST(VLAnalytics, AStoredDrawThatDoesNotCollectDropsHits) {
    testsupport::TempDir dir;
    AnalyticsRun run(dir);
    Front front(run);
    // The stored draw has to be in the settings before initCollectingHits(), which takes it over.
    // Storing "collecting" as false makes the outcome fixed, where a fresh draw at rate 10 would
    // be left to chance.
    front.settings().write(vl::VLAnalytics::kSampleRateKey, {{"rate", 10}, {"collecting", false}});
    front.analytics().sendEventHit(std::string("queued"), std::string("a"));
    // A negative decision discards the hit that was waiting, and the one sent afterwards is
    // dropped as well, so the tracker sees neither.
    front.analytics().initCollectingHits();
    front.analytics().sendEventHit(std::string("later"), std::string("b"));
    EXPECT_EQ(front.tracker->callCount("sendEventHit"), 0u);
    EXPECT_EQ(front.analytics().collecting(), vl::VLAnalytics::Collecting::No);
}

TEST(VLAnalytics, SamplingRateFetchedRemotelyIsKeptOnTheNextRun) {
    testsupport::TempDir dir;
    testsupport::LoopbackServer server;
    // The answer carries two kinds of rate: nativeSampleRate, given per store, is handed to the
    // tracker, while veskSampleRate decides whether this installation collects hits. At 100 that
    // draw is certain to succeed, which keeps the test deterministic.
    server.setBody(R"({"nativeSampleRate": {"android": 25, "iOS": 50}, "veskSampleRate": 100})");
    enableTracker(dir, server.url("/sampling.json"));
    {
        // The inner scope ends the first run before the second starts. Both use the same
        // directory, so only what was written to disk carries over.
        AnalyticsRun run(dir, true);
        Front front(run);
        front.analytics().initCollectingHits();
        // The download finishes while the loop runs, so the test pumps it until the tracker has
        // received a rate. The assertion stops the test here if no answer comes, before the checks
        // that depend on it.
        ASSERT_TRUE(run.runUntil([&] { return front.tracker->callCount("setSampleRate") > 0; }));
        // The run counts as an Android one: it gets 25 and not the iOS value 50, and the tracker
        // is created with the "android" property id.
        EXPECT_EQ(front.tracker->lastArgs("setSampleRate"), json({25.0}));
        EXPECT_EQ(front.tracker->lastArgs("newTracker"), json({"UA-7"}));
        EXPECT_EQ(front.settings().read(vl::VLAnalytics::kSampleRateKey), json({{"rate", 100}, {"collecting", true}}));
    }
    {
        AnalyticsRun next(dir);  // no network this time
        Front front(next);
        front.analytics().initCollectingHits();
        // The failed download does not reset anything: the tracker gets the 25 kept from the first
        // run, and the stored draw still says to collect.
        EXPECT_EQ(front.tracker->lastArgs("setSampleRate"), json({25.0}));
        EXPECT_EQ(front.analytics().collecting(), vl::VLAnalytics::Collecting::Yes);
        EXPECT_TRUE(next.printed("VLAnalytics :: Error ::  Download of analytics information failed"));
    }
}

TEST(VLAnalytics, ADrawIsKeptUntilTheRemoteRateChanges) {
    testsupport::TempDir dir;
    AnalyticsRun run(dir);
    Front front(run);
    // Starts from a negative draw made at rate 50, so a redraw would show up as a change of state.
    front.settings().write(vl::VLAnalytics::kSampleRateKey, {{"rate", 50}, {"collecting", false}});
    // The answers are built by hand and passed straight to the handler, so this test needs neither
    // a server nor a running loop.
    platform::HttpResponse answer;
    answer.status = 200;

    // The remote rate equals the stored 50, so the old draw stands and collecting stays off. The
    // tracker's rate is chosen separately: nativeSampleRate has no Android entry, so the plain
    // sampleRate of 30 is used.
    answer.body = R"({"veskSampleRate": 50, "sampleRate": 30, "nativeSampleRate": {"iOS": 1}})";
    front.analytics().onSamplingAnswer(answer);
    EXPECT_EQ(front.analytics().collecting(), vl::VLAnalytics::Collecting::No);
    EXPECT_EQ(front.tracker->lastArgs("setSampleRate"), json({30.0}));  // no entry for the store

    // 100 differs from the stored 50, so a new draw is made, and at 100 it must come out positive.
    // With neither a native nor a plain rate in the answer, the tracker is given veskSampleRate
    // itself.
    answer.body = R"({"veskSampleRate": 100})";
    front.analytics().onSamplingAnswer(answer);
    EXPECT_EQ(front.analytics().collecting(), vl::VLAnalytics::Collecting::Yes);
    EXPECT_EQ(front.settings().read(vl::VLAnalytics::kSampleRateKey), json({{"rate", 100}, {"collecting", true}}));
    EXPECT_EQ(front.tracker->lastArgs("setSampleRate"), json({100.0}));

    // A body that does not parse and an empty one are both reported as a failed download and leave
    // the decision as it was.
    answer.body = "not json";
    front.analytics().onSamplingAnswer(answer);
    answer.body = "";
    front.analytics().onSamplingAnswer(answer);
    EXPECT_TRUE(run.printed("Download of analytics information failed"));
    EXPECT_EQ(front.analytics().collecting(), vl::VLAnalytics::Collecting::Yes);
}

TEST(VLAnalytics, SegmentsAndTheirLabels) {
    // One call of buildSegments: the step, the maximum and the multiples of the step expected
    // back. The maximum itself counts when it is a multiple, so 10 up to 30 gives 10, 20, 30,
    // while 40 up to 30 gives nothing.
    struct SegmentCase {
        double step, maxValue;
        std::vector<double> segments;
    };
    // Decimal steps land a hair off their multiples in binary; each multiple still counts.
    const std::vector<SegmentCase> segmentCases{
        {10, 35, {10, 20, 30}}, {10, 30, {10, 20, 30}}, {40, 30, {}},
        {0.1, 0.3, {0.1, 0.2, 0.3}}, {0.1, 0.7, {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7}}, {0.1, 0.29, {0.1, 0.2}},
        // No maximum to count up to: no segments rather than a list without end.
        {10, std::numeric_limits<double>::infinity(), {}}, {10, std::nan(""), {}}, {10, -5, {}},
    };
    for (const auto& test : segmentCases) {
        const auto segments = vl::VLAnalytics::buildSegments(test.step, test.maxValue);
        // The sizes must agree before the loop, which indexes both lists by the same i.
        ASSERT_EQ(segments.size(), test.segments.size()) << test.step << " up to " << test.maxValue;
        // Compared with a tolerance because a computed multiple need not equal the decimal
        // literal: 3 * 0.1 is slightly more than 0.3 in binary.
        for (size_t i = 0; i < segments.size(); ++i) EXPECT_NEAR(segments[i], test.segments[i], 1e-12);
    }
    const std::vector<double> segments{10, 20, 30};
    // A bound belongs to the segment that starts there: 10 gives "10~20", not "<10". The last
    // bound opens the top segment, so 30 already reads ">30" although it is not greater than 30.
    const std::vector<std::pair<double, std::string>> cases{
        {5, "<10"}, {10, "10~20"}, {19, "10~20"}, {29.5, "20~30"}, {30, ">30"}, {45, ">30"}};
    for (const auto& [value, label] : cases) EXPECT_EQ(vl::VLAnalytics::segmentLabel(segments, value), label) << value;
    // Bounds are printed without padding zeros, so 2.5 keeps its fraction and 5 stays a bare "5".
    EXPECT_EQ(vl::VLAnalytics::segmentLabel({2.5, 5}, 3), "2.5~5");
}

TEST(VLAnalytics, ScreenNameStack) {
    testsupport::TempDir dir;
    AnalyticsRun run(dir);
    Front front(run);
    vl::VLAnalytics& analytics = front.analytics();
    for (const char* name : {"A", "B", "C"}) analytics.pushScreenName(name);

    // Popping a name from the middle removes just that entry: A, B, C becomes A, C, and the
    // current screen stays C.
    analytics.popScreenName("B");
    EXPECT_EQ(analytics.screenStack(), (std::vector<std::string>{"A", "C"}));
    EXPECT_EQ(analytics.screenName(), "C");
    analytics.pushScreenName("B");
    // Here B is on top, so the name below it becomes current again.
    analytics.popScreenName("B");
    EXPECT_EQ(analytics.screenName(), "C");
    // An unknown name only prints a warning; the stack keeps its two entries.
    analytics.popScreenName("D");
    EXPECT_TRUE(run.printed("WARNING : VLAnalytics : popScreenName - could not find stacked screenName D."));
    EXPECT_EQ(analytics.screenStack().size(), 2u);

    // The meaning of the first argument depends on the second: alone it is the level, but with two
    // arguments it is the pack and the level follows.
    analytics.setGameLevel(3);
    EXPECT_EQ(analytics.screenName(), "GameLevel-Level3");
    analytics.setGameLevel(2, 5);
    EXPECT_EQ(analytics.screenName(), "GameLevel-Pack2-Level5");
}

TEST(VLAnalytics, ANotificationThatOpenedTheAppIsReportedWithTheDaysAway) {
    testsupport::TempDir dir;
    enableTracker(dir);
    AnalyticsRun run(dir);
    Front front(run);
    auto backend = std::make_shared<RecordingBackend>("omniata");
    front.analytics().addModule(backend);
    // The gate must be open, or the tracker hits checked below would stay in the queue.
    front.analytics().initCollectingHits();
    const double now = std::floor(run.runtime.wallSeconds());
    // Two days and three hours are 183600 s, or 2.125 days. Only whole days count and they are
    // padded to two digits, hence "Days Away: 02".
    front.settings().write(vl::VLAnalytics::kLastClosedKey, now - (2 * 86400 + 3 * 3600));

    run.runtime.events().dispatch(
        "notification", {{"type", "local"}, {"custom", {{"pretty", "BasicLocalNotification"}}}});
    // The reference points into the module's vector and may dangle once another event is appended,
    // so the checks after the next dispatch call back() again.
    const json& event = backend->events.back();
    EXPECT_EQ(event["event"], "vl_notifications_clicked");
    EXPECT_EQ(event["params"]["is_local"], 1);
    EXPECT_EQ(event["params"]["notification_type"], "BasicLocalNotification");
    EXPECT_EQ(front.tracker->lastArgs("sendEventHit"),
              json({"VL-Notifications", "Opened app via : BasicLocalNotification", "Days Away: 02", nullptr}));

    // Without a stored closing time the hit has no days label. This notification has no "pretty"
    // name either: the hit falls back to "Push Notification" for a remote one, while the module
    // event leaves notification_type out.
    front.settings().write(vl::VLAnalytics::kLastClosedKey, nullptr);
    run.runtime.events().dispatch("notification", {{"type", "remote"}});
    EXPECT_EQ(backend->events.back()["params"]["is_local"], 0);
    EXPECT_FALSE(backend->events.back()["params"].contains("notification_type"));
    EXPECT_EQ(front.tracker->lastArgs("sendEventHit"),
              json({"VL-Notifications", "Opened app via : Push Notification", nullptr, nullptr}));

    // A closing time in the future would give a negative absence, so the label is left out. A
    // local notification without a "pretty" name is reported as "Unknown".
    front.settings().write(vl::VLAnalytics::kLastClosedKey, now + 3600);  // clock set back
    run.runtime.events().dispatch("notification", {{"type", "local"}});
    EXPECT_EQ(front.tracker->lastArgs("sendEventHit"),
              json({"VL-Notifications", "Opened app via : Unknown", nullptr, nullptr}));
}

TEST(VLAnalytics, DaysAwayCountFromTheFirstSuspendUntilAnOpenByUrl) {
    testsupport::TempDir dir;
    enableTracker(dir);
    AnalyticsRun run(dir);
    Front front(run);
    // The first suspend stores the closing time that the later steps are compared with.
    run.runtime.dispatchSystemEvent(platform::system_event::kSuspend);
    const json first = front.settings().read(vl::VLAnalytics::kLastClosedKey);
    ASSERT_TRUE(first.is_number());
    run.runtime.advance(3000);
    run.runtime.dispatchSystemEvent(platform::system_event::kResume);
    run.runtime.advance(200);
    // By now the clock has advanced 3200 ms. Neither the resume, the second suspend nor the exit
    // may replace or remove the stored time.
    run.runtime.dispatchSystemEvent(platform::system_event::kSuspend);
    run.runtime.dispatchSystemEvent(platform::system_event::kExit);
    EXPECT_EQ(front.settings().read(vl::VLAnalytics::kLastClosedKey), first) << "the first suspend's time stays";

    run.runtime.dispatchSystemEvent(platform::system_event::kOpen, json{{"url", "pondvault://open/link"}});
    EXPECT_EQ(front.settings().read(vl::VLAnalytics::kLastClosedKey), first) << "removed only 100 ms later";
    // Takes the clock past the 100 ms delay, after which the stored time is gone.
    run.runtime.advance(200);
    EXPECT_TRUE(front.settings().read(vl::VLAnalytics::kLastClosedKey).is_null());
    // With the old time removed, the next suspend stores a new one.
    run.runtime.dispatchSystemEvent(platform::system_event::kSuspend);
    EXPECT_TRUE(front.settings().read(vl::VLAnalytics::kLastClosedKey).is_number());
}

TEST(VLAnalytics, AnInterAppLinkNamesItsAppOnlyWhenTheDigestVerifies) {
    testsupport::TempDir dir;
    enableTracker(dir);
    // The key file is written before the run is built, so it is there when the run's VLDataAuth
    // signs and checks records.
    analyticstest::writeResource(dir, "VLConfig/VLDataAuthConfig.json",
                                 R"({"authenticationKey": "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234"})");
    AnalyticsRun run(dir);
    Front front(run);
    front.analytics().initCollectingHits();
    auto& auth = run.context.get<vl::VLDataAuth>();
    // Opens the app through a link with the record after the semicolon and returns the arguments
    // of the latest event hit. The JSON is escaped because its quotes and braces cannot stand in a
    // URL as they are.
    auto open = [&](const json& record) {
        const std::string url = "pondvault://open/link;" + platform::urlEscape(record.dump());
        run.runtime.dispatchSystemEvent(platform::system_event::kOpen, json{{"url", url}});
        return front.tracker->lastArgs("sendEventHit");
    };
    const json hitOf = json({"VL-Cross Promotion", "Opened app via : Frog Pond", nullptr, nullptr});

    EXPECT_EQ(open(auth.secureData({{"appName", "Frog Pond"}})), hitOf);

    // The name is changed after signing, so the digest no longer matches the contents. The hit is
    // still sent, but names the app "Unknown" and not the forged name.
    json tampered = auth.secureData({{"appName", "Frog Pond"}});
    tampered["contents"]["data"]["appName"] = "Evil App";
    EXPECT_EQ(open(tampered)[1], "Opened app via : Unknown");
    // A valid digest is not enough: a name of 500 characters is not used, and a signed record
    // without appName gives "Unknown" too.
    EXPECT_EQ(open(auth.secureData({{"appName", std::string(500, 'x')}}))[1], "Opened app via : Unknown");
    EXPECT_EQ(open(auth.secureData({{"other", 1}}))[1], "Opened app via : Unknown");

    // A link without payload has to be checked by the number of calls, since lastArgs would still
    // return the hit before it.
    const size_t hits = front.tracker->callCount("sendEventHit");
    run.runtime.dispatchSystemEvent(platform::system_event::kOpen, json{{"url", "pondvault://open/link"}});
    EXPECT_EQ(front.tracker->callCount("sendEventHit"), hits);  // no payload, no hit
}

}  // namespace

namespace {

// The persistence code reports through its own small interface. These checks show that a hit ends
// up at the tracker and an event at the module named in its options.
TEST(VLAnalytics, PersistenceReportsGoThroughTheFront) {
    testsupport::TempDir dir;
    AnalyticsRun run(dir);
    Front front(run);
    auto backend = std::make_shared<RecordingBackend>("omniata");
    front.analytics().addModule(backend);
    front.analytics().initCollectingHits();
    auto& reports = run.context.get<vl::VLPersistenceAnalytics>();
    // The three values become category, action and label; the numeric fourth argument is filled
    // with null.
    reports.hit("VL-Version", "Updated", std::string("1.2"));
    EXPECT_EQ(front.tracker->lastArgs("sendEventHit"), json({"VL-Version", "Updated", "1.2", nullptr}));
    reports.event("vl_remote_config", {{"provider", "gtm"}}, {{"backend", "omniata"}});
    EXPECT_EQ(backend->count("vl_remote_config"), 1u);
}

}  // namespace
