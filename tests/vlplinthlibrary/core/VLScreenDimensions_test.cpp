// Tests of the screen-geometry globals.
#include "vlplinthlibrary/core/VLScreenDimensions.h"

#include <nlohmann/json.hpp>

#include "CoreFixture.h"
#include "vlplinthlibrary/core/VLDevices.h"
#include "vlplinthlibrary/core/VLNotification.h"

namespace {

class VLScreenDimensionsRun : public coretest::CoreFixture {};

TEST(VLScreenDimensions, TallScreenAndKindleFire) {
    // The origin of -44 adds the same strip above and below the content: 480 + 2 * 44 = 568 high,
    // from -44 down to 524.
    vl::DisplayValues display{160, 240, 0, -44, 320, 480};
    vl::ScreenGeometry g = vl::computeScreenGeometry(display, false);
    EXPECT_EQ(g.screenWidth, 320);
    EXPECT_EQ(g.screenHeight, 568);
    EXPECT_EQ(g.screenTop, -44);
    EXPECT_EQ(g.screenBottom, 524);
    EXPECT_EQ(g.screenFixedXZero, 0);
    EXPECT_EQ(g.screenFixedYZero, 0);

    // The same display loses 10 units of height at the bottom: 568 - 10 = 558 and 524 - 10 = 514.
    // The top stays, so the centre moves up by half of that, from 240 to 235.
    vl::ScreenGeometry kindle = vl::computeScreenGeometry(display, true);
    EXPECT_EQ(kindle.screenHeight, 558);
    EXPECT_EQ(kindle.screenBottom, 514);
    EXPECT_EQ(kindle.centerY, 235);
}

TEST(VLScreenDimensions, LandscapeUsesTheLandscapeReferenceSize) {
    // The scale is 640 / 320 = 2, so the width is 1136 / 2 = 568. That is 88 more than the 480 of
    // the content, split as 44 on each side.
    vl::ScreenGeometry g = vl::computeScreenGeometry(vl::letterboxDisplay(1136, 640), false);
    EXPECT_DOUBLE_EQ(g.screenWidth, 568);
    EXPECT_DOUBLE_EQ(g.screenHeight, 320);
    EXPECT_DOUBLE_EQ(g.screenLeft, -44);
    EXPECT_DOUBLE_EQ(g.screenFixedXZero, 0);
    EXPECT_DOUBLE_EQ(g.screenFixedYZero, 0);
}

TEST_F(VLScreenDimensionsRun, ResizeRecomputesAndSignalsOnce) {
    auto& screen = context.get<vl::VLScreenDimensions>();
    int signals = 0;
    context.get<vl::VLNotification>().registerListener("VLScreenDimensionsChanged",
                                                       [&](vl::VLNotification&, const nlohmann::json&) { ++signals; });
    // The listener is already registered here, so a signal sent by install() itself would be
    // counted and make the first check of signals fail.
    screen.install();
    EXPECT_EQ(screen.geometry().screenWidth, 480);
    EXPECT_EQ(screen.geometry().screenHeight, 320);
    EXPECT_EQ(screen.geometry().centerX, 240);

    // At a scale of 640 / 320 = 2 the width becomes 640. The extra 160 is shared by both sides,
    // which puts the edges at -80 and 480 + 80 = 560.
    runtime.events().dispatch("resize", nlohmann::json{{"width", 1280}, {"height", 640}});
    EXPECT_EQ(signals, 1);
    EXPECT_DOUBLE_EQ(screen.geometry().screenWidth, 640);
    EXPECT_DOUBLE_EQ(screen.geometry().screenLeft, -80);
    EXPECT_DOUBLE_EQ(screen.geometry().screenRight, 560);
    EXPECT_DOUBLE_EQ(screen.contentWidth(), 640);
    EXPECT_DOUBLE_EQ(screen.geometry().screenHeight, 320);

    // The smaller scale wins, 960 / 480 = 2 against 960 / 320 = 3, so the whole content fits. The
    // height is 960 / 2 = 480, and the extra 160 puts the top at -80.
    runtime.events().dispatch("resize", nlohmann::json{{"width", 960}, {"height", 960}});
    EXPECT_DOUBLE_EQ(screen.geometry().screenHeight, 480);
    EXPECT_DOUBLE_EQ(screen.geometry().screenTop, -80);
    EXPECT_EQ(signals, 2);
}

TEST_F(VLScreenDimensionsRun, ImmersiveModeOnlyForGoogleBuildsThatAskForIt) {
    auto& screen = context.get<vl::VLScreenDimensions>();
    root().store = vl::VLStoreFlags{{{"google", true}}};
    screen.install();
    // The store flag alone is not enough; the configuration has to ask for immersive mode too.
    EXPECT_EQ(screen.immersiveEntries(), 0);
    // Set after install(), so the setting must be read again when an event arrives.
    root().configVL.forceImmersive = true;
    runtime.events().dispatch("resize", nlohmann::json{{"width", 960}, {"height", 640}});
    runtime.dispatchSystemEvent(platform::system_event::kResume);
    // One entry for the resize and one for the resume.
    EXPECT_EQ(screen.immersiveEntries(), 2);
}

}  // namespace
