// Tests of the social-network client against the platform's social network:
// the session, the request queue with its time-outs and late answers,
// implicit and permission log-ins, paging, the processors, posting and
// dialogs, user data and pictures.
#include "vlplinthlibrary/social/VLFB.h"

#include "vlplinthlibrary/core/VLConfigRoot.h"
#include "vlplinthlibrary/core/VLError.h"
#include "vlplinthlibrary/social/PictureServer.h"
#include "vlplinthlibrary/social/SocialFixture.h"

namespace {

using socialtest::Answers;
using socialtest::SocialRun;
using json = nlohmann::json;
using LoginAnswer = platform::vendors::SocialNetwork::LoginAnswer;

using socialtest::kAnswerMs;

// Checks the social client from the log-in through its request queue to posts, dialogs, scores and
// pictures, mostly against the scripted network. Requests run one at a time: a call either starts
// at once or waits, and advancing the virtual clock delivers the answer and lets the next one
// begin. Tests that need a session start with this helper, which also clears the recorded
// notifications so that phases() later lists only what the test itself caused. Request types
// appear there as numbers: 1 for a log-in, 2 for a log-out and 3 for a graph request.
void logIn(SocialRun& run, const vl::VLFB::Permissions& permissions = vl::VLFB::basicPermissions) {
    run.fb().login({.permissions = permissions});
    run.runtime.advance(kAnswerMs);
    ASSERT_FALSE(run.fb().getAccessToken().is_null());
    run.fbNotes.clear();
}

TEST(VLFB, LoginOutcomeIsRememberedAcrossRestarts) {
    struct Case {
        LoginAnswer answer;
        bool loggedIn;
        const char* phase;
    };
    // Cancelling and failing both leave the player logged out and count as errors, but keep
    // separate phase names so that a caller can tell them apart.
    for (const Case& c : {Case{LoginAnswer::Grant, true, "login"}, Case{LoginAnswer::Cancel, false, "loginCancelled"},
                          Case{LoginAnswer::Fail, false, "loginFailed"}}) {
        testsupport::TempDir dir;
        {
            SocialRun run(dir);
            EXPECT_FALSE(run.fb().didLogin());
            run.network->scriptLogin(c.answer);
            Answers answers;
            run.fb().login({.callback = answers.take()});
            EXPECT_TRUE(answers.received.empty()) << "answers come from the network, later";
            run.runtime.advance(kAnswerMs);
            ASSERT_EQ(answers.received.size(), 1u);
            EXPECT_EQ(answers.received[0]["phase"], c.phase);
            EXPECT_EQ(answers.failed(0), !c.loggedIn);
            EXPECT_EQ(run.fb().didLogin(), c.loggedIn);
            EXPECT_EQ(run.phases(), (std::vector<std::string>{"began 1", "finished 1"}));
        }
        // Opening the same directory again plays the next start of the game: didLogin() answers
        // before any request has been made.
        SocialRun again(dir);
        EXPECT_EQ(again.fb().didLogin(), c.loggedIn) << c.phase;
        EXPECT_EQ(again.fb().getAccessToken().is_null(), !c.loggedIn) << "the network keeps its session";
    }
}

TEST(VLFB, AQueueOfThreeSurvivesATimeOutAndDropsItsLateAnswer) {
    testsupport::TempDir dir;
    SocialRun run(dir);
    logIn(run);
    std::vector<Answers> answers(3);
    // Only the first request's answer is held back; the other two would be answered normally once
    // they reach the network.
    run.network->holdNextAnswers(1);
    for (auto& answer : answers) run.fb().getUserInfo("me", answer.take());
    // Three requests were made and one of them is current, which leaves two waiting.
    EXPECT_EQ(run.fb().waitingCount(), 2u);

    run.runtime.advance(run.fb().timeoutMs() - 20);
    EXPECT_TRUE(answers[0].received.empty());
    // The two steps add up to 20 ms past the time-out, so the check before and the check after
    // enclose the moment it fires.
    run.runtime.advance(40);
    ASSERT_EQ(answers[0].received.size(), 1u);
    EXPECT_EQ(answers[0].received[0], false) << "a timed-out profile request answers false";
    EXPECT_TRUE(answers[1].received.empty()) << "the second is with the network now";

    // The first request's answer arrives while the second runs: it is dropped.
    run.network->releaseHeld();
    // Two frames are enough to deliver the released answer but not the second request's own one,
    // so anything received here would be the first request's answer given to the wrong caller.
    run.runtime.advanceFrames(2);
    EXPECT_TRUE(answers[1].received.empty());
    EXPECT_NE(run.fb().currentRequest(), nullptr);

    // One round trip for each of the two requests still to be answered.
    run.runtime.advance(2 * kAnswerMs);
    for (size_t i = 1; i < answers.size(); ++i) {
        ASSERT_EQ(answers[i].received.size(), 1u) << i;
        EXPECT_EQ(answers[i].received[0]["name"], "Pond Player");
    }
    EXPECT_EQ(answers[0].received.size(), 1u);
    EXPECT_EQ(run.fb().currentRequest(), nullptr);
    // The timed-out request also gets its "finished" note, so a listener that pairs the two phases
    // is never left with an open one, and the late answer adds none.
    EXPECT_EQ(run.phases(), (std::vector<std::string>{"began 3", "finished 3", "began 3", "finished 3", "began 3",
                                                      "finished 3"}));
}

TEST(VLFB, AnAnswerOfTheWrongTypeLeavesTheRequestCurrentAndStopsADebugBuild) {
    testsupport::TempDir dir;
    SocialRun run(dir);
    logIn(run);
    run.network->holdNextAnswers(1);
    Answers answers;
    run.fb().getUserInfo("me", answers.take());
    const json dialogAnswer = {{"type", "dialog"}, {"response", "{}"}};
    // Outside a debug build the mismatch raises nothing, and the graph request goes on waiting for
    // an answer of its own type.
    run.fb().fbListener(dialogAnswer);
    EXPECT_NE(run.fb().currentRequest(), nullptr);
    run.context.find<vl::VLConfigRoot>()->configVL.debug = true;
    try {
        // The same event now throws, and the check after the catch shows that the request stays
        // current even then.
        run.fb().fbListener(dialogAnswer);
        ADD_FAILURE() << "a debug build raises";
    } catch (const vl::Error& error) {
        EXPECT_STREQ(error.what(), "ERROR : VLFB : Unexpected response type. Expecting request, got dialog");
    }
    EXPECT_NE(run.fb().currentRequest(), nullptr);
    // Since the request was kept, its real answer still reaches the caller, once and intact.
    run.network->releaseHeld();
    run.runtime.advance(kAnswerMs);
    ASSERT_EQ(answers.received.size(), 1u);
    EXPECT_EQ(answers.received[0]["name"], "Pond Player");
}

TEST(VLFB, WaitingRequestsRunInOrderAndALogoutFlushesThem) {
    testsupport::TempDir dir;
    SocialRun run(dir);
    std::vector<int> order;
    run.fb().login();
    for (int i = 1; i <= 3; ++i) {
        // The sign records the outcome: request 2 notes 2 when it gets a profile and -2 when it
        // gets false, so one list shows both the order and the failures.
        run.fb().getUserInfo("me", [&order, i](const json& answer) { order.push_back(answer == false ? -i : i); });
    }
    // Four requests are served one after another, the log-in and three profiles, hence four round
    // trips.
    run.runtime.advance(kAnswerMs * 4);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));

    order.clear();
    Answers loggedOut;
    run.fb().login();
    for (int i = 1; i <= 3; ++i) {
        run.fb().getUserInfo("me", [&order, i](const json& answer) { order.push_back(answer == false ? -i : i); });
    }
    // The three profile requests are still waiting behind the log-in when this call comes, so none
    // of them may reach the network.
    run.fb().logout(loggedOut.take());
    run.runtime.advance(kAnswerMs);
    EXPECT_EQ(order, (std::vector<int>{-1, -2, -3})) << "they fail when the logout starts, in their order";
    // The log-out has an answer of its own to wait for, which is checked after a second round
    // trip.
    run.runtime.advance(kAnswerMs);
    ASSERT_EQ(loggedOut.received.size(), 1u);
    EXPECT_EQ(loggedOut.received[0]["phase"], "logout");
    EXPECT_FALSE(run.fb().didLogin());
}

