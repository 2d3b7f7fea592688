// Tests of the debug overlay's model: figures, touches, keys, navigation bar.
#include "vlplinthlibrary/core/VLDebug.h"

#include <nlohmann/json.hpp>

#include "CoreFixture.h"
#include "platform/display/Display.h"
#include "platform/display/Group.h"
#include "platform/display/Text.h"
#include "platform/physics/PhysicsWorld.h"
#include "vlplinthlibrary/core/VLScreenDimensions.h"

namespace {

// Drives the debug overlay through the fixture's runtime and checks its text and colour helpers,
// the debug gate, touch and key input and the simulated navigation bar. The overlay comes from the
// context, so successive debug() calls in a test work on the same object and its state carries
// from step to step. Tests that need the line or the keys call setDebug(true) before enabling it.
// Results are then read from the display line, the drawn view, the physics world or the screen
// geometry.
class VLDebugRun : public coretest::CoreFixture {
protected:
    vl::VLDebug& debug() { return context.get<vl::VLDebug>(); }
};

TEST(VLDebug, FrameRateTextFromTheRingOfFrameTimes) {
    // The three figures are current, slowest and average: 1000/20 = 50, 1000/33 = 30.3 and 1000/23
    // = 43.5, with the fractions cut off.
    EXPECT_EQ(vl::VLDebug::frameRateText({16, 33, 20}, 20, true), "50/30/43 fps");
    // In milliseconds the same order holds: 20.2, the longest time 33.9 and the mean 23.57, cut
    // down rather than rounded.
    EXPECT_EQ(vl::VLDebug::frameRateText({16.6, 33.9, 20.2}, 20.2, false), "20/33/23 ms");
    // Single digits are padded to two places.
    EXPECT_EQ(vl::VLDebug::frameRateText({5}, 5, false), "05/05/05 ms");
}

TEST(VLDebug, SquareColoursGoFromGreenTowardRed) {
    // At 60 of 60 frames green is at 0.9 and red at 0.09; at 0 frames the two values trade places.
    auto full = vl::VLDebug::rateColour(60, 60);
    EXPECT_NEAR(full[0], 0.09, 1e-9);
    EXPECT_NEAR(full[1], 0.9, 1e-9);
    auto stalled = vl::VLDebug::rateColour(0, 60);
    EXPECT_NEAR(stalled[0], 0.9, 1e-9);
    EXPECT_NEAR(stalled[1], 0.09, 1e-9);
}

TEST_F(VLDebugRun, ReleaseBuildShowsNothing) {
    // Without setDebug(true) the request has no effect, so no display line comes into being
    // either.
    debug().setEnabled(true);
    EXPECT_FALSE(debug().isEnabled());
    EXPECT_EQ(debug().currentDisplayLine(), nullptr);
}

TEST_F(VLDebugRun, EnabledLineUpdatesEveryIntervalAndThreeQuickTouchesToggleIt) {
    setDebug(true);
    // Null leaves a setting at its default, so fontSize stays 8, and an unknown key is tolerated.
    debug().showFPS({{"updateInterval", 5}, {"unknownKey", 1}, {"fontSize", nullptr}});
    EXPECT_EQ(debug().displayConfig().updateInterval, 5);
    EXPECT_EQ(debug().displayConfig().fontSize, 8);
    ASSERT_TRUE(debug().currentDisplayLine());
    EXPECT_EQ(debug().currentDisplayLine()->buildName, "Simulator");  // no build settings file here
    // Six frames exceed the interval of five, so the text has been refreshed by now.
    runtime.advanceFrames(6);
    EXPECT_EQ(debug().currentDisplayLine()->frameRates.substr(0, 6), "59/59/");  // floor(1000 / 16.67)

    const double now = runtime.nowMs();
    // The gaps of 900 ms count one by one: the three touches span 1800 ms in total and still hide
    // the line.
    debug().touchLine(now);
    debug().touchLine(now + 900);
    debug().touchLine(now + 1800);
    EXPECT_FALSE(debug().currentDisplayLine()->visible);
    debug().touchLine(now + 2000);
    debug().touchLine(now + 2500);
    debug().touchLine(now + 3600);  // more than a second after the one before
    EXPECT_FALSE(debug().currentDisplayLine()->visible);
}

TEST_F(VLDebugRun, AttachedDisplayDrawsTheLineAboveTheScenesAndFollowsItsVisibility) {
    platform::Display display(runtime, temp.path() / "resources");
    setDebug(true);
    // The display is attached before enabling, so the line finds a layer to be drawn on.
    debug().attachDisplay(display);
    debug().setEnabled(true);
    const auto& view = debug().view();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->parent(), display.topLayer().get());
    EXPECT_TRUE(view->isVisible());
    runtime.advanceFrames(2);
    const double now = runtime.nowMs();
    for (double offset : {0.0, 100.0, 200.0}) debug().touchLine(now + offset);
    EXPECT_FALSE(view->isVisible());
    // Disabling and enabling again discards the hidden state that the touches left behind.
    debug().setEnabled(false);
    debug().setEnabled(true);
    EXPECT_TRUE(view->isVisible());
}

