// Display: headless drawing of a small scene checked by pixels, nested group
// transforms and bounds, sheets, sprites and trimmed frames.
#include "platform/display/Display.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include "platform/Files.h"
#include "platform/Runtime.h"
#include "platform/display/SdlRenderer.h"
#include "platform/display/SoftwareRenderer.h"
#include "support/TempDir.h"

namespace platform {
namespace {

// Builds small scenes through a fixture that holds a Runtime and a Display, then compares what
// comes out with numbers worked out by hand. Time moves only when a test advances the runtime, and
// drawing happens either by a direct render call or by a renderer attached with a draw schedule.
// Results are read back as pixels, from a saved picture or from the software renderer, or as
// bounds, listener events and owner counts. Tests that need their own image files write them to a
// temporary directory and make a second Display that reads from it.
struct Rgb {
    int r, g, b;
};

// Reads one pixel whatever the surface's format. Rows are pitch bytes apart, which can be more
// than width times pixel size, and memcpy into a zeroed value copes with 3-byte pixels and
// unaligned addresses. x and y must lie inside the surface.
Rgb pixelOf(SDL_Surface* surface, int x, int y) {
    const auto* row = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch;
    Uint32 value = 0;
    std::memcpy(&value, row + x * surface->format->BytesPerPixel, surface->format->BytesPerPixel);
    Uint8 r, g, b;
    SDL_GetRGB(value, surface->format, &r, &g, &b);
    return Rgb{r, g, b};
}

// The limits leave room for smoothed edges and rounding: (230, 20, 20) still counts as red, while
// a half-blended (128, 0, 0) is neither red nor black.
bool isRed(Rgb c) { return c.r > 200 && c.g < 60 && c.b < 60; }
bool isBlack(Rgb c) { return c.r < 30 && c.g < 30 && c.b < 30; }

// The fixture has the same name as the class it tests and hides it here, which is why the real one
// is written ::platform::Display throughout.
class Display : public ::testing::Test {
protected:
    // Must stay declared before display: members are built in this order and destroyed in reverse,
    // so the runtime that display is given outlives it.
    Runtime runtime;
    ::platform::Display display{runtime, Files::defaultResourceDir()};
};

TEST_F(Display, HeadlessDrawOfASmallSceneMatchesAtChosenPixels) {
    auto sdlRenderer = SdlRenderer::offscreen(480, 320);
    ASSERT_TRUE(sdlRenderer);
    SoftwareRenderer softwareRenderer(480, 320);
    auto group = display.newGroup();
    group->setPosition(100, 100);
    // Positions are centres, so this square spans 20 units each way from (100, 100). Turned by 45
    // degrees its corners lie 28.3 out along the axes: (124, 100) is now inside, and (117, 117),
    // at 17 + 17 = 34, is outside.
    auto diamond = display.newRect(group.get(), 0, 0, 40, 40);
    diamond->setFillColor(Color{1, 0, 0, 1});
    diamond->setRotation(45);

    auto gradient = display.newRect(nullptr, 350, 50, 100, 40);
    gradient->setFillGradient(Gradient{Color{0, 0, 0, 1}, Color{1, 1, 1, 1}, "right"});

    auto sheet = display.newImageSheet("Sprites/demo-sheet.json");
    ASSERT_TRUE(sheet);
    SpriteSequence red;
    red.name = "red";
    red.start = *sheet->info().indexOf("red");
    auto sprite = display.newSprite(nullptr, sheet, {red});
    sprite->setPosition(50, 250);

    auto masked = display.newGroup();
    masked->setPosition(240, 250);
    auto mask = display.newMask("Sprites/mask.png");
    ASSERT_TRUE(mask);
    masked->setMask(mask);
    // The filler is 120 by 60 and reaches x 180 to 300, well past the mask, so black beyond the
    // mask's edge can only come from the clipping.
    auto filler = sheet->newFrameImage(*sheet->info().indexOf("red"), 120, 60);
    masked->insert(filler);

    TextParams params;
    params.text = "Hello";
    params.fontSize = 30;
    auto text = display.newText(nullptr, params, 400, 250);

    // The scene is built once and drawn by both renderers, and both must pass the same checks. The
    // casts give the list a single element type.
    for (Renderer* renderer : {static_cast<Renderer*>(sdlRenderer.get()), static_cast<Renderer*>(&softwareRenderer)}) {
        SCOPED_TRACE(renderer == &softwareRenderer ? "software renderer" : "SDL renderer");
        display.render(*renderer);
        testsupport::TempDir dir;
        const auto file = dir.path() / "scene.png";
        ASSERT_TRUE(renderer->savePng(file));
        SDL_Surface* shot = IMG_Load(file.c_str());
        ASSERT_NE(shot, nullptr);

        EXPECT_TRUE(isRed(pixelOf(shot, 100, 100)));
        EXPECT_TRUE(isRed(pixelOf(shot, 124, 100))) << "a corner of the rotated square";
        EXPECT_TRUE(isBlack(pixelOf(shot, 117, 117))) << "inside the square, outside once rotated";
        // The gradient runs from x 300 to 400, so 3 units in it is about 3 % white (8 of 255), 3
        // units before the end about 97 % (247), and half-way 128.
        EXPECT_LT(pixelOf(shot, 303, 50).r, 40);
        EXPECT_GT(pixelOf(shot, 397, 50).r, 215);
        EXPECT_NEAR(pixelOf(shot, 350, 50).r, 128, 20);
        EXPECT_TRUE(isRed(pixelOf(shot, 50, 250)));
        EXPECT_TRUE(isBlack(pixelOf(shot, 50, 270)));
        // The mask shows 32 units to each side of x 240: 28 is inside it, while 40 is outside
        // although the filler reaches 60.
        EXPECT_TRUE(isRed(pixelOf(shot, 240 + 28, 250)));
        EXPECT_TRUE(isBlack(pixelOf(shot, 240 + 40, 250))) << "clipped by the mask";
        EXPECT_TRUE(isBlack(pixelOf(shot, 240, 250 - 31 + 0))) << "the image itself is only 60 high";
        int bright = 0;
        // Glyph shapes depend on the font, so no single pixel is tested: it is enough that more
        // than 50 bright ones lie inside the text's bounds and that just to the right of them it
        // is dark.
        const Bounds box = text->contentBounds();
        for (int y = static_cast<int>(box.yMin); y < box.yMax; ++y) {
            for (int x = static_cast<int>(box.xMin); x < box.xMax; ++x) bright += pixelOf(shot, x, y).r > 200 ? 1 : 0;
        }
        EXPECT_GT(bright, 50);
        EXPECT_TRUE(isBlack(pixelOf(shot, static_cast<int>(box.xMax) + 3, 250)));
        SDL_FreeSurface(shot);
    }
}

// Counts the frames drawn into it.
class FrameCountingRenderer : public NullRenderer {
public:
    FrameCountingRenderer() : NullRenderer(480, 320) {}
    // The call is passed on to the base class, so that counting does not replace what it does at
    // the start of a frame.
    void beginFrame(Color clear) override {
        NullRenderer::beginFrame(clear);
        ++frames;
    }
    int frames = 0;
};

TEST_F(Display, DrawScheduleDrawsEveryFrameOrOnlyRequestedOnes) {
    struct Case {
        DrawSchedule schedule;
        bool request;
        int expectedDraws;
    };
    // Each case runs 4 + 1 + 5 = 10 frames. Drawing every frame gives 10, and drawing on request
    // gives none, or just the one after drawNextFrame.
    const Case cases[] = {
        {DrawSchedule::EveryFrame, false, 10},
        {DrawSchedule::OnRequest, false, 0},
        {DrawSchedule::OnRequest, true, 1},
    };
    for (const Case& c : cases) {
        // Everything is made anew for each case, so neither a count nor a pending request carries
        // over into the next.
        FrameCountingRenderer renderer;
        Runtime frames;
        ::platform::Display stage{frames, Files::defaultResourceDir()};
        stage.newRect(nullptr, 240, 160, 10, 10);
        stage.setRenderer(&renderer, c.schedule);
        frames.advanceFrames(4);
        if (c.request) stage.drawNextFrame();
        frames.advanceFrames(1);
        // Asked right after the fifth frame, the one the request was for; the five frames that
        // follow must not draw again.
        EXPECT_EQ(stage.drewLastFrame(), c.expectedDraws > 0);
        frames.advanceFrames(5);
        EXPECT_EQ(renderer.frames, c.expectedDraws) << "schedule " << static_cast<int>(c.schedule);
        if (c.expectedDraws == 1) {
            // A rectangle is two triangles, so this tells a frame with the stage in it from an
            // empty one. The five undrawn frames since then leave the figure as it was.
            EXPECT_EQ(renderer.trianglesLastFrame(), 2) << "the requested frame drew the stage";
        }
        stage.setRenderer(nullptr);
    }
}

TEST_F(Display, NestedGroupsMapPointsBothWays) {
    auto outer = display.newGroup();
    outer->setPosition(100, 50);
    outer->setScale(2, 2);
    auto inner = display.newGroup(outer.get());
    inner->setPosition(10, 0);
    inner->setRotation(90);
    auto rect = display.newRect(inner.get(), 5, 0, 10, 20);

    // From the inside out: (5, 0) turned by 90 degrees is (0, 5), moved by (10, 0) it is (10, 5),
    // doubled (20, 10), and moved by (100, 50) it is (120, 60).
    const Point origin = rect->localToContent(0, 0);
    EXPECT_NEAR(origin.x, 120, 1e-9);
    EXPECT_NEAR(origin.y, 60, 1e-9);
    const Point back = rect->contentToLocal(120, 60);
    EXPECT_NEAR(back.x, 0, 1e-9);
    EXPECT_NEAR(back.y, 0, 1e-9);
    // Rotated a quarter turn and doubled: 10 x 20 becomes 40 wide, 20 high.
    const Bounds bounds = rect->contentBounds();
    EXPECT_NEAR(bounds.width(), 40, 1e-9);
    EXPECT_NEAR(bounds.height(), 20, 1e-9);
    EXPECT_NEAR(rect->contentWidth(), 40, 1e-9);
}

TEST_F(Display, GroupBoundsIncludeHiddenChildrenAndAnchorChildren) {
    auto group = display.newGroup();
    display.newRect(group.get(), 5, 5, 10, 10);
    auto hidden = display.newRect(group.get(), 105, 5, 10, 10);
    hidden->setVisible(false);
    // The rectangles span x 0 to 10 and 100 to 110. Without the hidden one the width would be 10.
    EXPECT_DOUBLE_EQ(group->width(), 110);
    EXPECT_DOUBLE_EQ(group->height(), 10);

    // With anchored children the anchor is a point of the children's box, and the group's position
    // says where that point goes. Anchor (0, 0) puts the box's corner at x 200; anchor 0.5 shifts
    // it left by half of 110, to 145.
    group->setAnchorChildren(true);
    group->setAnchor(0, 0);
    group->setPosition(200, 100);
    const Bounds anchored = group->contentBounds();
    EXPECT_DOUBLE_EQ(anchored.xMin, 200);
    EXPECT_DOUBLE_EQ(anchored.yMin, 100);
    group->setAnchor(0.5, 0.5);
    EXPECT_DOUBLE_EQ(group->contentBounds().xMin, 200 - 55);
}

TEST_F(Display, GroupChildrenInsertAtIndexFrontAndRemove) {
    auto group = display.newGroup();
    auto a = display.newRect(group.get(), 0, 0, 1, 1);
    auto b = display.newRect(group.get(), 0, 0, 1, 1);
    auto c = Rect::create(1, 1);
    // Child indices start at 1, so this puts c behind a and b; toFront then gives it the last
    // index, 3.
    group->insert(1, c);
    EXPECT_EQ(group->child(1), c);
    EXPECT_EQ(group->numChildren(), 3);
    c->toFront();
    EXPECT_EQ(group->child(3), c);
    auto other = display.newGroup();
    other->insert(a);  // moves
    EXPECT_EQ(group->numChildren(), 2);
    EXPECT_EQ(a->parent(), other.get());
    int finalized = 0;
    auto inner = display.newGroup(group.get());
    auto leaf = display.newRect(inner.get(), 0, 0, 1, 1);
    leaf->addFinalizeListener([&](DisplayObject&) { ++finalized; });
    inner->addFinalizeListener([&](DisplayObject&) { ++finalized; });
    // remove only takes the group out of the tree: it can be inserted again and its finalize
    // listeners stay silent. removeSelf is final and reaches the leaf too, and a second call adds
    // nothing to the count.
    group->remove(inner.get());
    EXPECT_EQ(finalized, 0) << "detaching is no removal";
    group->insert(inner);
    inner->removeSelf();
    inner->removeSelf();
    EXPECT_EQ(finalized, 2) << "once each, children included";
    b->removeSelf();
    EXPECT_EQ(b->parent(), nullptr);
    EXPECT_FALSE(b->isOnStage());
    EXPECT_TRUE(c->isOnStage());
    // Were this allowed, the tree would contain a loop. The call is ignored, and c is the one
    // child left.
    group->insert(group);  // a group never holds itself
    EXPECT_EQ(group->numChildren(), 1);
}

TEST_F(Display, PropertiesByNameGoThroughTheAccessors) {
    struct Counting : Rect {
        Counting() : Rect(10, 10) {}
        // Doubling the value shows which way a write went: through the virtual setter 5 becomes 10
        // and is counted, while a write straight to the stored value would leave 5 and a count of
        // 0.
        void setX(double value) override { ++writes, Rect::setX(value * 2); }
        int writes = 0;
    };
    auto object = std::make_shared<Counting>();
    EXPECT_TRUE(object->setProperty("x", 5));
    EXPECT_EQ(object->writes, 1);
    EXPECT_DOUBLE_EQ(*object->getProperty("x"), 10);
    EXPECT_FALSE(object->setProperty("noSuchProperty", 1));
    EXPECT_FALSE(object->getProperty("noSuchProperty").has_value());
    // Alpha is held to at most 1, so 3 is stored as 1.
    object->setAlpha(3);
    EXPECT_DOUBLE_EQ(object->alpha(), 1);
}

TEST_F(Display, SheetsFramesAndTrimmedSprites) {
    auto sheet = display.newImageSheet("Sprites/demo-sheet.json");
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->frameCount(), 11);
    EXPECT_EQ(sheet->info().indexOf("leaf"), 8);
    // An index past the 11 frames gives null, not some other frame.
    EXPECT_EQ(sheet->newFrameImage(99), nullptr);
    auto again = display.newImageSheet("Sprites/demo-sheet.json");
    // The same pointer, not just equal pixels: a second request for a file must not load it again.
    EXPECT_EQ(again->bitmap(), sheet->bitmap()) << "one bitmap per file";

