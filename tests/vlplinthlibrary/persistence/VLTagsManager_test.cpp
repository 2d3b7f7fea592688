// Tests of remote tags: typed reads across providers, the guarded table
// view, fetch timing and time-out, the persistent data layer, the analytics
// statuses, and values fetched from a loopback server.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/Http.h"
#include "platform/Json.h"
#include "vlplinthlibrary/persistence/VLPersistenceAnalytics.h"
#include "vlplinthlibrary/persistence/VLTagsManager.h"
#include "LoopbackServer.h"
#include "PersistenceFixture.h"

using nlohmann::json;
using testsupport::PersistenceRun;
using testsupport::TempDir;

namespace {

// Drives VLTagsManager with two kinds of provider: FakeProvider, which answers from fixed JSON and
// uses Answer to decide when a fetch calls back, and HttpTagProvider, which holds a download
// pending until apply makes it current. The usual path is to write resources into a TempDir, open
// a PersistenceRun over it, install providers and then read, fetch or apply through the manager.
// Time-outs are measured on the run's virtual clock, so tests advance the runtime instead of
// waiting; the loopback tests also involve a real server and real time. Providers refer to the
// run's runtime or HTTP client without owning it, so those must outlive them.
enum class Answer { NextFrame, AtOnce, Never };

// A remote provider with scripted values and fetch behaviour.
class FakeProvider : public vl::TagProvider {
public:
    FakeProvider(platform::Runtime& runtime, std::string name, json values, Answer answer = Answer::NextFrame)
        : runtime_(runtime), name_(std::move(name)), values_(std::move(values)), answer_(answer) {}
    std::string name() const override { return name_; }
    // A null json means nothing was loaded, while an empty object counts as loaded although it has
    // no keys.
    bool hasLoadedData() const override { return !values_.is_null(); }
    std::optional<std::string> getString(const std::string& key) override { return typed<std::string>(key, &json::is_string); }
    std::optional<bool> getBoolean(const std::string& key) override { return typed<bool>(key, &json::is_boolean); }
    std::optional<double> getNumber(const std::string& key) override { return typed<double>(key, &json::is_number); }
    std::optional<json> getTable(const std::string& key) override {
        if (values_.is_object() && values_.contains(key)) return values_[key];
        return std::nullopt;
    }
    // AtOnce calls back before fetch returns, and NextFrame queues a zero-delay timer that holds
    // its own copy of the callback. Never matches neither test, so the callback is dropped and
    // only the manager's time-out can finish the fetch.
    void fetch(std::function<void(bool)> done) override {
        if (answer_ == Answer::AtOnce) done(true);
        if (answer_ == Answer::NextFrame) runtime_.performWithDelay(0, [done](const platform::TimerEvent&) { done(true); });
    }
    // Null unless a test sets the field, which is also what HttpTagProvider answers when it has
    // nothing fetched.
    json apply() override { return applied; }
    void pushValue(const std::string& key, const json& value) override { pushed[key] = value; }

