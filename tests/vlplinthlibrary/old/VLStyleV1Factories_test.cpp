// Tests of the earlier style module's other factories: tiled sprites,
// backgrounds, state images, page markers, boxes, headers, holders, widget
// buttons, scroll views and table views, each with this version's defaults,
// and what this version's lookups, images, tiles and borders do differently.
#include <functional>
#include <vector>

#include "platform/display/Shapes.h"
#include "vlplinthlibrary/controls/WidgetButton.h"
#include "vlplinthlibrary/core/VLLogger.h"
#include "vlplinthlibrary/core/VLRequire.h"
#include "vlplinthlibrary/core/VLScreenDimensions.h"
#include "vlplinthlibrary/old/VLStyleV1.h"
#include "vlplinthlibrary/presentation/PresentationFixture.h"

namespace {

using nlohmann::json;

// The default sheet for these tests. Some gaps are deliberate inputs: there is no "gradient"
// field, "border" and "header" are empty, and the "sheet" button asks for 99 by 99 although its
// frames are smaller. Tests that need other styles pass their own styleSheet.
const json kSheet = json::parse(R"({
    "text": {"1": {"font": "base", "size": 15, "color": [1, 1, 1, 1]}},
    "background": {"plain": {"color": [0, 0, 1, 1], "width": 40}},
    "border": {},
    "header": {},
    "pageMarker": {"1": {"defaultImage": {"name": "gfx/dot.png", "width": 6, "height": 6},
                         "overImage": {"name": "gfx/dot.png", "width": 8, "height": 8}}},
    "box": {
        "inset": {"color": [1, 0, 0, 1], "inset": {"left": 10, "right": 30, "top": 20, "bottom": 0}},
        "framed": {"border": {"topBorder": {"image": {"name": "gfx/dot.png", "width": 6, "height": 4}}}}
    },
    "holder": {"1": {"image": {"name": "gfx/badge.png", "width": 60, "height": 20},
                     "referencePoint": "CenterRight", "xOffset": 25}},
    "buttons": {
        "sheet": {"imageSheet": "gfx/buttons.png", "sheetInfo": "gfx.buttons-sheet", "defaultImage": "up",
                  "overImage": "down", "width": 99, "height": 99, "labelReferencePoint": "CenterRight",
                  "labelColor": {"default": [0, 0, 0, 1]}},
        "plain": {"defaultColor": [1, 1, 1, 1], "overColor": [0.5, 0.5, 0.5, 1], "width": 50, "height": 20}
    },
    "scrollView": {"1": {"hideBackground": true, "bgColor": [1, 1, 1]}},
    "tableView": {
        "across": {"orientation": "horizontal", "xOffset": 4, "maskX": 12, "leftBorder": 0},
        "sideways": {"orientation": "diagonal", "maskX": 12}
    }
})");

// Loads the earlier style module over real image files in a presentation context, so that sizes,
// anchors and touches come from the display objects themselves.
class VLStyleV1Factories : public presentationtest::PresentationFixture {
protected:
    // The files are written first because the factories open them by name, and the widget setting
    // goes in before the style module is required. The default sheet comes last, since it is set
    // on the loaded module.
    VLStyleV1Factories() {
        writePng("gfx/dot.png", 6, 6);
        writePng("gfx/badge.png", 60, 20);
        writePng("gfx/buttons.png", 40, 20);
        // Frame numbers start at 1: "down" is the first frame, 20 by 20, and "up" is the second,
        // whose trimmed 20 by 20 area stands for a source of 24 by 22. The difference lets tests
        // see which size is used.
        writeResource("gfx/buttons-sheet.json", R"({"sheet": {"frames": [{"x": 0, "y": 0, "width": 20, "height": 20},
            {"x": 20, "y": 0, "width": 20, "height": 20, "sourceWidth": 24, "sourceHeight": 22}],
            "sheetContentWidth": 40, "sheetContentHeight": 20}, "frameIndex": {"down": 1, "up": 2}})");
        root().requireConfig["widget"] = "vlplinthlibrary.widgetLibrary.widget";
        module = context.get<vl::VLRequire>().require("vlplinthlibrary.VLStyle-v1");
        style().configureDefaultStyleSheet(kSheet);
    }
    vl::VLStyleV1& style() { return *module.as<vl::VLStyleV1>(); }
    // Turns an action's exception into its text for an exact comparison. An action that does not
    // throw gives a marker that matches none of the expected texts, so the check fails with a
    // readable message.
    static std::string errorOf(const std::function<void()>& action) {
        try {
            action();
        } catch (const std::exception& error) {
            return error.what();
        }
        return "<no error>";
    }
    // The sheet of the button frames, as the factories open it.
    std::shared_ptr<platform::ImageSheet> buttonSheet() {
        // Goes through the button record, so the sheet has the same frames as the buttons, without
        // a second description of them.
        return style().getButtonParamsForStyle("sheet").sheet;
    }
    // Holds the style module for the whole test; style() dereferences it without a check, so the
    // constructor must have loaded it.
    vl::Module module;
};

