// VLStyle: sheet and style lookup with its errors, the text factories and
// the image factory.
#include "vlplinthlibrary/presentation/VLStyle.h"

#include <gtest/gtest.h>

#include "platform/display/SdlRenderer.h"
#include "platform/display/Text.h"
#include "vlplinthlibrary/core/VLGlobals.h"
#include "vlplinthlibrary/core/VLRequire.h"
#include "vlplinthlibrary/presentation/PresentationFixture.h"
#include "vlplinthlibrary/presentation/VLBitmapText.h"
#include "vlplinthlibrary/presentation/VLI18n.h"
#include "PvBuildPaths.h"

namespace {

using nlohmann::json;

// The ids are chosen for their failures as well: 2 takes its shadow from 3, 4 names a shadow 19
// that does not exist, 5 is a number instead of a table, and "Title" is a true text id.
const json kSheet = {
    {"text",
     {{"1", {{"font", "base"}, {"size", 15}, {"color", {1, 1, 1, 1}}}},
      {"2", {{"size", 20}, {"color", {1, 0, 0, 1}}, {"shadowStyle", 3}, {"shadowOffset", {{"x", -1}, {"y", 2}}}}},
      {"3", {{"size", 18}, {"color", {0, 0, 0, 0.5}}}},
      {"4", {{"size", 10}, {"color", {1, 1, 1, 1}}, {"shadowStyle", 19}}},
      {"5", 7},
      {"Title", {{"size", 30}, {"color", {0, 1, 0, 1}}}}}},
};

// Shares its name with the class under test, so the real one is written vl::VLStyle throughout.
class VLStyle : public presentationtest::PresentationFixture {
protected:
    vl::VLStyle& style() { return context.get<vl::VLStyle>(); }
    // Only vl::Error is turned into text; any other exception escapes and fails the test. The
    // fixed answer for a call that does not throw makes a missing error show up in the comparison.
    std::string errorOf(const std::function<void()>& action) {
        try {
            action();
        } catch (const vl::Error& error) {
            return error.what();
        }
        return "no error";
    }
    // The label is JSON so that a test can pass a number as well as text, and the style reference
    // accepts a number, a string or a builder.
    static vl::StyledTextParams textParams(vl::StyleRef ref, json label = "hop") {
        vl::StyledTextParams params;
        params.style = std::move(ref);
        params.label = std::move(label);
        return params;
    }
};

TEST_F(VLStyle, LookupErrorsNameTheOperationAndTellIdsApart) {
    // One file is valid JSON but no table, the other is a table without a "text" field, so each
    // reaches a different check in the sheet lookup.
    writeResource("Styles/NotATable.json", "true");
    writeResource("Styles/NoText.json", R"({"buttons": {}})");
    // The call is stored, not made, so that it runs inside errorOf, where its exception is caught.
    struct Case {
        std::function<void()> action;
        std::string message;
    };
    // No sheet is configured yet, so style 3 is nil here although kSheet has it. The two failing
    // configure calls must leave no sheet behind, or the global set after the loop would not be
    // found.
    const std::vector<Case> cases = {
        {[&] { style().newText(textParams(3)); },
         "ERROR : VLStyle : newText - Style ID 3 gave rise to non-table style nil"},
        {[&] { style().newText(textParams(vl::StyleRef())); },
         "ERROR : VLStyle : newText - Trying to apply a style with ID nil"},
        {[&] { style().newText(textParams(vl::StyleBuilder([] { return json(); }))); },
         "ERROR : VLStyle : newText - Style builder function returned nil instead of a table!"},
        {[&] { style().configureDefaultStyleSheet(42); },
         "ERROR : VLStyle : configureDefaultStyleSheet - expected a table or a path, got 42 instead"},
        {[&] { style().configureDefaultStyleSheet("Styles.NotATable"); },
         "ERROR : VLStyle : configureDefaultStyleSheet - module path \"Styles.NotATable\" returned true instead of a table"},
        {[&] { style().getStyleSheet(vl::SheetRef("Styles.NoText"), "text"); },
         "ERROR : VLStyle : getStyleSheet - style sheet loaded from module \"Styles.NoText\" has no field \"text\""},
        {[&] { style().getStyleSheet(vl::SheetRef("Styles.Absent"), "text"); },
         "ERROR : VLStyle : getStyleSheet - module path \"Styles.Absent\" returned nil instead of a table"},
    };
    for (const auto& c : cases) EXPECT_EQ(errorOf(c.action), c.message);

    // Once the game's sheet exists, the next lookup finds it.
    context.get<vl::VLGlobals>().set("configVLStyle", vl::Module::ofJson(kSheet));
    EXPECT_EQ(textOf(style().newText(textParams(3))), "hop");
    // The type of an id counts: the number 3 has just found its record, while the string "3" finds
    // nothing. The quotes in the message tell the two apart.
    EXPECT_EQ(errorOf([&] { style().newText(textParams("3")); }),
              "ERROR : VLStyle : newText - Style ID \"3\" gave rise to non-table style nil");
    EXPECT_EQ(errorOf([&] { style().newText(textParams(5)); }),
              "ERROR : VLStyle : newText - Style ID 5 gave rise to non-table style 7");
    EXPECT_EQ(errorOf([&] {
                  auto params = textParams(1);
                  // Style 1 has no shadow, so the id from the parameters is used. Style 5 exists
                  // but is the number 7, which throws, and the message marks the lookup as the
                  // shadow's.
                  params.shadowStyle = 5;
                  style().newText(params);
              }),
              "ERROR : VLStyle : newText (shadow) - Style ID 5 gave rise to non-table style 7");
}

TEST_F(VLStyle, SheetsByPathLoadOnceAndShadowIdsThatFindNothingWarn) {
    // The dotted name Styles.Sheet stands for Styles/Sheet.json; once it is read, the module
    // registry reports it as loaded.
    writeResource("Styles/Sheet.json", kSheet.dump());
    auto first = style().getStyleSheet(vl::SheetRef("Styles.Sheet"), "text");
    ASSERT_TRUE(first);
    EXPECT_TRUE(context.get<vl::VLModuleRegistry>().isLoaded("Styles.Sheet"));
    style().configureDefaultStyleSheet(kSheet);
    // An absent shadow style only warns, and the text is still made without a shadow; a shadow id
    // that finds a non-table value throws instead.
    auto text = style().newText(textParams(4));
    EXPECT_TRUE(consoleHas("WARNING : VLStyle : newText (shadow) - Style Id 19 gave rise to non-table style nil"));
    EXPECT_EQ(dynamic_cast<vl::VLShadowText*>(text.get()), nullptr);
    // With the last argument true, a nil reference gives an empty result, where newText throws for
    // the same reference.
    EXPECT_FALSE(style().getStyle(vl::StyleRef(), std::nullopt, "x", true));
    EXPECT_EQ(style().defaultStyleSheet(), kSheet);
}

TEST_F(VLStyle, TextsTakeTheirStyleShadowAnchorAndTranslation) {
    style().configureDefaultStyleSheet(kSheet);
    // The translation module loads itself on first use.
    writeResource("localization/en/Strings.json", R"({"Greeting": "Hello, %{name}"})");

    auto params = textParams(2, "Greeting");
    params.localize = true;
    params.labelOptions = {{"name", "Ana"}};
    // The reference point wins over anchorX: the anchors end at 0 and 0, not 0.9, and the position
    // stays at 40, 50.
    params.referencePoint = vl::ReferencePoint::TopLeft;
    params.anchorX = 0.9;
    params.x = 40;
    params.y = 50;
    auto text = style().newText(params);
    auto* shadowed = dynamic_cast<vl::VLShadowText*>(text.get());
    ASSERT_NE(shadowed, nullptr);
    EXPECT_EQ(shadowed->text(), "Hello, Ana");
    EXPECT_EQ(std::make_pair(text->anchorX(), text->anchorY()), std::make_pair(0.0, 0.0));
    EXPECT_EQ(std::make_pair(text->x(), text->y()), std::make_pair(40.0, 50.0));
    // The main text and its shadow are separate texts, each with its own style: the main one has
    // size 20 and red from style 2, the copy size 18 and alpha 0.5 from style 3.
    auto& main = dynamic_cast<platform::Text&>(*shadowed->main);
    auto& copy = dynamic_cast<platform::Text&>(*shadowed->shadow());
    EXPECT_EQ(main.fontSize(), 20);
    EXPECT_EQ(main.color().r, 1);
    EXPECT_EQ(copy.fontSize(), 18);
    EXPECT_EQ(copy.color().a, 0.5f);
    // The copy's position is relative to the shadowed text, so it equals the style's offset of -1,
    // 2 and does not include the 40, 50 of the whole.
    EXPECT_EQ(std::make_pair(copy.x(), copy.y()), std::make_pair(-1.0, 2.0));
    EXPECT_EQ(main.params().width, 0);

    // A number label shows in its plain form; an empty label is not translated.
    EXPECT_EQ(textOf(style().newText(textParams("Title", 12))), "12");
    auto empty = textParams(1, "");
    empty.localize = true;
    EXPECT_EQ(textOf(style().newText(empty)), "");
    // Aligned texts never draw a shadow.
    EXPECT_NE(dynamic_cast<platform::Text*>(style().newAlignedText(textParams(2)).get()), nullptr);
}

TEST_F(VLStyle, CountingAndLineSpacedTexts) {
    style().configureDefaultStyleSheet(kSheet);
    vl::StyledCountingTextParams counting;
    // The value is left unset, so the text starts by showing 0.
    counting.style = 2;
    auto score = style().newUpdatableText(counting);
    EXPECT_EQ(textOf(score), "0");
    ASSERT_NE(score->shadowed(), nullptr);
    // The count to 30 lasts 60 ms, so advancing by 200 goes well past its end. The check reads the
    // shadow, which has to follow the main text at every change.
    score->setValue(30, 60, 20);
    runtime.advance(200);
    EXPECT_EQ(textOf(score->shadowed()->shadow()), "30");

    // The blank line between a and b makes no text object of its own, so there are two lines, not
    // three.
    auto lines = style().newLineSpacedText(textParams(1, "a\n\nb"));
    ASSERT_EQ(lines->lines().size(), 2u);
    EXPECT_EQ(textOf(lines->lines()[0]), "a");
    EXPECT_EQ(lines->lines()[1]->y(), 20);
    // A shorter text hides the lines it does not need and keeps them in the list, so the size
    // stays at 2 and callers must check visibility, not the count.
    lines->setText("only");
    EXPECT_EQ(textOf(lines->lines()[0]), "only");
    EXPECT_FALSE(lines->lines()[1]->isVisible());
    EXPECT_EQ(lines->lines().size(), 2u);
}

TEST_F(VLStyle, ImagesFromSheetsFilesAndBuilders) {
    writeResource("gfx/icons-sheet.json", R"({"sheet": {"frames": [{"x": 0, "y": 0, "width": 8, "height": 6}],
        "sheetContentWidth": 8, "sheetContentHeight": 6}, "frameIndex": {"coin": 1}})");
    writePng("gfx/icons.png", 8, 6);

    // A frame from a sheet keeps its own size: the record asks for 40 by 40 but the image is 8 by
    // 6. The rotation is applied and does not swap width and height.
    json record = {{"name", "coin"}, {"imageSheet", "gfx/icons.png"}, {"sheetInfo", "gfx.icons-sheet"},
                   {"width", 40}, {"height", 40}, {"rotation", 90}, {"color", {1, 0, 0}}};
    auto image = style().newImage(vl::ImageParams::fromJson(record));
    ASSERT_TRUE(image);
    EXPECT_EQ(std::make_pair(image->width(), image->height()), std::make_pair(8.0, 6.0));
    EXPECT_EQ(image->rotation(), 90);
    // The size comes from the sheet info alone, without an image sheet, and the record's width of
    // 3 is ignored. Without sheet info there is no size to give.
    EXPECT_EQ(style().getImageSize(vl::ImageParams::fromJson({{"name", "coin"}, {"sheetInfo", "gfx.icons-sheet"}, {"width", 3}})),
              std::make_optional(std::make_pair(8.0, 6.0)));
    EXPECT_FALSE(style().getImageSize(vl::ImageParams::fromJson({{"name", "coin"}})));
    // A record's switches of the wrong type read as off.
    const auto odd = vl::ImageParams::fromJson({{"name", 3}, {"localize", 3}, {"usePlinthMetatable", "yes"}, {"width", "w"}});
    EXPECT_FALSE(odd.localize || odd.usePlinthMetatable || odd.width.has_value());
    EXPECT_EQ(odd.name, "");
    EXPECT_TRUE(vl::ImageParams::fromJson({{"localize", true}}).localize);

    // Without sheet info the name is taken as a file, and here, unlike for a sheet frame, the
    // width and height of the record do apply.
    auto file = style().newImage(vl::ImageParams::fromJson(
        {{"name", "gfx/icons.png"}, {"imageSheet", "gfx/icons.png"}, {"width", 16}, {"height", 12}}));
    ASSERT_TRUE(file);
    EXPECT_EQ(file->width(), 16);

    // A name missing from a known sheet throws, while a name with no sheet at all, as below, gives
    // a warning and a null image.
    EXPECT_EQ(errorOf([&] {
                  style().newImage(vl::ImageParams::fromJson(
                      {{"name", "gem"}, {"imageSheet", "gfx/icons.png"}, {"sheetInfo", "gfx.icons-sheet"}}));
              }),
              "ERROR : VLStyle : newImage - cant find image gem");
    EXPECT_FALSE(style().newImage(vl::ImageParams::fromJson({{"name", "lonely"}})));
    EXPECT_TRUE(consoleHas("WARNING : VLStyle : newImage - could not create image \"lonely\""));
    // The builder's object is handed back itself, not a copy or a wrapper, so the pointers are
    // equal.
    auto built = display->newGroup();
    EXPECT_EQ(style().newImage(vl::ImageBuilder([&] { return built; })), built);
}

}  // namespace

