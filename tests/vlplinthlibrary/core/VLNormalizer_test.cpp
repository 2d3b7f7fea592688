// Tests of the level ladders.
#include "vlplinthlibrary/core/VLNormalizer.h"

#include <gtest/gtest.h>

using vl::VLNormalizer;

TEST(VLNormalizer, DefaultLadderHas44Levels) {
    const auto& levels = VLNormalizer::defaultLevels();
    ASSERT_EQ(levels.size(), 44u);
    EXPECT_EQ(levels.front(), 1);
    EXPECT_EQ(levels[20], 25);
    EXPECT_EQ(levels.back(), 1000);
}

TEST(VLNormalizer, CeilAndFloorPickTheNeighbouringLevels) {
    struct Case {
        double value, scale, ceil, floor;
    };
    // The scale multiplies the ladder: 155 at scale 10 is 15.5 steps, between 15 and 16, hence 160
    // and 150. Below the first level the floor is 0, and above the last one both directions stay
    // at 1000.
    const Case cases[] = {
        {0, 1, 1, 0},          {0.5, 1, 1, 0},        {1, 1, 1, 1},        {21, 1, 25, 20},
        {24, 1, 25, 20},       {25, 1, 25, 25},       {1000, 1, 1000, 1000}, {5000, 1, 1000, 1000},
        {150, 10, 150, 150},   {155, 10, 160, 150},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(VLNormalizer::normalizeCeil(c.value, c.scale), c.ceil) << c.value;
        EXPECT_EQ(VLNormalizer::normalizeFloor(c.value, c.scale), c.floor) << c.value;
    }
    // A ladder passed by the caller replaces the default one.
    EXPECT_EQ(VLNormalizer::normalizeCeil(7, 1, {5, 10}), 10);
}
