// Tests of VLStyle's sprite and texture factories, state images, table views
// over the scroll list, localised button styles and the state buttons the
// controls ask for.
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "PresentationFixture.h"
#include "platform/Device.h"
#include "platform/Files.h"
#include "platform/Random.h"
#include "platform/Runtime.h"
#include "platform/display/Renderer.h"
#include "platform/display/Shapes.h"
#include "platform/display/Sprite.h"
#include "vlplinthlibrary/controls/VLScrollList.h"
#include "vlplinthlibrary/controls/VLStateButton.h"
#include "vlplinthlibrary/core/VLConfigRoot.h"
#include "vlplinthlibrary/core/VLControlsContracts.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLError.h"
#include "vlplinthlibrary/core/VLModuleRegistry.h"
#include "vlplinthlibrary/core/VLPresentationContracts.h"
#include "vlplinthlibrary/core/VLRequire.h"
#include "vlplinthlibrary/objects/VLParallax.h"
#include "vlplinthlibrary/presentation/VLStyle.h"

namespace {

using nlohmann::json;

// A 40 by 20 sheet of two 20 by 20 frames: "on" red, "off" blue.
class VLStyleImages : public presentationtest::PresentationFixture {
protected:
    // Both pictures are written before the test bodies run, because the factories open them by
    // name; the style sheet below also has to be configured before a test asks for a table view.
    VLStyleImages() {
        writePng("sheet.png", 40, 20, 0xFFFF0000);
        writePng("tile.png", 30, 20);
        // Frame numbers count from one: "on" is frame 1 at x 0 and "off" is frame 2 at x 20,
        // together filling the 40 wide sheet.
        info = vl::SheetInfo::fromJson(json{
            {"sheet",
             {{"frames", {{{"x", 0}, {"y", 0}, {"width", 20}, {"height", 20}}, {{"x", 20}, {"y", 0}, {"width", 20}, {"height", 20}}}},
              {"sheetContentWidth", 40},
              {"sheetContentHeight", 20}}},
            {"frameIndex", {{"on", 1}, {"off", 2}}}});
        // Style keys are text, yet a caller's number 2 finds the record "2". Record 1 leaves out
        // disableFocus and record 3 has an orientation that is neither horizontal nor vertical, so
        // that both cases can be tested.
        style().configureDefaultStyleSheet(json{
            {"tableView", {{"1", {{"orientation", "horizontal"}, {"xOffset", 12}}},
                           {"2", {{"orientation", "vertical"}, {"disableFocus", true}, {"maskX", 7}}},
                           {"3", {{"orientation", "diagonal"}}}}},
        });
    }
    // The style comes from the context at each call, so the sheet configured in the constructor is
    // the one the test bodies see.
    vl::VLStyle& style() { return context.get<vl::VLStyle>(); }
    std::shared_ptr<vl::SheetInfo> info;
};

TEST_F(VLStyleImages, StateImagesShowTheFrameOfTheirState) {
    vl::StateImageParams params;
    params.imageSheet = std::string("sheet.png");
    params.sheetInfo = info;
    // States are JSON values, not strings, so true and "true" can stand side by side. Each
    // sequence is named by the state's JSON text: false gives false, while the string keeps its
    // quotes.
    params.states = {{json(true), "on"}, {json(false), "off"}, {json("true"), "off"}};
    params.initialState = true;
    auto image = style().newStateImage(params);
    EXPECT_EQ(image->sprite->frame(), 1);
    EXPECT_EQ(image->imageState, json(true));
    image->setImageState(false);
    EXPECT_EQ(image->sprite->sequence(), "false");
    EXPECT_EQ(image->imageState, json(false));
    image->setImageState("true");
    EXPECT_EQ(image->sprite->sequence(), "\"true\"") << "the text and the boolean are different states";
    // No state equals 3, so the image keeps the one set just before, the string "true".
    image->setImageState(3);
    EXPECT_EQ(image->imageState, json("true")) << "a state not given at creation changes nothing";

    params.initialState.reset();
    EXPECT_FALSE(style().newStateImage(params)->imageState.has_value());
    // The frame index has no "missing", so creation itself throws; with the initial state reset
    // above, the error cannot come from choosing a first state.
    params.states = {{json(true), "missing"}};
    EXPECT_THROW(style().newStateImage(params), vl::Error);
}

TEST_F(VLStyleImages, TiledSpritesPlayEveryTile) {
    vl::TiledSpriteParams params;
    params.imageSheet = display->newImageSheet("sheet.png", info->getSheet());
    platform::SpriteSequence blink;
    blink.name = "blink", blink.frames = {1, 2}, blink.time = 200;
    params.sequenceData = {blink};
    params.sequenceName = "blink";
    // No tile size is given, so it comes from the sheet's frames: 100 / 20 gives 5 tiles.
    params.width = 100;
    auto tiles = style().newTiledSprite(params);
    ASSERT_EQ(tiles->images.size(), 5u) << "20 wide tiles cover 100";
    tiles->play();
    // The tiles are held as plain display objects; the unchecked cast relies on this factory
    // making a sprite for each of them.
    for (const auto& tile : tiles->images) EXPECT_TRUE(static_cast<platform::Sprite&>(*tile).isPlaying());
    tiles->pause();
    EXPECT_FALSE(static_cast<platform::Sprite&>(*tiles->images[3]).isPlaying());
}

TEST_F(VLStyleImages, TexturedRectanglesRepeatOneFrame) {
    // Only widths are given here, 100 and a tile width of 10. With a null sheetInfo the name "off"
    // cannot lead to a frame whose height could fill the gap.
    json params{{"image", {{"name", "off"}, {"imageSheet", "sheet.png"}}}, {"width", 100}, {"tileWidth", 10}};
    params["image"]["sheetInfo"] = nullptr;
    EXPECT_THROW(style().newTiledTexturedImage(params), vl::Error) << "no size anywhere";
    // The tile matches the 30 by 20 picture, so the 90 by 40 rectangle holds three tiles across
    // and two down.
    json file{{"image", {{"name", "tile.png"}}}, {"width", 90}, {"height", 40}, {"tileWidth", 30}, {"tileHeight", 20}};
    auto rect = style().newTiledTexturedImage(file);
    EXPECT_DOUBLE_EQ(rect->width(), 90);
    EXPECT_TRUE(rect->hasImageFill());
    // The tile size is required even though the picture has a size of its own; the factory throws
    // rather than measure the file.
    json noTile{{"image", {{"name", "tile.png"}}}, {"width", 90}, {"height", 40}};
    EXPECT_THROW(style().newTiledTexturedImage(noTile), vl::Error);

    auto sheet = display->newImageSheet("sheet.png", info->getSheet());
    // Frame 2 is the right half of the sheet, and its bitmap must measure 20 by 20, not the
    // sheet's 40 by 20.
    auto frame = sheet->frameBitmap(2);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->width, 20);
    EXPECT_EQ(frame->height, 20);
}