TEST_F(VLDebugRun, KeysSwitchDrawModeOnReleaseOnly) {
    platform::PhysicsWorld physics{runtime};
    // The deleter is empty because the physics world lives on the stack; the context must not free
    // it.
    context.set(std::shared_ptr<platform::PhysicsWorld>(&physics, [](platform::PhysicsWorld*) {}));
    setDebug(true);
    debug().setEnabled(true);
    // A key press is left unanswered (null); the release is what the overlay handles and answers
    // with true.
    EXPECT_TRUE(runtime.events().dispatch("key", {{"phase", "down"}, {"keyName", "v"}}).is_null());
    EXPECT_EQ(runtime.events().dispatch("key", {{"phase", "up"}, {"keyName", "v"}}), true);
    EXPECT_EQ(debug().drawMode(), "wireframe");
    EXPECT_EQ(physics.drawMode(), platform::PhysicsDrawMode::Debug) << "the platform draws outlines only";
    // From wireframe, n goes straight to hybrid; the same key pressed again returns to the default
    // mode.
    runtime.events().dispatch("key", {{"phase", "up"}, {"keyName", "n"}});
    EXPECT_EQ(debug().drawMode(), "hybrid");
    EXPECT_EQ(physics.drawMode(), platform::PhysicsDrawMode::Hybrid);
    runtime.events().dispatch("key", {{"phase", "up"}, {"keyName", "n"}});
    EXPECT_EQ(debug().drawMode(), "default");
    EXPECT_EQ(physics.drawMode(), platform::PhysicsDrawMode::Normal);
    EXPECT_TRUE(runtime.events().dispatch("key", {{"phase", "up"}, {"keyName", "x"}}).is_null());
    // Once disabled, the overlay no longer answers v.
    debug().setEnabled(false);
    EXPECT_TRUE(runtime.events().dispatch("key", {{"phase", "up"}, {"keyName", "v"}}).is_null());
}

TEST_F(VLDebugRun, FakeNavigationBarShrinksTheScreenAndRestoresIt) {
    auto& screen = context.get<vl::VLScreenDimensions>();
    screen.setWindowPixels(640, 960);  // portrait
    screen.install();
    // Held by value, so the toggles below do not change it.
    const vl::ScreenGeometry before = screen.geometry();
    debug().toggleFakeNavigationBar();
    EXPECT_DOUBLE_EQ(screen.geometry().screenHeight, before.screenHeight - 30);
    EXPECT_DOUBLE_EQ(screen.geometry().screenBottom, before.screenBottom - 30);
    const auto bar = debug().fakeNavigationBar();  // drawn along the bottom, grey
    ASSERT_TRUE(bar);
    // The bar is measured against the full geometry from before the toggle, not the one shortened
    // by 30.
    EXPECT_DOUBLE_EQ(bar->width(), before.screenWidth);
    EXPECT_DOUBLE_EQ(bar->height(), 30);
    EXPECT_DOUBLE_EQ(bar->x(), before.screenRight);
    EXPECT_DOUBLE_EQ(bar->y(), before.screenBottom);
    debug().toggleFakeNavigationBar();
    EXPECT_DOUBLE_EQ(screen.geometry().screenHeight, before.screenHeight);
    EXPECT_FALSE(debug().fakeNavigationBar());

    screen.setWindowPixels(960, 640);  // landscape: the bar runs along the right edge
    // The resize event makes the installed screen object take up the new window size before the
    // bar is added.
    runtime.events().dispatch("resize");
    debug().toggleFakeNavigationBar();
    // 480 units of landscape width less the bar's 30.
    EXPECT_DOUBLE_EQ(screen.geometry().screenWidth, 450);
}

}  // namespace
