// Tests of inter-app links and of the handling of a URL that opened the app:
// a payload survives the trip, and only an authentic, bounded one is taken.
#include "vlplinthlibrary/ads/VLURLSchemeHandler.h"

#include <regex>

#include "BridgeFixture.h"
#include "platform/Json.h"
#include "platform/Runtime.h"
#include "vlplinthlibrary/core/VLNotification.h"
#include "vlplinthlibrary/persistence/VLDataAuth.h"

namespace {

using nlohmann::json;

// Opens the app with links and checks what the handler makes of them. openedBy() sends the
// system's open event; the handler takes the payload out of the URL, checks it with VLDataAuth,
// keeps it for params() and posts a notification, which the fixture's listener collects in
// `posted`. secured() makes records that pass that check. Tests therefore compare two results for
// each link: the payload kept and the payload posted.
class VLURLSchemeHandler : public bridgetest::BridgeFixture {
protected:
    VLURLSchemeHandler() {
        handler = get<vl::VLRequire>().require<vl::VLURLSchemeHandler>("vlplinthlibrary.VLURLSchemeHandler");
        get<vl::VLNotification>().registerListener(vl::VLURLSchemeHandler::kApplicationOpenedFromURL,
                                                   [this](vl::VLNotification&, const json& payload) { posted.push_back(payload); });
    }
    void openedBy(const std::string& url) {
        runtime().dispatchSystemEvent(platform::system_event::kOpen, json{{"url", url}});
    }
    json secured(const json& data) { return get<vl::VLDataAuth>().secureData(data); }

    std::shared_ptr<vl::VLURLSchemeHandler> handler;
    std::vector<json> posted;
};

TEST_F(VLURLSchemeHandler, ALinkCarriesItsPayloadUnchangedToTheOpenedApp) {
    ASSERT_NE(handler, nullptr);
    // Spaces, quotes and a two-byte UTF-8 letter are the characters that escaping could most
    // easily damage.
    const json record = secured({{"bundleId", "br.com.velmo.other"}, {"appName", "Other"},
                                 {"data", {{"text", "two words, \"quoted\" and n\xc3\xa3o ASCII"}, {"coins", 5}}}});
    const std::string link = handler->buildURL("velmoother", record);
    // Only letters, digits and underscores stay as they are; other bytes become a percent sign and
    // two lowercase hex digits, so a space is %20 and the accented letter %c3%a3.
    EXPECT_TRUE(std::regex_match(link, std::regex("velmoother://velmogames/data;[A-Za-z0-9_]*(%[0-9a-f]{2}[A-Za-z0-9_]*)*")))
        << link;
    openedBy(link);
    EXPECT_EQ(handler->params(), record);
    EXPECT_EQ(posted, std::vector<json>{record});
    EXPECT_TRUE(get<vl::VLDataAuth>().authenticateData(handler->params()).first);
}

TEST_F(VLURLSchemeHandler, AnotherAuthorityAndPathStillHaveTheirPayloadRead) {
    const json record = secured({{"level", 3}});
    // The payload is whatever follows the semicolon, wherever the link claims to lead.
    openedBy("pondvault://elsewhere/open/here;" + vl::VLURLSchemeHandler::escape(platform::encodeJson(record)));
    EXPECT_EQ(handler->params(), record);
}

// Anyone can open the app with any link: what is not an authentic record of
// a reasonable size is neither kept nor announced.
TEST_F(VLURLSchemeHandler, APayloadThatIsNotAuthenticIsRefused) {
    json forged = secured({{"coins", 5}});
    // The data is changed after it was secured, so the digest no longer fits it.
    forged["contents"]["data"]["coins"] = 500000;
    // The padding alone fills the whole allowance, so the record around it goes over. It is
    // properly secured, which leaves its size as the only reason to refuse it.
    const std::string bigText(vl::VLURLSchemeHandler::kMaxPayloadBytes, 'a');
    const struct {
        const char* what;
        std::string url;
    } cases[] = {
        {"forged data", handler->buildURL("pondvault", forged)},
        {"a plain record without a digest", handler->buildURL("pondvault", {{"coins", 500000}})},
        {"text that is not JSON", "pondvault://velmogames/data;%7Bnot"},
        {"no params part", "pondvault://velmogames/data"},
        {"an oversized payload", handler->buildURL("pondvault", secured({{"pad", bigText}}))},
    };
    for (const auto& c : cases) {
        // An accepted link comes first, so empty params afterwards show that a refusal also drops
        // the earlier payload. Its notification is cleared to count only the next one.
        openedBy(handler->buildURL("pondvault", secured({{"earlier", true}})));
        posted.clear();
        openedBy(c.url);
        EXPECT_EQ(handler->params(), json::object()) << c.what;
        ASSERT_EQ(posted.size(), 1u) << c.what;
        // Listeners still hear that the app was opened, but get null in place of the refused
        // payload.
        EXPECT_TRUE(posted[0].is_null()) << c.what;
    }
    EXPECT_TRUE(run->printed("WARNING : VLURLSchemeHandler: refused a link payload that does not authenticate"));
    EXPECT_TRUE(run->printed("WARNING : VLURLSchemeHandler: refused an oversized link payload"));
}

TEST_F(VLURLSchemeHandler, AnUnparsableUrlIsIgnored) {
    openedBy("not a url");
    // Unlike a refused payload, a URL that cannot be parsed posts no notification at all.
    EXPECT_TRUE(posted.empty());
}

}  // namespace
