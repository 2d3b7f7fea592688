/*
 * Checks the buttons, labels, paragraphs, images and bitmap-font texts that the UI helper builds,
 * by looking at the resulting display objects and at the callbacks they make. The button tests
 * start from the same pair of 98 by 40 images, put the button in the default layer and then send
 * touches through the simulated world. Callbacks append to a list, so both their number and their
 * order are compared. Two tests also change the shared context, which the UI object obtained
 * earlier then works with.
 */
#include "vlplinthlibrary/controls/VLUI.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "ControlsFixture.h"
#include "vlplinthlibrary/VLLibraryModules.h"
#include "vlplinthlibrary/core/VLModuleRegistry.h"
#include "vlplinthlibrary/presentation/fonts/glyphset.h"
#include "vlplinthlibrary/core/VLDevices.h"
#include "vlplinthlibrary/core/VLError.h"

namespace {

struct VLUI : ::testing::Test {
    testsupport::ControlsWorld world;
    // A reference into the world's context, so world has to be declared before it and outlive it.
    vl::VLUI& ui = world.context.get<vl::VLUI>();
    std::vector<std::string> calls;

    // At 98 by 40 around (240, 160) the button covers x 191 to 289 and y 140 to 180; the touch
    // points in the tests are chosen from these edges.
    vl::VLUIButtonParams images() {
        vl::VLUIButtonParams p;
        p.defaultSrc = {nullptr, "vlplinthlibrary/VLAssets/VLWidgetDefault.png", 98, 40};
        p.overSrc = {nullptr, "vlplinthlibrary/VLAssets/VLWidgetOver.png", 98, 40};
        p.x = 240, p.y = 160;
        return p;
    }
    std::shared_ptr<vl::VLUIButton> make(vl::VLUIButtonParams p) {
        auto button = ui.newButton(std::move(p));
        world.display.defaultLayer()->insert(button);
        return button;
    }
    // Children count from 1: the default image is the first and the over image the second.
    static bool overShown(const vl::VLUIButton& button) { return button.child(2)->isVisible(); }
};

TEST_F(VLUI, TheOverImageShowsOnlyWhileTheFingerIsInsideAndAnEndOutsideReleasesNothing) {
    auto p = images();
    // The comma operator records the call and then returns true, which marks the touch as handled.
    p.onRelease = [&](const platform::TouchEvent&) { return calls.push_back("release"), true; };
    auto button = make(p);
    world.began(240, 160);
    EXPECT_TRUE(overShown(*button));
    world.moved(400, 160);
    EXPECT_FALSE(overShown(*button));
    world.moved(241, 160);
    EXPECT_TRUE(overShown(*button));
    // Leaving again before the end is what suppresses the release; the earlier return to 241 does
    // not count.
    world.moved(400, 160);
    world.ended(400, 160);
    EXPECT_FALSE(overShown(*button));
    EXPECT_TRUE(calls.empty());
    world.began(240, 160);
    // The point (289, 180) is the last one inside: the bounds include their edges.
    world.ended(240 + 49, 160 + 20);  // exactly on the bounds' corner
    EXPECT_EQ(calls, (std::vector<std::string>{"release"}));
}

TEST_F(VLUI, ASecondFingerGivesItsFocusBackWhenItEnds) {
    auto p = images();
    p.onRelease = [&](const platform::TouchEvent&) { return calls.push_back("release"), true; };
    make(p);
    world.began(230, 160, 1);
    // Both fingers press the same button, yet their two ends together give one release, and finger
    // 2 must hold no focus afterwards.
    world.began(250, 160, 2);
    world.ended(230, 160, 1);
    world.ended(250, 160, 2);
    EXPECT_EQ(calls, (std::vector<std::string>{"release"}));
    EXPECT_EQ(world.display.touch().focus(2), nullptr);
}

TEST_F(VLUI, OnEventReplacesTheOtherCallbacksWithRelativeCoordinates) {
    std::vector<std::string> phases;
    auto p = images();
    p.id = "ok";
    p.onRelease = [&](const platform::TouchEvent&) { return calls.push_back("release"), true; };
    p.onEvent = [&](const vl::VLUIButtonEvent& e) {
        // Coordinates count from the button's top-left corner (191, 140), so a touch at (200, 150)
        // reads 9,10 and the end at (201, 151) reads 10,11.
        phases.push_back(fmt::format("{}@{},{}:{}", e.phase, e.x, e.y, e.id.value_or("")));
        return true;
    };
    make(p);
    world.began(200, 150);
    world.ended(201, 151);
    EXPECT_EQ(phases, (std::vector<std::string>{"press@9,10:ok", "release@10,11:ok"}));
    EXPECT_TRUE(calls.empty());
}

TEST_F(VLUI, AnInactiveButtonLetsTouchesThroughAndCallbacksDecideForTheOthers) {
    int below = 0;
    auto under = world.display.newRect(nullptr, 240, 160, 480, 320);
    // Assignment binds tighter than the comma: below grows by 1 for a began phase and by 0 for
    // others, and true is returned either way. One tap therefore counts once.
    under->addTouchListener([&](const platform::TouchEvent& e) { return below += e.phase == platform::TouchPhase::Began, true; });
    auto p = images();
    p.onPress = [&](const platform::TouchEvent&) { return false; };  // lets the touch go on
    auto button = make(p);
    world.tap(240, 160);
    EXPECT_EQ(below, 1);
    // The flag is read at touch time, so switching it off works on a button that is already on
    // display.
    button->isActive = false;
    world.tap(240, 160);
    EXPECT_EQ(below, 2);
    EXPECT_FALSE(overShown(*button));
}

TEST_F(VLUI, RelabellingAnEmbossedButtonKeepsThreeLabelObjects) {
    auto p = images();
    // Embossing draws the text three times: a highlight, a shadow and the text itself.
    p.emboss = true, p.text = "one";
    p.textColor = {200, 200, 200, 255};
    auto button = make(p);
    button->setText("two");
    // Two images plus three label objects; old labels left behind by setText would raise the
    // count.
    EXPECT_EQ(button->numChildren(), 2 + 3);
    EXPECT_EQ(button->text()->text(), "two");
    // Colours go in as 0 to 255 and are read back as 0 to 1, hence the divisions by 255.
    EXPECT_NEAR(button->highlight()->color().a, 20 / 255.0, 1e-6) << "a bright text: a faint highlight";
    EXPECT_NEAR(button->shadow()->color().a, 128 / 255.0, 1e-6);
    EXPECT_DOUBLE_EQ(button->highlight()->x(), 1.5);
    EXPECT_DOUBLE_EQ(button->shadow()->x(), -1);
}

TEST_F(VLUI, ParagraphsWrapByCharacters) {
    // A line may hold the given number of characters, not counting the space that ends it: "one
    // two" is 7 and fits. A word that is too long by itself still gets a line, after an empty one.
    // A newline forces a break, and double spaces inside a line stay.
    const std::vector<std::pair<std::pair<std::string, double>, std::vector<std::string>>> cases{
        {{"one two three", 7}, {"one two ", "three "}},
        {{"enormously long", 7}, {"", "enormously ", "long "}},
        {{"a \n b", 10}, {"a ", "b "}},
        {{"a  b", 10}, {"a  b "}},
    };
    for (const auto& [input, lines] : cases) EXPECT_EQ(vl::VLUI::wrapLines(input.first, input.second), lines) << input.first;
    auto paragraph = ui.newParagraph("one two three", 7, 10);
    ASSERT_EQ(paragraph->numChildren(), 2);
    // With size 10, line n lies at y = 10 * n, and anchor 0 lines up the left edges.
    EXPECT_DOUBLE_EQ(paragraph->child(1)->y(), 10);
    EXPECT_DOUBLE_EQ(paragraph->child(2)->y(), 20);
    EXPECT_DOUBLE_EQ(paragraph->child(1)->anchorX(), 0);
    EXPECT_EQ(paragraph->text(), "one two three ");
    vl::VLParagraphParams noSize;
    EXPECT_THROW(ui.newParagraph("x", 5, noSize), vl::Error);
}

TEST_F(VLUI, LabelsAlignInsideTheirBoundsAndStayThereWhenRelabelled) {
    vl::VLUILabelParams params;
    params.bounds = std::array<double, 4>{10, 0, 100, 20};
    params.text = "hi";
    params.shadow = true;
    auto centred = ui.newLabel(params);
    // The middle of the bounds: 10 + 100 / 2 = 60, whatever the width of the text.
    EXPECT_DOUBLE_EQ(centred->label()->x(), 60);
    centred->setText(std::string("a much longer text"));
    EXPECT_DOUBLE_EQ(centred->label()->x(), 60);
    EXPECT_DOUBLE_EQ(centred->shadowText()->y(), 1);
    params.align = "left";
    auto left = ui.newLabel(params);
    left->setText(std::string("longer"));
    // x is the text's centre, so half the new width is taken off to find the left edge, which must
    // stay at 10.
    EXPECT_DOUBLE_EQ(left->label()->x() - left->label()->width() / 2, 10);
    params.text.reset();
    EXPECT_THROW(ui.newLabel(params), vl::Error);
    // Parameters left entirely at their defaults give an empty label, whereas bounds without a
    // text are an error.
    EXPECT_EQ(ui.newLabel(vl::VLUILabelParams{})->numChildren(), 0);
}

TEST_F(VLUI, DeviceImagesTakeTheirSuffixBeforeEveryDotOfTheFileNameOnly) {
    EXPECT_EQ(vl::VLUI::variantName("Images/bg.png", "_960x540"), "Images/bg_960x540.png");
    EXPECT_EQ(vl::VLUI::variantName("Images/bg.final.png", "_960x540"), "Images/bg_960x540.final_960x540.png");
    EXPECT_EQ(vl::VLUI::variantName("my.dir/bg", "_960x540"), "my.dir/bg") << "folders are left alone";
    auto group = world.display.newGroup();
    auto plain = ui.newImageAllRect(*group, "vlplinthlibrary/VLAssets/VLWidgetDefault.png", 480, 320);
    ASSERT_TRUE(plain);
    EXPECT_DOUBLE_EQ(plain->width(), 480);
    EXPECT_DOUBLE_EQ(plain->x(), 240);
    vl::VLDevices android;
    android.android = true;
    // Replaces the device record in the context; the existing ui uses the new one on its next call
    // and looks for the suffixed file.
    world.context.set(std::make_shared<vl::VLDevices>(android));
    EXPECT_FALSE(ui.newImageAllRect(*group, "vlplinthlibrary/VLAssets/VLWidgetDefault.png", 480, 320))
        << "no _960x540 variant of this file";
}

TEST_F(VLUI, BitmapFontLabelsComeFromTheBitmapTextModule) {
    world.context.get<vl::VLModuleRegistry>().addDefaults(
        [](vl::VLModuleRegistry& registry) { vl::registerLibraryModules(registry); });
    auto label = ui.createBitmapText("VLkomikatitle", 10, 20, "Frog");
    ASSERT_NE(label, nullptr);
    EXPECT_NE(dynamic_cast<vl::glyphset::BitmapText*>(label.get()), nullptr);
    EXPECT_DOUBLE_EQ(label->x(), 10);
    EXPECT_EQ(ui.createBitmapText("NoSuchFont", 0, 0, "Frog"), nullptr) << "a font that does not load makes nothing";
    // A bitmap-font button label: made by the first text at its text scale, changed by later ones.
    auto params = images();
    params.isBitmapFont = true;
    params.font = "VLkomikatitle";
    params.fontScale = 0.75;
    params.offsetX = 3;
    auto button = make(params);
    button->setText("Play");
    button->setText("Again");
    auto* text = dynamic_cast<vl::glyphset::BitmapText*>(button->getBitmapText().get());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), "Again");
    EXPECT_DOUBLE_EQ(text->xScale(), 0.75);
    EXPECT_DOUBLE_EQ(text->x(), 3);
    EXPECT_EQ(button->numChildren(), 3) << "one label for both texts";
}

}  // namespace
