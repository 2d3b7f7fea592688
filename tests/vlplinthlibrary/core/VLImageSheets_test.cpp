// Tests of the display side of image sheets: the shared sheet per path,
// frame images that hide their trimming, backgrounds and self-removing sprites.
#include "vlplinthlibrary/core/VLImageSheets.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/Runtime.h"
#include "vlplinthlibrary/core/VLMath.h"
#include "support/TempDir.h"

using namespace vl;
using nlohmann::json;

namespace {

// Checks image sheets on a real display: the sheet shared per path, frame images with hidden
// trimming, backgrounds, spacing of objects and sprites that remove themselves. The fixture writes
// single-colour pictures into the temporary folder that is also the display's resource folder, so
// they load by plain file name. Tests get a sheet from newImageSheet first and pass it with its
// description to the functions that build images, backgrounds or sprites. Warnings are collected
// in lines, and the virtual clock moves when a test advances it.
void writePng(const std::filesystem::path& path, int width, int height) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(surface, nullptr);
    SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 200, 100, 50, 255));
    ASSERT_EQ(IMG_SavePNG(surface, path.c_str()), 0);
    SDL_FreeSurface(surface);
}

// The first frame stores 352 by 266 pixels for a picture of 351 by 264; the second has no source
// entries and counts as untrimmed.
json sheetsDescription() {
    return {{"sheet",
             {{"frames", json::array({{{"x", 0}, {"y", 0}, {"width", 352}, {"height", 266}, {"sourceX", 0},
                                       {"sourceY", 1}, {"sourceWidth", 351}, {"sourceHeight", 264}},
                                      {{"x", 352}, {"y", 0}, {"width", 100}, {"height", 50}}})},
              {"sheetContentWidth", 512},
              {"sheetContentHeight", 512}}},
            {"frameIndex", {{"big", 1}, {"small", 2}}}};
}

// Member order matters: runtime and temp must exist before display, which is built from them, and
// info and lines before sheets, whose callbacks use them.
struct SheetsFixture {
    SheetsFixture() {
        // The constructor body runs after the members are built, so the pictures are written once
        // the display exists but before a test loads them.
        writePng(temp.path() / "sheet.png", 512, 512);
        writePng(temp.path() / "bg.png", 64, 48);
    }
    testsupport::TempDir temp;
    platform::Runtime runtime{platform::ClockMode::Virtual};
    platform::Display display{runtime, temp.path()};
    std::shared_ptr<SheetInfo> info = SheetInfo::fromJson(sheetsDescription());
    std::vector<std::string> lines;
    VLImageSheets sheets{display,
                         [this](std::string_view path) -> std::shared_ptr<SheetInfo> {
                             // One module path is known; another answers null, which the tests use
                             // for a missing description.
                             return path == "gfx.sheet-sheet" ? info : nullptr;
                         },
                         [this](const std::string& line) { lines.push_back(line); }};
};

}  // namespace

TEST(VLImageSheets, OneSheetPerImagePathWhileItIsHeld) {
    SheetsFixture f;
    auto [first, firstInfo] = f.sheets.newImageSheet("sheet.png", f.info);
    // The description may also be given by module path, which the loader turns into the same
    // object.
    auto [second, secondInfo] = f.sheets.newImageSheet("sheet.png", "gfx.sheet-sheet");
    EXPECT_EQ(first, second);
    EXPECT_EQ(secondInfo, f.info);
    // The sheet itself is held by first and second, but a description that cannot be found still
    // throws.
    EXPECT_THROW(f.sheets.newImageSheet("sheet.png", "gfx.none"), Error);
    try {
        f.sheets.newImageSheet("missing.png", f.info);
        FAIL() << "a missing image must throw";
    } catch (const Error& error) {
        EXPECT_STREQ(error.what(), "ERROR : VLUtil : newImageSheet - imageSheet could not be created");
    }
}

