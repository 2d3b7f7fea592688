// Tests of the HTML interstitial: the request it sends, what the popup may
// load, and how a shown page ends.
#include "vlplinthlibrary/ads/VLInterstitialHTML.h"

#include "AdsFixture.h"

namespace {

using adstest::AdsFixture;
using nlohmann::json;

class VLInterstitialHTML : public AdsFixture {};

TEST_F(VLInterstitialHTML, ParametersAreFormEncodedForGetAndPost) {
    vl::ads::VLInterstitialHTML page(*context);
    json params{{"requestUrl", "https://ads.example.com/page"}, {"requestParams", {{"zone", "a b&c\nd"}}}};
    page.init(params, {}, {});
    EXPECT_EQ(page.requestAddress(), "https://ads.example.com/page?zone=a+b%26c%0D%0Ad&");
    EXPECT_EQ(page.requestBody(), "");
    params["requestType"] = "POST";
    page.init(params, {}, {});
    EXPECT_EQ(page.requestAddress(), "https://ads.example.com/page");
    EXPECT_EQ(page.requestBody(), "zone=a+b%26c%0D%0Ad&");
}

TEST_F(VLInterstitialHTML, PlainHttpPagesAreNotFetchedAndOnlyTheOwnPageLoadsInThePopup) {
    vl::ads::VLInterstitialHTML page(*context);
    page.init(json{{"requestUrl", "http://ads.example.com/page"}}, {}, {});
    std::optional<bool> loaded;
    page.showInterstitial("GameOverScreen", [&](bool ok) { loaded = ok; });
    EXPECT_EQ(loaded, false);
    EXPECT_FALSE(page.isShowing());
    auto own = "file://" + files->pathFor("interstitialHTML.html", platform::Directory::Temporary).string();
    EXPECT_TRUE(page.allowsInPopup(own));
    EXPECT_FALSE(page.allowsInPopup("file:///etc/passwd"));
    EXPECT_FALSE(page.allowsInPopup("https://ads.example.com/landing"));
}

}  // namespace