TEST(VLFB, OfTwoPushedRequestsTheLastPushedRunsFirst) {
    testsupport::TempDir dir;
    SocialRun run(dir);
    logIn(run);
    std::vector<std::string> order;
    auto request = [&](const std::string& path, bool pushed) {
        auto made = std::make_shared<vl::VLFB::Request>();
        made->path = path;
        made->queuePush = pushed;
        made->callback = [&order, path](const json&) { order.push_back(path); };
        run.fb().makeRequest(made);
    };
    // The first request starts at once because the queue is idle, so no later push can overtake
    // it. The waiting list then grows from me/apprequests to me/friends, me/apprequests and at
    // last to me/permissions, me/friends, me/apprequests.
    request("me", false);
    request("me/apprequests", false);
    request("me/friends", true);
    request("me/permissions", true);
    run.runtime.advance(kAnswerMs * 5);
    EXPECT_EQ(order, (std::vector<std::string>{"me", "me/permissions", "me/friends", "me/apprequests"}));
}

TEST(VLFB, AGraphRequestWhileLoggedOutLogsInFirst) {
    for (LoginAnswer outcome : {LoginAnswer::Grant, LoginAnswer::Cancel}) {
        testsupport::TempDir dir;
        SocialRun run(dir);
        run.network->scriptLogin(outcome);
        Answers answers;
        run.fb().getUserInfo("me", answers.take());
        // Two round trips: the log-in the client puts in front, then the profile request.
        run.runtime.advance(kAnswerMs * 2);
        ASSERT_EQ(answers.received.size(), 1u);
        if (outcome == LoginAnswer::Grant) {
            EXPECT_EQ(answers.received[0]["id"], "100000000000001");
            EXPECT_EQ(run.phases(), (std::vector<std::string>{"began 1", "finished 1", "began 3", "finished 3"}));
            // The test named no permissions, so the implicit log-in asks for the basic set, and as
            // the network's first call it went out before the graph request.
            EXPECT_EQ(run.network->calls()[0].args["permissions"], json({"public_profile"}));
        } else {
            EXPECT_EQ(answers.received[0], false);
            // After a refused log-in the graph request is never announced as begun; its caller
            // still gets false, so nobody waits in vain.
            EXPECT_EQ(run.phases(), (std::vector<std::string>{"began 1", "finished 1"}));
        }
    }
}

