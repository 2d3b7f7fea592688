// Tests of the HTML interstitial: the request it sends, what the popup may
// load, and how a shown page ends.
#include "vlplinthlibrary/ads/VLInterstitialHTML.h"

#include "AdsFixture.h"
#include "PvBuildPaths.h"
#include "platform/display/Display.h"
#include "platform/native/NativeUi.h"
#include "vlplinthlibrary/controls/VLUI.h"

namespace {

using adstest::AdsFixture;
using nlohmann::json;

// Takes an HTML interstitial from its request parameters to the end of the shown page. The page is
// fetched from a locally served host, stored as a temporary file and shown in a native popup with
// a close button. Whatever ends the page is reported as either a click or a close, and only a
// click opens an address outside the popup. The fixture builds the display and the scripted native
// side, while tests that need no screen use the page object alone.
class VLInterstitialHTML : public AdsFixture {
protected:
    // A display, the scripted native side and a page served for ads.example.com.
    void startWithScreen() {
        start();
        context->set(std::make_shared<platform::Display>(*runtime, PV_GENERATED_ASSETS_DIR));
        // The context owns the native side and ui only points into it, so the pointer must be
        // taken again after each new start.
        ui = &context->set(std::make_shared<platform::NativeUi>(*runtime, *files,
                                                                platform::NativeUiParams{platform::NativeMode::Scripted}));
        http->serveLocally("ads.example.com", [](const platform::HttpRequest&) {
            platform::HttpResponse page;
            page.status = 200;
            page.body = "<html><a href='https://ads.example.com/landing'>play</a></html>";
            return page;
        });
    }
    // Looks for an exact match among the recorded openURL calls, so a text that is no address is
    // simply not found.
    bool opened(const std::string& url) const {
        for (const auto& call : ui->calls())
            if (call.name == "openURL" && call.args.value("url", "") == url) return true;
        return false;
    }
    platform::NativeUi* ui = nullptr;
};

TEST_F(VLInterstitialHTML, ParametersAreFormEncodedForGetAndPost) {
    vl::ads::VLInterstitialHTML page(*context);
    json params{{"requestUrl", "https://ads.example.com/page"}, {"requestParams", {{"zone", "a b&c\nd"}}}};
    page.init(params, {}, {});
    // The value "a b&c\nd" is form-encoded: the space becomes a plus, the ampersand %26 and the
    // newline the pair %0D%0A. Each parameter is followed by an ampersand, the last one included.
    EXPECT_EQ(page.requestAddress(), "https://ads.example.com/page?zone=a+b%26c%0D%0Ad&");
    page.init(json{{"requestUrl", "https://ads.example.com/page"}, {"requestParams", {{"zone_id", "7"}}}}, {}, {});
    EXPECT_EQ(page.requestAddress(), "https://ads.example.com/page?zone_id=7&") << "names go as they are";
    page.init(json{{"requestUrl", "https://ads.example.com/page"}}, {}, {});
    // Without parameters the question mark stays, and with no request type given the body is
    // empty.
    EXPECT_EQ(page.requestAddress(), "https://ads.example.com/page?");
    EXPECT_EQ(page.requestBody(), "");
    params["requestType"] = "POST";
    page.init(params, {}, {});
    // For POST the same encoded text moves into the body and the address stays bare, without a
    // question mark.
    EXPECT_EQ(page.requestAddress(), "https://ads.example.com/page");
    EXPECT_EQ(page.requestBody(), "zone=a+b%26c%0D%0Ad&");
}

TEST_F(VLInterstitialHTML, PlainHttpPagesAreNotFetchedAndOnlyTheOwnPageLoadsInThePopup) {
    vl::ads::VLInterstitialHTML page(*context);
    page.init(json{{"requestUrl", "http://ads.example.com/page"}}, {}, {});
    std::optional<bool> loaded;
    page.showInterstitial("GameOverScreen", [&](bool ok) { loaded = ok; });
    // The refusal is reported during the call itself, with no time advanced.
    EXPECT_EQ(loaded, false);
    EXPECT_FALSE(page.isShowing());
    // The only address the popup may load is the page's own temporary file; other local files and
    // even the ad's own host are turned away.
    auto own = "file://" + files->pathFor("interstitialHTML.html", platform::Directory::Temporary).string();
    EXPECT_TRUE(page.allowsInPopup(own));
    EXPECT_FALSE(page.allowsInPopup("file:///etc/passwd"));
    EXPECT_FALSE(page.allowsInPopup("https://ads.example.com/landing"));
}

TEST_F(VLInterstitialHTML, AFollowedAddressEndsAsAClickAndOpensOutsideAndTheCloseButtonEndsAsAClose) {
    struct Case {
        std::optional<std::string> follow;  // nothing: the close button is released
        bool click;
    };
    // Web and store addresses end as a click, while a local file address ends as a close and is
    // not opened, just like the close button.
    for (const Case& c : {Case{"https://ads.example.com/landing", true}, Case{"market://details?id=com.example", true},
                          Case{"file:///etc/passwd", false}, Case{std::nullopt, false}}) {
        startWithScreen();
        vl::ads::VLInterstitialHTML page(*context);
        int clicks = 0, closes = 0;
        page.init(json{{"requestUrl", "https://ads.example.com/page"}}, [&] { ++clicks; }, [&] { ++closes; });
        page.showInterstitial("GameOverScreen", {});
        // The page has to be fetched first, so the test runs the clock until the popup is up.
        runUntil([&] { return page.isShowing(); });
        ASSERT_TRUE(page.isShowing());
        ASSERT_NE(page.closeButtonView(), nullptr);
        if (c.follow) {
            ui->webPopupNavigate(*c.follow);
        } else {
            // The tap lands in the middle of the button and needs both phases, since it is the
            // release that closes.
            const auto bounds = page.closeButtonView()->contentBounds();
            platform::TouchEvent touch;
            touch.x = (bounds.xMin + bounds.xMax) / 2;
            touch.y = (bounds.yMin + bounds.yMax) / 2;
            touch.phase = platform::TouchPhase::Began;
            page.closeButtonView()->dispatchTouch(touch);
            touch.phase = platform::TouchPhase::Ended;
            page.closeButtonView()->dispatchTouch(touch);
        }
        runtime->advance(20);
        const std::string what = c.follow.value_or("the close button");
        EXPECT_FALSE(page.isShowing()) << what;
        // Exactly one of the two callbacks runs in each case, and it runs once.
        EXPECT_EQ(clicks, c.click ? 1 : 0) << what;
        EXPECT_EQ(closes, c.click ? 0 : 1) << what;
        // In the close button case this text is only a label, which matches no opened address.
        EXPECT_EQ(opened(what), c.click) << what;
        EXPECT_FALSE(ui->webPopup().has_value()) << what;
    }
}

}  // namespace
