// ContentScaling: letterbox geometry of the landscape content area on
// windows of several shapes, the "resize" event and image variants.
#include "platform/display/ContentScaling.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/Files.h"
#include "platform/Runtime.h"
#include "platform/display/Display.h"

namespace platform {
namespace {

// Checks that one window size gives a scale, a visible area, an origin and an image suffix that
// agree with each other. The first test drives ContentScaling alone through a table of window
// sizes; the second resizes a Display and reads the same figures from the event it posts. The
// content area is 480 by 320 units in both, so their numbers come from the same sums.
TEST(ContentScaling, LetterboxesTheLandscapeAreaCentred) {
    struct Case {
        int width, height;
        double scale, originX, originY, visibleWidth, visibleHeight;
        const char* suffix;
    };
    // The scale is the smaller of width / 480 and height / 320, and the spare room is split evenly
    // between two sides. For 1280 x 640 that is min(2.67, 2) = 2, so 640 units are visible and the
    // left edge lies at (480 - 640) / 2 = -80.
    const Case cases[] = {
        {480, 320, 1, 0, 0, 480, 320, ""},
        {960, 640, 2, 0, 0, 480, 320, "-ipad"},
        {1280, 640, 2, -80, 0, 640, 320, "-ipad"},   // wide window: more to the sides
        {480, 480, 1, 0, -80, 480, 480, ""},         // tall window: more above and below
        {1920, 1280, 4, 0, 0, 480, 320, "-ipadhd"},
    };
    ContentScaling scaling;
    for (const Case& c : cases) {
        scaling.resize(c.width, c.height);
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        EXPECT_DOUBLE_EQ(scaling.scale(), c.scale);
        EXPECT_DOUBLE_EQ(scaling.screenOriginX(), c.originX);
        EXPECT_DOUBLE_EQ(scaling.screenOriginY(), c.originY);
        EXPECT_DOUBLE_EQ(scaling.actualContentWidth(), c.visibleWidth);
        EXPECT_DOUBLE_EQ(scaling.actualContentHeight(), c.visibleHeight);
        EXPECT_STREQ(scaling.imageSuffix(), c.suffix);
        const Point corner = scaling.pixelToContent(0, 0);
        EXPECT_DOUBLE_EQ(corner.x, c.originX);
        // The content centre must land on the window centre whatever the origin: for 1280 x 640,
        // (240 + 80) * 2 = 640.
        const Point mapped = scaling.toPixels().apply(240, 160);
        EXPECT_DOUBLE_EQ(mapped.x, c.width / 2.0);
        EXPECT_DOUBLE_EQ(mapped.y, c.height / 2.0);
    }
}

TEST(ContentScaling, DisplayResizePostsTheNewGeometry) {
    Runtime runtime;
    Display display(runtime, Files::defaultResourceDir());
    nlohmann::json received;
    runtime.events().addListener("resize", [&](const Event& event) { received = event.data; });
    display.resize(1280, 640);
    EXPECT_EQ(received["width"], 1280);
    EXPECT_DOUBLE_EQ(received["screenOriginX"].get<double>(), -80);
    EXPECT_DOUBLE_EQ(received["actualContentWidth"].get<double>(), 640);
    EXPECT_DOUBLE_EQ(display.scaling().scale(), 2);
}

}  // namespace
}  // namespace platform
