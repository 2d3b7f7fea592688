// Tests of the stand-in for the maker's site: its games page and the pages it does not have.
#include "platform/vendors/GamesSite.h"

#include <gtest/gtest.h>

#include "platform/native/WebViewPanel.h"

namespace {

using platform::vendors::GamesSite;

TEST(GamesSite, TheFrontPageListsTheOtherGamesWithTheirStoreLinks) {
    const GamesSite site;
    // The query names the game that asks, and the page drops that game from its list.
    const std::optional<std::string> html = site.page("https://www.example.com/?from=lily-leap");
    ASSERT_TRUE(html.has_value());
    const platform::PageSummary page = platform::summarizePage(*html);
    EXPECT_EQ(page.title, "More Games");
    EXPECT_NE(page.text.find("Pond Vault"), std::string::npos) << page.text;
    EXPECT_EQ(page.text.find("Lily Leap"), std::string::npos) << "the asking game is left out: " << page.text;
    // The link is looked for in the raw HTML, as the summary is used here for the title and the
    // text a reader sees.
    EXPECT_NE(html->find("href=\"https://play.google.com/store/apps/details?id=com.velmogames.pondvault\""),
              std::string::npos);
}

TEST(GamesSite, AnswersOnlyForItsFrontPage) {
    const GamesSite site;
    // The scheme, the query and a missing final slash make no difference; another path, or text
    // that is no address, gets no page.
    const struct {
        const char* url;
        bool served;
    } cases[] = {
        {"https://www.example.com", true},
        {"http://www.example.com/?from=pond-vault&store=amz", true},
        {"https://www.example.com/promotions/list.json", false},
        {"not an address", false},
    };
    for (const auto& each : cases) EXPECT_EQ(site.page(each.url).has_value(), each.served) << each.url;
}

}  // namespace