TEST_F(VLStyleV1Factories, ABackgroundRectangleIsPlacedFromItsTopLeftCornerAndNeedsBothSizes) {
    // The width of 40 comes from the style and the height from the caller. With its top left
    // corner at 0, 0 the rectangle's centre lies at half its size, 20 and 15.
    json sized{{"style", "plain"}, {"height", 30}};
    auto rect = style().newBackground(sized);
    ASSERT_TRUE(rect);
    EXPECT_DOUBLE_EQ(rect->x(), 20);
    EXPECT_DOUBLE_EQ(rect->y(), 15);
    EXPECT_DOUBLE_EQ(rect->contentBounds().xMin, 0);
    // The style has a width but no height, so nothing supplies the second size and the result is
    // empty.
    json heightless{{"style", "plain"}};
    EXPECT_FALSE(style().newBackground(heightless));
}

TEST_F(VLStyleV1Factories, ThisVersionsLookupsStopWithItsTextsAndItKnowsNoTurnsMirrorsOrTexturedPieces) {
    // Three ways for a lookup to fail: a field missing in the default sheet, a field missing in a
    // sheet given by the caller, and a module path that gives no sheet. Each has its own text.
    const std::pair<std::function<void()>, std::string> stops[] = {
        {[&] { json p{{"style", 1}}; style().newGradient(p); },
         "ERROR : VLStyle : getStyleSheet - default style sheet table has the value nil in the field \"gradient\", expected a table instead"},
        {[&] { json p{{"style", 1}, {"styleSheet", json::object()}}; style().newBorder(p); },
         "ERROR : VLStyle : getStyleSheet - style sheet table has no field \"border\""},
        {[&] { json p{{"style", 1}, {"styleSheet", "Styles.Absent"}}; style().newBorder(p); },
         "ERROR : VLStyle : getStyleSheet - module path \"Styles.Absent\" returned nil instead of a table"},
    };
    for (const auto& [action, text] : stops) EXPECT_EQ(errorOf(action), text);

    std::vector<std::string> printed;
    // Collects what the logger prints, so that the next check can show the image is refused
    // silently and not with a warning.
    context.get<vl::VLLogger>().setConsole([&](std::string_view line, bool) { printed.emplace_back(line); });
    EXPECT_FALSE(style().newImage(json{{"name", "gfx/dot.png"}})) << "no sheet and no size: nothing";
    EXPECT_TRUE(printed.empty()) << "and nothing said";
    // The image is made because both sizes are given, but the rotation of 90 has no effect and
    // stays 0.
    auto dot = style().newImage(json{{"name", "gfx/dot.png"}, {"width", 6}, {"height", 6}, {"rotation", 90}});
    ASSERT_TRUE(dot);
    EXPECT_DOUBLE_EQ(dot->rotation(), 0);
    // An 18 wide line of 6 wide images needs three tiles. Mirroring would show as a negative scale
    // on some of them, so a scale of 1 on each shows the option is ignored.
    json line{{"image", {{"name", "gfx/dot.png"}, {"width", 6}, {"height", 6}}}, {"width", 18}, {"mirrorHorizontally", true}};
    auto tiles = style().newTiledImage(line);
    ASSERT_EQ(tiles->images.size(), 3u);
    for (const auto& tile : tiles->images) EXPECT_DOUBLE_EQ(tile->xScale(), 1);

    // The left side's insets add up to 60 against a height of 50, which leaves no length, yet the
    // piece is still made and counted. The top asks for a texture, which this version does not
    // apply.
    const json pieces{{"topBorder", {{"textured", true}, {"image", {{"name", "gfx/dot.png"}, {"width", 6}, {"height", 4}}}}},
                      {"leftBorder", {{"image", {{"name", "gfx/dot.png"}, {"width", 4}, {"height", 6}}}, {"insetTop", 30},
                                      {"insetBottom", 30}}}};
    json border{{"style", "edges"}, {"styleSheet", {{"border", {{"edges", pieces}}}}}, {"width", 100}, {"height", 50}};
    auto frame = style().newBorder(border);
    ASSERT_EQ(frame->numChildren(), 3) << "the filler, the top, and the side of no length";
    EXPECT_FALSE(std::dynamic_pointer_cast<platform::Rect>(frame->child(2))) << "a plain image, not a textured rectangle";
}

