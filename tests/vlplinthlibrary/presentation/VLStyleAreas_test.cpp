// Tests of VLStyle's area and panel factories: tiled images, backgrounds,
// gradients, borders of every piece kind, boxes, headers, holders and page
// markers, and the records they complete.
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "PresentationFixture.h"
#include "platform/display/Shapes.h"
#include "vlplinthlibrary/core/VLError.h"
#include "vlplinthlibrary/presentation/VLStyle.h"

namespace {

using nlohmann::json;

// The default sheet holds one section for each kind of part, with entries under numbers as
// strings, so a record with style 1 reads the entry "1" of its own section. The pictures have
// small known sizes, from which the expected positions are worked out.
class VLStyleAreas : public presentationtest::PresentationFixture {
protected:
    VLStyleAreas() {
        writePng("tile.png", 30, 20);
        writePng("edge.png", 4, 10);
        writePng("corner.png", 10, 10);
        // Box 1 has both a background style, which is white, and a red colour of its own, so a
        // test can see which is used. Its four insets all differ, so a mix-up of sides would show.
        // The border has only a top edge and one corner, which keeps the count of its pieces low.
        style().configureDefaultStyleSheet(json{
            {"text", {{"1", {{"font", "Sans"}, {"size", 12}, {"color", {1, 1, 1, 1}}}}}},
            {"background", {{"1", {{"color", {0, 0, 1, 1}}, {"height", 100}}}, {"2", {{"color", {1, 1, 1, 1}}}}}},
            {"border", {{"1", {{"topBorder", {{"scaled", true}, {"image", image("edge.png", 4, 10)}, {"insetLeft", 44}, {"insetRight", 44}}},
                               {"topLeftCorner", {{"image", image("corner.png", 10, 10)}}}}}}},
            {"box", {{"1", {{"background", 2}, {"color", {1, 0, 0, 1}}, {"border", 1},
                            {"inset", {{"left", 40}, {"top", 10}, {"right", 20}, {"bottom", 30}}}}},
                     {"2", {{"color", {0, 1, 0, 1}}}}}},
            {"header", {{"1", {{"image", image("tile.png", 30, 20)}, {"text", 1}}}}},
            {"holder", {{"1", {{"image", image("tile.png", 30, 20)}, {"text", 1}, {"anchorX", 1}, {"xOffset", 12}}}}},
            {"pageMarker", {{"1", {{"defaultImage", image("corner.png", 10, 10)}, {"overImage", image("edge.png", 4, 10)}}}}},
        });
    }
    static json image(const std::string& name, double w, double h) { return {{"name", name}, {"width", w}, {"height", h}}; }
    vl::VLStyle& style() { return context.get<vl::VLStyle>(); }
};

// With tiles 30 wide, a width of 100 needs 4, as 3 cover only 90. Without constrainScale they are
// fitted to exactly 100; with it they keep their size and run to 120. Asking for 5 gives 150, but
// asking for 2 would cover only 60, so the count is raised to 4.
TEST_F(VLStyleAreas, TiledLinesCoverTheirWidthByCountOrSize) {
    struct Case {
        double width, horizontalTiles;
        bool constrainScale;
        std::size_t tiles;
        double laidWidth;
    };
    const Case cases[] = {{100, 0, false, 4, 100}, {100, 0, true, 4, 120}, {100, 5, true, 5, 150}, {100, 2, true, 4, 120}};
    for (const Case& c : cases) {
        // The record must be a variable, because the factory writes its defaults into it.
        json params{{"image", image("tile.png", 30, 20)}, {"width", c.width}, {"horizontalTiles", c.horizontalTiles},
                    {"constrainScale", c.constrainScale}};
        auto line = style().newTiledImage(params);
        EXPECT_EQ(line->images.size(), c.tiles) << c.width << " " << c.horizontalTiles;
        EXPECT_NEAR(line->contentWidth(), c.laidWidth, 1e-6) << c.horizontalTiles;
        EXPECT_EQ(params["tileOffsetX"], 0) << "the defaults are written into the parameters";
    }
    // Four columns cover the width of 100, and three rows of 20 cover the height of 50, which
    // makes 12 tiles.
    json block{{"image", image("tile.png", 30, 20)}, {"width", 100}, {"height", 50}, {"constrainScale", true}};
    EXPECT_EQ(style().newTiledImage(block)->images.size(), 12u);
    // An offset of -30 on a tile 30 wide gives a step of 0, with which the row would never get
    // across its width. The message speaks of a negative step but covers 0 too.
    json negative{{"image", image("tile.png", 30, 20)}, {"width", 100}, {"tileOffsetX", -30}};
    try {
        style().newTiledImage(negative);
        ADD_FAILURE() << "a step of 0 must stop";
    } catch (const vl::Error& error) {
        EXPECT_NE(std::string(error.what()).find("tileOffsetX + tile width is negative"), std::string::npos);
    }
    // Without a width there is nothing to cover, which gives an empty image and no error.
    json empty{{"image", image("tile.png", 30, 20)}};
    EXPECT_TRUE(style().newTiledImage(empty)->images.empty());
}

// The style has a height of 100 but no width, so without one in the record no background is made
// and the result is null. With 200 given, the height still comes from the style.
TEST_F(VLStyleAreas, BackgroundsAndGradientsFromTheirRecords) {
    json noWidth{{"style", 1}};
    EXPECT_EQ(style().newBackground(noWidth), nullptr);
    json sized{{"style", 1}, {"width", 200}};
    auto rect = style().newBackground(sized);
    ASSERT_NE(rect, nullptr);
    EXPECT_DOUBLE_EQ(rect->width(), 200);
    EXPECT_DOUBLE_EQ(rect->height(), 100);

    // Only the size is given, so the direction and the fade from opaque to transparent are the
    // factory's defaults.
    json gradient{{"width", 480}, {"height", 384}};
    auto sky = std::dynamic_pointer_cast<platform::Rect>(style().newGradient(gradient));
    ASSERT_TRUE(sky && sky->hasGradient());
    EXPECT_EQ(sky->gradient().direction, "up");
    EXPECT_FLOAT_EQ(sky->gradient().from.a, 1);
    EXPECT_FLOAT_EQ(sky->gradient().to.a, 0);
}

// The insets of 44 on both sides leave 320 - 88 = 232 for the top edge, centred at x 0. The edge
// is 10 high and lies inside the frame, so its centre is at -100 + 5 = -95; the corner, 10 wide,
// is at -160 + 5 = -155.
TEST_F(VLStyleAreas, BordersAndBoxesLieInsideTheirFrames) {
    json border{{"style", 1}, {"x", 0}, {"y", 0}, {"width", 320}, {"height", 200}};
    auto frame = style().newBorder(border);
    ASSERT_EQ(frame->numChildren(), 3);  // the spanning rectangle, the edge, the corner
    // Children count from 1, and the first is the spanning rectangle.
    auto edge = frame->child(2), corner = frame->child(3);
    EXPECT_NEAR(edge->contentWidth(), 232, 1e-6);
    EXPECT_DOUBLE_EQ(edge->x(), 0);
    EXPECT_DOUBLE_EQ(edge->y(), -95);
    EXPECT_DOUBLE_EQ(corner->x(), -155);
    // The two insets use up all of 88, so the edge has length 0, and only the rectangle and the
    // corner remain.
    border["width"] = 88;
    EXPECT_EQ(style().newBorder(border)->numChildren(), 2) << "an edge of no length is left out";

    // No style is named, so entry 1 applies. Its insets leave 300 - 40 - 20 = 240 by 200 - 10 - 30
    // = 160. The background's centre moves by half the difference of opposite sides: (40 - 20) / 2
    // = 10 across and (10 - 30) / 2 = -10 down.
    json params{{"x", 0}, {"y", 0}, {"width", 300}, {"height", 200}};
    auto box = style().newBox(params);
    ASSERT_TRUE(box->background && box->border);
    EXPECT_DOUBLE_EQ(box->background->width(), 240);
    EXPECT_DOUBLE_EQ(box->background->height(), 160);
    EXPECT_DOUBLE_EQ(box->background->x(), 10);
    EXPECT_DOUBLE_EQ(box->background->y(), -10);
    EXPECT_FLOAT_EQ(std::dynamic_pointer_cast<platform::Rect>(box->background)->fillColor().g, 1) << "the background style wins over the colour";
    // The border ignores the insets and spans the whole box. The top edge alone would be only 212
    // wide, so the width of 300 comes from the spanning rectangle.
    EXPECT_NEAR(box->border->contentWidth(), 300, 1e-6);
}

TEST_F(VLStyleAreas, TexturedAndScaledBorderPiecesAndFileBackgrounds) {
    // The style is given as a record here and not as a number of the sheet. The top piece has a
    // height of its own and takes its length from the frame.
    json pieces{{"topBorder", {{"textured", true}, {"image", {{"name", "tile.png"}, {"rotation", 90}}}, {"height", 6},
                               {"tileWidth", 30}, {"tileHeight", 20}}},
                {"leftBorder", {{"scaled", true}, {"image", image("edge.png", 4, 10)}, {"width", 8}}}};
    json border{{"style", pieces}, {"x", 0}, {"y", 0}, {"width", 100}, {"height", 50}};
    auto frame = style().newBorder(border);
    ASSERT_EQ(frame->numChildren(), 3);
    auto top = std::dynamic_pointer_cast<platform::Rect>(frame->child(2));
    ASSERT_TRUE(top && top->hasImageFill()) << "a textured piece is a textured rectangle";
    EXPECT_DOUBLE_EQ(top->width(), 100);
    EXPECT_DOUBLE_EQ(top->height(), 6);
    EXPECT_DOUBLE_EQ(top->rotation(), 0) << "the texture turns, not the piece";
    // The top piece comes before the left one although the JSON object sorts leftBorder first, so
    // the factory sets the order. The picture is 4 by 10: the frame's height of 50 gives a scale
    // of 5, and the width of 8 a scale of 2.
    auto left = frame->child(3);
    EXPECT_DOUBLE_EQ(left->yScale(), 5) << "the edge's length";
    EXPECT_DOUBLE_EQ(left->xScale(), 2) << "and the piece's own width";

    // A picture file alone: 512 by 384, scaled by 480 / 512 to cover the
    // 480 by 320 screen, centred on it.
    json file{{"style", {{"image", {{"name", "tile.png"}}}}}};
    // The record has no size, and the real 30 by 20 of the file is not used, as that shape would
    // give a height of 320. At 360 the picture reaches 20 past the screen at the top and at the
    // bottom.
    auto backdrop = style().newBackground(file);
    ASSERT_NE(backdrop, nullptr);
    EXPECT_NEAR(backdrop->contentWidth(), 480, 1e-6);
    EXPECT_NEAR(backdrop->contentHeight(), 360, 1e-6);
    EXPECT_DOUBLE_EQ(backdrop->x(), 240);
    EXPECT_DOUBLE_EQ(backdrop->y(), 160);
}

// Callers read the defaults back from the records: the sheet's own entry, or
// the record given as the style.
TEST_F(VLStyleAreas, BoxHeaderAndHolderCompleteTheRecordsTheyRead) {
    // Entry 2 of the box section has no insets, so all four zeros must have been added by the
    // factory.
    json box{{"style", 2}, {"width", 100}, {"height", 50}};
    style().newBox(box);
    json header{{"style", 1}, {"label", "Shop"}};
    style().newHeader(header);
    // Without a style the holder reads entry 1, which sets anchorX but not anchorY; only the
    // missing one is filled in.
    json holder{{"label", "7"}};
    style().newHolder(holder);
    // Read only after the three factories have run, since they write into the sheet.
    const json sheet = *style().defaultStyleSheet();
    EXPECT_EQ(sheet["box"]["2"]["inset"], (json{{"left", 0}, {"top", 0}, {"right", 0}, {"bottom", 0}}));
    EXPECT_EQ(sheet["header"]["1"]["xOffset"], 0);
    EXPECT_EQ(sheet["holder"]["1"]["anchorY"], 0.5);
    EXPECT_EQ(sheet["holder"]["1"]["anchorX"], 1) << "a value of the record stays";

    // With a record as the style, the defaults go into that record inside the caller's parameters.
    json given{{"style", {{"color", {0, 0, 1, 1}}}}, {"width", 10}, {"height", 10}};
    style().newBox(given);
    EXPECT_EQ(given["style"]["inset"]["left"], 0);
}

TEST_F(VLStyleAreas, HolderValuesGrowFromTheirAnchorAndPageMarkersMoveTheHighlight) {
    json params{{"label", "7"}, {"x", 100}, {"y", 50}};
    auto holder = style().newHolder(params);
    ASSERT_TRUE(holder->label);
    // Works out the right end of the text for any anchor: with anchorX 1 it is x itself, with 0 it
    // is x plus the full width. Going from one digit to five must not move it.
    const double right = holder->label->x() + holder->label->contentWidth() * (1 - holder->label->anchorX());
    holder->setValue(12345);
    EXPECT_EQ(textOf(holder->label), "12345");
    EXPECT_DOUBLE_EQ(holder->label->anchorX(), 1);
    EXPECT_NEAR(holder->label->x() + holder->label->contentWidth() * (1 - holder->label->anchorX()), right, 1e-6);

    // The page number is the count of dots, here three, and they stand 10 apart, so the first and
    // the last are 20 apart.
    json marker{{"pageNumber", 3}, {"x", 0}, {"y", 0}};
    auto dots = style().newPageMarker(marker);
    ASSERT_EQ(dots->markers.size(), 3u);
    EXPECT_DOUBLE_EQ(dots->markers[2]->x() - dots->markers[0]->x(), 20);
    // Pages count from 1, so page 3 is markers[2]. A page outside 1 to 3 leaves the highlight
    // where it was.
    dots->setIndex(3);
    EXPECT_DOUBLE_EQ(dots->currentMarker->x(), dots->markers[2]->x());
    for (int outside : {4, 0}) {
        dots->setIndex(outside);
        EXPECT_DOUBLE_EQ(dots->currentMarker->x(), dots->markers[2]->x());
    }
    json none{{"pageNumber", 0}};
    EXPECT_TRUE(style().newPageMarker(none)->currentMarker) << "the highlight shows without pages";
    json imageless{{"style", {{"defaultImage", {{"name", "gfx/dot.png"}}}, {"overImage", {{"name", "gfx/dot.png"}}}}}};
    EXPECT_THROW(style().newPageMarker(imageless), vl::Error) << "a dot without a size or sheet is a failure, not a crash";
}

}  // namespace

