// Tests of the cached social data service: its file across restarts, the
// announcements of changes and log-in outcomes, failed fetches that keep
// what was stored, and the duplicate filter of received requests.
#include "vlplinthlibrary/social/VLFBService.h"

#include "vlplinthlibrary/social/PictureServer.h"
#include "vlplinthlibrary/social/SocialFixture.h"

namespace {

using socialtest::SocialRun;
using json = nlohmann::json;

// Drives the cached data service against the scripted social network and compares three views of
// it: the stored values, the announcements it broadcasts and what the network still holds. A test
// creates a run, registers its listener, starts the service, makes requests and advances the clock
// by this span so that queued answers can settle. Restart tests open a second run over the same
// directory, which shows what the service saved to its file.
constexpr double kSettleMs = 1000;

// "<key>=<value>" of every announcement of the service, in order.
struct Announcements {
    // Registers a listener that holds this object's address, so the object must stay in place
    // while the run can still announce. Create it before the service starts, or the announcements
    // made during the start are missed.
    explicit Announcements(SocialRun& run) {
        run.context.get<vl::VLNotification>().registerListener(
            vl::SignalPath{"kFacebookService"}, [this](vl::VLNotification&, const json& payload) {
                // The payload is an array of value and key: [null, "userInfo"] becomes
                // "userInfo=nil", [true, "loggedIn"] becomes "loggedIn=true", and an object is
                // shortened to "record". A payload without a key is noted under "?".
                const json value = payload.is_array() && !payload.empty() ? payload[0] : json();
                const std::string key = payload.is_array() && payload.size() > 1 ? payload[1].get<std::string>() : "?";
                seen.push_back(key + "=" + (value.is_null() ? "nil" : value.is_object() ? "record" : value.dump()));
            });
    }
    std::vector<std::string> of(const std::string& key) const {
        std::vector<std::string> found;
        for (const auto& entry : seen) {
            // The "=" belongs to the prefix, so asking for "user" does not also match
            // "userInfo=record".
            if (entry.rfind(key + "=", 0) == 0) found.push_back(entry);
        }
        return found;
    }
    std::vector<std::string> seen;
};

std::shared_ptr<vl::VLFBService> startedService(SocialRun& run) {
    auto service = vl::VLFBService::create(run.context);
    service->start();
    return service;
}

TEST(VLFBService, TheCacheSurvivesARestartAndAnnouncesEveryChange) {
    testsupport::TempDir dir;
    {
        SocialRun run(dir);
        Announcements heard(run);
        auto service = startedService(run);
        // Starting alone sends nothing on a fresh directory; a log-in notification here would mean
        // the player is asked without having connected.
        EXPECT_EQ(run.phases(), std::vector<std::string>{}) << "never logged in: no reconnection";
        service->connect();
        run.runtime.advance(kSettleMs);
        EXPECT_EQ(heard.of("loggedIn"), std::vector<std::string>{"loggedIn=true"});
        EXPECT_EQ(heard.of("userInfo").back(), "userInfo=record");
        service->fetchUserFriendsList({"name"});
        run.runtime.advance(kSettleMs);
        ASSERT_NE(service->asyncData().getLocalData("friendsList"), nullptr);
        EXPECT_EQ(service->asyncData().getLocalData("friendsList")->size(), 3u);
        EXPECT_EQ(run.eventCount("vl_fb_friends"), 1u);
        EXPECT_EQ(run.backend->events.back()["params"], json({{"vl_number_of_friends", 3}}));
    }
    // The first run is gone, so the profile announced below can only come from the saved file.
    SocialRun again(dir);
    Announcements heard(again);
    auto service = startedService(again);
    EXPECT_EQ(heard.of("userInfo"), (std::vector<std::string>{"userInfo=nil", "userInfo=record"}))
        << "emptied, then the saved profile";
    EXPECT_EQ((*service->asyncData().getLocalData("userInfo"))["name"], "Pond Player");
    // The clock has not moved in this run, so the reconnection has begun but cannot have finished
    // yet.
    EXPECT_EQ(again.phases(), std::vector<std::string>{"began 1"}) << "the player logged in last time";
}

TEST(VLFBService, ACancelledLoginLogsOutAndEmptiesTheStore) {
    testsupport::TempDir dir;
    SocialRun run(dir);
    Announcements heard(run);
    auto service = startedService(run);
    run.network->scriptLogin(platform::vendors::SocialNetwork::LoginAnswer::Cancel);
    service->connect();
    run.runtime.advance(kSettleMs);
    // Nothing logs in at any point, yet false is announced twice, and the phases below show a
    // log-out (type 2) following the cancelled log-in (type 1).
    EXPECT_EQ(heard.of("loggedIn"), (std::vector<std::string>{"loggedIn=false", "loggedIn=false"}));
    EXPECT_EQ(run.phases(), (std::vector<std::string>{"began 1", "finished 1", "began 2", "finished 2"}));
}

TEST(VLFBService, AFailedFriendsFetchKeepsTheStoredList) {
    testsupport::TempDir dir;
    SocialRun run(dir);
    auto service = startedService(run);
    service->connect();
    // This fetch is made before the log-in has answered and is served after it, so one settling
    // span covers both.
    service->fetchUserFriendsList();
    run.runtime.advance(kSettleMs);
    ASSERT_EQ(service->asyncData().getLocalData("friendsList")->size(), 3u);

    run.network->holdNextAnswers(1);  // the friends request times out: the client answers false
    service->fetchUserFriendsList();
    // The time-out has to pass in full before the client gives up, and the extra span lets the
    // service handle the false answer.
    run.runtime.advance(run.fb().timeoutMs() + kSettleMs);
    const json* list = service->asyncData().getLocalData("friendsList");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->size(), 3u);
    EXPECT_EQ(run.eventCount("vl_fb_friends"), 1u) << "a failed request counts no friends";