// The insets leave 200 - 10 - 30 = 160 by 100 - 20 - 0 = 80. The background's centre moves by half
// the difference of opposite insets: (10 - 30) / 2 = -10 across and (20 - 0) / 2 = 10 down.
TEST_F(VLStyleV1Factories, ABoxFillsItsInsetsAndMayHaveOnlyABorder) {
    json params{{"style", "inset"}, {"x", 0}, {"y", 0}, {"width", 200}, {"height", 100}};
    auto box = style().newBox(params);
    ASSERT_TRUE(box->background);
    EXPECT_DOUBLE_EQ(box->background->width(), 160);
    EXPECT_DOUBLE_EQ(box->background->height(), 80);
    EXPECT_DOUBLE_EQ(box->background->x(), -10);
    EXPECT_DOUBLE_EQ(box->background->y(), 10);
    EXPECT_EQ(params["style"], "inset") << "the caller's record keeps what was completed";
    EXPECT_TRUE(params.contains("width"));

    // This style has a border but no color or image to fill with, so the border is the group's
    // only child.
    json framed{{"style", "framed"}, {"width", 100}, {"height", 50}};
    auto onlyBorder = style().newBox(framed);
    EXPECT_FALSE(onlyBorder->background);
    ASSERT_TRUE(onlyBorder->border);
    EXPECT_EQ(onlyBorder->numChildren(), 1);
}

TEST_F(VLStyleV1Factories, AHeaderWithoutABackgroundStopsAndAHolderGrowsAwayFromItsReferencePoint) {
    // The record is null and the sheet's header table is empty, so neither can supply a background
    // image.
    json header;
    EXPECT_EQ(errorOf([&] { style().newHeader(header); }),
              "ERROR : VLStyle : newHeader - Cant find header background image\nnil");

    // The style's CenterRight reference point fixes the label's right edge. Going from one
    // character to seven must therefore move only the left edge.
    json params{{"label", "7"}, {"x", 0}, {"y", 0}};
    auto holder = style().newHolder(params);
    ASSERT_TRUE(holder->label);
    // Measured before the text changes, as the value the longer text is compared with.
    const double rightEdge = holder->label->contentBounds().xMax;
    holder->setValue("1234567");
    EXPECT_DOUBLE_EQ(holder->label->contentBounds().xMax, rightEdge);
    EXPECT_EQ(textOf(holder->label), "1234567");
}

// Pages count from 1 and lie 10 apart, so pages 1, 2 and 3 are at 0, 10 and 20. Neither the style
// nor the record gives an offset, which makes 10 the default.
TEST_F(VLStyleV1Factories, PageMarkersStepByTheirOffsetAndIgnoreOutOfRangePages) {
    json params{{"pageNumber", 3}};
    auto marker = style().newPageMarker(params);
    ASSERT_EQ(marker->markers.size(), 3u);
    EXPECT_DOUBLE_EQ(marker->markers[2]->x(), 20);
    const auto& screen = context.get<vl::VLScreenDimensions>().geometry();
    EXPECT_DOUBLE_EQ(marker->y(), screen.screenBottom) << "placed at the bottom edge by default";
    // These are the nearest invalid pages on both sides of 1 to 3; the current marker has to stay
    // on the first page for both.
    for (int page : {0, 4}) {
        marker->setIndex(page);
        EXPECT_DOUBLE_EQ(marker->currentMarker->x(), 0) << page;
    }
    marker->setIndex(2);
    EXPECT_DOUBLE_EQ(marker->currentMarker->x(), 10);
}

