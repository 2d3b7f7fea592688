#include "platform/native/AlertView.h"

#include <algorithm>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/Files.h"
#include "platform/Runtime.h"
#include "platform/display/Display.h"
#include "platform/display/Fonts.h"
#include "platform/display/Group.h"
#include "platform/display/Text.h"
#include "platform/native/ActivityIndicatorView.h"
#include "platform/native/Alerts.h"
#include "platform/native/NativeUi.h"
#include "NativeTestSupport.h"

using namespace platform;

namespace {

struct AlertViewRun : ::testing::Test {
    Runtime runtime;
    Display display{runtime, Files::defaultResourceDir()};
    Alerts alerts{runtime};
    AlertView view{runtime, display, alerts};
    std::vector<AlertAnswer> answers;

    AlertId showTwoButtons() {
        return alerts.show("Leave?", "Sure?", {"Leave", "Stay"},
                           [this](const AlertAnswer& answer) { answers.push_back(answer); });
    }
    static nlohmann::json backKey(const char* phase) { return {{"phase", phase}, {"keyName", "back"}}; }

    // Buttons are stacked below the texts around the screen centre: the
    // y of the n-th one (an object listening for touches, narrower than the
    // shade) found by hit testing down the centre line; 0 when there is none.
    double buttonY(int n) {
        int buttonsSeen = 0;
        DisplayObject* last = nullptr;
        for (double y = 0; y < 320; y += 1) {
            DisplayObject* button = nullptr;
            for (const auto& hit : display.touch().hitTest(240, y)) {
                if (hit->hasTouchListeners() && hit->width() < 400) button = hit.get();
            }
            if (button != nullptr && button != last && ++buttonsSeen == n) return y + 5;
            last = button;
        }
        return 0;
    }
    void click(double y) {
        display.touch().dispatch(1, TouchPhase::Began, 240, y);
        display.touch().dispatch(1, TouchPhase::Ended, 240, y);
        runtime.advanceFrames(2);
    }
};

}  // namespace

TEST_F(AlertViewRun, ClickingAButtonPressesIt) {
    showTwoButtons();
    ASSERT_TRUE(view.isShowing());
    const double secondButtonY = buttonY(2);
    ASSERT_GT(secondButtonY, 0);
    click(secondButtonY);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].index, 2);
    EXPECT_FALSE(view.isShowing());
}

// The store asks for its confirmation while the shop's busy indicator
// turns, shown before or after the dialog: the dialog stays above its
// touch-swallowing shade, and both of its buttons answer clicks.
TEST_F(AlertViewRun, ADialogOverTheBusyIndicatorTakesClicks) {
    nativetest::Sandbox sandbox;
    NativeUi ui{runtime, sandbox.files};
    ActivityIndicatorView indicator{runtime, display, ui};
    for (const bool indicatorFirst : {true, false}) {
        for (const int button : {1, 2}) {
            answers.clear();
            if (indicatorFirst) ui.setActivityIndicator(true);
            showTwoButtons();
            if (!indicatorFirst) ui.setActivityIndicator(true);
            ASSERT_TRUE(indicator.isShowing());
            const double y = buttonY(button);
            ASSERT_GT(y, 0) << "indicator first " << indicatorFirst;
            click(y);
            ASSERT_EQ(answers.size(), 1u) << "indicator first " << indicatorFirst << ", button " << button;
            EXPECT_EQ(answers[0].index, button);
            EXPECT_FALSE(view.isShowing());
            ui.setActivityIndicator(false);
        }
    }
}

TEST_F(AlertViewRun, BackKeyDismissesAndTouchesBelowAreSwallowed) {
    showTwoButtons();
    EXPECT_FALSE(display.touch().hitTest(5, 5).empty());  // the shade covers the screen
    EXPECT_TRUE(runtime.dispatchKey(backKey("down")));
    EXPECT_TRUE(runtime.dispatchKey(backKey("up")));
    runtime.advanceFrames(2);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_TRUE(answers[0].cancelled);
    EXPECT_FALSE(view.isShowing());
    EXPECT_FALSE(runtime.dispatchKey(backKey("up")));  // no dialog: not ours
}

