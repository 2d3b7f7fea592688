// Tests of the first social-network client against the platform's social
// network: log-in on demand, the queue's order, paging and filters, errors
// that end the queue's requests once, and the direct score and achievement
// posts to a graph API on loopback.
#include "vlplinthlibrary/old/VLFBV1.h"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "vlplinthlibrary/social/SocialFixture.h"

namespace {

using socialtest::SocialRun;
using json = nlohmann::json;
using LoginAnswer = platform::vendors::SocialNetwork::LoginAnswer;

using socialtest::kAnswerMs;

// Drives the first client with a scripted social network and a virtual clock, so log-ins and
// answers come when a test advances time. Requests made while logged out go into the client's
// queue and start a log-in; the tests then compare the calls the network saw with the order in
// which callbacks ran. The score and achievement posts leave over real HTTP instead, so those
// tests run a small server on its own thread and advance both clocks together.
std::shared_ptr<vl::VLFBV1> fbV1(SocialRun& run) {
    return run.context.get<vl::VLRequire>().require<vl::VLFBV1>("vlplinthlibrary.VLFB-v1");
}

// Turns the network's calls into one list: the path for a request, the call's own name for
// anything else, such as login.
std::vector<std::string> sentPaths(SocialRun& run) {
    std::vector<std::string> seen;
    for (const auto& call : run.network->calls()) {
        seen.push_back(call.name == "request" ? call.args["path"].get<std::string>() : call.name);
    }
    return seen;
}

TEST(VLFBV1, LoadsByItsVersionedNameBesideTheCurrentClient) {
    testsupport::TempDir dir;
    SocialRun run(dir);
    auto old = fbV1(run);
    ASSERT_TRUE(old);
    EXPECT_FALSE(old->isLoggedIn());
    EXPECT_FALSE(old->didLogin());
    EXPECT_TRUE(run.context.get<vl::VLRequire>().require<vl::VLFB>("vlplinthlibrary.VLFB")) << "current unchanged";
}

TEST(VLFBV1, RequestsMadeLoggedOutWaitForOneLoginAndRunInOrder) {
    testsupport::TempDir dir;
    SocialRun run(dir);
    auto fb = fbV1(run);
    // Asking for the player's own id by number gives a path different from "me", which lets the
    // two user requests be told apart.
    const std::string id = run.network->graph().profile["id"];
    std::vector<std::string> order;
    fb->getUserInfo([&order](const json&) { order.push_back("first"); });
    fb->getUserInfo([&order](const json&) { order.push_back("second"); }, id);
    fb->getUserFriends([&order](const json&) { order.push_back("third"); });
    // The log-in and the three requests are answered one after another, so the time must cover
    // four answers; the fifth is spare.
    run.runtime.advance(kAnswerMs * 5);
    // A single login stands for three waiting requests, and a request without a user id goes to
    // "me".
    EXPECT_EQ(sentPaths(run), (std::vector<std::string>{"login", "me", id, "me/friends"}));
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second", "third"}));
    EXPECT_TRUE(fb->didLogin());
    ASSERT_TRUE(fb->userId().has_value()) << "the answer of \"me\" names the player";
}

TEST(VLFBV1, ACancelledLoginDropsTheWaitingRequests) {
    testsupport::TempDir dir;
    SocialRun run(dir);
    auto fb = fbV1(run);
    // Scripted before the request, because the request itself starts the log-in.
    run.network->scriptLogin(LoginAnswer::Cancel);
    int called = 0;
    fb->getUserInfo([&called](const json&) { ++called; });
    run.runtime.advance(kAnswerMs * 2);
    // A cancel drops the request without calling back, unlike a failed log-in, which does call
    // back.
    EXPECT_EQ(called, 0);
    EXPECT_FALSE(fb->didLogin());
    EXPECT_EQ(fb->waitingCount(), 0u);
    EXPECT_EQ(fb->currentRequest(), nullptr);
}

TEST(VLFBV1, AnErrorReachesTheWaitingRequestsWhichStayQueued) {
    testsupport::TempDir dir;
    SocialRun run(dir);
    auto fb = fbV1(run);
    fb->login();
    run.runtime.advance(kAnswerMs);
    ASSERT_TRUE(fb->isLoggedIn());
    std::vector<json> failing, waiting;
    // Holding the first answer keeps that request running while the second is queued behind it,
    // which is the state this test needs.
    run.network->holdNextAnswers(1);
    fb->getUserInfo([&failing](const json& event) { failing.push_back(event); }, "no-such-user");
    fb->getUserFriends([&waiting](const json& event) { waiting.push_back(event); });
    run.network->releaseHeld();
    run.runtime.advance(kAnswerMs * 2);
    ASSERT_EQ(failing.size(), 1u);
    EXPECT_TRUE(failing[0].value("isError", false));
    // One error is told to the failing request and to those waiting. The waiting one is not
    // removed by it, so its callback runs a second time with the real list.
    ASSERT_EQ(waiting.size(), 2u) << "the error, then its own answer";
    EXPECT_TRUE(waiting[0].value("isError", false));
    EXPECT_TRUE(waiting[1].is_array()) << "it stayed queued and ran";
    ASSERT_FALSE(run.alerts.shown().empty());
    EXPECT_EQ(run.alerts.shown().back().title, "FB-Error");
    EXPECT_TRUE(fb->isLoggedIn()) << "an error leaves the log-in as it was";
    EXPECT_EQ(fb->currentRequest(), nullptr);
}

TEST(VLFBV1, AFailedLoginKeepsTheWaitingRequestsUntilTheNextRequestEnds) {
    testsupport::TempDir dir;
    SocialRun run(dir);
    auto fb = fbV1(run);
    run.network->scriptLogin(LoginAnswer::Fail);
    std::vector<json> waiting;
    fb->getUserInfo([&waiting](const json& event) { waiting.push_back(event); });
    // Far more time than one log-in needs, so a repeated attempt would show up in the calls.
    run.runtime.advance(kAnswerMs * 10);
    ASSERT_EQ(waiting.size(), 1u) << "heard once, with no log-in tried again";
    EXPECT_TRUE(waiting[0].value("isError", false));
    // The callback has heard the error, yet its request is still in the queue.
    EXPECT_EQ(fb->waitingCount(), 1u);
    EXPECT_EQ(sentPaths(run), (std::vector<std::string>{"login"}));

    run.network->scriptLogin(LoginAnswer::Grant);
    // This log-in brings no request of its own; once granted, it sets the old queue going.
    fb->login();
    run.runtime.advance(kAnswerMs * 3);
    ASSERT_EQ(waiting.size(), 2u);
    EXPECT_EQ(waiting[1].value("id", std::string()), run.network->graph().profile["id"]);
    EXPECT_EQ(fb->waitingCount(), 0u);
}

TEST(VLFBV1, ListAnswersAreGatheredOverPagesAndFiltered) {
    testsupport::TempDir dir;
    SocialRun run(dir);
    auto& graph = run.network->graph();
    // Three friends at two a page make two pages, so the list has to be joined.
    graph.pageSize = 2;
    graph.friendsWithApp = json::array({{{"id", "1"}, {"name", "Ann"}, {"installed", true}},
                                        {{"id", "2"}, {"name", "Bo"}},
                                        {{"id", "3"}, {"name", "Cy"}, {"installed", true}}});
    auto fb = fbV1(run);
    fb->login({}, vl::VLFBV1::Permissions{"basic_info", "user_friends"});
    run.runtime.advance(kAnswerMs);
    json all, withApp;
    fb->getUserFriends([&all](const json& list) { all = list; });
    fb->getUserFriendsWithApp([&withApp](const json& list) { withApp = list; });
    run.runtime.advance(kAnswerMs * 6);
    ASSERT_TRUE(all.is_array());
    ASSERT_EQ(all.size(), 3u) << all.dump();
    EXPECT_EQ(all[0]["id"], "1");
    EXPECT_EQ(all[2]["id"], "3") << "the second page follows the first";
    // The entry with id 2 has no installed field at all, which counts as not installed.
    ASSERT_EQ(withApp.size(), 2u) << withApp.dump();
    EXPECT_EQ(withApp[1]["id"], "3");
}

TEST(VLFBV1, AListWhoseNextLinkRepeatsEndsWithWhatItHas) {
    testsupport::TempDir dir;
    SocialRun run(dir);
    auto& graph = run.network->graph();
    graph.friendsWithApp = json::array({{{"id", "1"}}, {{"id", "2"}}, {{"id", "3"}}});
    auto fb = fbV1(run);
    fb->login({}, vl::VLFBV1::Permissions{"basic_info", "user_friends"});
    run.runtime.advance(kAnswerMs);
    // The parameters win over the link's query: every link leads back to the first page.
    auto request = std::make_shared<vl::VLFBV1::Request>();
    request->path = "me/friends";
    // A limit of 2 on three friends leaves a next link, and the fixed offset of 0 makes that link
    // return the same page.
    request->params = {{"offset", "0"}, {"limit", "2"}};
    request->processResponse = &vl::VLFBV1::processResponseData;
    request->cleanbuffer = true;
    std::vector<json> answers;
    request->callback = [&answers](const json& list) { answers.push_back(list); };
    // Counted after the log-in, so the difference below holds just the requests of this test.
    const size_t before = run.network->calls().size();
    fb->makeRequest(request);
    std::vector<std::string> order;
    fb->getUserInfo([&order](const json&) { order.push_back("behind"); });
    // A long stretch, so a client going round the repeating link would give itself away by its
    // number of calls.
    run.runtime.advance(20000);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].size(), 2u) << "the first page once: " << answers[0].dump();
    // One call for the list and one for the user info behind it: the repeating link was not
    // followed even once.
    EXPECT_EQ(run.network->calls().size() - before, 2u);
    EXPECT_EQ(order, std::vector<std::string>{"behind"});
}