// The frame widths tell the states apart: "on" shows the frame "up" at 24 and "off" shows "down"
// at 20. An unknown state leaves the last valid one in place.
TEST_F(VLStyleV1Factories, AStateImageShowsOneFramePerState) {
    vl::StateImageParamsV1 params;
    params.imageSheet = "gfx/buttons.png";
    params.sheetInfo = "gfx.buttons-sheet";
    params.states = {{"on", "up"}, {"off", "down"}};
    params.initialState = "on";
    auto image = style().newStateImage(params);
    EXPECT_EQ(image->imageState(), "on");
    EXPECT_EQ(image->sprite()->width(), 24) << "the frame \"up\", 24 wide untrimmed";
    image->setImageState("off");
    EXPECT_EQ(image->sprite()->width(), 20);
    image->setImageState("unknown");
    EXPECT_EQ(image->imageState(), "off");
    // With no states to show there is no frame to start from, so the factory throws instead of
    // returning an empty image.
    EXPECT_THROW(style().newStateImage(vl::StateImageParamsV1{"gfx/buttons.png", "gfx.buttons-sheet", json(), {}}), vl::Error);
}

TEST_F(VLStyleV1Factories, ATiledSpritePlaysAndSwitchesEveryTile) {
    vl::TiledSpriteParamsV1 params;
    // The sheet is passed as an already opened object here, unlike the state image above, which
    // names its files.
    params.imageSheet = buttonSheet();
    params.sequenceData = {{"blink", {1, 2}, 1, 2, 200, 0, false, nullptr}, {"still", {2}, 1, 1, 0, 1, false, nullptr}};
    params.sequenceName = "blink";
    params.width = 60;
    auto tiled = style().newTiledSprite(params);
    ASSERT_EQ(tiled->images.size(), 3u);
    tiled->play();
    // The tiles are kept as general display objects; the cast relies on a tiled sprite being made
    // of sprites, which its play and setSequence act on one by one.
    for (const auto& tile : tiled->images) EXPECT_TRUE(static_cast<platform::Sprite&>(*tile).isPlaying());
    tiled->setSequence("still");
    for (const auto& tile : tiled->images) EXPECT_EQ(static_cast<platform::Sprite&>(*tile).sequence(), "still");
}

// The style's frame names become numbers through the sheet's index: "up" gives 2 and "down" gives
// 1. The size then comes from the frame "up", 24 by 22, in place of the 99 by 99 in the style.
TEST_F(VLStyleV1Factories, ButtonRecordsTakeTheDefaultFramesSizeAndAreNewEachTime) {
    vl::ButtonParamsV1 sheetButton = style().getButtonParamsForStyle("sheet");
    EXPECT_EQ(sheetButton.options["defaultIndex"], 2);
    EXPECT_EQ(sheetButton.options["overIndex"], 1);
    EXPECT_EQ(sheetButton.options["width"], 24) << "the untrimmed size of the default frame, not the style's";
    EXPECT_EQ(sheetButton.options["height"], 22);
    ASSERT_TRUE(sheetButton.sheet);

    // Without an image sheet there is no frame to measure, so the style's own width stands.
    vl::ButtonParamsV1 plain = style().getButtonParamsForStyle("plain");
    EXPECT_EQ(plain.options["width"], 50);
    EXPECT_EQ(plain.options["overColor"], json({0.5, 0.5, 0.5, 1}));
    // Changes only this record. The next request must read 50 again, which would fail if records
    // shared their options with each other or with the sheet.
    plain.options["width"] = 1;
    EXPECT_EQ(style().getButtonParamsForStyle("plain").options["width"], 50);
}

