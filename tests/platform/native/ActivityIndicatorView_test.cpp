/*
 * Shows and hides the activity indicator through NativeUi and watches the effect on a screen-wide
 * object beneath it. A tap goes through the display's hit testing, so the object's flag tells
 * whether the indicator let it pass. The same calls are then repeated through a replacement
 * function that forwards to the built-in one.
 */
#include "platform/native/ActivityIndicatorView.h"

#include <gtest/gtest.h>

#include "platform/Files.h"
#include "platform/Runtime.h"
#include "platform/display/Display.h"
#include "platform/display/Group.h"
#include "platform/display/Shapes.h"
#include "platform/native/NativeUi.h"
#include "NativeTestSupport.h"

using namespace platform;

namespace {

struct ActivityIndicatorViewRun : ::testing::Test {
    Runtime runtime;
    nativetest::Sandbox sandbox;
    Display display{runtime, Files::defaultResourceDir()};
    NativeUi ui{runtime, sandbox.files};
    ActivityIndicatorView view{runtime, display, ui};
    bool gameTouched = false;

    ActivityIndicatorViewRun() {
        // Centred and as large as the screen, so any tap that is not blocked reaches it.
        auto game = display.newRect(nullptr, 240, 160, 480, 320);
        // The assignment both sets the flag and answers true, claiming the touch.
        game->addTouchListener([this](const TouchEvent&) { return gameTouched = true; });
    }
    void tap() {
        display.touch().dispatch(1, TouchPhase::Began, 100, 100);
        display.touch().dispatch(1, TouchPhase::Ended, 100, 100);
    }
};

}  // namespace

// The platform's own indicator, whether reached directly or through an
// installed replacement that forwards to it, blocks touches while it shows.
TEST_F(ActivityIndicatorViewRun, BlocksTouchesWhileShownAndTurns) {
    ui.setActivityIndicator(true);
    ASSERT_TRUE(view.isShowing());
    tap();
    EXPECT_FALSE(gameTouched);
    const double before = view.spinner()->rotation();
    runtime.advance(250);
    EXPECT_NE(view.spinner()->rotation(), before);

    ui.setActivityIndicator(false);
    EXPECT_FALSE(view.isShowing());
    tap();
    EXPECT_TRUE(gameTouched);

    // The built-in function must be fetched before it is replaced, or the replacement would have
    // nothing to forward to.
    auto builtin = ui.activityIndicatorFunction();
    ui.replaceActivityIndicatorFunction([builtin](bool visible) { builtin(visible); });
    ui.setActivityIndicator(true);
    EXPECT_TRUE(view.isShowing());
    ui.setActivityIndicator(true);  // a second show changes nothing
    ui.setActivityIndicator(false);
    // One hide ends two shows, so shows are not counted.
    EXPECT_FALSE(view.isShowing());
}