    SpriteSequence arm;
    arm.name = "arm";
    arm.start = *sheet->info().indexOf("frog_arm");
    auto sprite = display.newSprite(nullptr, sheet, {arm});
    EXPECT_DOUBLE_EQ(sprite->width(), 32) << "a trimmed frame keeps its untrimmed size";
    EXPECT_DOUBLE_EQ(sprite->height(), 48);
    EXPECT_EQ(display.newImage(nullptr, "Sprites/absent.png"), nullptr);
}

TEST_F(Display, SpriteSequencesLoopBounceAndEnd) {
    auto sheet = display.newImageSheet("Sprites/demo-sheet.json");
    ASSERT_TRUE(sheet);
    SpriteSequence twice;
    twice.name = "twice";
    twice.start = 2;
    twice.count = 4;
    // Two loops of 400 ms end at 800 ms. At 250 ms two frame changes have passed, so the third
    // frame shows; frame() counts within the sequence, whose first frame is the sheet's second.
    twice.time = 400;  // 100 ms a frame
    twice.loopCount = 2;
    SpriteSequence bounce = twice;
    bounce.name = "bounce";
    bounce.bounce = true;
    bounce.loopCount = 1;
    auto sprite = display.newSprite(nullptr, sheet, {twice, bounce});
    std::vector<std::string> phases;
    sprite->addSpriteListener([&](const SpriteEvent& event) { phases.push_back(spritePhaseName(event.phase)); });
    sprite->play();
    runtime.advance(250);
    EXPECT_EQ(sprite->frame(), 3);
    runtime.advance(1000);
    EXPECT_FALSE(sprite->isPlaying());
    EXPECT_EQ(sprite->frame(), 4);
    // A wrap to the first frame is reported as "loop" in place of "next", and the last loop stops
    // on frame 4 with "ended" and does not wrap.
    EXPECT_EQ(phases, (std::vector<std::string>{"began", "next", "next", "next", "loop", "next", "next", "next", "ended"}));

    phases.clear();
    ASSERT_TRUE(sprite->setSequence("bounce"));
    sprite->play();
    // The bounce shows frames 1 2 3 4 3 2 1 at 100 ms each: 4 from 300 ms and 3 again from 400.
    // Reaching frame 4 is reported as "bounce", and coming back to frame 1 as "ended".
    runtime.advance(350);
    EXPECT_EQ(sprite->frame(), 4);
    runtime.advance(100);
    EXPECT_EQ(sprite->frame(), 3) << "on the way back";
    runtime.advance(1000);
    EXPECT_EQ(phases, (std::vector<std::string>{"began", "next", "next", "bounce", "next", "next", "ended"}));
    EXPECT_EQ(sprite->frame(), 1);
}

TEST_F(Display, ASpriteCanRemoveItselfFromItsOwnListener) {
    auto sheet = display.newImageSheet("Sprites/demo-sheet.json");
    SpriteSequence once;
    once.name = "once";
    once.start = 2;
    once.count = 2;
    once.time = 100;
    auto sprite = display.newSprite(nullptr, sheet, {once});
    std::weak_ptr<Sprite> watch = sprite;
    int calls = 0;
    ListenerId id = 0;
    // The listener captures a raw pointer because a shared one, stored inside the sprite, would
    // keep the sprite alive for good. id is captured by reference since its value is known only
    // after this call returns, which is before play sends anything.
    id = sprite->addSpriteListener([&, raw = sprite.get()](const SpriteEvent& event) {
        ++calls;
        if (event.phase == SpritePhase::Loop) {
            // The hard case for sending events: the listener list changes while it is being
            // called, and then the sprite loses its last lasting owner. The sprite must survive
            // until the listener returns.
            raw->removeSpriteListener(id);
            raw->addSpriteListener([](const SpriteEvent&) {});
            raw->removeSelf();
        }
    });
    sprite->play();
    sprite.reset();  // only the tree holds it now
    runtime.advance(120);
    EXPECT_TRUE(watch.expired()) << "gone once its listener removed it";
    EXPECT_EQ(calls, 3);  // began, next, loop
    runtime.advance(200);
    // The animator must let go of the sprite as well; otherwise later steps would go on counting
    // it as playing.
    EXPECT_EQ(display.animator().playingCount(), 0u);
}

TEST_F(Display, TexturesAreSharedAndFreedWithTheirImages) {
    auto renderer = SdlRenderer::offscreen(64, 64);
    auto first = display.newImageRect(nullptr, "Sprites/demo.png", 32, 32);
    auto second = display.newImageRect(nullptr, "Sprites/demo.png", 16, 16);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->bitmap(), second->bitmap());
    display.render(*renderer);
    EXPECT_NE(first->bitmap()->texture, nullptr);
    // Each image has two owners, the tree and the local variable, and both must let go before the
    // bitmap they share can be freed.
    first->removeSelf();
    second->removeSelf();
    first.reset();
    second.reset();
    EXPECT_EQ(display.resources().liveBitmapCount(), 0u);
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

// Writes a square, opaque or translucent, of one colour. The surface's format matches the order of
// the argument, so the value goes in as it is: 0xffff0000 is opaque red.
void writePng(const std::filesystem::path& file, int size, Uint32 argb) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(surface, nullptr, argb);
    IMG_SavePNG(surface, file.c_str());
    SDL_FreeSurface(surface);
}

