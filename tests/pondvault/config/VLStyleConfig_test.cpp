// Tests of the game's style sheet module and the screens' image sheets it
// and the screens draw on, over the built assets.
#include "pondvault/config/VLStyleConfig.h"
#include "pondvault/config/VLConfig.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/Files.h"
#include "platform/Runtime.h"
#include "platform/display/Display.h"
#include "platform/display/SoftwareRenderer.h"
#include "platform/display/Text.h"
#include "platform/tween/Tweens.h"
#include "vlplinthlibrary/VLLibraryModules.h"
#include "vlplinthlibrary/controls/WidgetButton.h"
#include "vlplinthlibrary/core/VLConfigRoot.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLGlobals.h"
#include "vlplinthlibrary/core/VLImageSheet.h"
#include "vlplinthlibrary/core/VLModuleRegistry.h"
#include "vlplinthlibrary/core/VLRequire.h"
#include "vlplinthlibrary/presentation/VLLevelBar.h"
#include "vlplinthlibrary/presentation/VLStyle.h"
#include "vlplinthlibrary/presentation/VLText.h"
#include "PvBuildPaths.h"

namespace {

using nlohmann::json;

// Builds a context with the display, tweens and module registry that styles need, loads the game's
// style sheet through the module system, and checks it at three depths. Some tests read the sheet
// as JSON and follow its names to frames and other styles, some build objects through VLStyle and
// inspect them, and the last draws a whole screen to a picture. The style module publishes its
// tables as globals, so a test calls loadSheet before it reads the sheet or builds styled objects
// from it.
class VLStyleConfig : public ::testing::Test {
protected:
    VLStyleConfig()
        : files(platform::Files::layoutFor(std::filesystem::path(testing::TempDir()) / "style-data",
                                           PV_GENERATED_ASSETS_DIR)),
          context(vl::ContextPlatform{&runtime, &files, nullptr, nullptr}) {
        // The configuration root here is made from the game's own configuration, not left at its
        // defaults.
        context.set(std::make_shared<vl::VLConfigRoot>(pv::makeVLConfig()));
        // The context keeps the display alive; the plain pointer is only a shortcut to it for the
        // test that draws.
        display = &context.set(std::make_shared<platform::Display>(runtime, PV_GENERATED_ASSETS_DIR));
        context.set(std::make_shared<platform::Tweens>(runtime));
        // The game's style module joins the library's modules here, which lets loadSheet require
        // it by name.
        context.get<vl::VLModuleRegistry>().addDefaults([](vl::VLModuleRegistry& registry) {
            vl::registerLibraryModules(registry);
            pv::registerStyleConfig(registry);
        });
    }
    json loadSheet() {
        // Requiring the module is what fills the global read on the next line. Without a JSON
        // value there, the method returns a null value, which the callers rule out with is_object
        // before indexing.
        context.get<vl::VLRequire>().require(std::string(pv::kStyleConfigModule));
        const json* sheet = context.get<vl::VLGlobals>().get("configVLStyle").json();
        return sheet ? *sheet : json();
    }
    std::shared_ptr<vl::SheetInfo> info(const std::string& modulePath) { return vl::loadSheetInfo(files, modulePath); }