    json applied;
    json pushed = json::object();

private:
    // The predicate is checked before the conversion, so a value of another type gives no answer
    // instead of throwing. With {"title": 3}, a string read yields nullopt and the manager can
    // look further, while a number read yields 3.
    template <class T>
    std::optional<T> typed(const std::string& key, bool (json::*test)() const noexcept) {
        if (!values_.is_object() || !values_.contains(key) || !(values_[key].*test)()) return std::nullopt;
        return values_[key].get<T>();
    }
    platform::Runtime& runtime_;
    std::string name_;
    json values_;
    Answer answer_;
};

// Remote values over HTTP: fetched into a pending record, made current by apply.
class HttpTagProvider : public vl::TagProvider {
public:
    HttpTagProvider(platform::HttpClient& http, std::string url) : http_(http), url_(std::move(url)) {}
    // Fetch results are keyed by provider name, so the loopback tests find this provider's outcome
    // under this string.
    std::string name() const override { return "omniata"; }
    // Turns true at the first apply that has a record to install; a finished fetch alone does not
    // change it.
    bool hasLoadedData() const override { return current_.is_object(); }
    // The has() check must come before the indexing: current_ is not const here, so indexing a
    // missing key would insert a null, and indexing a null record would turn it into an object and
    // make hasLoadedData answer true.
    std::optional<std::string> getString(const std::string& key) override {
        return has(key) && current_[key].is_string() ? std::optional(current_[key].get<std::string>()) : std::nullopt;
    }
    std::optional<bool> getBoolean(const std::string& key) override {
        return has(key) && current_[key].is_boolean() ? std::optional(current_[key].get<bool>()) : std::nullopt;
    }
    std::optional<double> getNumber(const std::string& key) override {
        return has(key) && current_[key].is_number() ? std::optional(current_[key].get<double>()) : std::nullopt;
    }
    // Stores the reply as pending and reports whether it was usable; reads keep using current_
    // until apply. A bad reply leaves an earlier pending record in place. The callback captures
    // this, so the provider must still exist when a response is delivered.
    void fetch(std::function<void(bool)> done) override {
        platform::HttpRequest request;
        request.url = url_;
        // The request's own limit, separate from the time-out handed to the manager's fetch.
        request.timeoutSeconds = 5;
        http_.request(request, [this, done](const platform::HttpResponse& response) {
            auto decoded = platform::decodeJson(response.body);
            // The decoded value is tested before it is dereferenced. Valid JSON that is not an
            // object, such as a list, is refused too, because the typed reads look values up by
            // key.
            bool good = !response.isError && response.status == 200 && decoded.value && decoded.value->is_object();
            if (good) fetched_ = *decoded.value;
            done(good);
        });
    }
    // Null means no fetch has succeeded yet, and current_ stays untouched. The pending record is
    // kept after use, so a second apply without a new fetch reports hadData true and valuesChanged
    // false.
    json apply() override {
        if (fetched_.is_null()) return nullptr;
        // Built before the assignment below, since afterwards both records would be equal and
        // valuesChanged would be false. On the first apply current_ is still null, giving hadData
        // false and valuesChanged true.
        json answer = {{"hadData", current_.is_object()}, {"valuesChanged", current_ != fetched_}, {"hasDeltaness", true}};
        current_ = fetched_;
        return answer;
    }

private:
    bool has(const std::string& key) const { return current_.is_object() && current_.contains(key); }
    platform::HttpClient& http_;
    std::string url_;
    json current_;
    json fetched_;
};

// The two default files overlap on purpose to show the merge: the later file wins for "title",
// giving "Vault", while the "ads" tables are combined key by key, so x and y come from the first
// file and z from the second.
void shipTagDefaults(const TempDir& dir) {
    testsupport::writeResource(dir, "VLConfig/VLTagsManagerConfig.json", R"({"fileList": ["tagsA.json", "tagsB.json"]})");
    testsupport::writeResource(dir, "tagsA.json",
                               R"({"MinimumVersionCode": 0, "showAds": true, "title": "Pond", "ads": {"x": 1, "y": "a"}})");
    testsupport::writeResource(dir, "tagsB.json", R"({"ads": {"z": false}, "title": "Vault"})");
}

// The context owns the manager and hands back a reference, so the result is valid only while the
// run lives. With null as the last parameter the manager still has a default provider, which the
// tests find under "default".
vl::VLTagsManager& manager(PersistenceRun& run, std::vector<std::shared_ptr<vl::TagProvider>> providers) {
    return run.context.set(std::make_shared<vl::VLTagsManager>(run.context, vl::VLTagsManagerParams{std::move(providers), true, nullptr}));
}

}  // namespace

TEST(VLTagsManager, TypedReadsTakeTheFirstRemoteAnswerThenTheDefault) {
    TempDir dir;
    shipTagDefaults(dir);
    PersistenceRun run(dir);
    auto remote = std::make_shared<FakeProvider>(run.runtime, "omniata", json{{"showAds", false}, {"title", 3}});
    auto& tags = manager(run, {remote});
    EXPECT_FALSE(tags.getBoolean("showAds"));           // a remote false beats a default true
    EXPECT_EQ(tags.getString("title"), "Vault");        // wrong remote type: not an answer; merged default
    // The remote 3 that was refused as a string is a valid answer here, so the default "Vault" is
    // not consulted and its type does not matter.
    EXPECT_EQ(tags.getNumber("title"), 3);
    // A default of 0 is a real answer, not a missing value.
    EXPECT_EQ(tags.getNumber("MinimumVersionCode"), 0);
    try {
        // The remote false is not a number, so the read falls through to the default true, which
        // has the wrong type as well. A wrong type in the defaults throws, unlike one in a remote
        // value.
        tags.getNumber("showAds");
        FAIL();
    } catch (const vl::Error& error) {
        EXPECT_STREQ(error.what(), "ERROR : Default value for 'showAds' with wrong type. Expected 'number', got 'boolean'");
    }
    EXPECT_THROW(tags.getString("missing"), vl::Error);
}

