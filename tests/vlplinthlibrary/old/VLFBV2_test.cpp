// Tests of the second social-network client against the platform's social
// network: log-in on demand with the permissions read after it, log-ins for
// missing permissions while the player declines, log-out while logged out,
// time-outs, paging in order, and the player's token kept out of request
// paths.
#include "vlplinthlibrary/old/VLFBV2.h"

#include <chrono>
#include <thread>

#include "vlplinthlibrary/core/VLGlobals.h"
#include "vlplinthlibrary/social/PictureServer.h"
#include "vlplinthlibrary/social/SocialFixture.h"

namespace {

using socialtest::SocialRun;
using json = nlohmann::json;
using LoginAnswer = platform::vendors::SocialNetwork::LoginAnswer;

using socialtest::kAnswerMs;

// Drives the second client with a scripted social network on a virtual clock. Operations take a
// struct of named options and are queued; each log-in is followed by a request for the granted
// permissions, and just then does the queue move on. The tests script the next log-in or dialog
// answer, start operations, advance time and compare the calls sent with the events received. The
// picture test also uses a real loopback server, so it waits in real and virtual time.
std::shared_ptr<vl::VLFBV2> fbV2(SocialRun& run) {
    return run.context.get<vl::VLRequire>().require<vl::VLFBV2>("vlplinthlibrary.VLFB-v2");
}

// "login" or "dialog <action>" or the request's path, for every call.
std::vector<std::string> sent(SocialRun& run) {
    std::vector<std::string> seen;
    for (const auto& call : run.network->calls()) {
        if (call.name == "request") {
            seen.push_back(call.args["path"].get<std::string>());
        } else if (call.name == "showDialog") {
            // The action falls back to an empty string, so a dialog without one is listed and does
            // not raise.
            seen.push_back("dialog " + call.args.value("action", std::string()));
        } else {
            seen.push_back(call.name);
        }
    }
    return seen;
}

TEST(VLFBV2, ALogoutWhileLoggedOutGoesThroughTheImplicitLogin) {
    testsupport::TempDir dir;
    SocialRun run(dir);
    auto fb = fbV2(run);
    json answer;
    // Logging out is queued like any other operation, and being logged out makes the queue log in
    // first.
    fb->logout([&answer](const json& event) { answer = event; });
    EXPECT_TRUE(answer.is_null()) << "it waits for the log-in";
    run.runtime.advance(kAnswerMs * 4);
    // The full detour: log in, read the permissions, then log out. The answer's phase is that of
    // the log-out and not of the log-in before it.
    EXPECT_EQ(sent(run), (std::vector<std::string>{"login", "me/permissions", "logout"}));
    EXPECT_EQ(answer.value("phase", std::string()), "logout");
    EXPECT_FALSE(fb->isLoggedIn());
    EXPECT_EQ(fb->currentRequest(), nullptr);
}

TEST(VLFBV2, RequestsMadeLoggedOutRunInOrderAfterTheLoginAndItsPermissions) {
    testsupport::TempDir dir;
    SocialRun run(dir);
    auto fb = fbV2(run);
    std::vector<std::string> order;
    for (const char* user : {"me", "1001", "1002"}) {
        // The user is captured by value, since the callback runs after the loop variable has gone.
        fb->getScore({.userId = user, .callback = [&order, user](const json&) { order.push_back(user); }});
    }
    // Five calls are answered in turn, the log-in, the permissions and three scores, with one step
    // to spare.
    run.runtime.advance(kAnswerMs * 6);
    EXPECT_EQ(sent(run), (std::vector<std::string>{"login", "me/permissions", "me/scores", "1001/scores", "1002/scores"}));
    EXPECT_EQ(order, (std::vector<std::string>{"me", "1001", "1002"}));
    EXPECT_TRUE(fb->isLoggedIn());
    EXPECT_TRUE(fb->didLogin());
    // The set is filled from the answer to me/permissions, which is why that request comes before
    // the waiting ones.
    EXPECT_TRUE(fb->grantedPermissions().count("basic_info"));
}

TEST(VLFBV2, AMissingPermissionIsAskedAgainWhileThePlayerDeclinesAndACancelledLoginFails) {
    testsupport::TempDir dir;
    SocialRun run(dir);
    auto fb = fbV2(run);
    // Declining completes the log-in without granting the permission asked for, which differs from
    // cancelling it.
    run.network->scriptLogin(LoginAnswer::Decline);
    json posted;
    fb->postToWall({.requestParams = {{"name", "Pond"}}, .callback = [&posted](const json& event) { posted = event; }});
    run.runtime.advance(kAnswerMs * 10);
    const std::vector<std::string> asked = sent(run);
    // While the player declines, the pair of log-in and permission check repeats, so the total
    // depends on the time advanced. At least three pairs are required and just those are compared.
    ASSERT_GE(asked.size(), 6u);
    EXPECT_EQ(std::vector<std::string>(asked.begin(), asked.begin() + 6),
              (std::vector<std::string>{"login", "me/permissions", "login", "me/permissions", "login", "me/permissions"}));
    EXPECT_EQ(std::count(asked.begin(), asked.end(), "dialog feed"), 0) << "never posted without the permission";
    // Still null: the post is neither sent nor failed while the asking goes on.
    EXPECT_TRUE(posted.is_null());

    // The scripted answer changes under the running loop, so the next log-in is cancelled and ends
    // it.
    run.network->scriptLogin(LoginAnswer::Cancel);
    run.runtime.advance(kAnswerMs * 4);
    // A cancel fails the post with the client's own failure event and leaves nothing queued behind
    // it.
    EXPECT_EQ(posted, vl::VLFBV2::failureEvent());
    EXPECT_EQ(fb->currentRequest(), nullptr);
    EXPECT_EQ(fb->waitingCount(), 0u);

    // An operation that names the token fails without sending once the
    // log-in for its permission is declined.
    run.network->scriptLogin(LoginAnswer::Decline);
    json scored;
    // Unlike the wall post, which keeps asking, this one ends with the failure event after a
    // declined log-in.
    fb->setScore({.score = 10, .callback = [&scored](const json& event) { scored = event; }});
    run.runtime.advance(kAnswerMs * 6);
    EXPECT_EQ(scored, vl::VLFBV2::failureEvent());
    // Looks through the calls of the whole test; those without a path give an empty string and
    // pass.
    for (const auto& call : run.network->calls()) EXPECT_NE(call.args.value("path", std::string()), "me/scores");
}

TEST(VLFBV2, APostRunsOnceThePermissionIsGranted) {
    testsupport::TempDir dir;
    SocialRun run(dir);
    auto fb = fbV2(run);
    json posted;
    fb->postToWall({.requestParams = {{"name", "Pond"}}, .callback = [&posted](const json& event) { posted = event; }});
    run.runtime.advance(kAnswerMs * 10);
    // The first log-in does not bring the permission for posting, so a second one asks for it. The
    // dialog opens after the second permission check and is shown once.
    EXPECT_EQ(sent(run), (std::vector<std::string>{"login", "me/permissions", "login", "me/permissions", "dialog feed"}));
    EXPECT_FALSE(posted.value("isError", false));
}

TEST(VLFBV2, ACancelledLoginFailsTheWaitingRequestOnce) {
    testsupport::TempDir dir;
    SocialRun run(dir);
    auto fb = fbV2(run);
    run.network->scriptLogin(LoginAnswer::Cancel);
    std::vector<json> answers;
    fb->getUserInfo({.callback = [&answers](const json& event) { answers.push_back(event); }});
    run.runtime.advance(kAnswerMs * 3);
    // Exactly one answer: the waiting request is told of the cancel and not called again later.
    ASSERT_EQ(answers.size(), 1u);
    // The answer is the bare value false and not an event object, so a callback must check for it
    // before reading fields.
    EXPECT_EQ(answers[0], false);
    EXPECT_FALSE(fb->didLogin());
}

TEST(VLFBV2, ARequestThatNeverAnswersTimesOutAndTheQueueMovesOn) {
    testsupport::TempDir dir;
    SocialRun run(dir);
    // The time-out is shortened to 1000 ms through the configuration, which must be written before
    // the client is loaded.
    run.writeConfig("VLFBConfig", {{"appId", "42"}, {"timeoutTime", 1000}});
    auto fb = fbV2(run);
    // Logging in first keeps the log-in's own answers out of the count: the held answer below is
    // then the first score's.
    fb->login({.permissions = vl::VLFBV2::Permissions{"basic_info"}});
    run.runtime.advance(kAnswerMs * 4);
    ASSERT_TRUE(fb->isLoggedIn());
    // Holds a single answer, so the first score never arrives while the second is answered as
    // usual.
    run.network->holdNextAnswers(1);
    json first, second;
    fb->getScore({.callback = [&first](const json& list) { first = list; }});
    fb->getScore({.callback = [&second](const json& list) { second = list; }});
    // The time-out has to pass before the second request is sent; the rest covers its answer.
    run.runtime.advance(1000 + kAnswerMs * 2);
    EXPECT_EQ(first, false);
    EXPECT_TRUE(second.is_array()) << second.dump();
    // Released after the second request has ended, so the answer finds nothing running and must
    // not bring a request back.
    run.network->releaseHeld();  // the late answer belongs to no request
    run.runtime.advance(kAnswerMs);
    EXPECT_EQ(fb->currentRequest(), nullptr);
}

TEST(VLFBV2, ListPagesAreAppendedInOrderAndTheTokenStaysOutOfThePath) {
    testsupport::TempDir dir;
    SocialRun run(dir);
    auto& graph = run.network->graph();
    // Four friends at two a page make two pages, each with at least one friend who has the app.
    graph.pageSize = 2;
    graph.friendsWithApp = json::array({{{"id", "1"}, {"name", "Ann"}, {"installed", true}},
                                        {{"id", "2"}, {"name", "Bo"}, {"installed", false}},
                                        {{"id", "3"}, {"name", "Cy"}, {"installed", true}},
                                        {{"id", "4"}, {"name", "Di"}, {"installed", true}}});
    auto fb = fbV2(run);
    fb->login({.permissions = vl::VLFBV2::Permissions{"basic_info", "user_friends"}});
    run.runtime.advance(kAnswerMs * 6);
    json all, withApp;
    fb->getUserFriends({.callback = [&all](const json& list) { all = list; }});
    fb->getUserFriendsWithApp({.callback = [&withApp](const json& list) { withApp = list; }});
    run.runtime.advance(kAnswerMs * 8);
    // Reduces a list to its ids, so the order across pages can be compared in one step.
    auto ids = [](const json& list) {
        std::vector<std::string> seen;
        for (const auto& entry : list) seen.push_back(entry["id"]);
        return seen;
    };
    ASSERT_TRUE(all.is_array()) << all.dump();
    EXPECT_EQ(ids(all), (std::vector<std::string>{"1", "2", "3", "4"}));
    ASSERT_TRUE(withApp.is_array()) << withApp.dump();
    // Id 2 is dropped from the first page while 3 and 4 come from the second, so the filter has to
    // cover both pages.
    EXPECT_EQ(ids(withApp), (std::vector<std::string>{"1", "3", "4"}));
    // Covers the follow-up pages as well, whose links come from the network's answers.
    for (const auto& call : run.network->calls()) {
        EXPECT_EQ(call.args.value("path", std::string()).find("access_token"), std::string::npos);
    }
}

TEST(VLFBV2, AListWhoseNextLinkRepeatsEndsWithWhatItHas) {
    testsupport::TempDir dir;
    SocialRun run(dir);
    auto& graph = run.network->graph();
    graph.friendsWithApp = json::array({{{"id", "1"}}, {{"id", "2"}}, {{"id", "3"}}});
    auto fb = fbV2(run);
    fb->login({.permissions = vl::VLFBV2::Permissions{"basic_info", "user_friends"}});
    run.runtime.advance(kAnswerMs * 6);
    // The parameters win over the link's query: every link leads back to the first page.
    auto request = std::make_shared<vl::VLFBV2::Request>();
    request->path = "me/friends";
    // Two of three friends fit the limit, so the answer carries a next link; the fixed offset then
    // turns it back to the start.
    request->params = {{"offset", "0"}, {"limit", "2"}};
    request->processResponse = &vl::VLFBV2::processResponseData;
    request->cleanbuffer = true;
    std::vector<json> answers;
    request->callback = [&answers](const json& event) { answers.push_back(event); };
    // Taken after the log-in, so its calls do not count.
    const size_t before = run.network->calls().size();
    fb->makeRequest(request);
    std::vector<std::string> order;
    fb->getUserInfo({.callback = [&order](const json&) { order.push_back("behind"); }});
    run.runtime.advance(20000);
    ASSERT_EQ(answers.size(), 1u);
    // A hand-made request receives the whole event, with the list under response and data, where
    // getUserFriends() hands over the list itself.
    EXPECT_EQ(answers[0]["response"]["data"].size(), 2u) << "the first page once: " << answers[0].dump();
    // The list and the user info behind it make two calls, so the repeating link was never
    // requested.
    EXPECT_EQ(run.network->calls().size() - before, 2u);
    EXPECT_EQ(order, std::vector<std::string>{"behind"});
}

TEST(VLFBV2, WithoutVLFBConfigTheGamesConfigVLFBIsRead) {
    testsupport::TempDir dir;
    SocialRun run(dir);
    // No configuration file is written here, and the global is set before the client is loaded.
    run.context.get<vl::VLGlobals>().set("configVLFB", vl::Module::ofJson({{"appId", "77"}}));
    auto fb = fbV2(run);
    fb->login();
    run.runtime.advance(kAnswerMs * 4);
    fb->showRequestDialog({});
    run.runtime.advance(kAnswerMs);
    // The id 77 can come from nowhere but the global, so finding it in the dialog's parameters
    // proves the fallback.
    EXPECT_EQ(run.network->calls().back().args["params"]["app_id"], "77");
}

TEST(VLFBV2, DialogAnswersAndAppRequests) {
    testsupport::TempDir dir;
    SocialRun run(dir);
    run.writeConfig("VLFBConfig", {{"appId", "42"}});
    auto fb = fbV2(run);
    fb->login();
    run.runtime.advance(kAnswerMs * 4);
    json confirmed, cancelled, invited;
    fb->showDialog({.callback = [&confirmed](const json& event) { confirmed = event; }});
    run.runtime.advance(kAnswerMs);
    // Scripted between the two dialogs: the first has already been answered by now, and the second
    // meets the cancel.
    run.network->scriptDialog(platform::vendors::SocialNetwork::DialogAnswer::Cancel);
    fb->showMessageDialog({.callback = [&cancelled](const json& event) { cancelled = event; }});
    run.runtime.advance(kAnswerMs);
    EXPECT_FALSE(confirmed.value("isError", false)) << confirmed.dump();
    // The request id is taken from the answer itself, so the comparison settles the other fields
    // and not its value.
    EXPECT_EQ(cancelled, json({{"type", "dialog"}, {"isError", true}, {"response", "User cancelled"}, {"requestId", cancelled["requestId"]}}));
    run.network->scriptDialog(platform::vendors::SocialNetwork::DialogAnswer::Confirm);
    // The callback receives the result address as a string, where the other dialogs hand over an
    // event object.
    fb->showRequestDialog({.callback = [&invited](const json& answer) { invited = answer; }});
    run.runtime.advance(kAnswerMs);
    EXPECT_EQ(run.network->calls().back().args["params"]["app_id"], "42");
    ASSERT_TRUE(invited.is_string()) << invited.dump();
    // A reverse search limited to position 0 is a test for the prefix; what follows request= is
    // left open.
    EXPECT_EQ(invited.get<std::string>().rfind("fbconnect://success?request=", 0), 0u);
    EXPECT_EQ(run.socialHits("App Request"), 1u);
}

TEST(VLFBV2, PicturesAreLookedUpInPixelsDownloadedOnceAndListedInOrder) {
    testsupport::TempDir dir;
    socialtest::PictureServer server;
    SocialRun run(dir, {.withHttp = true});
    // Sizes are given in content units, and the client divides by this scale: 50 / 0.5 = 100
    // pixels, the width and height expected in the lookup's path.
    run.device.contentScale = 0.5;
    run.network->graph().pictureBase = server.url() + "/pics/";
    auto fb = fbV2(run);
    fb->login({.permissions = vl::VLFBV2::Permissions{"basic_info"}});
    run.runtime.advance(kAnswerMs * 4);
    // The download is real HTTP while the callbacks run on the virtual clock, so each round sleeps
    // 5 ms and then advances 10 ms, for 400 rounds at most.
    auto waitFor = [&run](const std::function<bool()>& done) {
        for (int i = 0; i < 400 && !done(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            run.runtime.advance(10);
        }
    };
    const json asked = {{"width", 50}, {"height", 50}};
    std::vector<json> pictures;
    for (int i = 0; i < 2; ++i) {
        fb->getPicture({.requestParams = asked, .callback = [&pictures](const json& picture) { pictures.push_back(picture); }});
        // The second picture is asked for after the first has arrived, so it can be answered from
        // what the first one stored.
        waitFor([&pictures, i] { return pictures.size() > static_cast<size_t>(i); });
    }
    ASSERT_EQ(pictures.size(), 2u);
    EXPECT_EQ(pictures[0], pictures[1]);
    EXPECT_EQ(pictures[0]["baseDirectory"], "TemporaryDirectory");
    EXPECT_TRUE(run.files.exists(pictures[0]["filename"].get<std::string>(), platform::Directory::Temporary));
    EXPECT_EQ(server.downloads.load(), 1) << "the second answer comes from the caches";
    int lookups = 0;
    for (const auto& call : run.network->calls()) {
        const std::string path = call.args.value("path", std::string());
        // Skips calls that are not picture lookups, such as the log-in.
        if (path.find("/picture?") == std::string::npos) continue;
        ++lookups;
        EXPECT_NE(path.find("width=100"), std::string::npos) << path;
        EXPECT_NE(path.find("height=100"), std::string::npos) << path;
    }
    // Two requests led to one lookup on the network, so the picture's address is remembered as
    // well as its file.
    EXPECT_EQ(lookups, 1);

    json listed;
    // Two different users share one size, so a cache that ignored the user would return the same
    // picture twice.
    fb->getUserListPictures(json::array({{{"id", "100000000000011"}}, {{"id", "100000000000012"}}}), asked,
                            [&listed](const json& list) { listed = list; });
    // The list arrives in a single callback, so it stays null until both pictures are ready.
    waitFor([&listed] { return !listed.is_null(); });
    ASSERT_EQ(listed.size(), 2u) << listed.dump();
    EXPECT_EQ(listed[0]["user"]["id"], "100000000000011");
    EXPECT_EQ(listed[1]["user"]["id"], "100000000000012");
    EXPECT_NE(listed[0]["picture"], listed[1]["picture"]);
}

}  // namespace
