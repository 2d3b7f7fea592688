// Tests of the test banner: its corner and its touch.
#include "vlplinthlibrary/ads/VLDummyBanner.h"

#include <cmath>
#include <numbers>

#include "TestNetworks.h"
#include "vlplinthlibrary/ads/DummyAdViews.h"
#include "platform/display/Group.h"
#include "vlplinthlibrary/objects/VLBackKeyListeners.h"

namespace {

using nlohmann::json;

// Adds nothing to the shared set-up; it gives the tests below their suite name.
class VLDummyBanner : public dummyadstest::TestNetworks {};


TEST_F(VLDummyBanner, AnchorPointMovesTheCornerItLoadsAtOnceAndATouchOpensTheMakersSite) {
    auto banner = std::dynamic_pointer_cast<vl::ads::VLDummyBanner>(loader().getInstance("dummyBanner"));
    ASSERT_TRUE(banner);
    std::optional<std::pair<bool, std::string>> answer;
    // The anchor is the point of the strip that lies on the given position. For a strip 320 wide
    // and 50 high the corner is 160 - 0.5 * 320 = 0 across and 480 - 1 * 50 = 430 down.
    banner->showBanner(160, 480, vl::ads::AnchorPoint{0.5, 1},
                       [&](bool loaded, const std::string& name) { answer = std::make_pair(loaded, name); });
    EXPECT_EQ(banner->lastCorner(), std::make_pair(0.0, 430.0));
    // No time is advanced before this check, so the answer must come within showBanner() itself.
    EXPECT_EQ(answer, std::make_pair(true, std::string("dummyBanner")));
    ASSERT_NE(banner->banner(), nullptr);
    const platform::Bounds strip = banner->banner()->contentBounds();
    EXPECT_NEAR(strip.xMin, 0, 0.01);
    EXPECT_NEAR(strip.yMax - strip.yMin, 50, 0.01);
    // The touch goes through the display at the centre of the child, so this also proves that
    // nothing lies over it there.
    tap(*banner->banner()->child(1));
    EXPECT_EQ(opened(vl::ads::kMakersSite), 1);
    banner->hideBanner();
    EXPECT_FALSE(banner->isShowing());
    EXPECT_EQ(banner->banner(), nullptr);
}
}  // namespace
