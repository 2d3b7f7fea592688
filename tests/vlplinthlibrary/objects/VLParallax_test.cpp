/*
 * Tests that one movement of the view is shared out among the layers of a parallax by their
 * velocity factors, that drift runs between start and stop, and that layers rebuild their grid
 * cells on an update. The fixture's runtime drives the drift frame by frame. A layer's own x is
 * its shift within the parallax, while its content transform tells where it ends up on the screen,
 * so the tests read both.
 */
#include "vlplinthlibrary/objects/VLParallax.h"

#include <gtest/gtest.h>

#include "platform/Random.h"
#include "platform/Files.h"
#include "platform/Runtime.h"
#include "platform/display/Display.h"
#include "platform/display/ImageSheet.h"
#include "platform/display/SoftwareRenderer.h"
#include "platform/display/Group.h"
#include "platform/display/Shapes.h"
#include "vlplinthlibrary/core/VLContext.h"

using vl::VLParallax;

namespace {

struct VLParallaxRun : ::testing::Test {
    platform::Runtime runtime;
    platform::Random random{3};
    vl::Context context{vl::ContextPlatform{&runtime, nullptr, nullptr, &random}};

    static vl::VLParallaxLayerParams layer(double fx, double fy) {
        vl::VLParallaxLayerParams params;
        params.grid.width = 100;
        params.grid.height = 100;
        vl::VLGridCellInfo info;
        info.image = [](const vl::VLGridCellInfo&) { return platform::Rect::create(100, 100); };
        params.grid.images = {{info}};
        params.velocityFactorX = fx;
        params.velocityFactorY = fy;
        return params;
    }
};

}  // namespace

TEST_F(VLParallaxRun, SetPositionMovesEachLayerByItsShare) {
    vl::VLParallaxParams params;
    params.layers = {layer(0.6, 0.6), layer(1, 1), layer(0, 0)};
    auto parallax = VLParallax::create(context, params);
    parallax->setPosition(-100, 0);
    const auto& layers = parallax->layers();
    // The whole parallax goes to -100 and the layer makes up for the part it should not travel:
    // -100 * (0.6 - 1) = 40, which puts it at -100 + 40 = -60. Factor 1 needs no correction;
    // factor 0 needs +100 and stands still.
    EXPECT_DOUBLE_EQ(layers[0].group->x(), 40);  // moved 60 left on the screen
    EXPECT_DOUBLE_EQ(layers[0].group->contentTransform().apply(0, 0).x, -60);
    EXPECT_DOUBLE_EQ(layers[1].group->contentTransform().apply(0, 0).x, -100);
    EXPECT_DOUBLE_EQ(layers[2].group->contentTransform().apply(0, 0).x, 0);
}

TEST_F(VLParallaxRun, MoveAndDrift) {
    vl::VLParallaxParams params;
    params.layers = {layer(0.5, 0.5), layer(1, 1)};
    auto parallax = VLParallax::create(context, params);
    parallax->move(10, 0);
    // A move shifts the layers and leaves the parallax group at 0, so the layer's x is its full
    // share: 10 * 0.5 = 5.
    EXPECT_DOUBLE_EQ(parallax->layers()[0].group->x(), 5);
    EXPECT_DOUBLE_EQ(parallax->group()->x(), 0);
    parallax->start();
    runtime.advanceFrames(4);
    parallax->stop();
    runtime.advanceFrames(4);
    // Drift goes one unit left per frame times the factor, so four frames take 5 to 3 and 10 to 6.
    // The four frames after the stop must add nothing, or the values would be 1 and 2.
    EXPECT_DOUBLE_EQ(parallax->layers()[0].group->x(), 5 - 4 * 0.5);
    EXPECT_DOUBLE_EQ(parallax->layers()[1].group->x(), 10 - 4);
}

TEST_F(VLParallaxRun, LoadPositionShowsNothingUntilTheNextUpdate) {
    vl::VLParallaxParams params;
    params.layers = {layer(1, 1)};
    params.layers[0].zIndex = 1;
    auto parallax = VLParallax::create(context, params);
    auto& layerGroup = *parallax->layers()[0].group;
    EXPECT_GT(layerGroup.numChildren(), 0);
    parallax->loadPosition(0, 0);
    EXPECT_EQ(layerGroup.numChildren(), 0);
    // A move by zero still counts as an update and brings back the cells that loadPosition took
    // away.
    parallax->move(0, 0);
    EXPECT_GT(layerGroup.numChildren(), 0);
}

// A picture of a two-layer parallax after the view moved, drawn headless and
// kept as parallax-moved.png in the temporary directory for a look.
TEST_F(VLParallaxRun, HeadlessPictureAfterTheViewMoved) {
    platform::Display display(runtime, platform::Files::defaultResourceDir());
    auto sheet = display.newImageSheet("Sprites/demo-sheet.json");
    ASSERT_TRUE(sheet);
    auto frameCell = [&](const char* name, double width, double height) {
        vl::VLGridCellInfo info;
        const int number = *sheet->info().indexOf(name);
        info.image = [sheet, number, width, height](const vl::VLGridCellInfo&) {
            return sheet->newFrameImage(number, width, height);
        };
        return info;
    };
    vl::VLParallaxParams params;
    vl::VLParallaxLayerParams far = layer(0.5, 0.5);
    far.grid.width = 120;
    far.grid.height = 80;
    far.grid.images = {{frameCell("panel", 110, 70), frameCell("red", 60, 60)}};
    vl::VLParallaxLayerParams near = layer(1, 1);
    near.grid.width = 160;
    near.grid.height = 320;
    near.grid.loopsY = false;
    near.grid.images = {{frameCell("leaf", 150, 70)}};
    params.layers = {far, near};
    auto parallax = VLParallax::create(context, params);
    display.defaultLayer()->insert(parallax->group());
    // The far layer moves 125 and the near one 250, each more than one of its cells (120 and 160
    // wide), so the bands on the right depend on the grids keeping up.
    parallax->setPosition(-250, 0);

    platform::SoftwareRenderer renderer(480, 320);
    display.render(renderer);
    const auto file = std::filesystem::temp_directory_path() / "parallax-moved.png";
    ASSERT_TRUE(renderer.savePng(file));
    // Layers keep their cells around the whole screen after the move: count
    // drawn pixels in every 80-unit column band.
    for (int band = 0; band < 6; ++band) {
        // Sampling each fourth pixel gives 20 * 80 = 1600 samples a band. The mask ignores the top
        // byte, so a pixel counts when one of its other bytes is not zero.
        int drawn = 0;
        for (int x = band * 80; x < band * 80 + 80; x += 4) {
            for (int y = 0; y < 320; y += 4) drawn += (renderer.pixelAt(x, y) & 0xffffffu) != 0;
        }
        EXPECT_GT(drawn, 100) << "band " << band;
    }
}