// A damaged sheet with fields of the wrong type: each factory builds what it
// can or stops with the library's error, never with another exception.
TEST_F(VLStyleAreas, FieldsOfTheWrongTypeStopOnlyWithTheLibrarysError) {
    // The factories differ in name and arguments, so each case carries its call as a function.
    // Inside it the record is a local variable, because the factories take it by reference and
    // write to it.
    struct Case {
        const char* what;
        json sheet;
        std::function<void(vl::VLStyle&)> make;
    };
    const Case cases[] = {
        {"a button frame that is a number",
         {{"buttons", {{"1", {{"imageSheet", "x.png"}, {"sheetInfo", "x"}, {"defaultImage", 7}, {"overImage", 8}}}}}},
         [](vl::VLStyle& s) { json p{{"style", 1}}; s.newButton(p, {}); }},
        {"a localised flag that is a word", {{"buttons", {{"1", {{"localize", "yes"}}}}}},
         [](vl::VLStyle& s) { json p{{"style", 1}}; s.newButton(p, {}); }},
        {"a tiled flag that is a word", {{"header", {{"1", {{"tiled", "yes"}, {"text", 1}}}}}},
         [](vl::VLStyle& s) { json p{{"style", 1}}; s.newHeader(p); }},
        {"a level bar orientation that is a number", {{"levelBar", {{"1", {{"orientation", 3}}}}}},
         [](vl::VLStyle& s) { json p{{"style", 1}}; s.newLevelBar(p); }},
    };
    for (const Case& c : cases) {
        // Replaces the default sheet for each case, so the fixture's own styles play no part here.
        style().configureDefaultStyleSheet(c.sheet);
        // Returning normally and throwing vl::Error both count as success. Another standard
        // exception, such as the type error of the JSON library, is reported with the name of the
        // case, and the loop goes on to the next.
        try {
            c.make(style());
        } catch (const vl::Error&) {
        } catch (const std::exception& other) {
            ADD_FAILURE() << c.what << ": " << other.what();
        }
    }
}
