// Tests of geometry, weighted draws, vectors, factorial and bit fields.
#include "vlplinthlibrary/core/VLMath.h"

#include <cmath>
#include <map>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/Random.h"
#include "vlplinthlibrary/core/VLError.h"

using namespace vl;
using nlohmann::json;

// getObjectRect takes a centre and a size, so (5, 5, 10, 10) spans 0 to 10 on both axes. The
// rectangle centred at x = 15 starts at 10 and shares that edge, which counts as intersecting;
// centred at 16 it starts at 11 and leaves a gap.
TEST(VLMath, RectanglesThatTouchIntersect) {
    RectRecord first = getObjectRect(5, 5, 10, 10);
    EXPECT_TRUE(rectIntersectsRect(first, getObjectRect(15, 5, 10, 10)));
    EXPECT_FALSE(rectIntersectsRect(first, getObjectRect(16, 5, 10, 10)));
    EXPECT_FALSE(rectIntersectsRect(first, getObjectRect(5, 16, 10, 10)));
    EXPECT_EQ(first.v1, (Point{0, 0}));
    EXPECT_EQ(first.v2, (Point{10, 0}));
    EXPECT_EQ(first.v3, (Point{10, 10}));
    EXPECT_EQ(first.v4, (Point{0, 10}));
}

TEST(VLMath, PointTestsIncludeEdgesOfTrianglesButNotOfCircles) {
    Point a{0, 0}, b{10, 0}, c{0, 10};
    EXPECT_TRUE(pPointInTriangle(a, a, b, c));
    EXPECT_TRUE(pPointInTriangle({5, 5}, a, b, c));
    EXPECT_TRUE(pPointInTriangle({2, 2}, a, b, c));
    EXPECT_FALSE(pPointInTriangle({15, 0}, a, b, c)) << "beyond a corner on an edge's extension";
    EXPECT_FALSE(pPointInTriangle({1, 1}, a, {5, 5}, {10, 10})) << "a flat triangle holds nothing";
    EXPECT_TRUE(pPointInRect({9, 9}, {0, 0}, {10, 0}, {10, 10}, {0, 10}));
    EXPECT_FALSE(pPointInRect({11, 9}, {0, 0}, {10, 0}, {10, 10}, {0, 10}));
    // The point (3, 4) lies exactly 5 from the centre, so the radius comparison has to be strict;
    // (3, 3.9) is about 4.92 away and counts as inside.
    EXPECT_FALSE(pPointInCircle({3, 4}, {0, 0}, 5));
    EXPECT_TRUE(pPointInCircle({3, 3.9}, {0, 0}, 5));
}

TEST(VLMath, DistancesToSegmentsBoxesAndRectangles) {
    Point p1{0, 0}, p2{10, 0};
    // The answer is the projection held to the segment: x = 15 falls back to the end at 10, and x
    // = -4 to the start.
    EXPECT_EQ(closestPointOnLineSegment({15, 3}, p1, p2), p2);
    EXPECT_EQ(closestPointOnLineSegment({-4, 3}, p1, p2), p1);
    EXPECT_EQ(closestPointOnLineSegment({4, 3}, p1, p2), (Point{4, 0}));
    // A segment of length zero has no direction to project on, so its single point is the answer.
    EXPECT_EQ(closestPointOnLineSegment({4, 3}, p1, p1), p1);
    EXPECT_DOUBLE_EQ(closestPointOnLineU({5, 7}, p1, p2), 0.5);
    // (13, 4) lies past the end, so the distance is measured to (10, 0): offsets of 3 and 4 give
    // 5.
    EXPECT_DOUBLE_EQ(distanceToLineSegment({13, 4}, p1, p2), 5);

    RectRecord rect = getObjectRect(0, 0, 10, 4);
    // The rectangle reaches 5 sideways and 2 up and down from the origin. Distance is taken to the
    // outline, so the centre is 2 away rather than 0, while (5, 1) sits on the right edge.
    EXPECT_DOUBLE_EQ(distanceToRect({0, 0}, rect), 2);
    EXPECT_DOUBLE_EQ(distanceToRect({5, 1}, rect), 0);
    EXPECT_DOUBLE_EQ(distanceToBox({0, 0}, rect.v1, rect.v2, rect.v4, rect.v3), 2);
    EXPECT_DOUBLE_EQ(distanceBetweenTwoPoints({0, 0}, {3, 4}), 5);
}

