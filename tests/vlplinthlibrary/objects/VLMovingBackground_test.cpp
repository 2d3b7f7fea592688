#include "vlplinthlibrary/objects/VLMovingBackground.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/Random.h"
#include "platform/Runtime.h"
#include "platform/display/Group.h"
#include "platform/display/Shapes.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLError.h"

using vl::VLMovingBackground;
using vl::VLMovingBackgroundImage;
using vl::VLMovingBackgroundParams;

namespace {

// The default screen: 0..480 by 0..320.
struct VLMovingBackgroundRun : ::testing::Test {
    platform::Runtime runtime;
    platform::Random random{5};
    vl::Context context{vl::ContextPlatform{&runtime, nullptr, nullptr, &random}};

    static VLMovingBackgroundImage rect(double width, double height) {
        VLMovingBackgroundImage info;
        info.newImage = [=](const VLMovingBackgroundImage&) { return platform::Rect::create(width, height); };
        return info;
    }
    static std::vector<double> xs(const VLMovingBackground& background) {
        std::vector<double> values;
        for (size_t i = 1; i <= background.infoCount(); ++i) {
            if (auto image = background.imageAt(i)) values.push_back(image->x());
        }
        return values;
    }
};

}  // namespace

TEST_F(VLMovingBackgroundRun, SenseIsCheckedAndNormalised) {
    VLMovingBackgroundParams params;
    params.images = {rect(200, 100)};
    params.senseX = 3;
    params.senseY = 0;
    EXPECT_EQ(VLMovingBackground::create(context, params)->senseX(), 1);
    for (auto [sx, sy] : {std::pair{1.0, 1.0}, std::pair{0.0, 0.0}}) {
        params.senseX = sx;
        params.senseY = sy;
        try {
            VLMovingBackground::create(context, params);
            ADD_FAILURE() << "accepted a bad sense";
        } catch (const vl::Error& error) {
            EXPECT_NE(std::string(error.what()).find("Sense must be either vertical or horizontal"), std::string::npos);
        }
    }
    params.images.clear();
    EXPECT_THROW(VLMovingBackground::create(context, params), vl::Error);
}

TEST_F(VLMovingBackgroundRun, InitialFillRunsLeftwardsInWholeCycles) {
    VLMovingBackgroundParams params;
    params.images = {rect(200, 100), rect(200, 100)};
    auto background = VLMovingBackground::create(context, params);
    // Right edges at 480, 280, 80, -120: the fourth lies wholly left of the screen.
    EXPECT_EQ(xs(*background), (std::vector<double>{380, 180, -20, -220}));
    // The fill ended on the last info: a whole cycle more follows it.
    EXPECT_EQ(background->infoCount(), 6u);
    params.images.push_back(rect(200, 100));  // now it ends on the first of three: two more complete it
    EXPECT_EQ(VLMovingBackground::create(context, params)->infoCount(), 6u);
}

TEST_F(VLMovingBackgroundRun, FixedOffsetsLeaveEqualGaps) {
    VLMovingBackgroundParams params;
    VLMovingBackgroundImage info = rect(100, 50);
    info.offsetX = vl::VLOffsetRange{10, 10};
    params.images = {info};
    auto background = VLMovingBackground::create(context, params);
    auto positions = xs(*background);
    for (size_t i = 1; i < positions.size(); ++i) EXPECT_DOUBLE_EQ(positions[i - 1] - positions[i], 110);
}

TEST_F(VLMovingBackgroundRun, StripStaysUnbrokenAndReverses) {
    VLMovingBackgroundParams params;
    params.images = {rect(200, 100), rect(150, 100)};
    params.velocity = 7;  // to the left
    auto background = VLMovingBackground::create(context, params);
    auto coversScreen = [&] {
        // Every point of the screen's width lies on some image; at the
        // incoming edge a sliver up to one step wide may open for a frame,
        // until the image that left is rebuilt in front.
        for (double x = 7; x <= 473; x += 2) {
            bool covered = false;
            for (size_t i = 1; i <= background->infoCount(); ++i) {
                auto image = background->imageAt(i);
                if (image && std::abs(image->x() - x) <= image->width() / 2 + 1e-9) covered = true;
            }
            if (!covered) return false;
        }
        return true;
    };
    // The fill starts flush with the leading edge, and every position holds
    // an image then: the first steps may show a sliver until the trailing
    // image leaves and its position is rebuilt in front.
    const int settling = 3;
    for (int step = 0; step < 200; ++step) {
        background->moveBackground();
        if (step >= settling) {
            ASSERT_TRUE(coversScreen()) << "gap after step " << step;
        }
    }
    background->moveBackground(-5);  // now to the right
    for (int step = 0; step < 200; ++step) {
        background->moveBackground();
        if (step >= settling) {
            ASSERT_TRUE(coversScreen()) << "gap after reversed step " << step;
        }
    }
    // Images that left the screen were removed: few remain.
    EXPECT_LE(background->group()->numChildren(), 6);
}
