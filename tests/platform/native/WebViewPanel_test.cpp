// Tests of the desktop's web view panel: the page it shows and its load errors.
#include "platform/native/WebViewPanel.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/Http.h"
#include "platform/display/Display.h"
#include "platform/display/SoftwareRenderer.h"
#include "platform/native/NativeTestSupport.h"
#include "platform/native/NativeUi.h"
#include "vlplinthlibrary/persistence/LoopbackServer.h"

namespace {

// Members are built in order and destroyed in reverse, so the runtime and the sandbox must come
// before the display, the interface and the HTTP client that are built on them.
struct PanelWorld {
    platform::Runtime runtime{platform::ClockMode::Virtual};
    nativetest::Sandbox sandbox;
    platform::Display display{runtime, PV_SOURCE_ASSETS_DIR};
    platform::NativeUi ui{runtime, sandbox.files, platform::NativeUiParams{platform::NativeMode::Scripted}};
    platform::HttpClient http{runtime};

    // Frames until `done` holds (a loopback answer comes from a worker).
    template <class Done>
    void runUntil(Done done) {
        // Gives up after 400 rounds of 5 ms, about two seconds, without reporting it, so callers
        // must check the result themselves. The sleep is real time, since advancing a virtual
        // clock gives the worker none.
        for (int i = 0; i < 400 && !done(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            runtime.advanceFrames(1);
        }
    }
};

TEST(WebViewPanel, SummarizesTheTitleAndTheReadableText) {
    // The entity is decoded, style and script contents are dropped even though the script holds a
    // tag in a string, and runs of white space shrink to one space.
    const auto page = platform::summarizePage(
        "<html><head><title>Terms &amp; rules</title><style>p{}</style></head>"
        "<body><script>var x = '<p>';</script><h1>Hello</h1>\n<p>Play   fair.</p></body></html>");
    EXPECT_EQ(page.title, "Terms & rules");
    EXPECT_EQ(page.text, "Hello Play fair.");
    // The limit counts the kept characters only: three remain of six, and the dots come on top.
    EXPECT_EQ(platform::summarizePage("<p>abcdef</p>", 3).text, "abc...");
}

TEST(WebViewPanel, ShowsTheFetchedPageAndReportsAFailedFetchAsALoadError) {
    PanelWorld world;
    testsupport::LoopbackServer server;
    server.setBody("<html><head><title>Our terms</title></head><body><h1>Terms</h1><p>Play fair, frogs.</p></body></html>");
    std::vector<nlohmann::json> heard;
    auto view = world.ui.newWebView({0, 44, 480, 276});
    view->setListener([&heard](const nlohmann::json& event) {
        heard.push_back(event);
        return true;
    });
    platform::WebViewPanel panel(world.display, &world.http, view);
    panel.load(server.url("/terms"));
    world.runUntil([&] { return !panel.page().title.empty(); });
    EXPECT_EQ(panel.page().title, "Our terms");
    EXPECT_EQ(panel.page().text, "Terms Play fair, frogs.");
    ASSERT_FALSE(heard.empty());
    EXPECT_FALSE(heard.front().contains("errorCode"));
    const auto folder = std::filesystem::current_path() / "content-screens";
    std::filesystem::create_directories(folder);
    platform::SoftwareRenderer renderer(480, 320);
    world.display.render(renderer);
    EXPECT_TRUE(renderer.savePng(folder / "webview-page.png"));

    // Drops the first load's events, so that the count of two below belongs to the failed load
    // alone.
    heard.clear();
    panel.load("http://127.0.0.1:1/nothing");  // nothing listens on port 1
    world.runUntil([&] { return heard.size() >= 2; });
    ASSERT_GE(heard.size(), 2u);
    // A missing errorCode reads as 0 here instead of throwing.
    EXPECT_EQ(heard.back().value("errorCode", 0), platform::kWebViewNetworkError);
}

}  // namespace