TEST(VLFB, AMissingPermissionIsAskedForOnceAndTheRequestRunsAnyway) {
    testsupport::TempDir dir;
    SocialRun run(dir);
    logIn(run);
    // The network will now refuse the extra permission while the player stays logged in with the
    // basic one.
    run.network->scriptLogin(LoginAnswer::Decline);
    Answers answers;
    run.fb().postPhotoToUserAlbum({.requestParams = {{"source", {{"filename", "shot.png"}, {"baseDir", "temp"}}}},
                                   .callback = answers.take()});
    run.runtime.advance(kAnswerMs * 3);
    ASSERT_EQ(answers.received.size(), 1u);
    EXPECT_TRUE(answers.failed(0));
    EXPECT_EQ(json::parse(answers.received[0]["response"].get<std::string>())["error"]["code"], 200)
        << "the network refuses it";
    size_t logins = 0;
    // Counts the beginnings of log-ins only, because the finishing note of the same log-in carries
    // an "event" as well. A second one would mean the client keeps asking after a refusal.
    for (const auto& note : run.fbNotes) logins += note["request"]["type"] == 1 && !note.contains("event") ? 1 : 0;
    EXPECT_EQ(logins, 1u);
    EXPECT_EQ(run.fbNotes[0]["request"]["additionalPermissions"], true);
    EXPECT_EQ(run.fbNotes[0]["request"]["permissions"], json({"public_profile", "publish_actions"}));
    // The failed post must not be counted as a photo that was shared.
    EXPECT_EQ(run.socialHits("VL-Post Photo to Album"), 0u);
}

