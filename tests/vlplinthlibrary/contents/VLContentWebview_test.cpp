// Tests of the full-screen web view: its page, its closing and its errors.
#include "vlplinthlibrary/contents/VLContentWebview.h"

#include <gtest/gtest.h>

#include "ContentsFixture.h"
#include "platform/native/WebViewPanel.h"
#include "vlplinthlibrary/core/VLError.h"

using nlohmann::json;

namespace {

// Opens the web view directly, without a content stack, and feeds it key presses, touches and load
// errors through the fake display and interface. Its close callback counts the calls and removes
// the view, so the tests can tell a single close from a repeated one. Load requests and cancelled
// loads go to the caller's filter, while a network error raises an alert and closes the view.
class VLContentWebview : public contentstest::ContentsFixture {
protected:
    VLContentWebview() { useNativeServices(); }
    std::shared_ptr<vl::VLContentWebview> open(std::function<bool(vl::VLContentWebview&, const json&)> filter = {}) {
        vl::VLContentWebviewConfig config;
        config.title = "Our page";
        config.link = "https://pages.example/terms";
        config.stylesheet = {{"text", {{"Title", {{"size", 20}, {"color", {1, 1, 1, 1}}}}}}};
        config.urlRequestListener = std::move(filter);
        // The view leaves the screen because this callback removes it; a callback that merely
        // counted would not do that itself.
        config.onClose = [this](vl::VLContentWebview& view) {
            ++closes;
            view.removeSelf();
        };
        auto view = vl::VLContentWebview::create(context, std::move(config));
        view->start();
        return view;
    }
    int closes = 0;
};

TEST_F(VLContentWebview, OpensThePageBelowTheHeaderAndClosesOnceByButtonOrBackKey) {
    auto& backKeys = context.get<vl::VLBackKeyListeners>().getSharedInstance();
    // Taken before the view opens, this count shows at the end that closing took the view's own
    // key listener away again.
    const size_t listenersBefore = backKeys.listeners().size();
    auto view = open();
    ASSERT_NE(view->webView(), nullptr);
    EXPECT_EQ(view->webView()->url(), "https://pages.example/terms");
    EXPECT_EQ(view->webView()->bounds().y, display->scaling().screenOriginY() + vl::VLContentWebview::kHeaderHeight);
    EXPECT_EQ(ui->webViews().size(), 1u);
    EXPECT_TRUE(view->isVisible());
    runtime.advanceFrames(2);
    snapshot("webview");

    // A touch on the header beside the close button goes nowhere below.
    EXPECT_FALSE(tapReachesNothing(display->scaling().screenOriginX() + 30, display->scaling().screenOriginY() + 20));
    pressBack();
    // Both ways of closing are used on one view, and the count must stay at 1. The local pointer
    // keeps the object alive for this second call after it has been removed.
    view->finish();  // the close button right after the back key
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(ui->webViews().empty());
    EXPECT_EQ(backKeys.listeners().size(), listenersBefore) << "the back key reaches the next listener again";
}

TEST_F(VLContentWebview, NetworkErrorsShowOneAlertAndCloseWhileCancelledLoadsAskTheCaller) {
    std::vector<json> asked;
    auto view = open([&asked](vl::VLContentWebview&, const json& event) {
        asked.push_back(event);
        return true;
    });
    runtime.advanceFrames(2);
    // One request is already recorded before any error is reported, so the counts below start from
    // 1, not 0.
    ASSERT_EQ(asked.size(), 1u) << "the first load request";
    view->webView()->reportLoadError(vl::VLContentWebview::kCancelledLoad, "cancelled");
    // The cancelled load is passed to the filter, taking the count from 1 to 2, and causes neither
    // an alert nor a close.
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_TRUE(alerts->pending().empty());
    EXPECT_EQ(closes, 0);

    view->webView()->reportLoadError(platform::kWebViewNetworkError, "offline");
    // A network error bypasses the filter: the count stays at 2 and the alert appears instead.
    EXPECT_EQ(asked.size(), 2u);
    ASSERT_EQ(alerts->pending().size(), 1u);
    EXPECT_EQ(alerts->front()->title, "Page not available");
    // The close is checked after two more frames, whereas the alert is expected at once.
    runtime.advanceFrames(2);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(alerts->pending().size(), 1u) << "the alert stays until the player dismisses it";
}

TEST_F(VLContentWebview, ALinkAndATitleStyleAreRequired) {
    vl::VLContentWebviewConfig noLink;
    // The title style is present, even though empty, so the missing link is what makes creation
    // throw. The second half swaps the two.
    noLink.stylesheet = {{"text", {{"Title", json::object()}}}};
    EXPECT_THROW(vl::VLContentWebview::create(context, noLink), vl::Error);
    vl::VLContentWebviewConfig noStyle;
    noStyle.link = "https://pages.example";
    EXPECT_THROW(vl::VLContentWebview::create(context, noStyle), vl::Error);
}

}  // namespace
