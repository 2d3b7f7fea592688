/*
 * Drives text fields and boxes through one TextInput, which routes typing to whichever field has
 * the focus. A recorder collects the events that focus changes, typing, submitting and removal
 * produce, and the tests compare their order and contents with the field's text. Setting a
 * listener late hides the earlier events, which one test uses on purpose.
 */
#include "platform/native/TextInput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using platform::TextInput;

namespace {

struct Recorder {
    std::vector<std::string> phases;
    std::vector<nlohmann::json> events;
    // The returned function holds this object's address, so a Recorder must stay in place as long
    // as its listener can be called.
    platform::TextInputListener listener() {
        return [this](const nlohmann::json& event) {
            phases.push_back(event["phase"]);
            events.push_back(event);
        };
    }
};

}  // namespace

TEST(TextInput, TextFieldEventsFromFocusToSubmitAndEnd) {
    TextInput input;
    auto field = input.newTextField({10, 10, 200, 40});
    Recorder recorder;
    field->setListener(recorder.listener());
    input.typeText("ignored");  // nothing has the focus
    EXPECT_FALSE(input.wantsTextInput());

    input.setKeyboardFocus(field);
    EXPECT_TRUE(field->hasFocus());
    input.typeText("ab");
    input.typeText("c\nrest");  // the submit key ends the line
    input.setKeyboardFocus(nullptr);
    // Each typeText call gives one editing event here, and the newline gives the submit. The text
    // after it is dropped, which leaves "abc".
    EXPECT_EQ(recorder.phases, (std::vector<std::string>{"began", "editing", "editing", "submitted", "ended"}));
    EXPECT_EQ(field->text(), "abc");
    EXPECT_EQ(recorder.events[2]["oldText"], "ab");
    EXPECT_EQ(recorder.events[2]["newCharacters"], "c");
    EXPECT_EQ(recorder.events[2]["startPosition"], 3);
    EXPECT_EQ(recorder.events[3]["text"], "abc");
}

TEST(TextInput, TextBoxesKeepNewlinesAndSecureFieldsShowBullets) {
    TextInput input;
    auto box = input.newTextBox({0, 0, 200, 100});
    input.setKeyboardFocus(box);
    input.typeText("one");
    // In a box, submitting adds a line break and keeps the focus, so "two" lands on the second
    // line.
    input.submit();
    input.typeText("two");
    EXPECT_EQ(box->text(), "one\ntwo");

    auto password = input.newTextField({0, 0, 200, 40});
    password->setSecure(true);
    Recorder recorder;
    password->setListener(recorder.listener());
    Recorder boxRecorder;
    // Set only after the typing, so this listener hears just the loss of focus.
    box->setListener(boxRecorder.listener());
    input.setKeyboardFocus(password);
    EXPECT_EQ(boxRecorder.phases, (std::vector<std::string>{"ended"}));
    input.typeText("pé1");
    // Bullets count characters, not bytes: "pé1" takes four bytes in UTF-8 but shows three
    // bullets.
    EXPECT_EQ(password->displayedText(), "\u2022\u2022\u2022");
    input.backspace();
    input.backspace();  // removes the whole two-byte character
    EXPECT_EQ(password->text(), "p");
    EXPECT_EQ(recorder.events.back()["numDeleted"], 1);

    // Removing the focused field ends its editing and frees the focus.
    password->remove();
    EXPECT_EQ(recorder.phases.back(), "ended");
    EXPECT_FALSE(input.wantsTextInput());
    input.setKeyboardFocus(password);
    EXPECT_FALSE(input.wantsTextInput()) << "a removed field takes no focus";
}

TEST(TextInput, ReadOnlyFieldsTakeNoTyping) {
    TextInput input;
    auto field = input.newTextField({0, 0, 100, 30});
    field->setText("fixed");
    field->setEditable(false);
    input.setKeyboardFocus(field);
    input.typeText("x");
    input.backspace();
    EXPECT_EQ(field->text(), "fixed");
}