// The two files differ in size, so the bitmap's width tells which was picked: 4 for the plain one,
// 8 for -ipad. The local display hides the fixture's in order to read from the temporary
// directory.
TEST_F(Display, ImageVariantsFollowTheScale) {
    testsupport::TempDir resources;
    writePng(resources / "pic.png", 4, 0xffff0000u);
    writePng(resources / "pic-ipad.png", 8, 0xff00ff00u);
    ::platform::Display display(runtime, resources.path());
    EXPECT_EQ(display.newImageRect(nullptr, "pic.png", 4, 4)->bitmap()->width, 4);
    display.resize(960, 640);
    auto sharp = display.newImageRect(nullptr, "pic.png", 4, 4);
    EXPECT_EQ(sharp->bitmap()->width, 8) << "the -ipad file at scale 2";
    EXPECT_DOUBLE_EQ(sharp->width(), 4) << "shown at the size asked for";
    display.resize(1920, 1280);
    EXPECT_EQ(display.newImageRect(nullptr, "pic.png", 4, 4)->bitmap()->width, 8) << "no -ipadhd: the next smaller";
    // Without a size to fit, the picture's own pixels set its size. Taking the 8-pixel variant
    // here would make the image twice as large at scale 4.
    EXPECT_EQ(display.newImage(nullptr, "pic.png")->width(), 4) << "natural size takes the named file";
}