TEST(VLFB, ListAnswersAreGatheredOverTheirPages) {
    testsupport::TempDir dir;
    SocialRun run(dir);
    logIn(run, vl::VLFB::userFriendsPermissions);
    auto& graph = run.network->graph();
    // Six friends at two a page make three pages, which is why "began 3" appears three times below
    // but "finished 3" just once.
    graph.pageSize = 2;
    graph.friendsWithApp = json::array();
    for (int i = 1; i <= 6; ++i) {
        // Every third friend lacks the game, so f3 and f6 have to disappear when the filter is
        // applied.
        graph.friendsWithApp.push_back({{"id", "f" + std::to_string(i)}, {"name", "F" + std::to_string(i)},
                                        {"installed", i % 3 != 0}});
    }
    Answers all;
    // Remembers how many calls the log-in used, so that [first] is the first page and [first + 1]
    // the second.
    const size_t first = run.network->calls().size();
    run.fb().getUserFriends({.fields = {"name", "installed"}, .callback = all.take()});
    run.runtime.advance(kAnswerMs * 4);
    ASSERT_EQ(all.received.size(), 1u);
    ASSERT_EQ(all.received[0].size(), 6u);
    EXPECT_EQ(all.received[0][5]["id"], "f6");
    EXPECT_EQ(run.phases(), (std::vector<std::string>{"began 3", "began 3", "began 3", "finished 3"}));
    // The next pages' paths lose the link's base and version, and end in "&".
    EXPECT_EQ(run.network->calls()[first + 1].args["path"], "me/friends?limit=2&offset=2&fields=name%2Cinstalled&");
    // The first page sends its fields as parameters, while the later ones carry them inside the
    // path, encoded as name%2Cinstalled.
    EXPECT_EQ(run.network->calls()[first].args["params"], json({{"fields", "name,installed"}}));

    Answers installed;
    run.fb().getUserFriends({.filters = {{"installed", true}}, .callback = installed.take()});
    run.runtime.advance(kAnswerMs * 4);
    ASSERT_EQ(installed.received.size(), 1u);
    std::vector<std::string> ids;
    for (const auto& entry : installed.received[0]) ids.push_back(entry["id"]);
    // Filtering works across all pages: the matches f1, f2, f4 and f5 come from three different
    // ones.
    EXPECT_EQ(ids, (std::vector<std::string>{"f1", "f2", "f4", "f5"}));
}

// The network's parameters win over a next link's query: with "offset" among
// them every link leads back to the first page, which is read once.
TEST(VLFB, AListWhoseNextLinkRepeatsOrNeverEndsAnswersWithWhatItHas) {
    testsupport::TempDir dir;
    SocialRun run(dir);
    logIn(run, vl::VLFB::userFriendsPermissions);
    auto& graph = run.network->graph();
    graph.pageSize = 1;
    graph.friendsWithApp = json::array();
    for (int i = 1; i <= 250; ++i) graph.friendsWithApp.push_back({{"id", "f" + std::to_string(i)}});
    Answers looping, behind;
    auto request = std::make_shared<vl::VLFB::Request>();
    request->path = "me/friends";
    // The limit of 2 wins over the network's page size of 1, so the first page holds f1 and f2.
    // The fixed offset of 0 makes the next link lead to that page again.
    request->params = {{"offset", "0"}, {"limit", "2"}};
    request->processResponse = &vl::VLFB::processResponseData;
    request->cleanbuffer = true;
    request->callback = looping.take();
    const size_t before = run.network->calls().size();
    run.fb().makeRequest(request);
    // Queued behind the list on purpose: a list that never ended would keep this request from
    // running at all.
    run.fb().getUserInfo("me", behind.take());
    run.runtime.advance(20000);
    ASSERT_EQ(looping.received.size(), 1u) << "the list answers";
    EXPECT_FALSE(looping.failed(0));
    EXPECT_EQ(looping.received[0]["response"]["data"], json({{{"id", "f1"}}, {{"id", "f2"}}})) << "the first page once";
    EXPECT_EQ(run.network->calls().size() - before, 2u) << "one page, then the request behind the list";
    ASSERT_EQ(behind.received.size(), 1u) << "the queue moves on";
    EXPECT_EQ(behind.received[0]["name"], "Pond Player");

    // Links that never repeat: the list stops at the page limit.
    Answers all;
    const size_t pagesBefore = run.network->calls().size();
    run.fb().getUserFriends({.callback = all.take()});
    run.runtime.advance(60000);
    ASSERT_EQ(all.received.size(), 1u);
    // With one entry a page, the number of entries equals the number of pages read, so both checks
    // meet the same limit.
    EXPECT_EQ(all.received[0].size(), vl::VLPageTrail::kMaxPages);
    EXPECT_EQ(run.network->calls().size() - pagesBefore, vl::VLPageTrail::kMaxPages);
    EXPECT_EQ(run.fb().currentRequest(), nullptr);
}

