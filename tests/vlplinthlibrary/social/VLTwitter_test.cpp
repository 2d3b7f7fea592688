// Tests of the tweet: the web tweet page's escaped query off iOS.
#include "vlplinthlibrary/social/VLTwitter.h"

#include <string>
#include <vector>

#include "vlplinthlibrary/social/SocialFixture.h"

namespace {

using socialtest::SocialRun;
using json = nlohmann::json;

TEST(VLTwitter, OffIOSTheTweetPageOpensWithEscapedQuery) {
    testsupport::TempDir dir;
    SocialRun run(dir);
    vl::VLTwitter twitter(run.context);
    EXPECT_FALSE(twitter.canTraceTweet());
    json result;
    // The callback writes into result during tweet(), with no frame advanced, so the answer can be
    // checked straight away.
    twitter.tweet({{"message", "Hi there"}, {"hashtags", {"a", "b"}}}, [&](const json& answer) { result = answer; });
    std::vector<std::string> opened;
    for (const auto& call : run.ui.calls()) {
        if (call.name == "openURL") opened.push_back(call.args["url"]);
    }
    // The space is escaped as %20. The hashtags are joined with a comma, itself escaped as %2c, so
    // a and b become a%2cb.
    EXPECT_EQ(opened, std::vector<std::string>{"https://twitter.com/intent/tweet?text=Hi%20there&hashtags=a%2cb"});
    EXPECT_EQ(result, json({{"traceable", false}}));
    EXPECT_EQ(run.socialHits("VL-Post Tweet"), 1u);
    // Without parameters the link has no question mark.
    EXPECT_EQ(twitter.tweetLink(json::object()), "https://twitter.com/intent/tweet");
}

}  // namespace
