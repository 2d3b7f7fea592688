// Tests of the runtime's random source: its engine draws what the standard
// 64-bit Mersenne Twister draws for the same seed, and its unit draws are
// those of the standard uniform distribution, so seeded runs repeat.
#include "platform/Random.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <random>

#include <gtest/gtest.h>

namespace {

constexpr int kDraws = 10000;  // over thirty refills of the 312 words

const std::uint64_t kSeeds[] = {0,
                                1,
                                5489,
                                std::numeric_limits<std::uint64_t>::max(),
                                0x8000000000000000ull,
                                0x0123456789ABCDEFull,
                                0xD1B54A32D192ED03ull,
                                3141592653ull};

}  // namespace

TEST(Random, EngineDrawsTheStandardTwistersWordsForEverySeed) {
    for (const std::uint64_t seed : kSeeds) {
        platform::MersenneTwister64 ours(seed);
        std::mt19937_64 standard(seed);
        for (int i = 0; i < kDraws; ++i) ASSERT_EQ(ours(), standard()) << "seed " << seed << ", draw " << i;
    }
    platform::MersenneTwister64 unseeded;
    std::mt19937_64 standardUnseeded;
    for (int i = 0; i < kDraws; ++i) ASSERT_EQ(unseeded(), standardUnseeded()) << "default seed, draw " << i;
}

TEST(Random, SeedingMidStreamStartsTheSequenceAfresh) {
    // Re-seeded at several points of a refill: before any draw, in the
    // middle of the words, on the last word and just after a refill.
    for (const int drawnBefore : {0, 1, 155, 311, 312, 313, 1000}) {
        platform::MersenneTwister64 ours(7);
        std::mt19937_64 standard(7);
        for (int i = 0; i < drawnBefore; ++i) ASSERT_EQ(ours(), standard());
        ours.seed(42);
        standard.seed(42);
        for (int i = 0; i < kDraws; ++i) ASSERT_EQ(ours(), standard()) << "re-seeded after " << drawnBefore;
    }
}

TEST(Random, StandardDistributionsDrawTheSameFromTheEngine) {
    platform::MersenneTwister64 ours(99);
    std::mt19937_64 standard(99);
    // One distribution per side: the normal one keeps a spare draw.
    std::uniform_int_distribution<long long> ourDice(-3, 1000000007), standardDice(-3, 1000000007);
    std::normal_distribution<double> ourNormal(0, 1), standardNormal(0, 1);
    for (int i = 0; i < kDraws; ++i) {
        ASSERT_EQ(ourDice(ours), standardDice(standard)) << "draw " << i;
        ASSERT_EQ(ourNormal(ours), standardNormal(standard)) << "draw " << i;
    }
}

TEST(Random, UnitDrawsMatchTheStandardDistributionBitForBit) {
    for (const std::uint64_t seed : {1ull, 7ull, 123456789ull}) {
        platform::Random random(seed);
        std::mt19937_64 engine(seed);
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        for (int i = 0; i < 100000; ++i) {
            const double expected = unit(engine);
            const double drawn = random.next();
            ASSERT_EQ(drawn, expected) << "seed " << seed << ", draw " << i;
            ASSERT_LT(drawn, 1.0);
        }
    }
}

TEST(Random, IntegerDrawsMatchTheStandardDistributionAndReseedRepeats) {
    platform::Random random(2024);
    std::mt19937_64 engine(2024);
    for (int i = 0; i < kDraws; ++i) {
        const long long m = i % 17 - 8, n = i % 101;
        const long long expected =
            std::uniform_int_distribution<long long>(std::min(m, n), std::max(m, n))(engine);
        ASSERT_EQ(random.next(n, m), expected) << "draw " << i;  // bounds either way round
    }
    random.seed(5);
    const double first = random.next();
    random.next(6);
    random.seed(5);
    EXPECT_EQ(random.next(), first);
}