TEST_F(VLStyleImages, TableViewsTakeTheStylesSpacingAndOrientation) {
    vl::TableViewCallbacks callbacks;
    callbacks.itemCallback = [](int, int) { return platform::Rect::create(50, 50); };
    // Without a style entry the list takes style 1. The factory writes its merged result back into
    // this object, which is why the checks read params after the call: xOffset goes from 30 to 12,
    // and disableFocus appears as false.
    json params{{"numItems", 3}, {"xOffset", 30}};
    auto list = style().newTableView(params, callbacks);
    ASSERT_TRUE(list);
    EXPECT_EQ(params["xOffset"], 12) << "the style's gap replaces the caller's";
    EXPECT_FALSE(params["disableFocus"].get<bool>());

    // Here the caller's false loses to the style's true. Style 2 has no xOffset and neither has
    // the caller, so none is added.
    json vertical{{"style", 2}, {"numItems", 3}, {"disableFocus", false}};
    auto free = style().newTableView(vertical, callbacks);
    ASSERT_TRUE(free);
    EXPECT_TRUE(vertical["disableFocus"].get<bool>()) << "true in the style scrolls freely";
    EXPECT_DOUBLE_EQ(free->maskX, 7);
    EXPECT_FALSE(vertical.contains("xOffset"));

    // An unknown orientation gives a null list and no exception, unlike the missing callback
    // below.
    json odd{{"style", 3}, {"numItems", 3}};
    EXPECT_EQ(style().newTableView(odd, callbacks), nullptr);
    // Style 1 applies again and is valid, so the empty callbacks are the only cause of the error.
    json none{{"numItems", 3}};
    EXPECT_THROW(style().newTableView(none, {}), vl::Error) << "the list refuses a missing item callback";
}

TEST_F(VLStyleImages, TheStyleModuleOffersStateButtonsToTheControls) {
    auto root = std::make_shared<vl::VLConfigRoot>();
    root->requireConfig["widget"] = "vlplinthlibrary.widgetLibrary.widget";
    context.set(root);
    writePng("button.png", 40, 20);
    style().configureDefaultStyleSheet(json{
        {"buttons", {{"1", {{"defaultFile", "button.png"}, {"overFile", "button.png"}, {"width", 40}, {"height", 20}}}}}});
    auto buttons = context.get<vl::VLRequire>().require<vl::contract::StyleStateButtons>("vlplinthlibrary.VLStyle");
    ASSERT_TRUE(buttons);
    int released = 0;
    // Each entry pairs a button's options with its release handler, and the second has no handler.
    // The last argument is the starting state: false matches the second entry, and the index
    // counts from one, hence 2.
    auto button = buttons->newStateButton({{json{{"state", true}, {"label", "On"}}, [&](const platform::TouchEvent&) { ++released; }},
                                           {json{{"state", false}, {"label", "Off"}}, nullptr}},
                                          false);
    // The contract hands back a more general type, so the cast checks that a real state button
    // lies behind it.
    auto* states = dynamic_cast<vl::VLStateButton*>(button.get());
    ASSERT_NE(states, nullptr);
    EXPECT_EQ(states->currentStateIndex(), 2);
}