    // Members are built in this order and destroyed in reverse. The context receives pointers to
    // runtime and files, so it must stay below them.
    platform::Runtime runtime;
    platform::Files files;
    vl::Context context;
    platform::Display* display = nullptr;
};

TEST_F(VLStyleConfig, ScreenSheetsHoldTheirSizesAndByteOrderedFrames) {
    struct Case {
        const char* module;
        double width, height;
        std::size_t frames;
        const char* frame;
        int index;
    };
    // Frame indices start at 1: "0-fill" sorts first in its sheet and has index 1. Each other row
    // names the last frame in its sheet, so its index equals the frame count, as with 8 of 8 for
    // the tiles.
    const Case cases[] = {
        {"General.General-sheet", 494, 412, 32, "0-fill", 1},
        {"General.Tiles-sheet", 254, 38, 8, "box_corner_topright", 8},
        {"ScreenAchievements.Achievements-sheet", 356, 486, 14, "reward_gembug", 14},
        {"ScreenBuffs.Buffs-sheet", 118, 658, 6, "icon_boost_redfly", 6},
        {"ScreenGameOver.GameOver-sheet", 394, 96, 2, "newhighscore_badge", 2},
        {"ScreenHome.Home-sheet", 480, 238, 10, "game_title", 10},
        {"ScreenShop.Shop-sheet", 494, 504, 23, "icon_noads", 23},
        {"ScreenShop.StoreButton-sheet", 198, 60, 2, "bt_buy_pressed", 2},
        {"ScreenShop.Checkbox-sheet", 222, 30, 4, "bt_useit_selected_pressed", 4},
    };
    for (const Case& c : cases) {
        auto description = info(c.module);
        ASSERT_TRUE(description) << c.module;
        const platform::SheetInfo* sheet = &description->getSheet();
        EXPECT_EQ(sheet->sheetContentWidth, c.width) << c.module;
        EXPECT_EQ(sheet->sheetContentHeight, c.height) << c.module;
        EXPECT_EQ(sheet->frames.size(), c.frames) << c.module;
        EXPECT_EQ(description->getFrameIndex(c.frame), c.index) << c.module;
        // A name that none of these sheets holds must give an empty result, not some index.
        EXPECT_FALSE(description->getFrameIndex("bt_style4_notpressed")) << c.module;
        for (std::size_t i = 1; i < sheet->frames.size(); ++i) {
            // The strict comparison also rules out two frames with the same name.
            EXPECT_LT(sheet->frames[i - 1].name, sheet->frames[i].name) << c.module;
        }
        // Only the first dot separates folder from file, so "ScreenShop.Shop-sheet" leads to
        // ScreenShop/Shop-sheet.png.
        const auto image = std::filesystem::path(PV_GENERATED_ASSETS_DIR) /
                           (std::string(c.module).replace(std::string(c.module).find('.'), 1, "/") + ".png");
        EXPECT_TRUE(std::filesystem::exists(image)) << image;
    }
    // Trimmed icons report their whole picture; a name the sheet lacks builds nothing.
    auto& style = context.get<vl::VLStyle>();
    vl::ImageParams frog;
    frog.name = "icon_frog03";
    frog.imageSheet = std::string("ScreenShop/Shop-sheet.png");
    frog.sheetInfo = std::string("ScreenShop.Shop-sheet");
    auto size = style.getImageSize(frog);
    ASSERT_TRUE(size);
    EXPECT_EQ(*size, std::make_pair(134.0, 122.0));
    frog.name = "icon_frog10";
    // Building an image from an unknown frame throws, whereas getFrameIndex only returns an empty
    // result.
    EXPECT_THROW(style.newImage(frog), std::exception);
}

// Every image a record names is a frame of its sheet, and every style id a
// record names inside another exists in its section.
TEST_F(VLStyleConfig, EveryNamedFrameAndStyleExists) {
    const json sheet = loadSheet();
    ASSERT_TRUE(sheet.is_object());
    for (const char* section : {"text", "background", "border", "header", "scrollView", "buttons", "box", "tableView",
                                "cell", "pageMarker", "holder", "levelBar", "gameTitle", "logo", "tutorial",
                                "achievements", "achievementsDisplay", "newHighScore", "gradient"}) {
        EXPECT_TRUE(sheet.contains(section)) << section;
        EXPECT_TRUE(context.get<vl::VLGlobals>().get("configVLTextStyle").json()) << section;
    }
    int frames = 0;
    // The walk goes through nested objects and arrays and calls itself, hence the std::function.
    // An object with both imageSheet and sheetInfo counts as an image record; its children are
    // still visited afterwards.
    std::function<void(const json&)> walk = [&](const json& value) {
        if (value.is_object() && value.contains("imageSheet") && value.contains("sheetInfo")) {
            auto descriptor = info(value["sheetInfo"].get<std::string>());
            // A failed ASSERT leaves only this call of the lambda, so the rest of the sheet is
            // still walked.
            ASSERT_TRUE(descriptor) << value;
            for (const char* field : {"name", "defaultImage", "overImage"}) {
                if (!value.contains(field)) continue;
                EXPECT_TRUE(descriptor->getFrameIndex(value[field].get<std::string>())) << value[field];
                ++frames;
            }
        }
        if (value.is_structured()) {
            for (const auto& child : value) walk(child);
        }
    };
    walk(sheet);
    // Without this count, a walk that met no image records would pass without having checked a
    // frame.
    EXPECT_GT(frames, 60);

    // Records may give an id as text or as a number, but sections are keyed by text, so the number
    // 15 is looked up as "15".
    auto exists = [&](const char* section, const json& id) {
        const std::string key = id.is_string() ? id.get<std::string>() : std::to_string(id.get<int>());
        return sheet[section].contains(key);
    };
    for (const auto& [id, record] : sheet["text"].items()) {
        if (record.contains("shadowStyle")) {
            EXPECT_TRUE(exists("text", record["shadowStyle"])) << id;
        }
    }
    // The text style is required in every holder: the sheet is const, and indexing a const JSON
    // object needs the key to exist. Optional fields elsewhere are tested with contains first.
    for (const auto& [id, record] : sheet["holder"].items()) EXPECT_TRUE(exists("text", record["text"])) << id;
    for (const auto& [id, record] : sheet["box"].items()) {
        if (record.contains("background")) {
            EXPECT_TRUE(exists("background", record["background"])) << id;
        }
        if (record.contains("border")) {
            EXPECT_TRUE(exists("border", record["border"])) << id;
        }
    }
    // A cell can refer to four other sections: text, buttons, box and holder. Each field is looked
    // up in the section that its widget is styled from.
    for (const auto& [id, record] : sheet["cell"].items()) {
        for (const char* field : {"titleStyle", "descriptionStyle", "lockedTextStyle"}) {
            if (record.contains(field)) {
                EXPECT_TRUE(exists("text", record[field])) << id << field;
            }
        }
        for (const char* field : {"buyIAPButtonStyle", "buyCoinsButtonStyle", "buyFacebookButtonStyle", "checkboxStyle1",
                                  "checkboxStyle2", "unlockButton"}) {
            if (record.contains(field)) {
                EXPECT_TRUE(exists("buttons", record[field])) << id << field;
            }
        }
        if (record.contains("boxStyle")) {
            EXPECT_TRUE(exists("box", record["boxStyle"])) << id;
        }
        if (record.contains("amountHolderStyle")) {
            EXPECT_TRUE(exists("holder", record["amountHolderStyle"])) << id;
        }
    }
    for (const char* section : {"achievements", "achievementsDisplay"}) {
        EXPECT_TRUE(exists("cell", sheet[section]["cellStyle"])) << section;
    }
    // The ids the game's screens ask for.
    for (int id : {1, 3, 4, 12, 13, 14, 15, 16, 17, 20, 21, 22, 23, 24, 25, 26, 30, 31, 33, 34, 35, 50, 51}) {
        EXPECT_TRUE(exists("buttons", id)) << id;
    }
    // Text styles must run from 1 to 61 without a gap; the other sections are checked only for the
    // ids written out.
    for (int id = 1; id <= 61; ++id) EXPECT_TRUE(exists("text", id)) << id;
    for (int id : {1, 2, 4, 5, 6, 7}) EXPECT_TRUE(exists("holder", id)) << id;
    for (int id : {1, 3, 4}) EXPECT_TRUE(exists("background", id)) << id;
    for (int id : {1, 2, 3, 4}) EXPECT_TRUE(exists("gradient", id)) << id;
    for (int id : {1, 2}) EXPECT_TRUE(exists("tableView", id)) << id;
}

// The first seventeen text styles are the game's fixed looks (the run's
// display, titles, captions and values): each keeps its size, its colour in
// whole 8-bit steps and its shadow, or none.
TEST_F(VLStyleConfig, TheFixedTextStylesKeepTheirSizeColourAndShadow) {
    const json sheet = loadSheet();
    ASSERT_TRUE(sheet.is_object());
    struct Case {
        int style, size, red, green, blue;
        int shadow;  // the shadow's text style; 0: none
    };
    const Case cases[] = {
        {1, 15, 255, 200, 140, 0}, {2, 15, 55, 20, 15, 0},   {3, 15, 200, 50, 55, 0},
        {4, 15, 145, 20, 25, 0},   {5, 17, 55, 30, 25, 0},   {6, 12, 200, 50, 55, 0},
        {7, 12, 200, 50, 55, 0},   {8, 24, 255, 255, 255, 0}, {9, 20, 0, 0, 0, 0},
        {10, 25, 255, 255, 255, 0}, {11, 20, 255, 255, 255, 0}, {12, 22, 31, 254, 236, 0},
        {13, 30, 255, 255, 255, 0}, {14, 30, 255, 251, 0, 0}, {15, 40, 255, 255, 255, 16},
        {16, 40, 0, 0, 0, 0},      {17, 20, 31, 254, 236, 19},
    };
    for (const Case& c : cases) {
        // Styles are stored under text keys, so the number from the table is converted before the
        // lookup.
        const json& record = sheet["text"][std::to_string(c.style)];
        EXPECT_EQ(record.value("font", ""), "DimboRegular") << c.style;
        EXPECT_EQ(record.value("size", 0), c.size) << c.style;
        const json& color = record["color"];
        ASSERT_TRUE(color.is_array() && color.size() == 4) << c.style;
        const int channels[] = {c.red, c.green, c.blue, 255};
        // Colours are stored as fractions from 0 to 1. The tolerance asks for enough digits: 200
        // stored as 0.7843 comes back as 199.997 and passes, while 0.784 gives 199.92 and fails.
        for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(color[i].get<double>() * 255, channels[i], 0.05) << c.style;
        if (c.shadow == 0) {
            // A style without a shadow may carry neither field, so a leftover offset fails too.
            EXPECT_FALSE(record.contains("shadowStyle") || record.contains("shadowOffset")) << c.style;
            continue;
        }
        // Reading with a null default makes a missing field fail the comparison instead of ending
        // the test with an exception. Style 15 must name 16, and style 17 must name 19.
        EXPECT_EQ(record.value("shadowStyle", json()), json(c.shadow)) << c.style;
        EXPECT_EQ(record.value("shadowOffset", json()), (json{{"x", 0}, {"y", 3}})) << c.style;
    }
}

// The shop's store button gets no label, so its own art must say what it
// does: frames of its own (a cart and "Buy"), which no labelled button wears.
TEST_F(VLStyleConfig, StoreButtonsWearTheirOwnBuyArt) {
    const json sheet = loadSheet();
    ASSERT_TRUE(sheet.is_object());
    std::set<std::string> storeStyles;
    for (const auto& [id, record] : sheet["cell"].items()) {
        // dump turns a numeric id into the same text as the keys of the buttons section, which the
        // lookup below relies on. An id stored as a string would keep its quotes and not match.
        if (record.contains("buyIAPButtonStyle")) storeStyles.insert(record["buyIAPButtonStyle"].dump());
    }
    // With no store styles found, the loop below could not show that a store button wears its own
    // art.
    ASSERT_FALSE(storeStyles.empty());
    for (const auto& [id, record] : sheet["buttons"].items()) {
        const bool store = storeStyles.count(id) > 0;
        for (const char* field : {"defaultImage", "overImage"}) {
            if (!record.contains(field)) continue;
            const std::string frame = record[field].get<std::string>();
            // The equality works in both directions: a store style must use only bt_buy_ frames,
            // and every other button style must use none.
            EXPECT_EQ(frame.rfind("bt_buy_", 0) == 0, store) << "button style " << id << " " << frame;
        }
    }
}

// The frog in use must read as chosen, not as a pressed (or disabled)
// "Use It?": the selected state wears frames the unselected one never shows.
TEST_F(VLStyleConfig, TheShopsSelectedCheckboxWearsALookOfItsOwn) {
    const json sheet = loadSheet();
    ASSERT_TRUE(sheet.is_object());
    // This cell carries both checkbox styles: checkboxStyle1 for the unselected state and
    // checkboxStyle2 for the selected one.
    const json& cell = sheet["cell"]["5"];
    const json& unselected = sheet["buttons"][cell["checkboxStyle1"].dump()];
    const json& selected = sheet["buttons"][cell["checkboxStyle2"].dump()];
    for (const char* field : {"defaultImage", "overImage"}) {
        // All four pairings are compared, so the selected look at rest must also differ from the
        // unselected look while pressed.
        for (const char* other : {"defaultImage", "overImage"}) {
            EXPECT_NE(selected[field], unselected[other]) << field << " " << other;
        }
    }
}

TEST_F(VLStyleConfig, ShadowedTitleStylesDrawOverTheirShadowCopies) {
    // The returned sheet is not needed here; the call is made for the style tables it loads.
    loadSheet();
    auto& style = context.get<vl::VLStyle>();
    struct Case {
        int style;
        double size;
        platform::Color main, shadow;
    };
    const Case cases[] = {{15, 40, {1, 1, 1, 1}, {0, 0, 0, 1}},
                          {17, 20, {31 / 255.f, 254 / 255.f, 236 / 255.f, 1}, {10 / 255.f, 40 / 255.f, 40 / 255.f, 1}}};
    for (const Case& c : cases) {
        vl::StyledTextParams params;
        params.style = c.style;
        params.label = "Missions";
        auto object = style.newText(params);
        // A style with a shadow yields a VLShadowText that holds two separate texts. The cast must
        // succeed before either of them can be inspected.
        auto* shadowed = dynamic_cast<vl::VLShadowText*>(object.get());
        ASSERT_NE(shadowed, nullptr) << c.style;
        const auto& main = dynamic_cast<const platform::Text&>(*shadowed->main);
        const auto& shadow = dynamic_cast<const platform::Text&>(*shadowed->shadow());
        EXPECT_DOUBLE_EQ(main.fontSize(), c.size);
        // Green alone is enough to tell the two texts apart: it is 1 against 0 for style 15, and
        // 254 against 40 out of 255 for style 17.
        EXPECT_NEAR(main.color().g, c.main.g, 1e-3) << c.style;
        EXPECT_NEAR(shadow.color().g, c.shadow.g, 1e-3) << c.style;
        // The shadow's y is 3 greater than the main text's, the same offset the sheet gives for
        // these styles.
        EXPECT_DOUBLE_EQ(shadowed->shadow()->y() - shadowed->main->y(), 3) << c.style;
    }
}

}  // namespace