// Decoding is the bulk of building a scene of many sheets, and headless
// frames are mostly not drawn: pixels are decoded when first drawn.
TEST_F(Display, ImagesAreDecodedWhenFirstDrawnOnly) {
    testsupport::TempDir resources;
    writePng(resources / "red.png", 8, 0xffff0000u);
    ::platform::Display display(runtime, resources.path());
    SoftwareRenderer renderer(480, 320);
    display.setRenderer(&renderer, DrawSchedule::OnRequest);
    auto image = display.newImageRect(nullptr, "red.png", 40, 40);
    ASSERT_TRUE(image);
    // Centred here, the 40-unit image covers the pixel read further down.
    image->setPosition(240, 160);
    EXPECT_EQ(image->bitmap()->width, 8) << "the size comes from the file's header";
    EXPECT_EQ(image->bitmap()->height, 8);
    runtime.advanceFrames(3);
    EXPECT_FALSE(image->bitmap()->decoded()) << "frames that are not drawn decode nothing";
    display.drawNextFrame();
    runtime.advanceFrames(1);
    EXPECT_TRUE(image->bitmap()->decoded());
    EXPECT_EQ(renderer.pixelAt(240, 160) & 0xffffffu, 0xff0000u);
    // The renderer was declared after display and is destroyed before it, so display has to let go
    // of it first.
    display.setRenderer(nullptr);
}