// The game's key listeners never see a key pressed over the dialog: the press
// that dismisses it must not reach the back-key chain, which would open it again.
TEST_F(AlertViewRun, KeysOverTheDialogNeverReachTheGame) {
    std::vector<std::string> gameKeys;
    ScopedListener game(runtime.events(), runtime.events().addListener("key", [&](const Event& event) {
        gameKeys.push_back(event.data.value("keyName", "") + "/" + event.data.value("phase", ""));
    }));
    showTwoButtons();
    runtime.dispatchKey({{"phase", "up"}, {"keyName", "space"}});
    runtime.dispatchKey(backKey("down"));
    runtime.dispatchKey(backKey("up"));
    EXPECT_TRUE(gameKeys.empty());
    EXPECT_FALSE(view.isShowing());
    runtime.dispatchKey(backKey("up"));
    EXPECT_EQ(gameKeys, std::vector<std::string>{"back/up"});
}

namespace {

// The dialog's message text: the panel's wrapped text that says `message`.
const platform::Text* messageText(Display& display, const std::string& message) {
    for (const auto& layer : display.topLayer()->children()) {
        for (const auto& object : static_cast<const Group&>(*layer).children()) {
            const auto* text = dynamic_cast<const platform::Text*>(object.get());
            if (text != nullptr && text->text() == message) return text;
        }
    }
    return nullptr;
}

}  // namespace

// The message wraps at spaces: an address (any run of non-space characters)
// is never cut while it fits in the panel widened to the screen, and the
// widened panel stays on the screen. Only a word wider than that is cut.
TEST_F(AlertViewRun, TheMessageNeverCutsAWordThatFitsTheScreen) {
    const std::string overlong(60, 'w');
    const struct {
        const char* name;
        std::string message;
        bool wordFits;
        bool standardPanel;  // as wide as a dialog whose words all fit anyway
    } cases[] = {
        {"short", "Sure?", true, true},
        {"address on its own line",
         "Free Game for Desktop\nI am playing! Available for FREE.\nhttps://www.velmogames.com/pondvault", true, false},
        {"address after words", "Like us at https://www.facebook.com/velmogames for news and gifts", true, false},
        {"word wider than the screen", "a " + overlong + " b", false, false},
    };
    Fonts& fonts = display.fonts();
    for (const auto& c : cases) {
        alerts.show("Share", c.message, {"Post", "Cancel"});
        const platform::Text* message = messageText(display, c.message);
        ASSERT_NE(message, nullptr) << c.name;
        const Bounds bounds = message->contentBounds();
        EXPECT_GE(bounds.xMin, 0) << c.name;
        EXPECT_LE(bounds.xMax, 480) << c.name;
        std::istringstream words(c.message);
        double widest = 0;
        for (std::string word; words >> word;) widest = std::max(widest, fonts.measureWidth("", 14, word));
        EXPECT_EQ(widest < message->width(), c.wordFits) << c.name;
        EXPECT_EQ(message->width() == 272, c.standardPanel) << c.name;
        alerts.dismiss(alerts.front()->id);
    }
}

// A stack trace's frames start with a tab, which the font has no glyph for:
// the dialog shows it as space, and the words around it stay whole.
TEST_F(AlertViewRun, ATabInTheMessageShowsAsSpace) {
    alerts.show("Recoverable error", "stack traceback:\n\tfile.cpp:67: in function 'load'", {"Ok!"});
    EXPECT_EQ(messageText(display, "stack traceback:\n\tfile.cpp:67: in function 'load'"), nullptr);
    EXPECT_NE(messageText(display, "stack traceback:\n    file.cpp:67: in function 'load'"), nullptr);
}