TEST(VLFB, ResponseProcessorsTurnAnswersIntoEvents) {
    testsupport::TempDir dir;
    SocialRun run(dir);
    vl::VLFB& fb = run.fb();
    struct Case {
        const char* text;
        bool isError;
        json response;
    };
    // A missing post id, the text "(null)" and a sentence about cancelling all mean that the
    // player backed out. An empty text is no error and leaves no response, and a JSON text is
    // replaced by its parsed object.
    for (const Case& c : {Case{"fbconnect://success?PostID=", true, "User cancelled"},
                          Case{"fbconnect://success?PostID=(null)", true, "User cancelled"},
                          Case{"The post was cancelled by user", true, "User cancelled"},
                          Case{"", false, nullptr}, Case{"{\"post_id\":\"7\"}", false, {{"post_id", "7"}}}}) {
        // The processor changes the event in place, so each case needs a fresh one.
        json event = {{"type", "dialog"}, {"response", c.text}};
        EXPECT_TRUE(vl::VLFB::processPostToWallResponse(fb, event, nullptr));
        EXPECT_EQ(event.value("isError", false), c.isError) << c.text;
        EXPECT_EQ(event.value("response", json()), c.response) << c.text;
    }
    json garbled = {{"type", "request"}, {"response", "not json"}};
    // Text that cannot be parsed is no exception: the processor still returns true and the
    // response is removed, so a caller must check that the field exists before reading it.
    EXPECT_TRUE(vl::VLFB::processResponse(fb, garbled, nullptr));
    EXPECT_FALSE(garbled.contains("response"));
}

TEST(VLFB, SharingAScoreFillsThePostAndReportsOnlySuccess) {
    for (auto answer : {platform::vendors::SocialNetwork::DialogAnswer::Confirm, platform::vendors::SocialNetwork::DialogAnswer::Cancel}) {
        testsupport::TempDir dir;
        SocialRun run(dir);
        logIn(run);
        run.network->scriptDialog(answer);
        const json shareScore = {{"name", "Pond Vault"},
                                 {"caption", "Free Game for %{device_name}"},
                                 {"link", "https://example.org/pondvault"},
                                 {"description", "I just scored %{score} points! Available for FREE on %{store_name}."},
                                 {"descriptionOptions", {{"score", 1234}}}};
        Answers answers;
        run.fb().postToWall({.requestParams = shareScore, .callback = answers.take()});
        // The indicator is up as soon as the call returns and must be gone after the answer,
        // whether the player confirmed or cancelled.
        EXPECT_TRUE(run.ui.activityIndicatorVisible());
        run.runtime.advance(kAnswerMs);
        EXPECT_FALSE(run.ui.activityIndicatorVisible());
        const json& dialog = run.network->calls().back().args;
        EXPECT_EQ(dialog["action"], "feed");
        EXPECT_EQ(dialog["params"]["description"],
                  "I just scored 1234 points! Available for FREE on VLFB Store Default.");
        EXPECT_EQ(dialog["params"]["caption"], "Free Game for VLFB Device Default");
        // The options serve only to fill in the text and must not be sent to the network.
        EXPECT_FALSE(dialog["params"].contains("descriptionOptions"));
        ASSERT_EQ(answers.received.size(), 1u);
        const bool confirmed = answer == platform::vendors::SocialNetwork::DialogAnswer::Confirm;
        EXPECT_EQ(answers.failed(0), !confirmed);
        // A cancelled dialog counts neither as a social hit nor as an analytics event.
        EXPECT_EQ(run.socialHits("VL-Post to Wall"), confirmed ? 1u : 0u);
        EXPECT_EQ(run.eventCount("vl_fb_post_to_wall"), confirmed ? 1u : 0u);
        if (!confirmed) {
            EXPECT_EQ(answers.received[0]["response"], "User cancelled");
        }
    }
}

