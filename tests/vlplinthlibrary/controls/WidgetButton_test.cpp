/*
 * Builds buttons of each kind (image files, sheet frames, nine pieces, vector shape, text only)
 * and checks their looks, geometry, errors and listener calls under simulated touches. The option
 * builders in the fixture return a valid set of options, which a test alters before make() places
 * the button in the default layer. Listener calls are logged in one shared list, so a test that
 * goes through several touches clears it between them. Children of a button stand relative to its
 * top-left corner, while the button itself is placed by its centre. One test also renders the five
 * kinds to a picture and compares pixels.
 */
#include "vlplinthlibrary/controls/WidgetButton.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ControlsFixture.h"
#include "platform/display/SoftwareRenderer.h"

using vl::WidgetButtonOptions;
using Kind = vl::WidgetButton::Kind;

namespace {

constexpr const char* kAssets = "vlplinthlibrary/VLAssets";

struct WidgetButton : ::testing::Test {
    testsupport::ControlsWorld world;
    std::vector<std::string> calls;

    // Sets press, release and drag but not onEvent, because onEvent together with press or release
    // is a build error. The lambdas hold the fixture's this, so buttons made with them must not be
    // touched after the test ends.
    WidgetButtonOptions withListeners(WidgetButtonOptions options) {
        options.onPress = [this](const vl::WidgetButtonEvent&) { calls.push_back("press"); };
        options.onRelease = [this](const vl::WidgetButtonEvent&) { calls.push_back("release"); };
        options.onDrag = [this](const vl::WidgetButtonEvent& e) {
            // withinBounds is an optional value, dereferenced here for drags only.
            calls.push_back(*e.withinBounds ? "drag:in" : "drag:out");
        };
        return options;
    }
    WidgetButtonOptions imageFile() {
        WidgetButtonOptions o;
        o.defaultFile = "VLWidgetDefault.png", o.overFile = "VLWidgetOver.png", o.baseDir = kAssets;
        o.label = "Files";
        return o;
    }
    WidgetButtonOptions imageSheet() {
        WidgetButtonOptions o;
        o.sheet = world.widgetSheet();
        // Options take frames as the values world.frame looks up by name, keyed by their role in
        // the button.
        o.frames = {{"defaultFrame", world.frame("button_default")}, {"overFrame", world.frame("button_over")}};
        o.label = "Sheet";
        return o;
    }
    WidgetButtonOptions nineSlice(double width = 140, double height = 44) {
        WidgetButtonOptions o;
        o.sheet = world.widgetSheet();
        // Fills 18 entries, two for each piece: "topLeft" gives topLeftFrame and topLeftOverFrame,
        // the latter from the sheet frame named "topLeftOver".
        for (const char* piece : {"topLeft", "topMiddle", "topRight", "middleLeft", "middle", "middleRight",
                                  "bottomLeft", "bottomMiddle", "bottomRight"}) {
            o.frames[std::string(piece) + "Frame"] = world.frame(piece);
            o.frames[std::string(piece) + "OverFrame"] = world.frame((std::string(piece) + "Over").c_str());
        }
        o.width = width, o.height = height, o.label = "Nine";
        return o;
    }
    WidgetButtonOptions shape() {
        WidgetButtonOptions o;
        o.shape = "RoundedRect", o.width = 120, o.height = 40;
        // The second colour of a record belongs to the pressed look; the stroke below has none.
        o.fillColor = vl::WidgetColorRecord{{0.2f, 0.5f, 0.9f, 1}, platform::Color{0.1f, 0.3f, 0.6f, 1}};
        o.strokeColor = vl::WidgetColorRecord{{0.1f, 0.2f, 0.4f, 1}, std::nullopt};
        o.strokeWidth = 2;
        // The pressed image needs its released twin, which a shape button does not draw.
        o.defaultFile = "VLWidgetDefault.png", o.overFile = "VLWidgetOver.png", o.baseDir = kAssets, o.label = "Shape";
        return o;
    }
    WidgetButtonOptions textOnly() {
        WidgetButtonOptions o;
        o.textOnly = true, o.label = "Text only", o.fontSize = 20;
        return o;
    }
    std::shared_ptr<vl::WidgetButton> make(WidgetButtonOptions options, double x = 240, double y = 160) {
        // The options are a copy, so the same set can be used for several buttons at different
        // places.
        options.x = x, options.y = y;
        auto button = world.kit.newButton(options);
        world.display.defaultLayer()->insert(button);
        return button;
    }
    // Catches WidgetError only; another exception type escapes and fails the test. The "no error"
    // text makes an unexpected success readable in the comparison.
    std::string errorOf(const WidgetButtonOptions& options) {
        try {
            world.kit.newButton(options);
        } catch (const vl::WidgetError& error) {
            return error.what();
        }
        return "no error";
    }
};

TEST_F(WidgetButton, EachKindSwitchesLooksUnderATouchAndCallsItsListeners) {
    const std::vector<std::pair<Kind, WidgetButtonOptions>> kinds{
        {Kind::ImageFile, imageFile()}, {Kind::ImageSheet, imageSheet()}, {Kind::NineSlice, nineSlice()},
        {Kind::Shape, shape()},         {Kind::Text, textOnly()}};
    // The same touches run over the five kinds, so they must agree on looks and on the order of
    // calls.
    for (const auto& [kind, options] : kinds) {
        SCOPED_TRACE(options.label);
        calls.clear();
        auto button = make(withListeners(options));
        EXPECT_EQ(button->kind(), kind);
        world.began(240, 160);
        EXPECT_EQ(button->look(), "over");
        // (5, 5) lies far outside a button centred on (240, 160), even the widest one of 140
        // units, whose left edge is at 170.
        world.moved(5, 5);
        EXPECT_EQ(button->look(), "default") << "the released look shows as soon as the finger leaves";
        world.moved(241, 161);
        EXPECT_EQ(button->look(), "over");
        world.ended(241, 161);
        EXPECT_EQ(button->look(), "default");
        // A finished touch has to give up the focus, or the button would go on holding a finger
        // that is gone.
        EXPECT_FALSE(button->hasFocus());
        EXPECT_EQ(calls, (std::vector<std::string>{"press", "drag:out", "drag:in", "release"}));

        calls.clear();
        world.began(240, 160);
        world.moved(5, 5);
        world.ended(5, 5);
        EXPECT_EQ(calls, (std::vector<std::string>{"press", "drag:out"})) << "no release outside";

        calls.clear();
        // The touch starts off the button, which therefore never takes hold of it and ignores the
        // later move and end.
        world.began(5, 5);
        world.moved(240, 160);
        world.ended(240, 160);
        EXPECT_TRUE(calls.empty()) << "a finger sliding on from outside does nothing";
        EXPECT_EQ(button->look(), "default");

        // The list is known to be empty here from the check above, so it needs no clearing.
        world.began(240, 160);
        world.cancelled(240, 160);
        EXPECT_EQ(calls, (std::vector<std::string>{"press", "release"})) << "a cancel inside counts as a release";
        // The next kind is placed at the same point, so this button has to leave the layer first.
        button->removeSelf();
    }
}

TEST_F(WidgetButton, BuildErrorsNameTheEntryAndTheMissingPart) {
    // Each case starts from a working set and takes away or adds just what its message is about.
    auto overFrameOnly = imageSheet();
    overFrameOnly.frames.erase("defaultFrame");
    auto overFileOnly = imageFile();
    overFileOnly.defaultFile.reset();
    auto framesWithoutSheet = imageSheet();
    framesWithoutSheet.sheet = nullptr;
    auto nineWithoutSize = nineSlice();
    // With both sizes missing the width is reported, so width is checked before height.
    nineWithoutSize.width.reset(), nineWithoutSize.height.reset();
    auto nineWithoutHeight = nineSlice();
    nineWithoutHeight.height.reset();
    // The two kinds report a missing sheet differently: frames of an image-sheet button name the
    // sheet, while nine pieces without one fall through to the general frame message.
    auto nineWithoutSheet = nineSlice();
    nineWithoutSheet.sheet = nullptr;
    auto eventAndRelease = imageFile();
    eventAndRelease.onEvent = [](const vl::WidgetButtonEvent&) {};
    eventAndRelease.onRelease = [](const vl::WidgetButtonEvent&) {};
    const std::vector<std::pair<WidgetButtonOptions, std::string>> cases{
        {overFrameOnly, ": defaultFrame definition expected, got nil"},
        {overFileOnly, ": defaultFile definition expected, got nil"},
        {framesWithoutSheet, ": sheet definition expected, got nil"},
        {nineWithoutSize, ": width expected, got nil"},
        {nineWithoutHeight, ": height expected, got nil"},
        {nineWithoutSheet, ": 9 piece frame or default/over frame definition expected, got nil"},
        {eventAndRelease, ": onEvent cannot be combined with onPress or onRelease"}};
    // The expected texts hold only what differs; the common prefix with the entry's name is put in
    // front here.
    for (const auto& [options, reason] : cases) EXPECT_EQ(errorOf(options), "ERROR: widget.newButton" + reason);
}

TEST_F(WidgetButton, KindPrecedenceAndSingleLookDefaults) {
    auto both = nineSlice();
    // The nine pieces stay in place, so only the order in which the kinds are tried decides the
    // result.
    both.frames["defaultFrame"] = world.frame("button_default");
    EXPECT_EQ(make(both)->kind(), Kind::ImageSheet) << "a default frame wins over the nine pieces";

    auto oneFrame = imageSheet();
    oneFrame.frames.erase("overFrame");
    auto sheetButton = make(oneFrame);
    // Measured before the look changes, as the check compares the button with itself and not with
    // a fixed size.
    const double width = sheetButton->view()->width();
    sheetButton->setLook("over");
    EXPECT_EQ(sheetButton->view()->width(), width) << "the default frame serves both looks";

    auto oneFile = imageFile();
    oneFile.overFile.reset();
    EXPECT_EQ(make(oneFile)->kind(), Kind::ImageFile);

    // No size or radius is given: the circle comes out 100 wide, so its centre has to be at 50 for
    // its left edge to be at 0.
    WidgetButtonOptions circle;
    circle.shape = "Circle";
    auto round = make(circle);
    EXPECT_EQ(round->kind(), Kind::Shape);
    EXPECT_DOUBLE_EQ(round->view()->width(), 100);
    EXPECT_DOUBLE_EQ(round->view()->x(), 50) << "the top-left corner of the shape's bounds at the origin";
    WidgetButtonOptions unknown;
    // An unknown shape name is no error; it gives a default shape 150 wide.
    unknown.shape = "star";
    EXPECT_DOUBLE_EQ(make(unknown)->view()->width(), 150);

    // Empty options still build a button, one with no background kind.
    EXPECT_EQ(make(WidgetButtonOptions{})->kind(), Kind::None);
}

TEST_F(WidgetButton, TheThemeGivesSizeFontAndNineSliceFramesFromItsOwnSheet) {
    vl::WidgetButtonTheme theme;
    theme.width = 120, theme.height = 40, theme.fontSize = 18;
    theme.sheet = "vlplinthlibrary/VLAssets/VLWidget.png";
    theme.data = "vlplinthlibrary/VLAssets/VLWidget-sheet.json";
    for (const char* piece : {"topLeft", "topMiddle", "topRight", "middleLeft", "middle", "middleRight", "bottomLeft",
                              "bottomMiddle", "bottomRight"}) {
        // A theme names its frames by text, to be found through its data file, where options carry
        // frame values already looked up.
        theme.frames[std::string(piece) + "Frame"] = piece;
        theme.frames[std::string(piece) + "OverFrame"] = std::string(piece) + "Over";
    }
    // The theme has to be on the kit before the button is built, since the options below bring
    // only a label.
    world.kit.setButtonTheme(theme);
    WidgetButtonOptions options;
    options.label = "Themed";
    auto button = make(options);
    EXPECT_EQ(button->kind(), Kind::NineSlice);
    EXPECT_DOUBLE_EQ(button->label()->fontSize(), 18);
    EXPECT_NEAR(button->contentBounds().width(), 120, 1e-9);

    // These frames would need a sheet of their own; only nine-slice buttons draw on the theme's.
    WidgetButtonOptions frames = imageSheet();
    frames.sheet = nullptr;
    EXPECT_EQ(errorOf(frames), "ERROR: widget.newButton: sheet definition expected, got nil")
        << "the theme's sheet does not serve an image-sheet button";
}

TEST_F(WidgetButton, AnImageSheetButtonHasItsFramesSizeAndKeepsItsCornerWhenThePressedFrameIsLarger) {
    auto options = imageSheet();
    options.frames["overFrame"] = world.frame("button_big_over");
    // Width and height are ignored for this kind: the view below is 98 wide, not 300.
    options.width = 300, options.height = 300;
    auto button = make(options);
    EXPECT_DOUBLE_EQ(button->view()->width(), 98);
    button->setLook("over");
    EXPECT_DOUBLE_EQ(button->view()->width(), 110);
    // The view is placed by its centre, which has to move from 49 to 55 when the width grows from
    // 98 to 110; otherwise the larger frame would spread to both sides.
    EXPECT_DOUBLE_EQ(button->view()->x() - button->view()->width() / 2, 0);
    EXPECT_DOUBLE_EQ(button->view()->y() - button->view()->height() / 2, 0);
}

TEST_F(WidgetButton, NineSliceStretchesItsMiddleAndFoldsWhenTooSmall) {
    auto wide = make(nineSlice(140, 44));
    const auto& pieces = wide->pieces();
    // Stops the test before the indexing below if pieces are missing.
    ASSERT_EQ(pieces.size(), 9u);
    // width() is the frame's own size, so the width seen on screen is that times the scale.
    EXPECT_DOUBLE_EQ(pieces[7]->width() * pieces[7]->xScale(), 100) << "middle width: 140 less two 20-wide corners";
    wide->setLook("over");
    EXPECT_DOUBLE_EQ(pieces[7]->width() * pieces[7]->xScale(), 100) << "the stretch survives a change of frame";

    // Two 20-wide corners use up the whole width of 40, and the height of 20 is less than two
    // corners, so nothing is left to stretch.
    auto narrow = make(nineSlice(40, 20));
    const auto& folded = narrow->pieces();
    // Indices count from 0; only 0, 2, 3 and 5, the corners, stay visible.
    for (int hidden : {1, 4, 6, 7, 8}) EXPECT_FALSE(folded[hidden]->isVisible()) << hidden;
    EXPECT_DOUBLE_EQ(folded[3]->x() - 10, 20) << "the right pieces touch the left ones";
    EXPECT_DOUBLE_EQ(folded[2]->y() - 10, 20) << "the bottom pieces touch the top ones";
    // Half of 20 would be 10, which is raised to the minimum of 15.
    EXPECT_DOUBLE_EQ(narrow->label()->y(), 15) << "half the height, never less than 15";
}

TEST_F(WidgetButton, LabelsAlignInsideTheBackgroundAndKeepTheirEdgeWhenRelabelled) {
    for (const char* align : {"left", "right", "center"}) {
        SCOPED_TRACE(align);
        auto options = imageFile();
        options.labelAlign = align, options.labelXOffset = 3;
        auto button = make(options);
        // A number is shown without decimals, so 120.0 becomes "120". Changing the text first also
        // means the edges below are measured with the new width and not the one the label was
        // built with.
        button->setLabel(120.0);
        EXPECT_EQ(button->getLabel(), "120");
        const platform::Text& label = *button->label();
        const double left = label.x() - label.width() / 2, right = label.x() + label.width() / 2;
        if (std::string(align) == "left") {
            // Left and right labels keep 10 units from the edge and then add the offset: the left
            // edge is at 13 and the right edge at 91. A centred label has only the offset added,
            // giving 52.
            EXPECT_NEAR(left, 10 + 3, 1e-9);
        }
        if (std::string(align) == "right") {
            EXPECT_NEAR(right, 98 - 10 + 3, 1e-9);
        }
        if (std::string(align) == "center") {
            EXPECT_NEAR(label.x(), 49 + 3, 1e-9);
        }
    }
    auto nine = nineSlice();
    nine.labelAlign = "right";
    auto button = make(nine);
    button->setLabel("longer text");
    const platform::Text& label = *button->label();
    // Here the margin is half a corner and not a fixed 10 units from a background image: on a
    // 140-wide button the 20-wide corner is centred at 130.
    EXPECT_NEAR(label.x() + label.width() / 2, button->pieces()[3]->x(), 1e-9) << "at the top-right piece's centre";

    auto text = textOnly();
    text.labelXOffset = 30, text.labelYOffset = 30;
    auto textButton = make(text);
    // x equal to half the width puts the left edge at 0, so neither offset of 30 was applied.
    EXPECT_DOUBLE_EQ(textButton->label()->x(), textButton->label()->width() / 2) << "a text button ignores offsets";
}

TEST_F(WidgetButton, LabelColourAndScaleFollowTheLookWithFallbacks) {
    auto options = imageFile();
    // Colour and scale fall back separately: the colour lacks a pressed value and the scale has
    // one.
    options.labelColor = vl::WidgetColorRecord{{1, 0, 0, 1}, std::nullopt};
    options.labelScale = vl::WidgetScaleRecord{{1, 1}, vl::WidgetScale{1.2, 1.2}};
    auto button = make(options);
    button->setLook("over");
    EXPECT_FLOAT_EQ(button->label()->color().r, 1) << "no pressed colour: the released one stays";
    EXPECT_DOUBLE_EQ(button->label()->xScale(), 1.2);
    button->setLook("default");
    EXPECT_DOUBLE_EQ(button->label()->xScale(), 1);
}

// The room is the background's width less 10 units on each side (98 wide: 78);
// only a label that would run out of the button is drawn smaller.
TEST_F(WidgetButton, ALabelWiderThanItsButtonIsDrawnSmallerToFitAndOneOnItKeepsItsScale) {
    auto options = imageFile();
    options.label = "A label far too long for this button";
    options.labelScale = vl::WidgetScaleRecord{{1, 1}, vl::WidgetScale{1.2, 1.2}};
    auto button = make(options);
    // This reference is read after later setLook and setLabel calls, so the button has to change
    // its text object in place and not replace it.
    const platform::Text& label = *button->label();
    const double shown = label.width() * label.xScale();
    EXPECT_NEAR(shown, 78, 1e-6) << "drawn to the room's width";
    EXPECT_DOUBLE_EQ(label.yScale(), label.xScale()) << "in proportion";
    EXPECT_NEAR(label.x(), 49, 1e-9) << "still centred";
    button->setLook("over");
    // The pressed scale multiplies the fitted one: 1.2 * 78 = 93.6 units, wider than the room but
    // still within 98.
    EXPECT_NEAR(label.width() * label.xScale(), 1.2 * 78, 1e-6) << "the pressed look scales the fitted label";
    button->setLook("default");
    button->setLabel("OK");
    EXPECT_DOUBLE_EQ(label.xScale(), 1) << "a label that fits keeps its size";
    // Wider than the room but still on its button (88 of 98): the style's scale holds.
    button->setLabel(options.label);
    // width() does not include the scale, so 88 / width is the scale at which the long text is
    // drawn 88 units wide. That lies between the room of 78 and the button's 98, where no
    // shrinking takes place.
    const double onButton = 88 / label.width();
    options.labelScale = vl::WidgetScaleRecord{{onButton, onButton}, std::nullopt};
    EXPECT_DOUBLE_EQ(make(options)->label()->xScale(), onButton);
}

TEST_F(WidgetButton, ExtraContentSwapsWithTheLookAndCanLieBeneath) {
    auto normal = world.display.newRect(nullptr, 0, 0, 10, 10);
    auto over = world.display.newRect(nullptr, 0, 0, 12, 12);
    auto options = imageFile();
    // The parts are the released content at (4, 5), the pressed content at (0, 0) and the z index.
    options.extraContent = vl::WidgetExtraContent{{normal, 4, 5}, vl::WidgetExtraPart{over, 0, 0}, 1};
    auto button = make(options);
    EXPECT_EQ(button->child(1).get(), button->extraView()) << "zIndex 1 lies beneath the background";
    EXPECT_TRUE(normal->isVisible());
    EXPECT_FALSE(over->isVisible());
    button->setLook("over");
    EXPECT_FALSE(normal->isVisible());
    EXPECT_TRUE(over->isVisible());

    auto only = world.display.newRect(nullptr, 0, 0, 10, 10);
    auto single = imageFile();
    single.extraContent = vl::WidgetExtraContent{{only, 0, 0}, std::nullopt, std::nullopt};
    auto plain = make(single);
    plain->setLook("over");
    EXPECT_TRUE(only->isVisible()) << "without an over part it shows in both looks";
    // Without a z index the extra content is the last child and so lies on top of the background
    // and label.
    EXPECT_EQ(plain->child(plain->numChildren()).get(), plain->extraView());
}

TEST_F(WidgetButton, OnEventAloneSeesEveryPhaseWithAnEndOutsideAsCancelled) {
    std::vector<platform::TouchPhase> phases;
    auto options = imageFile();
    options.onEvent = [&](const vl::WidgetButtonEvent& e) { phases.push_back(e.touch.phase); };
    auto button = make(options);
    world.began(240, 160);
    world.moved(245, 160);
    world.ended(5, 5);
    using P = platform::TouchPhase;
    // The touch was held, so its end at (5, 5) is passed on as Cancelled; a listener can take
    // Ended on a held touch as an end inside.
    EXPECT_EQ(phases, (std::vector<P>{P::Began, P::Moved, P::Cancelled}));
    phases.clear();
    // This touch begins off the button, so no Began arrives and its end over the button keeps the
    // phase Ended. A listener that acts on Ended alone would react to it.
    world.began(5, 5);
    world.moved(240, 160);
    world.ended(240, 160);
    EXPECT_EQ(phases, (std::vector<P>{P::Moved, P::Ended})) << "touches it does not hold still reach onEvent";
    EXPECT_EQ(button->look(), "default");
}

TEST_F(WidgetButton, ADisabledButtonSwallowsTouchesWithoutEffect) {
    int below = 0;
    auto under = world.display.newRect(nullptr, 240, 160, 400, 300);
    // Counts each phase that reaches the rectangle under the button; a result of 0 shows that the
    // disabled button stops them.
    under->addTouchListener([&](const platform::TouchEvent&) { return ++below, true; });
    auto options = withListeners(imageFile());
    options.isEnabled = false;
    auto button = make(options);
    world.tap(240, 160);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(button->look(), "default");
    EXPECT_EQ(below, 0);
    button->setEnabled(true);
    world.tap(240, 160);
    EXPECT_EQ(calls, (std::vector<std::string>{"press", "release"}));
}

TEST_F(WidgetButton, LoseFocusReleasesAtOnceAndTheEndCallsNothing) {
    auto button = make(withListeners(imageFile()));
    world.began(240, 160);
    // The look returns to default while the finger is still down, and the end that follows inside
    // the bounds makes no release call.
    button->loseFocus();
    EXPECT_EQ(button->look(), "default");
    world.ended(240, 160);
    EXPECT_EQ(calls, (std::vector<std::string>{"press"}));
}

TEST_F(WidgetButton, TwoFingersPressTwiceAndTheFirstEndReleasesTheButton) {
    std::vector<platform::TouchPhase> events;
    auto button = make(withListeners(imageFile()));
    world.began(230, 160, 1);
    world.began(250, 160, 2);
    // One end is enough to release the button although finger 2 is still down on it.
    world.ended(230, 160, 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"press", "press", "release"}));
    EXPECT_FALSE(button->hasFocus());
    world.moved(400, 160, 2);
    // Finger 2 ends inside the bounds, but the button was already released, so no second release
    // is logged.
    world.ended(250, 160, 2);
    EXPECT_EQ(calls.size(), 3u) << "the other finger's later phases are ignored";
    EXPECT_EQ(world.display.touch().focus(2), nullptr);
}