TEST(VLTagsManager, TableViewGuardsTypesAgainstTheDefaults) {
    TempDir dir;
    shipTagDefaults(dir);
    PersistenceRun run(dir);
    auto remote = std::make_shared<FakeProvider>(run.runtime, "gtm", json{{"ads", {{"x", "text"}, {"z", 4}, {"extra", 1}}}});
    auto& tags = manager(run, {remote});
    auto view = tags.getTable("ads");
    EXPECT_EQ(view.get("x"), 1);  // wrong type: the default, reported
    EXPECT_TRUE(run.reported("VLTagsManager: GTM table 'ads' has value with wrong type in key 'x'. Expected 'number' got 'string'"));
    // Cleared so that the next check can only be met by a report for "y".
    run.errors.clear();
    EXPECT_EQ(view.get("y"), "a");  // the remote table lacks it: the default, reported as "nil"
    EXPECT_TRUE(run.reported("VLTagsManager: GTM table 'ads' has value with wrong type in key 'y'. Expected 'string' got 'nil'"));
    run.errors.clear();
    EXPECT_EQ(view.get("z"), 4);  // the default is false: any remote value
    // No default exists for this key, so there is no type to compare and the remote value passes
    // unreported.
    EXPECT_EQ(view.get("extra"), 1);
    EXPECT_TRUE(run.errors.empty());
    // The remote table has x, z and extra; joining it with the defaults' x, y and z would have
    // given four pairs.
    EXPECT_EQ(view.pairs().size(), 3u);
    auto pairs = tags.remotePairs("ads");
    EXPECT_EQ(pairs.size(), 3u);
    // For a name that no table has, this call answers empty while getTable throws.
    EXPECT_FALSE(tags.getTableWithoutDefault("nothing").has_value());
    EXPECT_THROW(tags.getTable("nothing"), vl::Error);
}

TEST(VLTagsManager, FetchFinishesAtTheLastAnswerOrAtTheTimeOut) {
    TempDir dir;
    PersistenceRun run(dir);
    struct Case {
        Answer answer;
        double finishAfterMs;
        bool timedOut;
    };
    for (const Case& c : {Case{Answer::NextFrame, 20, false}, Case{Answer::AtOnce, 0, false}, Case{Answer::Never, 5000, true}}) {
        auto a = std::make_shared<FakeProvider>(run.runtime, "omniata", json::object(), c.answer);
        // This provider answers on the next frame in all three cases, so a time-out mark can only
        // belong to "omniata".
        auto b = std::make_shared<FakeProvider>(run.runtime, "gtm", json::object(), Answer::NextFrame);
        auto& tags = manager(run, {a, b});
        int calls = 0;
        json results;
        double started = run.runtime.nowMs();
        // A negative start value fails the lower bound below if the fetch never finishes.
        double finishedAt = -1;
        tags.fetch({[&](const json& r) {
                        ++calls;
                        results = r;
                        finishedAt = run.runtime.nowMs() - started;
                    },
                    5000});
        if (c.answer == Answer::AtOnce) {
            // The default and "gtm" answer on the next frame, so only "omniata" is at once.
            EXPECT_EQ(calls, 0);
        }
        // Runs past the 5000 ms limit even when the fetch finished early, so a time-out that fired
        // as well would show up as a second call.
        run.runtime.advance(6000);
        EXPECT_EQ(calls, 1);
        EXPECT_LE(finishedAt, c.finishAfterMs + 20);
        // Allows 20 ms either way, with the lower bound held at 0: the Never case must finish
        // between 4980 and 5020 ms, the NextFrame case between 0 and 40 ms.
        EXPECT_GE(finishedAt, c.finishAfterMs - 20 < 0 ? 0 : c.finishAfterMs - 20);
        EXPECT_EQ(results["omniata"].contains("timedOut"), c.timedOut);
        EXPECT_EQ(results["omniata"]["success"], !c.timedOut);
        // The default provider has nothing to download and answers false, so success false does
        // not by itself mean a time-out.
        EXPECT_FALSE(results["default"]["success"].get<bool>());
        EXPECT_FALSE(results["gtm"].contains("timedOut"));
    }
}

TEST(VLTagsManager, LastAnswerCancelsTheTimeOut) {
    TempDir dir;
    PersistenceRun run(dir);
    // No manager was set, so the context supplies one with its standard providers.
    auto& tags = run.context.get<vl::VLTagsManager>();
    // Only the default provider and the substitute: both answer on the next frame.
    int calls = 0;
    tags.fetch({[&](const json&) { ++calls; }, 5000});
    run.runtime.advanceFrames(2);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(run.runtime.timers().activeCount(), 0u);  // the time-out was cancelled
}

