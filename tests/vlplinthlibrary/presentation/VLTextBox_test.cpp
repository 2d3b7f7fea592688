// VLTextBox: wrapping, the password form and editing through the platform's text input.
#include "vlplinthlibrary/presentation/VLTextBox.h"

#include <gtest/gtest.h>

#include "vlplinthlibrary/presentation/PresentationFixture.h"

namespace {

// Checks wrapTextLines on its own with an invented width measure, and the box itself through taps
// and typing sent by the fixture. box() puts each box at 100, 100 and hooks both callbacks, so a
// test taps that point to begin editing, then reads typed states from changes and finished ones
// from submitted.
class VLTextBox : public presentationtest::PresentationFixture {
protected:
    // The parameters come by value, so a test's own record stays as it was. Position and both
    // callbacks are overwritten here, whatever the test had set.
    std::shared_ptr<vl::VLTextBox> box(vl::VLTextBoxParams params = {}) {
        params.x = 100;
        params.y = 100;
        params.onSubmitCallback = [this](vl::VLTextBox&, const std::string& text) { submitted.push_back(text); };
        params.callback = [this](const std::string& text) { changes.push_back(text); };
        return vl::VLTextBox::create(context, params);
    }
    std::vector<std::string> submitted, changes;
};

TEST_F(VLTextBox, WrapsWordsWithTheirSpacersAndNeverStartsALineEmpty) {
    // With ten units per byte, "aa bb" measures 50 and fits a width of exactly 50, while at 30 the
    // line "aa " just fits with its space.
    auto tenPerByte = [](const std::string& line) { return 10.0 * static_cast<double>(line.size()); };
    struct Case {
        std::string text;
        double width;
        std::vector<std::string> lines;
    };
    // A word wider than the limit stays whole, a blank line between breaks is dropped, a hyphen
    // stays on the line it ends, and an empty text gives no lines at all.
    const std::vector<Case> cases = {
        {"aa bb", 30, {"aa ", "bb"}},
        {"aa bb", 50, {"aa bb"}},
        {"enormous", 30, {"enormous"}},
        {"a\n\nb", 100, {"a", "b"}},
        {"   ", 100, {"   "}},
        {"well-known", 50, {"well-", "known"}},
        {"", 100, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(vl::wrapTextLines(c.text, c.width, tenPerByte), c.lines) << c.text;
}

TEST_F(VLTextBox, APasswordBoxDrawsOneStarPerCharacter) {
    vl::VLTextBoxParams params;
    params.isPasswordField = true;
    // Six bytes but five characters, so counting bytes would draw one star too many.
    params.text = "h\xC3\xA9llo";
    EXPECT_EQ(box(params)->lines(), (std::vector<std::string>{"*****"}));
}

TEST_F(VLTextBox, EditingTakesTypedTextUntilReturnOrATapAnywhere) {
    vl::VLTextBoxParams params;
    params.maxLength = 5;
    params.text = "ab";
    params.size = 16;
    params.align = "left";
    params.color = {1, 0, 0, 0.5};
    auto edited = box(params);
    tapAt(100, 100);
    ASSERT_TRUE(edited->isEditing());
    ASSERT_TRUE(edited->nativeTextField());
    const platform::TextInputLook& look = edited->nativeTextField()->look();
    EXPECT_EQ(look.size, 16);
    EXPECT_EQ(look.align, "left");
    EXPECT_EQ(look.color, (platform::Color{1, 0, 0, 1})) << "the input takes r, g, b of the box's colour";
    EXPECT_EQ(textInput->focused(), edited->nativeTextField());
    EXPECT_FALSE(edited->textArea()->isVisible());
    typeEach("cd");
    // maxLength counts bytes: "abcd" takes four of the five, leaving room for the first byte of é
    // alone.
    textInput->typeText("\xC3\xA9");  // crosses the limit: cut in two
    EXPECT_EQ(edited->text(), "abcd\xC3");
    EXPECT_EQ(edited->nativeTextField()->text(), "abcd\xC3");
    EXPECT_EQ(changes, (std::vector<std::string>{"abc", "abcd", "abcd\xC3"}));
    textInput->submit();  // Return in a multi-line input ends editing
    EXPECT_FALSE(edited->isEditing());
    EXPECT_EQ(edited->text(), "abcd\xC3");
    EXPECT_EQ(submitted, (std::vector<std::string>{"abcd\xC3"}));
    EXPECT_TRUE(edited->textArea()->isVisible());

    // While editing, a touch anywhere ends editing and is consumed.
    tapAt(100, 100);
    ASSERT_TRUE(edited->isEditing());
    EXPECT_FALSE(tapReachesNothing(5, 5));
    EXPECT_FALSE(edited->isEditing());
    // Ending by a touch elsewhere submits just as Return does.
    EXPECT_EQ(submitted.size(), 2u);
}

}  // namespace