// A texture turned inside its rectangle: the rectangle stays upright.
TEST_F(Display, AnImageFillTurnsInsideItsRectangle) {
    // 8 by 8: the left half red, the right half blue.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(surface, nullptr);
    SDL_FillRect(surface, nullptr, 0xff0000ffu);
    SDL_Rect left{0, 0, 4, 8};
    SDL_FillRect(surface, &left, 0xffff0000u);
    auto bitmap = std::make_shared<const Bitmap>(surface, "halves");
    struct Case {
        double rotation;
        bool repeat;
        int x, y;  // a pixel that shows red
    };
    // The rectangle spans 220 to 260 by 140 to 180. A quarter turn brings the red left half to the
    // top, hence (240, 145). With 20-unit tiles one tile runs from y 160 to 180 and its top half
    // is red, hence (240, 165).
    const Case cases[] = {{0, false, 225, 160}, {180, false, 255, 160}, {90, false, 240, 145}, {90, true, 240, 165}};
    for (const Case& c : cases) {
        auto rect = display.newRect(nullptr, 240, 160, 40, 40);
        ImageFill fill;
        fill.bitmap = bitmap;
        fill.repeat = c.repeat;
        // Scale 1 stretches the picture over the whole rectangle, while with repeat the scale
        // applies to the picture's own 8 pixels: 8 * 2.5 = 20.
        fill.scaleX = fill.scaleY = c.repeat ? 2.5 : 1;  // 20 by 20 tiles
        fill.rotation = c.rotation;
        rect->setFillImage(fill);
        SoftwareRenderer renderer(480, 320);
        display.render(renderer);
        EXPECT_EQ(renderer.pixelAt(c.x, c.y) & 0xffffffu, 0xff0000u) << c.rotation << " " << c.repeat;
        // The point opposite through the centre must be blue: (225, 160) goes with (255, 160), and
        // (240, 165) with (240, 155).
        EXPECT_EQ(renderer.pixelAt(480 - c.x, 320 - c.y) & 0xffffffu, 0x0000ffu) << c.rotation << " " << c.repeat;
        EXPECT_DOUBLE_EQ(rect->rotation(), 0);
        rect->removeSelf();
    }
}