TEST(VLTagsManager, AllProvidersAnsweringInsideFetchFinishAtTheTimeOut) {
    // The stock default provider answers on the next frame, which would finish the fetch early.
    // Answering inside the call leaves no later answer to do so, and only the time-out can
    // complete the fetch.
    struct InstantDefaults : vl::VLDefaultTagProvider {
        using vl::VLDefaultTagProvider::VLDefaultTagProvider;
        void fetch(std::function<void(bool)> done) override { done(false); }
    };
    TempDir dir;
    PersistenceRun run(dir);
    auto remote = std::make_shared<FakeProvider>(run.runtime, "omniata", json::object(), Answer::AtOnce);
    auto gtm = std::make_shared<FakeProvider>(run.runtime, "gtm", json::object(), Answer::AtOnce);
    vl::VLTagsManagerParams params{{remote, gtm}, false, std::make_shared<InstantDefaults>(run.context)};
    auto& tags = run.context.set(std::make_shared<vl::VLTagsManager>(run.context, params));
    int calls = 0;
    json results;
    tags.fetch({[&](const json& r) {
                    ++calls;
                    results = r;
                },
                5000});
    EXPECT_EQ(calls, 0) << "the answers came before the time-out existed";
    run.runtime.advance(4900);
    EXPECT_EQ(calls, 0);
    // Brings the total to 5100 ms, just over the limit, after 4900 ms had passed without a call.
    run.runtime.advance(200);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(results["omniata"]["success"], true);
    // Finishing through the time-out does not mark providers that had already answered; they keep
    // their own success value.
    EXPECT_FALSE(results["omniata"].contains("timedOut"));
    run.runtime.advance(6000);
    EXPECT_EQ(calls, 1);
}

TEST(VLTagsManager, PersistentDataLayerIsStoredAndPushedAgainAtTheNextStart) {
    TempDir dir;
    {
        // The inner scope ends this run before the second one starts, so the values can reach the
        // second run only through the files in dir.
        PersistenceRun first(dir);
        auto gtm = std::make_shared<FakeProvider>(first.runtime, "gtm", json());
        auto& tags = manager(first, {gtm});
        tags.pushPersistentValue("segment", "whales");
        tags.pushPersistentValue("payer", true);  // any present value but false
        // False is refused with a printed message and is neither pushed nor stored, which is why
        // "flag" is missing from both comparisons.
        tags.pushPersistentValue("flag", false);
        EXPECT_EQ(gtm->pushed, json({{"segment", "whales"}, {"payer", true}}));
        EXPECT_NE(first.prints.back().find("Trying to push with invalid key or value"), std::string::npos);
    }
    PersistenceRun second(dir);
    auto gtm = std::make_shared<FakeProvider>(second.runtime, "gtm", json());
    // Nothing is pushed by hand in this run; building the manager is enough to send the stored
    // pairs to the provider.
    manager(second, {gtm});
    EXPECT_EQ(gtm->pushed, json({{"segment", "whales"}, {"payer", true}}));
}

TEST(VLTagsManager, AnalyticsStatusPerProvider) {
    TempDir dir;
    PersistenceRun run(dir);
    std::vector<json> events;
    run.context.get<vl::VLPersistenceAnalytics>().logEvent = [&](const std::string& name, const json& params, const json& options) {
        events.push_back({{"name", name}, {"params", params}, {"options", options}});
    };
    auto a = std::make_shared<FakeProvider>(run.runtime, "omniata", json::object());
    auto b = std::make_shared<FakeProvider>(run.runtime, "gtm", json::object());
    auto& tags = manager(run, {a, b});
    // Both remote providers get the same delta, so their different statuses must come from the
    // fetch results: success with changed values gives "fresh new", failure with earlier data
    // gives "old from cache".
    json delta = {{"hadData", true}, {"valuesChanged", true}, {"hasDeltaness", true}};
    tags.logFetchApplyAnalytics({{"omniata", {{"success", true}, {"downloadTime", 250}}},
                                 {"gtm", {{"success", false}, {"downloadTime", 5000}, {"timedOut", true}}}},
                                {{"omniata", delta}, {"gtm", delta}, {"default", nullptr}});
    // The events follow the provider order, not the alphabetical key order of the JSON objects
    // passed in. Stopping here on a wrong count protects the indexing below.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0]["params"]["vl_remote_config_status"], "fresh new");
    // Download times arrive in milliseconds and are logged in seconds, so 250 becomes 0.25.
    EXPECT_DOUBLE_EQ(events[0]["params"]["vl_remote_config_download_time"].get<double>(), 0.25);
    EXPECT_EQ(events[0]["options"]["backend"], "omniata");
    EXPECT_EQ(events[1]["params"]["vl_remote_config_status"], "old from cache");
    EXPECT_EQ(events[1]["params"]["vl_remote_config_is_timeout"], true);
    EXPECT_EQ(events[2]["params"]["vl_remote_config_status"], "default");
    EXPECT_FALSE(events[2]["params"].contains("vl_remote_config_is_timeout"));
}