TEST_F(WidgetButton, APressListenerThatRemovesTheButtonLeavesNoHeldTouch) {
    std::shared_ptr<vl::WidgetButton> button;
    auto options = imageFile();
    // The lambda captures the variable by reference because the button does not exist yet. That
    // shared pointer also keeps the button alive while its own listener removes it.
    options.onPress = [&](const vl::WidgetButtonEvent&) { button->removeSelf(); };
    button = make(options);
    world.began(240, 160);
    EXPECT_FALSE(button->hasFocus());
    // The focus has to be gone on both sides, in the button and in the display, or later phases of
    // finger 1 would go to a removed button.
    EXPECT_EQ(world.display.touch().focus(1), nullptr);
}

TEST_F(WidgetButton, UnderTheFlatThemeTheLabelFadesWhilePressed) {
    // Set before the button is made, so the button is built under the flat theme.
    world.kit.setFlatTheme(true);
    auto button = make(imageFile());
    world.began(240, 160);
    // Moves the simulated clock forward so that the fade can finish; without it the alpha would be
    // read at the start.
    world.runtime.advance(100);
    EXPECT_DOUBLE_EQ(button->label()->alpha(), 0.5);
    world.ended(240, 160);
    world.runtime.advance(100);
    EXPECT_DOUBLE_EQ(button->label()->alpha(), 1);
}

