// Tests of the earlier microblogging OAuth client: the signature of a
// published worked example, secrets kept out of addresses, the login flow
// against a loopback service, and forged callbacks refused.
#include "vlplinthlibrary/old/ExternalLibraries/TwitterV1.h"

#include <optional>

#include "platform/native/NativeUi.h"
#include "vlplinthlibrary/analytics/AnalyticsFixture.h"
#include "vlplinthlibrary/old/FakeMicroblogService.h"

namespace {

using nlohmann::json;
using vl::oauth1::Params;

// Checks signing on fixed inputs with no network, then drives a real client through its requests
// against a service on loopback. The fixture points the client at that service, swaps in a
// scripted native UI and turns the three callbacks into fields that the tests read. A login passes
// through request token, popup and callback address to the access token. The test plays the player
// by navigating the popup, and runs the runtime until an outcome field is set. The service's
// record then shows what was sent.
TEST(TwitterV1, SignatureMatchesThePublishedWorkedExample) {
    const Params params = {
        {"status", "Hello Ladies + Gentlemen, a signed OAuth request!"},
        {"include_entities", "true"},
        {"oauth_consumer_key", "xvz1evFS4wEEPTGEFPHBog"},
        {"oauth_nonce", "kYjzVBB8Y0ZFabxSWbWovY3uYSQ2pTgmZeNu2VS4cg"},
        {"oauth_signature_method", "HMAC-SHA1"},
        {"oauth_timestamp", "1318622958"},
        {"oauth_token", "379629081-TrCcUDmFiGpMDrEGElAFRpVFFO2IwXVlP3tqZFKd"},
        {"oauth_version", "1.0"},
    };
    // The parameters are listed with status first, but the base string must hold them sorted, so
    // include_entities leads and status ends it.
    const std::string base =
        vl::oauth1::signatureBaseString("POST", "https://api.twitter.com/1.1/statuses/update.json", params);
    // Names and values are percent-encoded once, then the joined parameter text is encoded again
    // as a whole. A space in the status becomes %20 and then %2520, the comma %2C and then %252C,
    // the plus sign %2B and then %252B.
    EXPECT_EQ(base,
              "POST&https%3A%2F%2Fapi.twitter.com%2F1.1%2Fstatuses%2Fupdate.json&include_entities%3Dtrue%26"
              "oauth_consumer_key%3Dxvz1evFS4wEEPTGEFPHBog%26oauth_nonce%3DkYjzVBB8Y0ZFabxSWbWovY3uYSQ2pTgmZeNu2VS4cg%26"
              "oauth_signature_method%3DHMAC-SHA1%26oauth_timestamp%3D1318622958%26oauth_token%3D370773112-"
              "GmHxMAgYyLbNEtIKZeRNFsMKPR9EyMZeS9weJAEb%26oauth_version%3D1.0%26status%3DHello%2520Ladies%2520%252B%2520"
              "Gentlemen%252C%2520a%2520signed%2520OAuth%2520request%2521");
    // HMAC-SHA1 is keyed with the consumer secret and the token secret joined by an ampersand, so
    // swapping the two arguments changes the result. The 20 byte digest gives 28 characters of
    // Base64.
    EXPECT_EQ(vl::oauth1::signature(base, "kAcSOqF21Fu85e7zjz7ZN2U4ZRhfV3WpwPAoE3Z7kBw",
                                    "LsukesMgRwP8rfpOu3erTl4C94tRXMEQjU6YOh0gV"),
              "hCtSmYh+iHYCEqBWrE7C7hYmtUk=");
}

struct TwitterV1Login : ::testing::Test {
    TwitterV1Login() {
        service.answer("/oauth/request_token", "oauth_token=RT1&oauth_token_secret=RS1&oauth_callback_confirmed=true");
        service.answer("/oauth/access_token", "oauth_token=AT1&oauth_token_secret=AS1&user_id=42&screen_name=frog");
        service.answer("/1.1/statuses/update.json", R"({"id": 7})");
        // Must be in the context before ui() is called, which dereferences the lookup without a
        // check.
        run.context.set(std::make_shared<platform::NativeUi>(run.runtime, run.files,
                                                             platform::NativeUiParams{platform::NativeMode::Scripted}));
        // The service has bound its port by now, because members are built before this body runs.
        client.setApiHost(service.base());
    }
    platform::NativeUi& ui() { return *run.context.find<platform::NativeUi>(); }
    // The callbacks are positional: success, error, cancel. They capture the fixture, so they
    // write to whichever test is running.
    vl::TwitterV1::Callbacks record() {
        return {[this](const std::map<std::string, std::string>& fields) { success = fields; },
                [this](const std::string& message) { error = message; }, [this] { cancelled = true; }};
    }
    // Starts a login and runs until the authorisation page is open.
    void openAuthorisationPage() {
        client.login(config, record());
        // Exactly one request may have arrived, the one for the request token. A reused service
        // therefore has to be cleared first, or the count never equals 1. A failed ASSERT here
        // returns from this helper alone, and the test body goes on.
        ASSERT_TRUE(run.runUntil([this] { return ui().webPopup().has_value() && service.count() == 1; }));
        run.runtime.runFrame();
    }