TEST(VLImageSheets, TrimmedFrameImagesAnswerTheUntrimmedPicture) {
    SheetsFixture f;
    auto sheet = f.sheets.newImageSheet("sheet.png", f.info).first;
    auto image = f.sheets.imageFromImageSheet(nullptr, sheet, f.info, FrameRef{"big"});
    ASSERT_TRUE(image);
    // A null parent puts the image on the display's default layer.
    EXPECT_EQ(image->parent(), f.display.defaultLayer().get());
    EXPECT_EQ(image->width(), 351);
    EXPECT_EQ(image->height(), 264);
    EXPECT_EQ(image->getProperty("trimWidth"), 352);
    EXPECT_EQ(image->getProperty("height"), 264);
    EXPECT_EQ(image->localBounds().width(), 352) << "it draws the kept part at its own size";
    // Setting by property name behaves like the setter: it warns and resizes the trimmed part, and
    // width() stays at 351.
    image->setProperty("width", 100);
    EXPECT_EQ(f.lines, std::vector<std::string>{"WARNING: Setting width on a trimmed image."});
    EXPECT_EQ(image->width(), 351);
    EXPECT_EQ(image->trimWidth(), 100);

    // The last argument asks for a plain image, which answers its stored size but still carries
    // the source size.
    auto plain = f.sheets.imageFromImageSheet(nullptr, sheet, f.info, FrameRef{"big"}, true);
    EXPECT_EQ(plain->width(), 352);
    EXPECT_EQ(plain->sourceWidth(), 351);
    auto untrimmed = f.sheets.imageFromImageSheet(nullptr, sheet, f.info, FrameRef{2});
    EXPECT_FALSE(untrimmed->sourceWidth().has_value());
    // An unknown name or number gives null, whereas a wrong type, a null sheet or a missing
    // description throws.
    EXPECT_EQ(f.sheets.imageFromImageSheet(nullptr, sheet, f.info, FrameRef{"nothing"}), nullptr);
    EXPECT_EQ(f.sheets.imageFromImageSheet(nullptr, sheet, f.info, FrameRef{9}), nullptr);
    EXPECT_THROW(f.sheets.imageFromImageSheet(nullptr, sheet, f.info, json(true)), Error);
    EXPECT_THROW(f.sheets.imageFromImageSheet(nullptr, nullptr, f.info, FrameRef{1}), Error);
    EXPECT_THROW(f.sheets.imageFromImageSheet(nullptr, sheet, std::string("gfx.none"), FrameRef{1}), Error);
}

TEST(VLImageSheets, TrimmedImageBoundsOnScreen) {
    SheetsFixture f;
    auto sheet = f.sheets.newImageSheet("sheet.png", f.info).first;
    auto group = f.display.newGroup();
    group->setPosition(100, 0);
    group->setScale(2, 2);  // the group's scale moves the image only
    auto image = f.sheets.imageFromImageSheet(group.get(), sheet, f.info, FrameRef{"big"});
    // 100 + 2 * 50 = 200 across and 0 + 2 * 50 = 100 down.
    image->setPosition(50, 50);  // content position (200, 100)
    auto bounds = image->contentBounds();
    // Half the source width of 351 is 175.5; had the group's scale applied to the size, it would
    // be 351.
    EXPECT_NEAR(bounds.xMin, 200 - 175.5, 1e-9);
    EXPECT_NEAR(bounds.xMax, 200 + 175.5, 1e-9);
    EXPECT_NEAR(bounds.yMin, 100 - 132, 1e-9);
    image->setRotation(90);
    // A quarter turn swaps the source width and height.
    EXPECT_NEAR(image->contentWidth(), 264, 1e-9);
    EXPECT_NEAR(image->contentHeight(), 351, 1e-9);
}