// The graph API's score and achievement posts on loopback.
class GraphServer {
public:
    // Accepts posts to a user's scores or achievements and keeps the last one. The handler runs on
    // the server's thread, so target, body and answer are guarded by the mutex.
    GraphServer() {
        server_.Post(R"(/([^/]+)/(scores|achievements))", [this](const httplib::Request& request,
                                                               httplib::Response& response) {
            std::lock_guard lock(mutex_);
            target_ = request.target;
            body_ = request.body;
            response.set_content(answer_, "application/json");
        });
        // The port has to be known before url() is written into the client's configuration.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        for (int i = 0; i < 400 && !server_.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ~GraphServer() {
        // Ends the listening call, so that the join below can return.
        server_.stop();
        thread_.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
    void answer(std::string text) {
        std::lock_guard lock(mutex_);
        answer_ = std::move(text);
    }
    // Copies both strings under one lock, so they belong to the same request.
    std::pair<std::string, std::string> last() {
        std::lock_guard lock(mutex_);
        return {target_, body_};
    }

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::mutex mutex_;
    // The answer starts as true, which lets a score post succeed with no set-up.
    std::string answer_ = "true", target_, body_;
};

// Waits on the virtual clock for an answer from the loopback server.
template <class Done>
void advanceUntil(SocialRun& run, Done done) {
    // The real sleep gives the server's thread time to answer, and the advance lets the runtime
    // deliver that answer. It gives up after 400 rounds, about 2 seconds of real time and 4000 ms
    // of virtual time.
    for (int i = 0; i < 400 && !done(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        run.runtime.advance(10);
    }
}

TEST(VLFBV1, ScoresAndAchievementsArePostedWithTheTokenOutOfTheAddress) {
    testsupport::TempDir dir;
    GraphServer server;
    SocialRun run(dir, {.withHttp = true});
    // Written before the client is loaded. The token holds a character that needs escaping, which
    // the body check below relies on.
    run.writeConfig("VLFBConfig", {{"appId", "42"}, {"appToken", "app|secret"}, {"graphURL", server.url()}});
    auto fb = fbV1(run);
    bool scored = false;
    fb->setScore(1200, [&scored] { scored = true; });
    advanceUntil(run, [&scored] { return scored; });
    ASSERT_TRUE(scored) << "the user's id is asked for first, then the score is posted";
    const std::string me = run.network->graph().profile["id"];
    auto [target, body] = server.last();
    EXPECT_EQ(target, "/" + me + "/scores?score=1200");
    // The token travels in the form body, where the bar in app|secret is escaped as %7C; the
    // address holds the score alone.
    EXPECT_EQ(body, "access_token=app%7Csecret");

    struct Case {
        std::string answer;
        bool didComplete;
    };
    // A plain true completes the achievement, and so does an error with code 3501. An error with
    // code 100 does not, so the client has to look at the code and not just at the presence of an
    // error.
    for (const Case& c : {Case{"true", true}, Case{R"({"error":{"code":3501}})", true},
                          Case{R"({"error":{"code":100}})", false}}) {
        server.answer(c.answer);
        // A fresh null for each case; the wait ends when the callback replaces it.
        json result;
        fb->completeAchievement("https://example.org/a?x=1", [&result](const json& r) { result = r; });
        advanceUntil(run, [&result] { return !result.is_null(); });
        EXPECT_EQ(result, json({{"didComplete", c.didComplete}})) << c.answer;
    }
    // The achievement is itself an address with a query. Its colon, slashes, question mark and
    // equals sign are escaped, so x=1 stays part of the value and is not read as a parameter of
    // the post.
    EXPECT_EQ(server.last().first, "/" + me + "/achievements?achievement=https%3A%2F%2Fexample.org%2Fa%3Fx%3D1");
}

}  // namespace