    testsupport::TempDir dir;
    // Declaration order matters: run is built on dir and client on run's context. Destruction goes
    // the other way, so the client is gone before the service and the context.
    analyticstest::AnalyticsRun run{dir, true};
    oldtest::FakeMicroblogService service;
    vl::TwitterV1 client{run.context};
    vl::TwitterV1::Config config{"consumer-key", "consumer-secret", "https://game.example/oauth-done"};
    // Empty until the success callback runs, which lets a test tell no answer from an answer
    // without fields.
    std::optional<std::map<std::string, std::string>> success;
    std::optional<std::string> error;
    bool cancelled = false;
};

TEST_F(TwitterV1Login, TheFlowEndsWithTheAccessTokenAndKeepsSecretsOutOfAddresses) {
    openAuthorisationPage();
    EXPECT_NE(ui().webPopup()->url.find("/oauth/authenticate?oauth_token=RT1"), std::string::npos);
    ui().webPopupNavigate("https://game.example/oauth-done?oauth_token=RT1&oauth_verifier=V1");
    // Waits for either outcome, so a failed login ends the wait and the next line prints its
    // message.
    ASSERT_TRUE(run.runUntil([this] { return success.has_value() || error.has_value(); }));
    ASSERT_TRUE(success) << error.value_or("");
    EXPECT_EQ(*success, (std::map<std::string, std::string>{
                            {"oauth_token", "AT1"}, {"oauth_token_secret", "AS1"}, {"user_id", "42"}, {"screen_name", "frog"}}));
    EXPECT_FALSE(ui().webPopup().has_value());
    const auto seen = service.seen();
    ASSERT_EQ(seen.size(), 2u);
    // The second request joins both halves of the flow: the verifier from the callback address and
    // the request token from the first answer.
    EXPECT_NE(seen[1].authorization.find("oauth_verifier=\"V1\""), std::string::npos);
    EXPECT_NE(seen[1].authorization.find("oauth_token=\"RT1\""), std::string::npos);
    // Both requests are searched, since the consumer secret and the token secret RS1 may take part
    // as signing keys but must not be sent as text.
    for (const auto& request : seen) {
        EXPECT_EQ(request.target.find('?'), std::string::npos) << "protocol values travel in the header: " << request.target;
        for (const std::string& text : {request.target, request.authorization, request.body}) {
            EXPECT_EQ(text.find("consumer-secret"), std::string::npos);
            EXPECT_EQ(text.find("RS1"), std::string::npos);
        }
    }
}

TEST_F(TwitterV1Login, AnHttpErrorIsNoNetworkErrorAndFailsTheTokenCheck) {
    // Replaces the fixture's answer for this path. The 401 is still a complete HTTP answer, so its
    // body reaches the token check and is quoted in the message.
    service.answer("/oauth/request_token", "Invalid consumer key", 401);
    client.login(config, record());
    ASSERT_TRUE(run.runUntil([this] { return error.has_value(); }));
    EXPECT_EQ(*error, "Missing request token in oAuth request. Got: Invalid consumer key");
}

TEST_F(TwitterV1Login, CallbacksThatAreNotTheServicesAnswerAreRefused) {
    struct Case {
        std::string address;
        bool cancels;  // else an error
    };
    // The second address holds the whole callback address inside its query, so a search for it
    // anywhere in the text would wrongly match. An address that is not the callback ends as a
    // cancel, while a matching one with the wrong token ends as an error.
    const std::vector<Case> cases = {
        {"https://game.example/oauth-done?oauth_token=FORGED&oauth_verifier=V1", false},  // another token
        {"https://evil.example/?next=https://game.example/oauth-done&oauth_token=RT1&oauth_verifier=V1", true},
        {"http://game.example/oauth-done?oauth_token=RT1&oauth_verifier=V1", true},  // other scheme
        {"https://game.example/oauth-done?denied=RT1", true},                        // the player said no
    };
    // One client serves all the cases, so this also shows that a refused callback leaves it able
    // to log in again.
    for (const Case& c : cases) {
        success.reset();
        error.reset();
        cancelled = false;
        // Empties the record of the previous case, as openAuthorisationPage() waits for a count of
        // exactly 1.
        service.clear();
        openAuthorisationPage();
        ui().webPopupNavigate(c.address);
        run.runtime.advance(100);
        EXPECT_FALSE(success) << c.address;
        EXPECT_EQ(cancelled, c.cancels) << c.address;
        EXPECT_EQ(error.has_value(), !c.cancels) << c.address;
        EXPECT_FALSE(ui().webPopup().has_value()) << c.address;
        // The single request is the one for the request token, so the flow stopped before the
        // exchange.
        EXPECT_EQ(service.count(), 1u) << "no access token asked for: " << c.address;
    }
}

TEST_F(TwitterV1Login, MissingKeysEndAtOnceAndSignedRequestsDecodeTheirAnswer) {
    // The empty consumer secret is caught inside login() itself: the error is read on the next
    // line without running the runtime.
    client.login({"consumer-key", "", config.webURL}, record());
    EXPECT_EQ(error, "Missing API keys");
    EXPECT_FALSE(ui().activityIndicatorVisible());

    std::optional<std::tuple<json, bool, std::string>> answer;
    // The path is relative to the versioned API root: statuses/update.json arrives at
    // /1.1/statuses/update.json, where the fixture has set the answer with id 7.
    vl::TwitterV1::Request request{"consumer-key", "consumer-secret", "AT1", "AS1", "tweet", "statuses/update.json",
                                   "POST", {{"status", "Hello pond"}}, nullptr};
    request.callback = [&](const json& decoded, bool failed, const std::string& body) { answer.emplace(decoded, failed, body); };
    client.send_request(request);
    ASSERT_TRUE(run.runUntil([&] { return answer.has_value(); }));
    EXPECT_EQ(std::get<0>(*answer), json({{"id", 7}}));
    EXPECT_FALSE(std::get<1>(*answer));
    // The space is sent as %20 and not as a plus sign, matching the encoding used for the
    // signature.
    EXPECT_EQ(service.seen().back().body, "status=Hello%20pond");
    EXPECT_NE(service.seen().back().authorization.find("oauth_token=\"AT1\""), std::string::npos);

    // Without this reset the next wait would end at once on the earlier answer.
    answer.reset();
    request.path = "missing.json";  // answered with an empty body
    client.send_request(request);
    ASSERT_TRUE(run.runUntil([&] { return answer.has_value(); }));
    // A body that yields no JSON is handed on as an empty object with the failed flag set, so the
    // callback need not deal with a null value.
    EXPECT_EQ(std::get<0>(*answer), json::object());
    EXPECT_TRUE(std::get<1>(*answer));
}

}  // namespace