TEST_F(WidgetButton, HeadlessPictureOfTheFiveKindsReleasedAndPressed) {
    world.display.backgroundColor = platform::Color{0.66f, 0.85f, 0.94f, 1};
    const std::vector<WidgetButtonOptions> kinds{imageFile(), imageSheet(), nineSlice(), shape(), textOnly()};
    std::vector<std::shared_ptr<vl::WidgetButton>> buttons;
    for (size_t i = 0; i < kinds.size(); ++i) {
        for (int column = 0; column < 2; ++column) {
            // Rows are 62 apart from y 35 and columns lie at x 120 and 360, so the last row at 283
            // still fits the height of 320. The right column shows the pressed look.
            auto button = make(kinds[i], 120 + column * 240, 35 + i * 62.0);
            if (column == 1) button->setLook("over");
            buttons.push_back(button);
        }
    }
    platform::SoftwareRenderer renderer(480, 320);
    world.display.render(renderer);
    const auto file = testsupport::ControlsWorld::pictureFolder() / "WidgetButton-kinds.png";
    ASSERT_TRUE(renderer.savePng(file));
    // The released shape is blue, the pressed one shows the pressed image (green).
    const std::uint32_t released = renderer.pixelAt(120 - 40, 35 + 3 * 62 - 12);
    const std::uint32_t pressed = renderer.pixelAt(360 - 40, 35 + 3 * 62 - 12);
    // Compares the lowest byte, blue, with bits 16 to 23, red; the fill has 0.9 blue against 0.2
    // red, so the order holds without an exact match.
    EXPECT_GT(released & 0xff, (released >> 16) & 0xff) << std::hex << released;
    EXPECT_NE(released, pressed);
}

}  // namespace
