// Tests of the test interstitial: its view with its text along the diagonal,
// its background touch and the back key.
#include "vlplinthlibrary/ads/VLDummyInterstitial.h"

#include <cmath>
#include <numbers>

#include "TestNetworks.h"
#include "vlplinthlibrary/ads/DummyAdViews.h"
#include "platform/display/Group.h"
#include "vlplinthlibrary/objects/VLBackKeyListeners.h"

namespace {

using nlohmann::json;

// Drives the test interstitial from its request to its closing and checks the view that is drawn
// on the display. A helper takes the network from the loader, registers the close callback,
// prepares an ad, lets virtual time pass until it is delivered and then displays it. The tests act
// on the resulting view by touch or back key and compare the callback count, the view still on
// screen and the addresses opened.
class VLDummyInterstitial : public dummyadstest::TestNetworks {
protected:
    // A prepared and shown interstitial of "GameOverScreen".
    std::shared_ptr<vl::ads::VLDummyInterstitial> shown(int& closed) {
        auto network = std::dynamic_pointer_cast<vl::ads::VLDummyInterstitial>(loader().getInstance("dummyInterstitial"));
        vl::ads::AdCallbacks callbacks;
        // Counts into the caller's variable by reference, so that variable must outlive the use of
        // the network.
        callbacks.interstitial.close = [&closed] { ++closed; };
        network->init(json::object(), "interstitial", callbacks);
        vl::ads::AdObjectPtr view;
        network->prepareInterstitial("GameOverScreen", [&](bool, const vl::ads::AdObjectPtr& object) { view = object; });
        // The ad object arrives through the callback only as virtual time passes, so view may be
        // read only after this step.
        runtime->advance(2600);
        EXPECT_TRUE(view);
        network->displayInterstitial(view, "GameOverScreen");
        return network;
    }
};


TEST_F(VLDummyInterstitial, TheViewRunsItsTextAlongTheDiagonalAndTheCloseButtonOrBackKeyClosesIt) {
    for (bool byBackKey : {false, true}) {
        withScreen();
        int closed = 0;
        auto network = shown(closed);
        auto* view = network->viewOnScreen();
        ASSERT_NE(view, nullptr);
        EXPECT_TRUE(view->isShowing());
        // Displaying uses up the prepared ad, so the same screen has none left.
        EXPECT_EQ(network->getPreparedInterstitial("GameOverScreen"), nullptr);
        auto* text = view->text();
        ASSERT_NE(text, nullptr);
        // The angle follows from the 320 by 480 screen: atan(320 / 480) is about 33.69 degrees,
        // negated for the direction of the slope.
        EXPECT_NEAR(text->rotation(), -std::atan(320.0 / 480.0) * 180 / std::numbers::pi, 1e-9);
        ASSERT_NE(view->closeButton(), nullptr);
        const platform::Bounds close = view->closeButton()->contentBounds();
        // The button sits flush in the corner where x is 480 and y is 0, and spans x from 436 to
        // 480.
        EXPECT_NEAR(close.xMax, 480, 0.5);
        EXPECT_NEAR(close.yMin, 0, 0.5);
        EXPECT_NEAR(close.xMax - close.xMin, 44, 0.5);
        if (byBackKey) {
            EXPECT_TRUE(context->get<vl::VLBackKeyListeners>().getSharedInstance().backKeyListener(json{{"phase", "up"}, {"keyName", "back"}}));
            runtime->advance(20);
        } else {
            tap(*view->closeButton());
        }
        EXPECT_EQ(closed, 1) << (byBackKey ? "back key" : "close button");
        EXPECT_EQ(network->viewOnScreen(), nullptr);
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
        // The touch goes to the group's child at index 1, so the test depends on the order in
        // which the view adds its children.
        tap(*view->group()->child(1));
        EXPECT_EQ(opened(vl::ads::kMakersSite), simulator ? 0 : 1);
        EXPECT_EQ(closed, simulator ? 0 : 1);
        // On the simulator the touch has no effect, so the view must still be there; elsewhere it
        // is gone.
        EXPECT_EQ(network->viewOnScreen() != nullptr, simulator);
    }
    int closed = 0;
    auto network = shown(closed);
    vl::ads::AdObjectPtr again;
    // This ad is prepared but not displayed, so the empty slot checked below comes from the
    // validity check and not from a display.
    network->prepareInterstitial("ScreenHome", [&](bool, const vl::ads::AdObjectPtr& object) { again = object; });
    runtime->advance(2600);
    EXPECT_FALSE(network->validateCache(again)) << "a validity check never keeps a test interstitial";
    EXPECT_EQ(network->getPreparedInterstitial("ScreenHome"), nullptr);
}
}  // namespace