namespace {

// Runs frames (virtual time) until `done`, waiting briefly for the worker.
template <class Done>
bool runUntil(platform::Runtime& runtime, Done done) {
    // Sleeps in real time because the HTTP worker does not follow the virtual clock, then runs one
    // frame so that its response can be delivered. The bound of 400 rounds of 5 ms gives up after
    // roughly two seconds.
    for (int i = 0; i < 400 && !done(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        runtime.advanceFrames(1);
    }
    // Asked again so that a result arriving in the last round still counts.
    return done();
}

}  // namespace

TEST(VLTagsManager, RemoteTagsFromALoopbackServer) {
    TempDir dir;
    shipTagDefaults(dir);
    testsupport::LoopbackServer server;
    struct Case {
        std::string body;
        bool success;
        double minimum;
    };
    // The second body is cut off in the middle of a key, so decoding fails, the fetch reports
    // false and no record becomes pending.
    for (const Case& c : {Case{R"({"MinimumVersionCode": 7, "title": "Remote"})", true, 7},
                          Case{R"({"MinimumVersionCode": 7, "tit)", false, 0}}) {
        // A new run and provider for each case keep the 7 fetched in the first from leaking into
        // the second.
        PersistenceRun run(dir);
        platform::HttpClient http(run.runtime);
        server.setBody(c.body);
        auto remote = std::make_shared<HttpTagProvider>(http, server.url("/tags"));
        auto& tags = manager(run, {remote});
        json results;
        tags.fetch({[&](const json& r) { results = r; }, 5000});
        ASSERT_TRUE(runUntil(run.runtime, [&] { return !results.is_null(); }));
        EXPECT_EQ(results["omniata"]["success"], c.success);
        // Needed before the read: until then the fetched 7 is only pending and the shipped default
        // 0 would be returned.
        tags.apply();
        EXPECT_EQ(tags.getNumber("MinimumVersionCode"), c.minimum);  // malformed JSON: defaults stay
    }
}

TEST(VLTagsManager, SlowServerTimesOut) {
    TempDir dir;
    testsupport::LoopbackServer server;
    server.setBody(R"({"a": 1})");
    // This delay is real time while the 1000 ms limit below is virtual, so the limit can expire
    // first although its number is larger.
    server.setDelayMs(300);
    PersistenceRun run(dir);
    platform::HttpClient http(run.runtime);
    auto remote = std::make_shared<HttpTagProvider>(http, server.url("/tags"));
    auto& tags = manager(run, {remote});
    json results;
    tags.fetch({[&](const json& r) { results = r; }, 1000});
    run.runtime.advance(1100);  // virtual time passes long before the server answers
    ASSERT_FALSE(results.is_null());
    EXPECT_EQ(results["omniata"]["timedOut"], true);
    EXPECT_EQ(results["omniata"]["success"], false);
}

TEST(VLTagsManager, ProvidersInstalledInTheContextComeFirst) {
    TempDir dir;
    PersistenceRun run(dir);
    auto remote = std::make_shared<FakeProvider>(run.runtime, "omniata", json{{"n", 4}});
    // Set before the manager is first requested from the context, so that the list is there when
    // the manager gathers its providers.
    run.context.set(std::make_shared<vl::VLTagProviderList>(vl::VLTagProviderList{{remote}}));
    auto& tags = run.context.get<vl::VLTagsManager>();
    // One installed provider plus the "gtm" substitute and the defaults; the assertion also guards
    // the indexing below.
    ASSERT_EQ(tags.providers().size(), 3u);
    EXPECT_EQ(tags.providers()[0]->name(), "omniata");
    EXPECT_EQ(tags.providers()[1]->name(), "gtm");  // the substitute
    EXPECT_EQ(tags.providers()[2]->name(), "default");
    EXPECT_EQ(tags.getNumber("n"), 4);
}
