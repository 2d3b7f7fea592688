#include "platform/native/NativeUi.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

#include "platform/native/NativeTestSupport.h"

using platform::NativeMode;
using platform::NativeUi;
using platform::NativeUiParams;

namespace {

// A file that cannot be opened gives an empty string, so a missing output shows up as a failed
// comparison.
std::string readText(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

TEST(NativeUi, OpenUrlHandsOnlyWebAddressesToTheOpener) {
    platform::Runtime runtime;
    nativetest::Sandbox sandbox;
    std::vector<std::string> opened;
    NativeUiParams params;
    // The opener accepts whatever it gets, so each refusal in the table below comes from openURL()
    // itself.
    params.opener = [&](const std::string& url) {
        opened.push_back(url);
        return true;
    };
    NativeUi ui(runtime, sandbox.files, params);
    struct Case {
        const char* url;
        bool accepted;
    };
    // The scheme is matched without regard to case, and something must follow it. Spaces, line
    // breaks and a leading dash are refused, the last because a command could read it as an
    // option.
    const Case cases[] = {
        {"https://example.test/page?x=1", true}, {"HTTP://example.test", true},
        {"mailto:someone@example.test", false},  {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},           {"ftp://example.test", false},
        {"https://", false},                      {"http://a b", false},
        {"-https://example.test", false},         {"https://example.test/\nsecond", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(ui.openURL(c.url), c.accepted) << c.url;
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.test/page?x=1", "HTTP://example.test"}));
    // Two of the eleven addresses reach the opener, yet all eleven are recorded, refused ones
    // included.
    EXPECT_EQ(ui.calls().size(), std::size(cases)) << "every call is recorded";
}

TEST(NativeUi, TheDesktopOpenerGetsTheAddressAsOneArgumentWithoutAShell) {
    nativetest::Sandbox sandbox;
    const auto opener = sandbox.dir / "opener.sh";
    const auto output = sandbox.dir / "arguments.txt";
    const auto marker = sandbox.dir / "marker";
    {
        // The stream lives in its own block because the script must be closed before it is run; a
        // file still open for writing may refuse to execute.
        std::ofstream script(opener);
        // The script writes the argument count and the first argument to a .part file and then
        // renames it. The loop below waits for the final name, so it cannot read a half-written
        // file.
        script << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" << output.string() << ".part'\nmv '" << output.string()
               << ".part' '" << output.string() << "'\n";
    }
    // A file made by ofstream has no execute permission, and the opener could not be started
    // without it.
    chmod(opener.c_str(), 0755);
    // A shell that expanded any part of this address would create the marker file. ${IFS} would
    // give that shell its separator without putting a literal space in the address.
    const std::string url = "https://example.test/?a=$(touch${IFS}" + marker.string() + ")&b=`touch${IFS}" +
                            marker.string() + "`;touch|x'\"";
    ASSERT_TRUE(platform::openWithDesktopBrowser(url, opener.string()));
    // The opener runs as a separate process and may finish after the call returns, so this polls
    // for up to 200 times 10 milliseconds, about two seconds.
    for (int i = 0; i < 200 && !std::filesystem::exists(output); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The count of 1 shows that the address was not split, and the second line that it arrived
    // unchanged.
    EXPECT_EQ(readText(output), "1\n" + url + "\n");
    EXPECT_FALSE(std::filesystem::exists(marker)) << "nothing in the address was run";

    // A program that cannot be started is reported as false. So is an address with another scheme,
    // even though the opener given there works.
    EXPECT_FALSE(platform::openWithDesktopBrowser("https://example.test", (sandbox.dir / "missing").string()));
    EXPECT_FALSE(platform::openWithDesktopBrowser("ssh://example.test", opener.string()));
}

TEST(NativeUi, PopupsExistOnlyInScriptedMode) {
    platform::Runtime runtime;
    nativetest::Sandbox sandbox;
    NativeUi desktop(runtime, sandbox.files, {NativeMode::Desktop});
    for (const char* name : {"mail", "social", "activity", "rateApp", "appStore"}) {
        EXPECT_FALSE(desktop.canShowPopup(name)) << name;
        EXPECT_FALSE(desktop.showPopup(name)) << name;
    }

    NativeUi scripted(runtime, sandbox.files, {NativeMode::Scripted});
    // In scripted mode a popup is available unless switched off, as "mail" shows below, where
    // nothing was scripted for it.
    scripted.scriptPopupAvailable("rateApp", false);
    scripted.scriptPopupResult("social", {{"action", "sent"}});
    EXPECT_TRUE(scripted.canShowPopup("mail"));
    EXPECT_FALSE(scripted.canShowPopup("rateApp"));
    std::optional<nlohmann::json> result;
    EXPECT_TRUE(scripted.showPopup("social", {{"service", "twitter"}, {"message", "hi"}},
                                   [&](const nlohmann::json& event) { result = event; }));
    // The result is held back until the next frame, so a caller can finish its own work after
    // showPopup() before the listener runs.
    EXPECT_FALSE(result);
    runtime.advanceFrames(1);
    ASSERT_TRUE(result);
    EXPECT_EQ((*result)["action"], "sent");
    // One record only: the two canShowPopup() questions above leave no trace in calls().
    ASSERT_EQ(scripted.calls().size(), 1u);
    EXPECT_EQ(scripted.calls()[0].name, "showPopup");
    EXPECT_EQ(scripted.calls()[0].args["options"]["service"], "twitter");
}

TEST(NativeUi, WebPopupAsksItsListenerBeforeEachLoad) {
    platform::Runtime runtime;
    nativetest::Sandbox sandbox;
    NativeUi ui(runtime, sandbox.files);
    std::vector<std::string> asked;
    platform::WebPopupOptions options;
    options.baseDirectory = platform::Directory::Resource;
    // The listener's return value decides whether the popup stays open: true lets the load go on,
    // false closes it.
    options.urlRequest = [&](const nlohmann::json& event) {
        asked.push_back(event["url"]);
        return event["url"].get<std::string>().rfind("file://", 0) == 0;  // outside pages close it
    };
    ui.showWebPopup({0, 0, 480, 320}, "moregames.html", options);
    ASSERT_TRUE(ui.webPopup());
    const std::string local = ui.webPopup()->url;
    EXPECT_EQ(local, "file://" + sandbox.files.pathFor("moregames.html", platform::Directory::Resource).string());
    // The address is set as soon as the popup is shown, but the listener is not asked about it
    // until the next frame.
    EXPECT_TRUE(asked.empty());
    runtime.advanceFrames(1);
    EXPECT_EQ(asked, (std::vector<std::string>{local}));
    EXPECT_TRUE(ui.webPopup());

    // No frame is advanced here: the listener is asked and the popup closed within the call, which
    // leaves cancelWebPopup() nothing to close.
    ui.webPopupNavigate("https://store.example.test/app");
    EXPECT_FALSE(ui.webPopup()) << "the listener answered false";
    EXPECT_FALSE(ui.cancelWebPopup());

    ui.showWebPopup({0, 0, 10, 10}, "https://example.test");
    EXPECT_TRUE(ui.cancelWebPopup());
    runtime.advanceFrames(1);
    // The two entries are the local page and the store address.
    EXPECT_EQ(asked.size(), 2u) << "a cancelled popup asks nothing";
}

TEST(NativeUi, WebViewReportsRequestsAndErrorsUntilClosed) {
    platform::Runtime runtime;
    nativetest::Sandbox sandbox;
    NativeUi ui(runtime, sandbox.files);
    auto view = ui.newWebView({0, 44, 480, 276});
    std::vector<nlohmann::json> events;
    view->setListener([&](const nlohmann::json& event) {
        events.push_back(event);
        return true;
    });
    view->request("https://example.test/privacy");
    EXPECT_EQ(view->url(), "https://example.test/privacy");
    EXPECT_TRUE(events.empty());
    runtime.advanceFrames(1);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["url"], "https://example.test/privacy");
    EXPECT_FALSE(events[0].contains("errorCode"));

    // Unlike request(), a load error reaches the listener before the call returns.
    view->reportLoadError(-1009, "offline");
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1]["errorCode"], -1009);
    EXPECT_EQ(ui.webViews().size(), 1u);

    // The view is closed before the next frame, so the report still waiting for this request must
    // be dropped.
    view->request("https://example.test/other");
    view->close();
    runtime.advanceFrames(1);
    EXPECT_EQ(events.size(), 2u) << "a closed view reports nothing";
    // The UI stops listing a closed view even though the test still holds its pointer.
    EXPECT_TRUE(ui.webViews().empty());
}

TEST(NativeUi, ActivityIndicatorCanBeReplacedAndForwardToTheBuiltInOne) {
    platform::Runtime runtime;
    nativetest::Sandbox sandbox;
    NativeUi ui(runtime, sandbox.files);
    ui.setActivityIndicator(true);
    EXPECT_TRUE(ui.activityIndicatorVisible());

    // Fetched before the replacement is installed. Fetched afterwards, it would be the
    // replacement, which would then call itself without end.
    auto original = ui.activityIndicatorFunction();
    std::vector<bool> seen;
    // original is captured by value, so the replacement keeps its own copy of the function.
    ui.replaceActivityIndicatorFunction([&, original](bool visible) {
        seen.push_back(visible);
        original(visible);
    });
    ui.setActivityIndicator(false);
    EXPECT_EQ(seen, (std::vector<bool>{false}));
    EXPECT_FALSE(ui.activityIndicatorVisible());
    // An empty function brings back the built-in indicator: the next call changes the visibility
    // but adds nothing to seen.
    ui.replaceActivityIndicatorFunction({});
    ui.setActivityIndicator(true);
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_TRUE(ui.activityIndicatorVisible());
}

TEST(NativeUi, SystemSwitchesAreKeptAndRecorded) {
    platform::Runtime runtime;
    nativetest::Sandbox sandbox;
    NativeUi ui(runtime, sandbox.files, {NativeMode::Scripted});
    ui.setStatusBar("hidden");
    ui.setIdleTimer(false);
    ui.vibrate();
    ui.vibrate();
    EXPECT_EQ(ui.statusBar(), "hidden");
    EXPECT_FALSE(ui.idleTimerEnabled());
    EXPECT_EQ(ui.vibrationCount(), 2);
    // One call each for the status bar and the idle timer plus two vibrations make four. Records
    // keep the order of the calls, so index 1 is the idle timer.
    ASSERT_EQ(ui.calls().size(), 4u);
    EXPECT_EQ(ui.calls()[1].name, "setIdleTimer");
    EXPECT_EQ(ui.calls()[1].args["enabled"], false);
}
