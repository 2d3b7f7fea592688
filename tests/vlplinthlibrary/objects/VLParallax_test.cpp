#include "vlplinthlibrary/objects/VLParallax.h"

#include <gtest/gtest.h>

#include "platform/Random.h"
#include "platform/Runtime.h"
#include "platform/display/Group.h"
#include "platform/display/Shapes.h"
#include "vlplinthlibrary/core/VLContext.h"

using vl::VLParallax;

namespace {

struct VLParallaxTest : ::testing::Test {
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

TEST_F(VLParallaxTest, SetPositionMovesEachLayerByItsShare) {
    vl::VLParallaxParams params;
    params.layers = {layer(0.6, 0.6), layer(1, 1), layer(0, 0)};
    auto parallax = VLParallax::create(context, params);
    parallax->setPosition(-100, 0);
    const auto& layers = parallax->layers();
    EXPECT_DOUBLE_EQ(layers[0].group->x(), 40);  // moved 60 left on the screen
    EXPECT_DOUBLE_EQ(layers[0].group->contentTransform().apply(0, 0).x, -60);
    EXPECT_DOUBLE_EQ(layers[1].group->contentTransform().apply(0, 0).x, -100);
    EXPECT_DOUBLE_EQ(layers[2].group->contentTransform().apply(0, 0).x, 0);
}

TEST_F(VLParallaxTest, MoveAndDrift) {
    vl::VLParallaxParams params;
    params.layers = {layer(0.5, 0.5), layer(1, 1)};
    auto parallax = VLParallax::create(context, params);
    parallax->move(10, 0);
    EXPECT_DOUBLE_EQ(parallax->layers()[0].group->x(), 5);
    EXPECT_DOUBLE_EQ(parallax->group()->x(), 0);
    parallax->start();
    runtime.advanceFrames(4);
    parallax->stop();
    runtime.advanceFrames(4);
    EXPECT_DOUBLE_EQ(parallax->layers()[0].group->x(), 5 - 4 * 0.5);
    EXPECT_DOUBLE_EQ(parallax->layers()[1].group->x(), 10 - 4);
}

TEST_F(VLParallaxTest, LoadPositionShowsNothingUntilTheNextUpdate) {
    vl::VLParallaxParams params;
    params.layers = {layer(1, 1)};
    params.layers[0].zIndex = 1;
    auto parallax = VLParallax::create(context, params);
    auto& layerGroup = *parallax->layers()[0].group;
    EXPECT_GT(layerGroup.numChildren(), 0);
    parallax->loadPosition(0, 0);
    EXPECT_EQ(layerGroup.numChildren(), 0);
    parallax->move(0, 0);
    EXPECT_GT(layerGroup.numChildren(), 0);
}