namespace {

// A sample screen from the game's sheet alone, drawn headless into the test
// build folder: background, header, a box with a holder and its value, a
// push button and a state button, a page marker and a level bar mid-fill.
TEST_F(VLStyleConfig, SampleScreenDrawsFromTheGamesSheet) {
    loadSheet();
    // The renderer further down is made with the same 960 by 640, so change both together.
    display->resize(960, 640);
    auto& style = context.get<vl::VLStyle>();
    const auto& layer = display->defaultLayer();
    auto place = [&](const std::shared_ptr<platform::DisplayObject>& object, double x, double y) {
        // A missing object ends only this call, so the test is marked as failed but goes on to
        // place the other widgets.
        ASSERT_TRUE(object);
        object->setPosition(x, y);
        layer->insert(object);
    };
    json background{{"style", 1}};
    place(style.newBackground(background), 240, 160);
    json header{{"style", 1}, {"label", "Results"}};
    place(style.newHeader(header), 240, 34);
    json box{{"style", 1}, {"width", 260}, {"height", 150}};
    place(style.newBox(box), 170, 150);
    json holder{{"style", 2}, {"label", 1250}};
    place(style.newHolder(holder), 170, 130);
    json play{{"style", 1}, {"label", "Play"}};
    // The button is kept in a variable because its look is read again after it has been placed and
    // touched.
    auto button = style.newButton(play);
    place(button, 400, 120);
    // Each state has its own style and label, and initialState picks the one whose state value
    // equals it, here "On".
    json toggle{{"states", {{{"style", 3}, {"label", "On"}, {"state", true}}, {{"style", 4}, {"label", "Off"}, {"state", false}}}},
                {"initialState", true}};
    place(style.newStateButton(toggle), 400, 200);
    json marker{{"pageNumber", 3}, {"xOffset", 24}};
    auto dots = style.newPageMarker(marker);
    dots->setIndex(2);
    place(dots, 240, 290);
    json levelBar{{"minX", -33}, {"maxX", 33}, {"initialLevel", 3}, {"initialPercent", 50}};
    place(style.newLevelBar(levelBar), 200, 190);

    // The push button shows its pressed look while held.
    auto* widget = dynamic_cast<vl::WidgetButton*>(button.get());
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->look(), "default");
    // The touch goes to the point where the button was placed, so moving the button means changing
    // these numbers. Began and Ended share the id 1 and the same point, which makes them one press
    // released over the button.
    display->touch().dispatch(1, platform::TouchPhase::Began, 400, 120);
    EXPECT_EQ(widget->look(), "over");
    display->touch().dispatch(1, platform::TouchPhase::Ended, 400, 120);
    EXPECT_EQ(widget->look(), "default");

    // Rendering comes after the touch has ended, so the picture shows the button in its default
    // look.
    platform::SoftwareRenderer renderer(960, 640);
    display->render(renderer);
    // Only the saving is checked; the picture's content is not compared with anything. It goes
    // beside the generated assets folder, not inside it.
    EXPECT_TRUE(renderer.savePng(std::filesystem::path(PV_GENERATED_ASSETS_DIR).parent_path() / "sample-screen.png"));
}

}  // namespace
