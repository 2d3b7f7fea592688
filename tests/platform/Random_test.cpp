// Tests of the runtime's random source: its unit draws are those of the
// standard uniform distribution over the same engine, so seeded runs repeat.
#include "platform/Random.h"

#include <random>

#include <gtest/gtest.h>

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