TEST(VLFB, StoreAndDeviceNamesFollowTheBuildsStore) {
    struct Case {
        const char* store;
        const char* storeKey;
        const char* deviceKey;
    };
    // Google and Apple share the default names; Amazon and Microsoft have their own.
    for (const Case& c : {Case{"google", "VLFB Store Default", "VLFB Device Default"},
                          Case{"apple", "VLFB Store Default", "VLFB Device Default"},
                          Case{"amazon", "VLFB Store Amazon", "VLFB Device Amazon"},
                          Case{"microsoft", "VLFB Store Microsoft", "VLFB Device Microsoft"}}) {
        testsupport::TempDir dir;
        SocialRun run(dir);
        run.root().store = vl::VLStoreFlags{{{c.store, true}}};
        EXPECT_EQ(run.fb().getStoreName(), c.storeKey);
        EXPECT_EQ(run.fb().getSupportedDevices(), c.deviceKey);
    }
}

TEST(VLFB, APostWithoutItsTextsIsRefusedBeforeQueueing) {
    testsupport::TempDir dir;
    SocialRun run(dir);
    // The caption is missing, so the call throws. As nothing was queued by then, no half-made
    // request is left to hold up later ones.
    EXPECT_THROW(run.fb().postToWall({.requestParams = {{"name", "n"}, {"description", "d"}}}), vl::Error);
    EXPECT_EQ(run.fb().currentRequest(), nullptr);
}

TEST(VLFB, InviteAnswersCarryTheirErrorRecords) {
    testsupport::TempDir dir;
    SocialRun run(dir);
    logIn(run);
    struct Case {
        const char* text;
        json error;
    };
    // Code 4201 comes out as a number with a fixed message instead of the given "x", while 100
    // stays the text "100". An address with neither a code nor a success gets a record without any
    // code, and a plain success gets no error record.
    for (const Case& c : {Case{"fbconnect://success?error_code=4201&error_message=x",
                               {{"code", 4201}, {"message", "User cancelled the Dialog flow"}}},
                          Case{"fbconnect://x?error_code=100", {{"code", "100"}, {"message", "See error code"}}},
                          Case{"fbconnect://nothing", {{"message", "Unknown error"}}},
                          Case{"fbconnect://success?request=1", nullptr}}) {
        json event = {{"type", "dialog"}, {"response", c.text}};
        Answers answers;
        run.fb().showInviteFriendsWithoutAppDialog({.callback = answers.take()});
        ASSERT_NE(run.fb().currentRequest(), nullptr);
        // The event has to carry the id of the current request to be taken as its answer, so it is
        // read from the request just made.
        event["requestId"] = run.fb().currentRequest()->pluginCallId;
        run.fb().fbListener(event);
        ASSERT_EQ(answers.received.size(), 1u);
        EXPECT_EQ(answers.received[0].value("error", json()), c.error) << c.text;
        EXPECT_EQ(answers.failed(0), !c.error.is_null()) << c.text;
        run.runtime.advance(kAnswerMs);  // the network's own answer to this dialog is dropped
    }
    // The filter is what keeps players who already have the app out of the invitation dialog.
    EXPECT_EQ(run.network->calls().back().args["params"]["filters"], "app_non_users");
}

TEST(VLFB, ADialogThatNeverAnswersReleasesTheQueueInTheEnd) {
    testsupport::TempDir dir;
    SocialRun run(dir);
    logIn(run);
    // The dialog's answer is held and never released, so only the client's own time-out can end
    // it.
    run.network->holdNextAnswers(1);
    Answers dialog, after;
    run.fb().showRequestDialog({{"message", "hi"}}, dialog.take());
    run.fb().getUserInfo("me", after.take());
    // Twice the time-out of an ordinary request passes without effect, which shows that dialogs
    // are measured by a longer one.
    run.runtime.advance(run.fb().timeoutMs() * 2);
    EXPECT_TRUE(dialog.received.empty()) << "the player may take long over a dialog";
    run.runtime.advance(vl::VLFB::kDefaultDialogTimeoutMs);
    EXPECT_EQ(dialog.received, std::vector<json>{false});
    // The waiting profile request starts only after the dialog has been given up, and needs a
    // round trip of its own.
    run.runtime.advance(kAnswerMs);
    ASSERT_EQ(after.received.size(), 1u);
    EXPECT_EQ(after.received[0]["first_name"], "Pond");
}

