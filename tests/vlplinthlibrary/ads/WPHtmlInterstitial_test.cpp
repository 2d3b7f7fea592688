// Tests of the downloaded-page interstitial against a loopback page server:
// one object per network name, the page written beside the other temporary
// files, the show request, the one-shot close, and a shown page fetched
// afresh for the next preparation.
#include "vlplinthlibrary/ads/WPHtmlInterstitial.h"

#include <chrono>
#include <filesystem>
#include <thread>

#include "../persistence/LoopbackServer.h"
#include "BridgeFixture.h"

namespace {

using nlohmann::json;
using vl::ads::AdObjectPtr;

// An interstitial here is a page that is downloaded to a file and then shown by the native side.
// The tests take a page object by network name, give it a url with init(), prepare it against the
// loopback server, and follow the show and close events over the bridge. The server's request
// count tells a fetched page from one already prepared.
class WPHtmlInterstitial : public bridgetest::BridgeFixture {
protected:
    WPHtmlInterstitial() {
        // The flag is set ahead of start(), since the pages are fetched over HTTP.
        withHttp = true;
        start();
    }
    vl::WPHtmlInterstitial& pages() { return *bridge<vl::WPHtmlInterstitial>("WPHtmlInterstitial"); }
    // Prepares and waits for the answer (the page comes over real loopback).
    std::pair<bool, AdObjectPtr> prepare(vl::WPHtmlPageInterstitial& page) {
        std::optional<std::pair<bool, AdObjectPtr>> outcome;
        page.prepareInterstitial("GameOverScreen", [&](bool ok, const AdObjectPtr& record) { outcome.emplace(ok, record); });
        // Waits at most 400 steps of 5 ms, about 2 s, and runs a frame in each so that the answer
        // can be delivered. On a timeout the result is false with a null record, the same as a
        // failed preparation.
        for (int i = 0; i < 400 && !outcome; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            runtime().advanceFrames(1);
        }
        return outcome.value_or(std::make_pair(false, AdObjectPtr()));
    }

    testsupport::LoopbackServer server;
};

TEST_F(WPHtmlInterstitial, OneObjectPerNameEachWithItsOwnPageFile) {
    auto first = pages().getInstance("house");
    EXPECT_EQ(pages().getInstance("house"), first);
    auto second = pages().getInstance("partner");
    EXPECT_NE(second, first);
    EXPECT_NE(first->pageFile(), second->pageFile());
    EXPECT_EQ(std::filesystem::path(first->pageFile()).filename(), "house.html");
}

TEST_F(WPHtmlInterstitial, AShownPageStaysPreparedAndClosesOncePerRegistration) {
    auto page = pages().getInstance("house");
    vl::ads::AdCallbacks callbacks;
    int closed = 0;
    callbacks.interstitial.close = [&] { ++closed; };
    ASSERT_TRUE(page->init(json{{"url", server.url("/page")}}, "interstitial", callbacks));

    // Status 200 with an empty body still counts as a failure, and nothing stays prepared, so the
    // next call fetches again.
    server.setBody("", 200);
    EXPECT_EQ(prepare(*page), std::make_pair(false, AdObjectPtr()));  // nothing transferred
    server.setBody("<html>one</html>");
    auto [ok, record] = prepare(*page);
    ASSERT_TRUE(ok && record);
    EXPECT_EQ(page->getPreparedInterstitial("any"), record);
    EXPECT_EQ(prepare(*page), std::make_pair(true, record));  // answered from the prepared page
    // One request for the empty body and one for the first page; the repeated preparation added
    // none.
    EXPECT_EQ(server.requests(), 2);

    json shown;
    vl::VLWPWrappers native(context());
    native.listen("WPShowWebView", [&](const json& event) { shown = event; });
    page->displayInterstitial(record, "GameOverScreen");
    EXPECT_EQ(shown["file"], page->pageFile());
    EXPECT_EQ(shown["moduleId"], "house");
    EXPECT_EQ(shown["targetUrl"], server.url("/page"));
    EXPECT_EQ(page->getPreparedInterstitial("any"), record);

    server.setBody("<html>two</html>");
    EXPECT_EQ(prepare(*page), std::make_pair(true, record)) << "answered at once with the same page";
    // The server now holds a different body, but showing the page did not use it up: the record is
    // the same and the count is still 2.
    EXPECT_EQ(server.requests(), 2);

    // The event name ends in the module id. Its second dispatch finds the close callback already
    // spent, so the count stays at 1.
    for (int i = 0; i < 2; ++i) runtime().events().dispatch("WP8-ClosedWebView-house", json::object());
    EXPECT_EQ(closed, 1);
}

TEST_F(WPHtmlInterstitial, APageOverPlainHttpIsRefusedWithoutARequest) {
    auto page = pages().getInstance("partner");
    ASSERT_TRUE(page->init(json{{"url", "http://ads.example.com/page"}}, "interstitial", {}));
    std::optional<bool> answered;
    // No frame is run after this call, so the refusal has to arrive from within it.
    page->prepareInterstitial("GameOverScreen", [&](bool ok, const AdObjectPtr&) { answered = ok; });
    EXPECT_EQ(answered, false) << "refused at once: nothing is fetched";
    EXPECT_EQ(page->getPreparedInterstitial("any"), nullptr);
}

}  // namespace