namespace {

// A panel of the game's texts drawn headless: a styled title in the game's
// font, a shadowed text, a text in the bitmap font and a counting text
// halfway through its count. The PNG stays in the test build folder.
TEST_F(VLStyle, APanelOfStyledShadowedBitmapAndCountingTextsDrawsHeadless) {
    // The fonts come from the asset folder of the build, so the assets have to be generated before
    // this test runs; copy_file throws if one is absent.
    const auto built = std::filesystem::path(PV_GENERATED_ASSETS_DIR);
    const auto resources = temp.path() / "resources";
    std::filesystem::create_directories(resources / "Fonts");
    for (const char* file : {"DimboRegular.otf", "vlplinthlibrary/VLAssets/Fonts/VLkomikatitle.fnt",
                             "vlplinthlibrary/VLAssets/Fonts/VLkomikatitle.png"}) {
        // copy_file does not create folders, so the target's parent has to exist first.
        std::filesystem::create_directories((resources / file).parent_path());
        std::filesystem::copy_file(built / file, resources / file);
    }
    // The font must be loaded and the text factory replaced before any text is made. From then on
    // newText gives a bitmap text for a style whose font is VLkomikatitle, and ordinary text for
    // the others.
    auto& bitmapText = context.get<vl::VLBitmapText>();
    ASSERT_TRUE(bitmapText.loadFont("VLkomikatitle", "vlplinthlibrary/VLAssets/Fonts/"));
    bitmapText.overwriteDisplayNewText();
    // Colour parts run from 0 to 1, so values on the 0 to 255 scale are divided: 89 / 255 is about
    // 0.35. Styles 3 and 6 serve as the shadows of 2 and 5.
    style().configureDefaultStyleSheet(json{
        {"text",
         {{"1", {{"font", "DimboRegular"}, {"size", 34}, {"color", {89 / 255.0, 185 / 255.0, 71 / 255.0, 1}}}},
          {"2", {{"font", "DimboRegular"}, {"size", 22}, {"color", {1, 1, 1, 1}}, {"shadowStyle", 3},
                 {"shadowOffset", {{"x", 2}, {"y", 2}}}}},
          {"3", {{"font", "DimboRegular"}, {"size", 22}, {"color", {62 / 255.0, 142 / 255.0, 47 / 255.0, 1}}}},
          {"4", {{"font", "VLkomikatitle"}, {"size", 30}, {"color", {122 / 255.0, 79 / 255.0, 181 / 255.0, 1}}}},
          {"5", {{"font", "DimboRegular"}, {"size", 28}, {"color", {1, 204 / 255.0, 51 / 255.0, 1}},
                 {"shadowStyle", 6}, {"shadowOffset", {{"x", 0}, {"y", 2}}}}},
          {"6", {{"font", "DimboRegular"}, {"size", 28}, {"color", {138 / 255.0, 90 / 255.0, 43 / 255.0, 1}}}}}}});

    display->resize(960, 640);
    display->backgroundColor = {74 / 255.0f, 144 / 255.0f, 217 / 255.0f, 1};
    auto panel = display->newRoundedRect(nullptr, 240, 160, 360, 250, 6);
    panel->setFillColor({1, 243 / 255.0f, 214 / 255.0f, 1});
    panel->setStrokeColor({138 / 255.0f, 90 / 255.0f, 43 / 255.0f, 1});
    panel->setStrokeWidth(2);
    auto layer = display->defaultLayer().get();
    auto title = textParams(1, "Pond Vault");
    title.x = 240, title.y = 70, title.parent = layer;
    // The returned text is not kept, so it lives on through its parent layer until the panel is
    // rendered.
    style().newText(title);
    auto shadowed = textParams(2, "Hop, swing and fly!");
    shadowed.x = 240, shadowed.y = 115, shadowed.parent = layer;
    style().newText(shadowed);
    auto bitmap = textParams(4, "Fireflies caught");
    bitmap.x = 240, bitmap.y = 160, bitmap.parent = layer;
    auto bitmapLabel = style().newText(bitmap);
    EXPECT_NE(dynamic_cast<vl::glyphset::BitmapText*>(bitmapLabel.get()), nullptr);
    vl::StyledCountingTextParams counting;
    counting.style = 5;
    counting.stringFormat = "%d coins";
    counting.x = 240, counting.y = 215, counting.parent = layer;
    auto coins = style().newUpdatableText(counting);
    // The count to 500 takes 1000 ms and the clock advances by 500, so the panel is drawn about
    // halfway through.
    coins->setValue(500, 1000, 20);
    runtime.advance(500);
    const std::string midCount = textOf(coins);
    // Only the two ends are ruled out; the exact number shown midway is left open.
    EXPECT_NE(midCount, "0 coins");
    EXPECT_NE(midCount, "500 coins");

    // The renderer has the same 960 by 640 size that the display was given above.
    auto renderer = platform::SdlRenderer::offscreen(960, 640);
    ASSERT_NE(renderer, nullptr);
    display->render(*renderer);
    // Written next to the asset folder and not into the temporary one, so the picture is still
    // there after the test.
    const auto path = built.parent_path() / "presentation-panel.png";
    ASSERT_TRUE(renderer->savePng(path));
    EXPECT_TRUE(std::filesystem::exists(path));
}

}  // namespace