TEST_F(Display, ImageFilesThatCannotBeDecodedDrawNothing) {
    testsupport::TempDir resources;
    writePng(resources / "good.png", 8, 0xffff0000u);
    {
        // A PNG whose header is whole and whose pixel data is cut off.
        std::ifstream in(resources / "good.png", std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A PNG opens with an 8-byte signature and a 25-byte header chunk, 33 bytes in all. Forty
        // bytes keep the width and height and lose the pixels.
        std::ofstream(resources / "cut.png", std::ios::binary) << bytes.substr(0, 40);
        std::ofstream(resources / "text.png") << "not an image at all";
    }
    ::platform::Display display(runtime, resources.path());
    EXPECT_EQ(display.newImageRect(nullptr, "text.png", 8, 8), nullptr) << "no image header: refused at once";
    auto cut = display.newImageRect(nullptr, "cut.png", 40, 40);
    ASSERT_TRUE(cut) << "the header reads well";
    cut->setPosition(240, 160);
    SoftwareRenderer renderer(480, 320);
    display.backgroundColor = Color{0, 0, 1, 1};
    display.render(renderer);
    // Drawn twice on purpose: an image that failed to decode on the first draw must be just as
    // harmless on the next.
    display.render(renderer);
    EXPECT_EQ(cut->bitmap()->surface(), nullptr);
    EXPECT_EQ(renderer.pixelAt(240, 160) & 0xffffffu, 0x0000ffu) << "nothing drawn where the image is";
}

TEST_F(Display, TintAndAdditiveBlend) {
    SoftwareRenderer renderer(480, 320);
    auto base = display.newRect(nullptr, 240, 160, 100, 100);
    base->setFillColor(Color{0.5f, 0, 0, 1});
    auto glow = display.newRect(nullptr, 240, 160, 20, 20);
    glow->setFillColor(Color{0.5f, 0, 1, 1});
    glow->setBlendMode(BlendMode::Add);
    auto sheet = display.newImageSheet("Sprites/demo-sheet.json");
    auto tinted = display.newFrameImage(nullptr, *sheet, *sheet->info().indexOf("red"));
    tinted->setPosition(50, 50);
    tinted->setFillColor(Color{0, 0, 0, 1});
    display.render(renderer);
    const std::uint32_t added = renderer.pixelAt(240, 160);
    // Adding gives red 0.5 + 0.5 = 1 and blue 0 + 1 = 1. Ordinary covering would leave red near
    // 128. The tolerance of 2 allows for rounding, as 127 + 127 is 254.
    EXPECT_NEAR(static_cast<int>((added >> 16) & 0xff), 255, 2);
    EXPECT_NEAR(static_cast<int>(added & 0xff), 255, 2);
    EXPECT_EQ(renderer.pixelAt(50, 50) & 0xffffffu, 0u) << "tinted black";
}

TEST_F(Display, MaskPropertiesMoveTheClipAndTweensCanDriveThem) {
    SoftwareRenderer renderer(480, 320);
    auto group = display.newGroup();
    group->setPosition(240, 160);
    group->setMask(display.newMask("Sprites/mask.png"));
    auto fill = display.newRect(group.get(), 0, 0, 120, 60);
    fill->setFillColor(Color{1, 0, 0, 1});
    // The mask's centre moves to x 280 and its 64 units now run from 248 to 312, so 290 is shown
    // and the group's own centre at 240 is cut. The rectangle itself stays at 180 to 300.
    EXPECT_TRUE(group->setProperty("maskX", 40));
    display.render(renderer);
    EXPECT_EQ(renderer.pixelAt(290, 160) & 0xffffffu, 0xff0000u);
    EXPECT_EQ(renderer.pixelAt(240, 160) & 0xffffffu, 0u) << "left of the moved mask";
    // Written straight to the member, with no setter to announce it, so the next render has to
    // read the mask's values afresh. The shown part becomes 216 to 344 and takes in x 240 again.
    group->maskScaleX = 2;  // the shown part is now 128 wide around maskX
    display.render(renderer);
    EXPECT_EQ(renderer.pixelAt(240, 160) & 0xffffffu, 0xff0000u);
}

TEST_F(Display, ConcavePolygonsFillOnlyTheirInside) {
    SoftwareRenderer renderer(480, 320);
    // An L: the notch at the top right stays empty.
    auto shape = display.newPolygon(nullptr, 240, 160, {{0, 0}, {40, 0}, {40, 80}, {80, 80}, {80, 120}, {0, 120}});
    shape->setFillColor(Color{1, 0, 0, 1});
    display.render(renderer);
    // The points are taken from the shape's box, 80 by 120: (10, 10) is in the upright, (60, 40)
    // in the notch, which spans x 40 to 80 and y 0 to 80, and (60, 100) in the foot.
    const Bounds box = shape->contentBounds();
    EXPECT_EQ(renderer.pixelAt(static_cast<int>(box.xMin) + 10, static_cast<int>(box.yMin) + 10) & 0xffffffu, 0xff0000u);
    EXPECT_EQ(renderer.pixelAt(static_cast<int>(box.xMin) + 60, static_cast<int>(box.yMin) + 40) & 0xffffffu, 0u);
    EXPECT_EQ(renderer.pixelAt(static_cast<int>(box.xMin) + 60, static_cast<int>(box.yMin) + 100) & 0xffffffu, 0xff0000u);
    EXPECT_TRUE(display.touch().hitTest(box.xMin + 60, box.yMin + 40).empty()) << "the notch is not the shape";
    EXPECT_FALSE(display.touch().hitTest(box.xMin + 10, box.yMin + 10).empty());
}

TEST_F(Display, TextMeasuresWrapsAndFallsBack) {
    Fonts& fonts = display.fonts();
    const double word = fonts.measureWidth(Fonts::kSystemFont, 20, "Hello");
    EXPECT_GT(word, 20);
    // Two words and the space between them must be wider than twice one word.
    EXPECT_GT(fonts.measureWidth(Fonts::kSystemFont, 20, "Hello Hello"), 2 * word);
    EXPECT_NEAR(fonts.measureWidth("fonts/NoSuchFont.ttf", 20, "Hello"), word, 1) << "DejaVu stands in";

    TextParams params;
    params.text = "one two three four five";
    params.fontSize = 20;
    auto line = display.newText(nullptr, params);
    params.width = 60;
    auto wrapped = display.newText(nullptr, params);
    // A wrapped text is as wide as was asked for, not as wide as its longest line.
    EXPECT_DOUBLE_EQ(wrapped->width(), 60);
    EXPECT_GT(wrapped->height(), 2 * line->height());
    // A new text must be measured again: the width has to fall from five words to one.
    line->setText("one");
    EXPECT_LT(line->width(), word + 5);
}

TEST_F(Display, CaptureBoundsCopiesTheScreenPartAtTheWindowsPixelsIntoANewImage) {
    display.newRect(nullptr, 100, 100, 40, 40)->setFillColor(Color{1, 0, 0, 1});  // covers 80..120
    for (const int pixelsPerUnit : {1, 2}) {
        display.resize(480 * pixelsPerUnit, 320 * pixelsPerUnit);
        // The captured part is 60 units a side, which is 60 pixels at scale 1 and 120 at scale 2,
        // while the image keeps its size in units. Unit 5 of it is at 85, inside the red square;
        // unit 50 is at 130, past its edge at 120.
        auto shot = display.captureBounds(Bounds::of(80, 80, 140, 140));
        ASSERT_TRUE(shot);
        EXPECT_DOUBLE_EQ(shot->width(), 60);
        EXPECT_DOUBLE_EQ(shot->height(), 60);
        EXPECT_DOUBLE_EQ(shot->x(), 240) << "centred on the content area";
        EXPECT_EQ(shot->parent(), display.defaultLayer().get());
        SDL_Surface* pixels = shot->bitmap()->surface();
        ASSERT_EQ(pixels->w, 60 * pixelsPerUnit);
        EXPECT_TRUE(isRed(pixelOf(pixels, 5 * pixelsPerUnit, 5 * pixelsPerUnit)));
        EXPECT_TRUE(isBlack(pixelOf(pixels, 50 * pixelsPerUnit, 50 * pixelsPerUnit)));
        shot->removeSelf();
    }
    // A box wholly outside the 480 visible units and a default-made Bounds both leave nothing to
    // copy, and the answer is null, not an empty image.
    EXPECT_EQ(display.captureBounds(Bounds::of(600, 10, 700, 50)), nullptr) << "off the screen";
    EXPECT_EQ(display.captureBounds(Bounds{}), nullptr);
}

}  // namespace
}  // namespace platform