TEST(VLImageSheets, ObjectRectsAndUntrimmedSizesByPath) {
    SheetsFixture f;
    auto sheet = f.sheets.newImageSheet("sheet.png", f.info).first;
    auto image = f.sheets.imageFromImageSheet(nullptr, sheet, f.info, FrameRef{"small"});
    image->setPosition(20, 30);
    RectRecord rect = getObjectRect(*image);
    // The position is the centre of the 100 by 50 frame: 20 - 50 = -30, and 30 + 25 = 55 with y
    // growing downward.
    EXPECT_DOUBLE_EQ(rect.left, -30);
    EXPECT_DOUBLE_EQ(rect.bottom, 55);
    EXPECT_EQ(f.sheets.imageFromImageSheetSize("gfx.sheet-sheet", "big"), (std::pair<double, double>{351, 264}));
    EXPECT_THROW(f.sheets.imageFromImageSheetSize("gfx.none", "big"), Error);
}

TEST(VLImageSheets, DistributeAlongAxisPlacesDisplayObjects) {
    SheetsFixture f;
    auto first = f.display.newRect(nullptr, 0, 0, 10, 4);
    auto second = f.display.newRect(nullptr, 0, 0, 10, 4);
    distributeAlongAxis(DistributeObjectsParams{{first, second}, 'x', 100, "", 1, 1});
    EXPECT_NEAR(first->x(), -55.0 / 3, 1e-9);
    EXPECT_NEAR(second->x(), 55.0 / 3, 1e-9);
    // Along y the heights count: the segment runs from -14 to 14, and without outer gaps the 4
    // unit high rectangles sit at -14 + 2 and 14 - 2.
    distributeAlongAxis(DistributeObjectsParams{{first, second}, 'y', 28, "", 0, 0});
    EXPECT_DOUBLE_EQ(first->y(), -12);
    EXPECT_DOUBLE_EQ(second->y(), 12);
}

TEST(VLImageSheets, BackgroundsCoverTheVisibleScreen) {
    SheetsFixture f;
    auto sheet = f.sheets.newImageSheet("sheet.png", f.info).first;
    auto bg = f.sheets.bgImageFromImageSheet(nullptr, sheet, f.info, FrameRef{"small"});
    // The larger ratio wins, 320/50 = 6.4 over 480/100 = 4.8, and it is applied as a scale.
    EXPECT_DOUBLE_EQ(bg->xScale(), fillProportion(480, 320, 100, 50));
    auto named = f.sheets.bgImageFromImageName(nullptr, "bg.png");
    // The 64 by 48 picture grows by 480/64 = 7.5 to 480 by 360; here the size itself is set.
    EXPECT_DOUBLE_EQ(named->width(), 480);
    EXPECT_DOUBLE_EQ(named->height(), 360);
    EXPECT_DOUBLE_EQ(named->x(), 240);
    EXPECT_DOUBLE_EQ(named->y(), 160);
    EXPECT_THROW(f.sheets.bgImageFromImageName(nullptr, "none.png"), Error);
}

TEST(VLImageSheets, SpritesRemoveThemselvesAtTheChosenPhase) {
    SheetsFixture f;
    auto sheet = f.sheets.newImageSheet("sheet.png", f.info).first;
    platform::SpriteSequence run;
    run.name = "run";
    run.frames = {1, 2};
    run.time = 100;
    // A single pass is what lets the sprite reach "ended"; its two frames take 100 ms together.
    run.loopCount = 1;
    auto sprite = f.sheets.newSprite(nullptr, sheet, {run});
    ASSERT_TRUE(sprite);
    int events = 0;
    // Registered before play() so that events from the start of the run are counted too.
    VLImageSheets::addSelfRemoveToSprite(*sprite, "ended", [&](const platform::SpriteEvent&) { ++events; });
    sprite->play();
    // Halfway through the run the sprite must still be attached.
    f.runtime.advance(50);
    EXPECT_NE(sprite->parent(), nullptr);
    // 250 ms is well past the end of the run, so the sprite has left its parent; the shared
    // pointer held here keeps the object itself alive for the check.
    f.runtime.advance(200);
    EXPECT_EQ(sprite->parent(), nullptr);
    EXPECT_GE(events, 2) << "the callback runs on every event";
}