// A widget kit that has a scroll view and remembers its options.
struct ScrollViewKit : vl::contract::WidgetScrollViews {
    // Holds the options of the latest call, so the test can see what the style passed on after
    // merging.
    json options;
    std::shared_ptr<platform::Group> newScrollView(const json& given) override {
        options = given;
        return platform::Group::create();
    }
};

TEST_F(VLStyleImages, ScrollViewsTakeTheStyleAndThenTheGeometry) {
    style().configureDefaultStyleSheet(json{{"scrollView", {{"1", {{"scrollHeight", 50}, {"hideBackground", true}}}}}});
    json params{{"scrollWidth", 900}};
    // This call must come before the kit is registered; afterwards the same parameters do give a
    // scroll view.
    EXPECT_EQ(style().newScrollView(params), nullptr) << "a kit without a scroll view makes nothing";

    // The loader captures this pointer by value, so the style calls the same kit whose options the
    // test reads afterwards.
    auto kit = std::make_shared<ScrollViewKit>();
    auto root = std::make_shared<vl::VLConfigRoot>();
    root->requireConfig["widget"] = "test.kit";
    context.set(root);
    context.get<vl::VLModuleRegistry>().add("test.kit", [kit](vl::ModuleLoad&) {
        return vl::Module::of(kit).with<vl::contract::WidgetScrollViews>(kit);
    });
    ASSERT_NE(style().newScrollView(params), nullptr);
    EXPECT_EQ(kit->options["scrollWidth"], 900);
    EXPECT_FALSE(kit->options.contains("scrollHeight")) << "a scroll size the parameters lack clears the style's";
    EXPECT_EQ(kit->options["hideBackground"], true);
    // Neither the style nor the parameters hold top or width, so the factory must have worked them
    // out itself.
    EXPECT_TRUE(kit->options.contains("top") && kit->options.contains("width"));
}

TEST_F(VLStyleImages, LocalisedButtonStylesDrawFromTheLocalesSheet) {
    // The region is dropped on the way: locale pt_BR with language pt leads to the folder
    // localization/pt, and the config lists pt as supported.
    platform::DeviceInfo device;
    device.locale = "pt_BR", device.language = "pt";
    context.set(std::make_shared<platform::DeviceInfo>(device));
    writeResource("VLConfig/VLI18nConfig.json", R"({"supportedLocales": {"en": true, "pt": true}})");
    // Both sheets share this text, so frames and sizes are equal and only the bitmap's path shows
    // which one was loaded.
    const std::string sheet = R"({"sheet": {"frames": [{"x": 0, "y": 0, "width": 20, "height": 20},
        {"x": 20, "y": 0, "width": 20, "height": 20}], "sheetContentWidth": 40, "sheetContentHeight": 20},
        "frameIndex": {"play": 1, "playOver": 2}})";
    writeResource("gfx/menu-sheet.json", sheet);
    writePng("gfx/menu.png", 40, 20);
    writeResource("localization/pt/gfx/menu-sheet.json", sheet);
    writePng("localization/pt/gfx/menu.png", 40, 20);
    // The sheet info is a dotted module path, gfx.menu-sheet, that resolves to
    // gfx/menu-sheet.json, whereas the image is a plain file path.
    const json record{{"imageSheet", "gfx/menu.png"}, {"sheetInfo", "gfx.menu-sheet"}, {"defaultImage", "play"},
                      {"overImage", "playOver"}};
    json localised = record;
    localised["localize"] = true;
    style().configureDefaultStyleSheet(json{{"buttons", {{"1", localised}, {"2", record}}}});

    const vl::WidgetButtonParams local = style().getButtonParamsForStyle(1);
    ASSERT_TRUE(local.sheet);
    EXPECT_NE(local.sheet->bitmap()->path.find("localization/pt/gfx/menu"), std::string::npos);
    // The record has no width; 20 comes from the frame of "play".
    EXPECT_EQ(local.options["width"], 20);
    const vl::WidgetButtonParams plain = style().getButtonParamsForStyle(2);
    ASSERT_TRUE(plain.sheet);
    EXPECT_EQ(plain.sheet->bitmap()->path.find("localization"), std::string::npos);
    EXPECT_EQ((*style().defaultStyleSheet())["buttons"]["1"]["imageSheet"], "gfx/menu.png") << "the sheet's record stays";
}

}  // namespace