    // The opposite case to the time-out: the network answers with no friends, which must replace
    // the three stored ones instead of being taken for a failure.
    run.network->graph().friendsWithApp = json::array();
    service->fetchUserFriendsList();
    run.runtime.advance(kSettleMs);
    EXPECT_EQ(*service->asyncData().getLocalData("friendsList"), json::array()) << "an empty list is a real answer";
}

TEST(VLFBService, DuplicateRequestsOfASenderAreDeletedKeepingTheEarliest) {
    testsupport::TempDir dir;
    SocialRun run(dir);
    auto service = startedService(run);
    service->connect();
    run.runtime.advance(kSettleMs);
    const json from = {{"id", "s1"}};
    // r1 and r2 hold the same data with their keys in another order, so the comparison must not
    // depend on the text. r3 repeats the data from another sender and stays. r4 has no data and is
    // deleted, while r5 has data that is no JSON and no sender, and stays.
    run.network->graph().appRequests = json::array({
        {{"id", "r1"}, {"from", from}, {"data", R"({"gift":"coins","n":5})"}},
        {{"id", "r2"}, {"from", from}, {"data", R"({"n":5,"gift":"coins"})"}},
        {{"id", "r3"}, {"from", {{"id", "s2"}}}, {"data", R"({"gift":"coins","n":5})"}},
        {{"id", "r4"}, {"from", from}},
        {{"id", "r5"}, {"data", "not json"}},
    });
    service->fetchInboundRequests(true);
    // The deletions are requests of their own that follow the fetch, so more than one settling
    // span is needed.
    run.runtime.advance(kSettleMs * 3);
    std::vector<std::string> stored, left;
    for (const auto& request : *service->asyncData().getLocalData("inboundRequests")) stored.push_back(request["id"]);
    for (const auto& request : run.network->graph().appRequests) left.push_back(request["id"]);
    EXPECT_EQ(stored, (std::vector<std::string>{"r1", "r3", "r5"}));
    EXPECT_EQ(left, (std::vector<std::string>{"r1", "r3", "r5"})) << "the duplicate and the empty one are deleted";
}

TEST(VLFBService, AnEmptyInboxKeepsTheStoredRequests) {
    testsupport::TempDir dir;
    SocialRun run(dir);
    auto service = startedService(run);
    service->connect();
    service->fetchInboundRequests();
    run.runtime.advance(kSettleMs);
    ASSERT_EQ(service->asyncData().getLocalData("inboundRequests")->size(), 1u);
    // Unlike the friends list, an empty answer here does not replace what is stored: the one
    // request fetched earlier remains.
    run.network->graph().appRequests = json::array();
    service->fetchInboundRequests();
    run.runtime.advance(kSettleMs);
    EXPECT_EQ(service->asyncData().getLocalData("inboundRequests")->size(), 1u);
}

TEST(VLFBService, APictureIsFetchedOncePerRunAndPrunedWhenItsFileIsGone) {
    socialtest::PictureServer server;
    testsupport::TempDir dir;
    SocialRun run(dir, {.withHttp = true});
    run.writeConfig("VLFBConfig", {{"graphURL", server.url() + "/"}});
    Announcements heard(run);
    auto service = startedService(run);
    service->fetchPicture({.userId = "u1"});
    // The look-up and the download use real sockets, so the test waits for the announcement
    // instead of advancing by a fixed time.
    ASSERT_TRUE(run.runUntil([&] { return !heard.of("pictures").empty() && heard.of("pictures").back() == "pictures=record"; }));
    const json entry = (*service->asyncData().getLocalData("pictures"))["u1"];
    EXPECT_EQ(entry["directory"], "TemporaryDirectory");
    // The call named no size, so 40 is the width the service fills in by itself.
    EXPECT_EQ(entry["width"], 40);

    const size_t before = heard.of("pictures").size();
    service->fetchPicture({.userId = "u1"});
    // A repeated fetch announces later even though the picture is known, so callers see the same
    // order of events in both cases.
    EXPECT_EQ(heard.of("pictures").size(), before) << "announced on the next frame";
    run.runtime.advanceFrames(1);
    EXPECT_EQ(heard.of("pictures").size(), before + 1);
    EXPECT_EQ(server.lookups, 1) << "this run fetched it already";

    // Deleting the file behind the service's back leaves a record that points at nothing, and the
    // next broadcast has to drop it.
    ASSERT_TRUE(run.files.remove(entry["filename"].get<std::string>(), platform::Directory::Temporary));
    service->broadcastCurrentState();
    EXPECT_EQ(*service->asyncData().getLocalData("pictures"), json::object());
    // Reading the saved file back would bring the record up again if the pruning had changed only
    // the copy in memory.
    service->asyncData().restoreLocalData();
    EXPECT_EQ(*service->asyncData().getLocalData("pictures"), json::object()) << "the pruned record is saved too";
}

}  // namespace
