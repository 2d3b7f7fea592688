// Tests of the three test networks and what they draw: the banner's corner
// and its touch, the interstitial's view with its text along the diagonal,
// its background touch and the back key, and the video's slide, countdown
// and verdict.
#include "vlplinthlibrary/ads/DummyAdViews.h"

#include <cmath>
#include <numbers>

#include "AdsFixture.h"
#include "PvBuildPaths.h"
#include "platform/Device.h"
#include "platform/display/Display.h"
#include "platform/display/Group.h"
#include "platform/native/NativeUi.h"
#include "platform/tween/Tweens.h"
#include "vlplinthlibrary/ads/VLDummyBanner.h"
#include "vlplinthlibrary/ads/VLDummyIncentivizedInterstitial.h"
#include "vlplinthlibrary/ads/VLDummyInterstitial.h"
#include "vlplinthlibrary/objects/VLBackKeyListeners.h"

namespace {

using adstest::AdsFixture;
using nlohmann::json;

// The networks on a 480 by 320 screen, with the scripted native side.
class TestNetworks : public AdsFixture {
protected:
    TestNetworks() { withScreen(); }
    // start() comes first, since the display, the tweens and the native UI are built on its
    // runtime and stored in its context. Each call refreshes display and ui, so pointers, networks
    // and views kept from an earlier call belong to the previous context.
    void withScreen(bool simulator = false) {
        start();
        display = &context->set(std::make_shared<platform::Display>(*runtime, PV_GENERATED_ASSETS_DIR));
        context->set(std::make_shared<platform::Tweens>(*runtime));
        ui = &context->set(std::make_shared<platform::NativeUi>(*runtime, *files,
                                                                platform::NativeUiParams{platform::NativeMode::Scripted}));
        platform::DeviceInfo device;
        device.isSimulator = simulator;
        context->set(std::make_shared<platform::DeviceInfo>(device));
    }
    // Compares the whole address. A call without a url argument counts as the empty string, so it
    // matches no real address.
    int opened(const std::string& url) const {
        int count = 0;
        for (const auto& call : ui->calls())
            if (call.name == "openURL" && call.args.value("url", "") == url) ++count;
        return count;
    }
    // A touch that begins and ends at the centre of `object`, through the display.
    void tap(platform::DisplayObject& object) {
        // The bounds are copied before the touch, because the touch may close the view that owns
        // the object.
        const platform::Bounds b = object.contentBounds();
        const double x = (b.xMin + b.xMax) / 2, y = (b.yMin + b.yMax) / 2;
        // Begin and end fall in separate frames. The extra 20 ms leave time for work that the
        // touch put off, such as closing a view, before the test looks at the result.
        display->touch().began(1, x, y), runtime->advanceFrames(1);
        display->touch().ended(1, x, y), runtime->advanceFrames(1);
        runtime->advance(20);
    }
    // Not owned: the context holds both objects, and withScreen() points these at the new ones.
    platform::Display* display = nullptr;
    platform::NativeUi* ui = nullptr;
};

class VLDummyBanner : public TestNetworks {};
class VLDummyInterstitial : public TestNetworks {
protected:
    // A prepared and shown interstitial of "GameOverScreen".
    std::shared_ptr<vl::ads::VLDummyInterstitial> shown(int& closed) {
        auto network = std::dynamic_pointer_cast<vl::ads::VLDummyInterstitial>(loader().getInstance("dummyInterstitial"));
        vl::ads::AdCallbacks callbacks;
        // The counter is captured by reference, so the caller's variable must live as long as the
        // network can still report a close.
        callbacks.interstitial.close = [&closed] { ++closed; };
        network->init(json::object(), "interstitial", callbacks);
        vl::ads::AdObjectPtr view;
        network->prepareInterstitial("GameOverScreen", [&](bool, const vl::ads::AdObjectPtr& object) { view = object; });
        runtime->advance(2600);
        // This is EXPECT and not ASSERT because gtest's ASSERT macros return without a value,
        // which a function with a result does not allow.
        EXPECT_TRUE(view);
        network->displayInterstitial(view, "GameOverScreen");
        return network;
    }
};
class VLDummyIncentivizedInterstitial : public TestNetworks {};

TEST_F(VLDummyBanner, AnchorPointMovesTheCornerItLoadsAtOnceAndATouchOpensTheMakersSite) {
    auto banner = std::dynamic_pointer_cast<vl::ads::VLDummyBanner>(loader().getInstance("dummyBanner"));
    ASSERT_TRUE(banner);
    std::optional<std::pair<bool, std::string>> answer;
    // The anchor is a fraction of the banner's size and names the point that lands on (160, 480).
    // For a strip 320 wide and 50 high the corner is 160 - 0.5 * 320 = 0 and 480 - 1 * 50 = 430.
    banner->showBanner(160, 480, vl::ads::AnchorPoint{0.5, 1},
                       [&](bool loaded, const std::string& name) { answer = std::make_pair(loaded, name); });
    EXPECT_EQ(banner->lastCorner(), std::make_pair(0.0, 430.0));
    // No time has passed since showBanner(), so the answer must have come during the call itself.
    EXPECT_EQ(answer, std::make_pair(true, std::string("dummyBanner")));
    ASSERT_NE(banner->banner(), nullptr);
    const platform::Bounds strip = banner->banner()->contentBounds();
    EXPECT_NEAR(strip.xMin, 0, 0.01);
    EXPECT_NEAR(strip.yMax - strip.yMin, 50, 0.01);
    tap(*banner->banner()->child(1));
    EXPECT_EQ(opened(vl::ads::kMakersSite), 1);
    banner->hideBanner();
    EXPECT_FALSE(banner->isShowing());
    EXPECT_EQ(banner->banner(), nullptr);
}

TEST_F(VLDummyInterstitial, TheViewRunsItsTextAlongTheDiagonalAndTheCloseButtonOrBackKeyClosesIt) {
    // Each pass gets a new context and native UI, so the opened() count and the screen of the
    // first pass cannot leak into the second.
    for (bool byBackKey : {false, true}) {
        withScreen();
        int closed = 0;
        auto network = shown(closed);
        auto* view = network->viewOnScreen();
        ASSERT_NE(view, nullptr);
        EXPECT_TRUE(view->isShowing());
        // Showing an interstitial uses it up: the screen has no prepared one left, although the
        // view is still visible.
        EXPECT_EQ(network->getPreparedInterstitial("GameOverScreen"), nullptr);
        auto* text = view->text();
        ASSERT_NE(text, nullptr);
        // The text follows the slope of the 480 by 320 screen: atan(320 / 480) is about 33.69
        // degrees, and the minus sign makes it rise from left to right.
        EXPECT_NEAR(text->rotation(), -std::atan(320.0 / 480.0) * 180 / std::numbers::pi, 1e-9);
        ASSERT_NE(view->closeButton(), nullptr);
        const platform::Bounds close = view->closeButton()->contentBounds();
        // The button sits in the top right corner: 44 wide and ending at 480, it starts at about
        // 436.
        EXPECT_NEAR(close.xMax, 480, 0.5);
        EXPECT_NEAR(close.yMin, 0, 0.5);
        EXPECT_NEAR(close.xMax - close.xMin, 44, 0.5);
        if (byBackKey) {
            // The listener is called directly, without a key event. Its true result tells the
            // caller that the key was handled; the view must close as it does by the button.
            EXPECT_TRUE(context->get<vl::VLBackKeyListeners>().getSharedInstance().backKeyListener(json{{"phase", "up"}, {"keyName", "back"}}));
            runtime->advance(20);
        } else {
            tap(*view->closeButton());
        }
        EXPECT_EQ(closed, 1) << (byBackKey ? "back key" : "close button");
        EXPECT_EQ(network->viewOnScreen(), nullptr);
        // Closing must not count as a touch on the advertisement, so neither way may open the
        // site.
        EXPECT_EQ(opened(vl::ads::kMakersSite), 0);
    }
}

TEST_F(VLDummyInterstitial, ATouchOnTheBackgroundOpensTheMakersSiteAndClosesExceptOnTheSimulator) {
    for (bool simulator : {false, true}) {
        withScreen(simulator);
        int closed = 0;
        auto network = shown(closed);
        auto* view = network->viewOnScreen();
        ASSERT_NE(view, nullptr);
        // On a device this touch opens the site and closes the view. On the simulator it does
        // neither, so the view must still be on screen afterwards.
        tap(*view->group()->child(1));
        EXPECT_EQ(opened(vl::ads::kMakersSite), simulator ? 0 : 1);
        EXPECT_EQ(closed, simulator ? 0 : 1);
        EXPECT_EQ(network->viewOnScreen() != nullptr, simulator);
    }
    // This part continues in the context of the last pass, the simulator one, with a counter of
    // its own.
    int closed = 0;
    auto network = shown(closed);
    vl::ads::AdObjectPtr again;
    network->prepareInterstitial("ScreenHome", [&](bool, const vl::ads::AdObjectPtr& object) { again = object; });
    runtime->advance(2600);
    // The view was prepared a moment ago, and the check must still refuse it. Afterwards the
    // screen must have no prepared interstitial, so a caller has to prepare a new one.
    EXPECT_FALSE(network->validateCache(again)) << "a validity check never keeps a test interstitial";
    EXPECT_EQ(network->getPreparedInterstitial("ScreenHome"), nullptr);
}

TEST_F(VLDummyIncentivizedInterstitial, OneDownloadAnswersEveryWaitingRequestAndTheCountdownDecides) {
    // For this network a suffixed name gives a separate instance, not the same object under
    // another name.
    EXPECT_NE(loader().getInstance("dummyIncentivizedInterstitial"), loader().getInstance("dummyIncentivizedInterstitial-2"));
    auto network = std::dynamic_pointer_cast<vl::ads::VLDummyIncentivizedInterstitial>(
        loader().getInstance("dummyIncentivizedInterstitial"));
    int available = 0;
    vl::ads::AdCallbacks callbacks;
    callbacks.incentivizedInterstitial.available = [&](const vl::ads::AdObjectPtr&) { ++available; };
    // The delay is set to 500 ms, so the 600 ms waits below are long enough for one download.
    network->init(json{{"downloadDelay", 500}}, "incentivizedInterstitial", callbacks);
    std::vector<vl::ads::AdObjectPtr> answers;
    // All three requests are made before time moves on, so they wait for the same download. It
    // must give three answers with the same object but report availability just once.
    for (int i = 0; i < 3; ++i)
        network->prepareIncentivizedInterstitial([&](bool, const vl::ads::AdObjectPtr& object) { answers.push_back(object); });
    runtime->advance(600);
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_EQ(available, 1);
    EXPECT_EQ(answers[0], answers[2]);
    std::vector<std::string> posted;
    // The listeners are added after the first download, and posted keeps the order of arrival,
    // which the last check compares as a whole.
    for (const char* name : {"kVLWillBlockUI", "kVLAdsWillStartVideo", "kVLAdsDidStopVideo"}) {
        context->get<vl::VLNotification>().registerListener(
            name, [&posted, name](vl::VLNotification&, const json&) { posted.push_back(name); });
    }
    // The two times lie on either side of the 5 second countdown. After 2000 ms the view shows 5 -
    // 2 = 3 seconds left and closing gives no reward; after 5100 ms the countdown is over and the
    // video counts as watched.
    for (double watchMs : {2000.0, 5100.0}) {
        vl::ads::AdObjectPtr video;
        network->prepareIncentivizedInterstitial([&](bool, const vl::ads::AdObjectPtr& object) { video = object; });
        runtime->advance(600);
        std::optional<bool> watched;
        network->showIncentivizedInterstitial(video, [&](bool completed) { watched = completed; });
        auto* view = network->videoOnScreen();
        ASSERT_NE(view, nullptr);
        // Checked before any time passes: the slide starts one screen width to the right and must
        // have reached 0 within 300 ms.
        EXPECT_NEAR(view->group()->x(), 480, 0.01) << "it comes in from the right";
        runtime->advance(300);
        EXPECT_NEAR(view->group()->x(), 0, 0.01);
        const platform::Bounds title = view->title()->contentBounds();
        // The centre of the 320 high screen is 160, so the title's middle is expected at 160 - 20
        // = 140.
        EXPECT_NEAR((title.yMin + title.yMax) / 2, 140, 0.5) << "20 above the centre";
        // The 300 ms of the slide are part of the watching time, so only the rest is added.
        runtime->advance(watchMs - 300);
        EXPECT_EQ(view->statusText(), watchMs > 5000 ? "Thanks for \"watching\"." : "3 seconds left for reward");
        tap(*view->closeButton());
        // watched is an optional: if the callback never ran it is empty and equals neither true
        // nor false, so a missing verdict fails too.
        EXPECT_EQ(watched, watchMs > 5000) << watchMs;
        EXPECT_EQ(network->videoOnScreen(), nullptr);
    }
    // Two videos give the same three notifications each. The video's start is announced before the
    // block of the UI, and the stop comes last.
    EXPECT_EQ(posted, (std::vector<std::string>{"kVLAdsWillStartVideo", "kVLWillBlockUI", "kVLAdsDidStopVideo",
                                                 "kVLAdsWillStartVideo", "kVLWillBlockUI", "kVLAdsDidStopVideo"}));
}

}  // namespace