TEST_F(VLStyleV1Factories, ButtonsArePlacedKeepTheirLabelInPlaceAndReportAReleaseOutside) {
    json params{{"style", "sheet"}, {"label", "Go"}};
    int outside = 0;
    vl::ButtonHandlersV1 handlers;
    // The handler refers to a local counter, so the button may be touched only while this test
    // body is running.
    handlers.onReleaseOutside = [&](const platform::TouchEvent&) { ++outside; };
    auto button = style().newButton(params, handlers);
    ASSERT_TRUE(button);
    const auto& screen = context.get<vl::VLScreenDimensions>().geometry();
    EXPECT_DOUBLE_EQ(button->x(), screen.centerX);
    EXPECT_DOUBLE_EQ(button->y(), screen.centerY);
    // The factory returns a general display object; the cast reaches the widget's label and must
    // succeed before the label is read.
    auto* widget = dynamic_cast<vl::WidgetButton*>(button.get());
    ASSERT_NE(widget, nullptr);
    ASSERT_NE(widget->label(), nullptr);
    // CenterRight in the style anchors the label at its right edge, while the caller's record is
    // completed with "center". The two checks keep these separate values apart.
    EXPECT_DOUBLE_EQ(widget->label()->anchorX(), 1) << "the style's reference point";
    EXPECT_EQ(params["labelReferencePoint"], "center");

    // Touches are delivered through the stage, so the button has to be in it before the first
    // dispatch.
    display->stage().insert(button);
    display->touch().dispatch(1, platform::TouchPhase::Began, screen.centerX, screen.centerY);
    // The touch begins on the button and ends 200 away, far beyond a button 24 wide. That has to
    // count as exactly one release outside.
    display->touch().dispatch(1, platform::TouchPhase::Ended, screen.centerX + 200, screen.centerY);
    EXPECT_EQ(outside, 1);

    json states{{"states", {{{"style", "plain"}, {"state", "on"}}, {{"style", "plain"}, {"state", "off"}}}}};
    // One set of handlers goes with each state, in the order of the states. Unlike the single
    // button, the state button stays at 0 when no position is given.
    auto stateButton = style().newStateButton(states, {handlers, handlers});
    ASSERT_TRUE(stateButton);
    EXPECT_DOUBLE_EQ(stateButton->x(), 0);
    EXPECT_EQ(states["states"][1]["state"], "off");
}

TEST_F(VLStyleV1Factories, TableViewsFollowTheStyleAndScrollViewsNeedTheKits) {
    // Makes a new square for each request and ignores its arguments, since only the view's own
    // settings are checked.
    auto item = [](int, int) -> std::shared_ptr<platform::DisplayObject> { return platform::Rect::create(20, 20); };
    // The style gives only a left border, yet the caller's right border of 300 is dropped: the
    // borders are replaced as a set, not merged one by one. The caller's x of 100 comes back as
    // centerX.
    json params{{"style", "across"}, {"numItems", 3}, {"rightBorder", 300}, {"x", 100}, {"y", 50}};
    auto list = style().newTableView(params, item);
    ASSERT_TRUE(list);
    EXPECT_DOUBLE_EQ(list->maskX, 12);
    EXPECT_FALSE(params.contains("rightBorder")) << "the style's borders replace the caller's";
    EXPECT_EQ(params["xOffset"], 4);
    EXPECT_EQ(params["centerX"], 100);

    // The orientation "diagonal" is neither of the usable directions, so the result is empty.
    json sideways{{"style", "sideways"}, {"numItems", 3}};
    EXPECT_FALSE(style().newTableView(sideways, item));

    // The style wins over the caller here too: its background color replaces the black one, and
    // the mask file is removed from the record because the style has none.
    json view{{"maskFile", "mine.png"}, {"bgColor", {0, 0, 0}}};
    EXPECT_TRUE(style().newScrollView(view)) << "the library's kit has a scroll view";
    EXPECT_EQ(view["hideBackground"], true);
    EXPECT_EQ(view["bgColor"], json({1, 1, 1}));
    EXPECT_FALSE(view.contains("maskFile"));
}

}  // namespace
