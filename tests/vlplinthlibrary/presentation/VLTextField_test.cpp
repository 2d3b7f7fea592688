// VLTextField and its highlighted form: trimming, limits, one submit per
// input, the back key, stops from outside and the flight above the screen.
#include "vlplinthlibrary/presentation/VLTextField.h"

#include <gtest/gtest.h>

#include "vlplinthlibrary/objects/VLContentStack.h"
#include "vlplinthlibrary/presentation/PresentationFixture.h"
#include "vlplinthlibrary/presentation/VLTextFieldHighlighted.h"

namespace {

// Drives a field the way a player would: started() creates it and starts its game object, a tap at
// its position opens the native input, and typing, Return, the back key or a tap elsewhere ends
// it. The callbacks set in params() collect typed states in changes and ended inputs in submitted,
// which the tests compare after each step. The highlighted form adds a timed flight, so its test
// also moves the virtual clock.
class VLTextField : public presentationtest::PresentationFixture {
protected:
    vl::VLTextFieldParams params(double x = 100, double y = 100) {
        vl::VLTextFieldParams made;
        made.x = x;
        made.y = y;
        made.group = display->defaultLayer().get();
        made.onSubmitCallback = [this](vl::VLTextField&, const std::string& text) { submitted.push_back(text); };
        made.callback = [this](const std::string& text) { changes.push_back(text); };
        return made;
    }
    // Creating a field is not enough for these tests: its game object must be started before a tap
    // can open the input, and a stopped one takes no touches.
    std::shared_ptr<vl::VLTextField> started(vl::VLTextFieldParams made) {
        auto field = vl::VLTextField::create(context, std::move(made));
        field->gameObject().start();
        return field;
    }
    // The key is sent as its release, the phase in which the field is expected to react.
    void pressBack() {
        runtime.events().dispatch("key", {{"phase", "up"}, {"keyName", "back"}});
    }
    std::vector<std::string> submitted, changes;
};

TEST_F(VLTextField, TrimmingWhileTypingAndAtTheEnd) {
    auto made = params();
    made.trimWhitespace = true;
    made.textFieldFont = "DejaVuSans-Bold";
    auto field = started(made);
    tapAt(100, 100);
    ASSERT_TRUE(field->nativeTextField());
    EXPECT_EQ(field->nativeTextField()->look().font, "DejaVuSans-Bold") << "the native input's own font";
    typeEach("  a   b ");
    // Typed one character at a time, "  a   b " loses its leading spaces and has the inner run cut
    // to one. The last space stays while typing, or the player could not begin another word.
    EXPECT_EQ(field->nativeTextField()->text(), "a b ");
    textInput->submit();
    // The callback gets the text as it stood in the input, with the last space; the field's own
    // text is trimmed at that end as well.
    EXPECT_EQ(submitted, (std::vector<std::string>{"a b "}));
    EXPECT_EQ(field->text(), "a b");
    EXPECT_FALSE(field->isEditing());
}

TEST_F(VLTextField, LimitsSubmitsOnceAndTheBackKeyEndsInput) {
    auto made = params();
    made.maxLength = 3;
    auto field = started(made);
    tapAt(100, 100);
    // The six letters arrive as one piece and are cut to three, which later shows as the single
    // change "abc".
    textInput->typeText("abcdef");
    EXPECT_EQ(field->text(), "abc");
    EXPECT_EQ(field->nativeTextField()->text(), "abc");
    textInput->submit();
    // Losing the keyboard focus also ends input, so without a guard the same text would be
    // submitted twice.
    textInput->setKeyboardFocus(nullptr);  // the end of input after the submit
    EXPECT_EQ(submitted.size(), 1u);

    tapAt(100, 100);
    ASSERT_TRUE(field->isEditing());
    pressBack();
    EXPECT_FALSE(field->isEditing());
    EXPECT_EQ(submitted.size(), 2u);

    // Text set from code passes by both the limit of 3 and the change callback: all twelve
    // characters stay, and changes still holds just the typed "abc".
    field->setText("  raw text  ");
    EXPECT_EQ(field->text(), "  raw text  ");
    EXPECT_EQ(changes, (std::vector<std::string>{"abc"}));
}

TEST_F(VLTextField, AFieldStoppedWhileEditingCanBeEditedAgain) {
    auto field = started(params());
    tapAt(100, 100);
    ASSERT_TRUE(field->isEditing());
    // Stopping in the middle of an edit has to drop the native input and the touch focus and close
    // the touch area; the second start then begins from a clean state and the tap opens a new
    // input.
    field->gameObject().stop();
    EXPECT_FALSE(field->isEditing());
    EXPECT_FALSE(field->nativeTextField());
    EXPECT_EQ(display->touch().focus(1), nullptr);
    EXPECT_FALSE(field->touchArea()->isHitTestable());
    field->gameObject().start();
    tapAt(100, 100);
    EXPECT_TRUE(field->isEditing());
    EXPECT_TRUE(field->nativeTextField());
}

TEST_F(VLTextField, WhileTypingATapAnywhereEndsInputAndIsConsumed) {
    auto field = started(params());
    tapAt(100, 100);
    // False means that something took the tap, here the field, although 5, 5 lies away from it.
    EXPECT_FALSE(tapReachesNothing(5, 5));
    EXPECT_FALSE(field->isEditing());
    EXPECT_EQ(submitted.size(), 1u);
}

TEST_F(VLTextField, AHighlightedFieldFliesAboveTheScreenAndBack) {
    auto stack = vl::VLContentStack::create(context);
    display->defaultLayer()->insert(stack);
    stack->gameObject().start();

    // Without highlight parameters it is a plain field.
    auto plain = vl::VLTextFieldHighlighted::create(context, params(50, 50));
    plain->gameObject().start();
    tapAt(50, 50);
    EXPECT_TRUE(plain->nativeTextField());
    textInput->submit();

    auto made = params(100, 200);
    int starts = 0;
    // Returning false does not hold the edit back here: the field is editing right after the tap.
    made.onStartCallback = [&](vl::VLTextField&) {
        ++starts;
        return false;
    };
    // The last two numbers are where the flight ends, x 240 and y 40, inside a popup that goes
    // onto this stack.
    made.highlightTextFieldParams = vl::VLTextFieldHighlightParams{stack.get(), std::nullopt, 240.0, 40.0};
    auto field = vl::VLTextFieldHighlighted::create(context, made);
    field->gameObject().start();
    // Kept for comparison, since the field changes parent for the flight and must come back to
    // this very group.
    platform::Group* home = field->parent();
    tapAt(100, 200);
    EXPECT_EQ(starts, 1);
    EXPECT_TRUE(field->isEditing());
    EXPECT_FALSE(field->nativeTextField());  // waiting for the flight
    EXPECT_NE(field->parent(), home);
    // The native input appears only once the flight is over, and 300 ms is enough for that.
    runtime.advance(300);
    ASSERT_TRUE(field->nativeTextField());
    EXPECT_DOUBLE_EQ(field->x(), 240);
    EXPECT_DOUBLE_EQ(field->y(), 40);
    // The backdrop is black at fill alpha 0.8, its own alpha tweened to 0.8.
    auto* popup = dynamic_cast<vl::VLTextFieldInputHighlightPopup*>(field->parent());
    ASSERT_NE(popup, nullptr);
    // The colour is compared exactly, hence the float literal; the tweened alpha is a double and
    // gets a tolerance.
    EXPECT_EQ(popup->background()->fillColor(), (platform::Color{0, 0, 0, 0.8f}));
    EXPECT_NEAR(popup->background()->alpha(), 0.8, 1e-9);
    typeEach("hi");
    textInput->submit();
    EXPECT_EQ(submitted.back(), "hi");
    // The parent is restored as soon as the input is submitted, while the position is checked only
    // after the 400 ms allowed for the way back.
    EXPECT_EQ(field->parent(), home);
    runtime.advance(400);
    EXPECT_DOUBLE_EQ(field->x(), 100);
    EXPECT_DOUBLE_EQ(field->y(), 200);
    // The popup must have left the stack by now, so that the count of 1 after the next tap can
    // only come from a new one.
    EXPECT_EQ(stack->getAmountContents(), 0);
    // The next tap starts a new flight.
    tapAt(100, 200);
    EXPECT_EQ(stack->getAmountContents(), 1);
}

}  // namespace