TEST(VLMath, VectorsTurnAndNormaliseInPlace) {
    Point v{1, 0};
    rotateVector(v, std::numbers::pi / 2);
    // The cosine of a rounded pi / 2 is not exactly zero, hence a tolerance instead of an exact
    // comparison.
    EXPECT_NEAR(v.x, 0, 1e-12);
    EXPECT_NEAR(v.y, 1, 1e-12);
    Point w{3, 4};
    EXPECT_DOUBLE_EQ(vectorNorm(w), 5);
    normalizeVector(w);
    EXPECT_DOUBLE_EQ(w.x, 0.6);
    // A zero vector has no length to divide by; it must come back unchanged, not as NaN.
    Point zero{0, 0};
    normalizeVector(zero);
    EXPECT_EQ(zero, (Point{0, 0}));
    platform::Random random(3);
    Point onEllipse = drawPointOnElipsis(4, 2, 0, 0, 0, random);
    EXPECT_DOUBLE_EQ(onEllipse.x, 4);
    EXPECT_DOUBLE_EQ(onEllipse.y, 0);
    EXPECT_NEAR(kRadiansToDegrees * kDegreesToRadians, 1, 1e-15);
}

TEST(VLMath, WeightedDrawsNeverPickZeroWeights) {
    platform::Random random(11);
    std::vector<WeightedEntry<std::string>> distribution = {{"a", 0}, {"b", 3}};
    for (int i = 0; i < 200; ++i) EXPECT_EQ(drawNumberFromDistribution(distribution, random), "b");
    EXPECT_EQ(drawNumberFromDistribution(std::vector<WeightedEntry<int>>{}, random), std::nullopt);
    EXPECT_EQ(drawNumberFromDistribution(std::vector<WeightedEntry<int>>{{1, 0}, {2, 0}}, random), std::nullopt);
    // A negative weight counts as nothing. Were it summed, the total would be -1 and there would
    // be no answer instead of 2.
    EXPECT_EQ(drawNumberFromDistribution(std::vector<WeightedEntry<int>>{{1, -2}, {2, 1}}, random), 2);
}

TEST(VLMath, WeightedDrawsFollowTheWeightsWithASeededSource) {
    platform::Random random(2024);
    json distribution = json::array({{{"number", "red"}, {"freq", 1}}, {{"number", "blue"}, {"freq", 3}}});
    std::map<std::string, int> counts;
    const int draws = 8000;
    for (int i = 0; i < draws; ++i) ++counts[drawNumberFromDistribution(distribution, random)->get<std::string>()];
    // Red holds 1 of 4 shares, so about 2000 of 8000 draws. The standard deviation of that
    // fraction is near 0.005, which leaves the tolerance about four deviations wide.
    EXPECT_NEAR(counts["red"] / double(draws), 0.25, 0.02);
    EXPECT_EQ(counts["red"] + counts["blue"], draws);

    // The same seed gives the same sequence of draws.
    platform::Random first(5), second(5);
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(drawNumberFromDistribution(distribution, first), drawNumberFromDistribution(distribution, second));
    }
    EXPECT_EQ(drawNumberFromDistribution(json::array(), random), std::nullopt);
}

TEST(VLMath, WeightedDrawsOnTheUpperEndOfAShareGoToThatEntry) {
    std::vector<double> weights = {1, 0, 1};
    auto identity = [](double weight) { return weight; };
    EXPECT_EQ(drawIndexFromWeights(weights, identity, 0.5), 0u);   // draw 1 of total 2
    // 0.51 of the total 2 is 1.02, just past the first share; the entry of weight 0 adds nothing,
    // so the draw lands on index 2.
    EXPECT_EQ(drawIndexFromWeights(weights, identity, 0.51), 2u);
    EXPECT_EQ(drawIndexFromWeights(weights, identity, 0.0), 0u);
    // A draw of 0 would match a share that ends at 0 unless entries without weight are passed
    // over.
    EXPECT_EQ(drawIndexFromWeights(std::vector<double>{0, 2}, identity, 0.0), 1u) << "weight 0 is never chosen";
}

TEST(VLMath, NormalDrawsStayNearTheMiddle) {
    platform::Random random(9);
    double sum = 0;
    for (int i = 0; i < 500; ++i) {
        double draw = normalRandom(0, 100, random);
        EXPECT_GE(draw, 0);
        EXPECT_LT(draw, 101);
        sum += draw;
    }
    EXPECT_NEAR(sum / 500, 50, 3);
}

