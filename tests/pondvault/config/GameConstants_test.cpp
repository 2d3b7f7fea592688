// Tests of the run's tuning numbers and the height bands.
#include "pondvault/config/GameConstants.h"

#include <gtest/gtest.h>

#include "pondvault/config/Constants.h"
#include "pondvault/config/GameConfiguration.h"

using namespace pv;

// Computes the height bands for a height of 320 and compares both edges of all eight with fixed
// numbers, in the order of their index. Bands may overlap, and bands 0 and 3 are a single height,
// which is why equal edges are allowed.
TEST(GameConstants, HeightBandsRiseFromTheBottomOfTheScreen) {
    const HeightBands bands = computeHeightBands(320);
    const double expected[8][2] = {{282, 282},   {10, 190},   {-930, -412}, {-1232, -1232},
                                   {20, 220},    {-680, -392}, {-1380, -1080}, {-170, 20}};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(bands[i].minY, expected[i][0]) << "band " << i;
        EXPECT_EQ(bands[i].maxY, expected[i][1]) << "band " << i;
        EXPECT_LE(bands[i].minY, bands[i].maxY);
    }
    EXPECT_EQ(kDistanceGameStart, 480);
    EXPECT_EQ(GameConstants::kGravity, 14);
    EXPECT_EQ(GameConstants::kTurboBoostPeriod, 40);
}
