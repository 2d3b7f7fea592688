// Tests of colour tweens: every channel blended, the defaults and the colour proxy.
#include "vlplinthlibrary/objects/VLColorTransition.h"

#include <gtest/gtest.h>

#include "ObjectsFixture.h"
#include "platform/display/Shapes.h"

namespace {

TEST(VLColorTransition, BlendsEveryChannelAndAlphaOnlyWhenBothColoursHaveOne) {
    testsupport::ObjectsWorld world;
    auto rect = platform::Rect::create(10, 10);
    // The rect starts with an alpha of its own, so the test can tell an alpha that was left alone
    // from one that was blended.
    rect->setFillColor({1, 1, 1, 0.25f});
    vl::VLColorTransitionParams params;
    params.colorFrom = {1, 0, 0};
    params.colorTo = {0, 0, 1, 0.5};
    auto handle = vl::VLColorTransition::colorTransition(world.tweens, rect, params);
    world.runtime.advance(500);
    EXPECT_NEAR(rect->fillColor().r, 0.5, 0.02);
    EXPECT_NEAR(rect->fillColor().b, 0.5, 0.02);
    // colorFrom has no alpha, so the 0.5 in colorTo is not blended in and the rect keeps its 0.25.
    EXPECT_FLOAT_EQ(rect->fillColor().a, 0.25f);
    world.tweens.pause(handle);
    const float frozen = rect->fillColor().r;
    // Another 1000 ms is more than the tween had left, so a pause that failed would show as a
    // changed red.
    world.runtime.advance(1000);
    EXPECT_FLOAT_EQ(rect->fillColor().r, frozen);
}

TEST(VLColorTransition, DefaultsFadeFromWhiteToBlackInOneSecond) {
    testsupport::ObjectsWorld world;
    auto rect = platform::Rect::create(10, 10);
    rect->setFillColor({0.3f, 0.3f, 0.3f, 0.3f});
    bool done = false;
    vl::VLColorTransitionParams params;
    params.onComplete = [&] { done = true; };
    vl::VLColorTransition::colorTransition(world.tweens, rect, params);
    world.runtime.advance(250);
    // With no colours given, the grey fill is ignored: after 250 of 1000 ms red is 1 - 0.25 =
    // 0.75, and alpha is already 1 instead of 0.3.
    EXPECT_NEAR(rect->fillColor().r, 0.75, 0.02);
    EXPECT_FLOAT_EQ(rect->fillColor().a, 1);
    world.runtime.advance(800);
    EXPECT_TRUE(done);
    EXPECT_EQ(rect->fillColor(), (platform::Color{0, 0, 0, 1}));
}

TEST(VLColorTransition, TheColourProxySetsTheTargetsFill) {
    auto rect = platform::Rect::create(10, 10);
    auto proxy = vl::VLColorTransition::addFeaturesTo(rect);
    // Channels are named by their index as a string: "2" is green, and red, blue and alpha stay at
    // 1.
    proxy->setProperty("2", 0);
    EXPECT_EQ(rect->fillColor(), (platform::Color{1, 0, 1, 1}));
    proxy->setColor({0, 0, 0});
    EXPECT_EQ(rect->fillColor(), (platform::Color{0, 0, 0, 1}));
    // A name that is no channel gives an empty result on reading and false on writing, not an
    // exception.
    EXPECT_FALSE(proxy->getProperty("5"));
    EXPECT_FALSE(proxy->setProperty("other", 1));
}

}  // namespace