TEST(VLMath, FactorialClampAndPrimes) {
    EXPECT_EQ(factorial(0), 1);
    EXPECT_EQ(factorial(1), 1);
    EXPECT_EQ(factorial(-3), 1);
    EXPECT_EQ(factorial(5), 120);
    EXPECT_EQ(clamp(5, 0, 3), 3);
    EXPECT_EQ(clamp(-1, 0, 3), 0);
    // With the bounds reversed the lower one wins: 5 is below 10, so the result is 10 although the
    // upper bound is 0.
    EXPECT_EQ(clamp(5, 10, 0), 10);
    // Entry n holds the smallest prime strictly greater than n, so a prime index such as 7 gives
    // 11, not itself.
    EXPECT_EQ(nextPrime[0], 2);
    EXPECT_EQ(nextPrime[1], 2);
    EXPECT_EQ(nextPrime[2], 3);
    EXPECT_EQ(nextPrime[7], 11);
    EXPECT_EQ(nextPrime[13], 17);
    EXPECT_EQ(nextPrime[112], 113);
}

TEST(VLMath, BitFields) {
    EXPECT_EQ(bitMask(true, false, true), 5u);
    // The number 1 does not count as true here; a bit is set for a boolean argument only.
    EXPECT_EQ(bitMask(1), 0u);
    EXPECT_EQ(bitMask(), 0u);
    // Bits are counted from 1 at the low end: 5 is binary 101, so bit 2 is clear and bit 3 is set.
    EXPECT_FALSE(getBit(5, 2));
    EXPECT_TRUE(getBit(5, 3));
    struct Case {
        BitField (*operation)(BitField, int, bool);
        BitField bits;
        int index;
        bool value;
        BitField expected;
    };
    // xandBit sets the bit when old bit and value agree: bit 2 of 5 is 0 and the value is false,
    // so 101 becomes 111, which is 7. With bit 1 they differ, the bit is cleared and 4 remains.
    const Case cases[] = {
        {setBit, 5, 2, true, 7},   {setBit, 5, 1, false, 4},  {xorBit, 5, 1, true, 4}, {xandBit, 5, 2, false, 7},
        {xandBit, 5, 1, false, 4}, {andBit, 5, 1, false, 4},  {andBit, 5, 3, true, 5}, {orBit, 5, 2, true, 7},
        {orBit, 5, 2, false, 5},   {xorBit, 5, 2, true, 7},
    };
    for (const auto& c : cases) EXPECT_EQ(c.operation(c.bits, c.index, c.value), c.expected) << c.bits << " " << c.index;
    EXPECT_EQ(modifyBit([](int old, bool) { return 1 - old; }, 5, 1, false), 4u);
}

TEST(VLMath, BitRangesAndTheirEmptyIntervalError) {
    using Range = std::vector<std::pair<int, bool>>;
    EXPECT_EQ(bitRange(5, 3), (Range{{1, true}, {2, false}, {3, true}}));
    // Both ends of the interval are included; with a single index the range starts at bit 1.
    EXPECT_EQ(bitRange(5, 2, 3), (Range{{2, false}, {3, true}}));
    try {
        bitRange(5, 3, 2);
        FAIL() << "an empty interval must throw";
    } catch (const Error& error) {
        EXPECT_STREQ(error.what(), "VLMath : bitRange : ERROR : index interval [3,2] is empty.");
    }
}

TEST(VLMath, RandomSeedFromTheClockReversesTheMilliseconds) {
    // The digits 1234567890123 reversed are 3210987654321, of which the first ten form the seed.
    // In the next case the reversed text begins with 0, which uses up one of the ten places and
    // leaves nine digits.
    EXPECT_EQ(seedFromWallClock(1234567890.123), 3210987654u);  // 1234567890123 ms
    EXPECT_EQ(seedFromWallClock(1234567890.120), 210987654u);   // the leading zero vanishes
    platform::Random seeded(0), reference(0);
    setRandomSeed(seeded, 0, 77);
    reference.seed(77);
    for (int i = 0; i < 5; ++i) reference.next();
    EXPECT_EQ(seeded.next(), reference.next()) << "five draws are discarded after seeding";
}