TEST(VLFB, AFailingCallbackDoesNotStopTheQueue) {
    testsupport::TempDir dir;
    SocialRun run(dir);
    logIn(run);
    Answers second;
    // The exception is raised while the client hands over the answer; if it escaped, the request
    // would stay current and the second one would never start.
    run.fb().getUserInfo("me", [](const json&) { throw std::runtime_error("broken screen"); });
    run.fb().getUserInfo("me", second.take());
    run.runtime.advance(kAnswerMs * 3);
    EXPECT_EQ(second.received.size(), 1u);
    // Even the request with the failing callback is announced as finished.
    EXPECT_EQ(run.phases(), (std::vector<std::string>{"began 3", "finished 3", "began 3", "finished 3"}));
}

TEST(VLFB, PermissionsAreCachedPerUser) {
    testsupport::TempDir dir;
    SocialRun run(dir);
    logIn(run);
    Answers first, second, third;
    run.fb().getPermissions({.callback = first.take()});
    run.runtime.advance(kAnswerMs);
    ASSERT_EQ(first.received.size(), 1u);
    EXPECT_EQ(first.received[0]["response"]["data"][0]["permission"], "public_profile");
    // Counted after the first answer, so the final comparison shows how many calls the second and
    // third request caused together.
    const size_t calls = run.network->calls().size();
    run.fb().getPermissions({.callback = second.take()});
    EXPECT_EQ(second.received.size(), 1u) << "answered during the call";
    // Skipping the cache costs exactly one network call, and since the total rises by one, the
    // second request caused none.
    run.fb().getPermissions({.invalidateCache = true, .callback = third.take()});
    run.runtime.advance(kAnswerMs);
    EXPECT_EQ(third.received.size(), 1u);
    EXPECT_EQ(run.network->calls().size(), calls + 1);
}

TEST(VLFB, ScoresFollowTheSyncSwitch) {
    testsupport::TempDir dir;
    SocialRun run(dir);
    EXPECT_FALSE(run.fb().getEnableScoreSync()) << "logged out, never set";
    logIn(run);
    Answers none;
    // Turning the sync off needs no network, but the answer still waits for the next frame, so a
    // callback never runs inside the call.
    run.fb().setEnableScoreSync(false, none.take());
    EXPECT_TRUE(none.received.empty()) << "the answer comes on the next frame";
    run.runtime.advanceFrames(1);
    EXPECT_EQ(none.received, std::vector<json>{false});
    // Reuses the callback that already holds one answer: a size that stays at 1 shows that
    // setScore() neither sent a request nor answered.
    run.fb().setScore({.score = 10, .callback = none.take()});
    run.runtime.advance(kAnswerMs);
    EXPECT_EQ(none.received.size(), 1u) << "no request while sync is off";

    Answers on, posted, scores;
    run.fb().setEnableScoreSync(true, on.take());
    run.runtime.advance(kAnswerMs);
    EXPECT_EQ(on.received, std::vector<json>{true}) << "the log-in granted publishing";
    run.fb().setScore({.score = 4200, .callback = posted.take()});
    // Made right after setScore() without waiting; the queue's order guarantees that the score
    // read is the one just posted, 4200.
    run.fb().getScore({.callback = scores.take()});
    run.runtime.advance(kAnswerMs * 4);
    ASSERT_EQ(posted.received.size(), 1u);
    EXPECT_FALSE(posted.failed(0));
    ASSERT_EQ(scores.received.size(), 1u);
    EXPECT_EQ(scores.received[0][0]["score"], 4200);
}

TEST(VLFB, ReceivedRequestsAndTheirDeletion) {
    testsupport::TempDir dir;
    SocialRun run(dir);
    logIn(run);
    Answers inbox, deleted, noId;
    run.fb().getReceivedRequests("me", {}, inbox.take());
    run.runtime.advance(kAnswerMs);
    ASSERT_EQ(inbox.received.size(), 1u);
    ASSERT_EQ(inbox.received[0].size(), 1u);
    EXPECT_EQ(run.network->calls().back().args["path"], "me/apprequests");
    // Without an id there is nothing to delete, so the caller gets null at once and no request is
    // queued.
    run.fb().deleteRequest(json::object(), noId.take());
    EXPECT_EQ(noId.received, std::vector<json>{nullptr}) << "no id: answered during the call";
    run.fb().deleteRequest(inbox.received[0][0], deleted.take());
    run.runtime.advance(kAnswerMs);
    ASSERT_EQ(deleted.received.size(), 1u);
    // This answer reaches the caller as raw text, unlike the inbox, so it has to be parsed before
    // it is compared.
    EXPECT_EQ(json::parse(deleted.received[0].get<std::string>()), json({{"success", true}}));
    EXPECT_TRUE(run.network->graph().appRequests.empty());
}

TEST(VLFB, PicturesAreLookedUpDownloadedUnderHashedNamesAndCached) {
    socialtest::PictureServer server;
    testsupport::TempDir dir;
    SocialRun run(dir, {.withHttp = true});
    // One device pixel is 0.5 content units here, so a width of 40 units asks the server for 40 /
    // 0.5 = 80 pixels.
    run.device.contentScale = 0.5;
    run.writeConfig("VLFBConfig", {{"graphURL", server.url() + "/"}});
    json users = json::array({{{"id", "u1"}}, {{"id", "u2"}}, {{"id", "u3"}}});
    json pictures;
    run.fb().getUserListPictures(users, {{"width", 40}, {"height", 40}}, [&](const json& list) { pictures = list; });
    // The list is handed over once, after all three pictures are there, so a single condition is
    // enough.
    ASSERT_TRUE(run.runUntil([&] { return !pictures.is_null(); }));
    ASSERT_EQ(pictures.size(), 3u);
    EXPECT_EQ(server.query(), json({{"width", "80"}, {"height", "80"}})) << "content units become device pixels";
    for (const auto& entry : pictures) {
        const std::string file = entry["picture"]["filename"];
        EXPECT_EQ(file.rfind("VLFBPictures/", 0), 0u) << file;
        EXPECT_EQ(file.find(".."), std::string::npos) << "nothing of the address reaches the path";
        // Directory prefix, 40 characters of hashed name and 4 more for the ending: 13 + 40 + 4 =
        // 57. A fixed length also shows that the address does not lengthen the name.
        EXPECT_EQ(file.size(), std::string("VLFBPictures/").size() + 40 + 4);
        EXPECT_EQ(run.files.read(file, platform::Directory::Temporary).contents, "PNGDATA");
    }

    json again;
    run.fb().getPicture({.userId = "u1", .requestParams = {{"width", 40}, {"height", 40}},
                         .callback = [&](const json& picture) { again = picture; }});
    // Compared without any waiting in between, so the callback must have run during the call.
    EXPECT_EQ(again, pictures[0]["picture"]) << "both steps answer from the caches";
    EXPECT_EQ(server.lookups, 3);
    EXPECT_EQ(server.downloads, 3);

    // Only the file disappears; the looked-up address is still cached, which is why one more
    // download but no further look-up follows.
    ASSERT_TRUE(run.files.remove(pictures[0]["picture"]["filename"].get<std::string>(), platform::Directory::Temporary));
    json fresh;
    run.fb().getPicture({.userId = "u1", .requestParams = {{"width", 40}, {"height", 40}},
                         .callback = [&](const json& picture) { fresh = picture; }});
    ASSERT_TRUE(run.runUntil([&] { return !fresh.is_null(); }));
    EXPECT_EQ(server.downloads, 4) << "a removed file is downloaded again";
    EXPECT_EQ(server.lookups, 3);
}

TEST(VLFB, TheMakersPageOpensOnTheWebWithoutTheNetworksApp) {
    testsupport::TempDir dir;
    SocialRun run(dir);
    run.writeConfig("VLFBConfig", {{"velmoPageId", "12345"}, {"velmoPageURL", "https://example.org/velmo"}});
    run.fb().openVelmoFBPage();
    std::vector<std::string> opened;
    for (const auto& call : run.ui.calls()) {
        if (call.name == "openURL") opened.push_back(call.args["url"]);
    }
    // The link for the network's app is tried first, and the web address follows because that app
    // is not there. Both attempts together count as one opened page.
    EXPECT_EQ(opened, (std::vector<std::string>{"fb://page/12345", "https://example.org/velmo"}));
    EXPECT_EQ(run.eventCount("vl_opened_facebook_page"), 1u);
}

}  // namespace
