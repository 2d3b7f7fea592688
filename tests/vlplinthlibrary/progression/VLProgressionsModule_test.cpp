// Tests of the progression-function makers.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "support/Allocations.h"

#include "vlplinthlibrary/core/VLError.h"
#include "vlplinthlibrary/progression/VLProgressionsModule.h"

namespace {

using vl::VLProgressionsModule;

// Makers return functions of an index, and the cases call each one directly. Tables count from 1
// and repeat their last entry, so index 2 gives 20 and index 7 gives 30. Linear without arguments
// returns its index, and linear(2, 3) at 4 gives 2 x 4 + 3 = 11.
TEST(VLProgressionsModule, EachMakerGivesItsProgression) {
    const auto table = VLProgressionsModule::tableProgression({10, 20, 30});
    const auto factorial = VLProgressionsModule::factorial();
    const struct {
        vl::Progression progression;
        double index, value;
    } cases[] = {
        {table, 2, 20},         {table, 7, 30},       {factorial, 0, 1},
        {factorial, 5, 120},    {factorial, 3, 6},    {VLProgressionsModule::constant(4), 99, 4},
        {VLProgressionsModule::linear(), 7, 7},        {VLProgressionsModule::linear(2, 3), 4, 11},
        {VLProgressionsModule::exponential(2), 10, 1024},
    };
    for (const auto& test : cases) EXPECT_EQ(test.progression(test.index), test.value) << test.index;
}

TEST(VLProgressionsModule, FactorialRefusesIndexesItNeverReaches) {
    const auto factorial = VLProgressionsModule::factorial();
    // Stepping down by one from either value would miss 0, so both must be refused.
    for (double index : {-1.0, 2.5}) {
        try {
            factorial(index);
            FAIL() << index;
        } catch (const vl::Error& error) {
            EXPECT_NE(std::string(error.what()).find("factorial - expected a whole number from 0"), std::string::npos);
        }
    }
    EXPECT_THROW(VLProgressionsModule::tableProgression({})(1), vl::Error);
}

// Past 170 every factorial is infinity: a huge index keeps no table of its steps.
TEST(VLProgressionsModule, FactorialsPastTheLargestDoubleAreInfinityWithoutATable) {
    const auto factorial = VLProgressionsModule::factorial();
    // Called before the allocations are counted, so anything kept for the steps up to 170 is
    // already in place and the count below shows only what the huge indexes add.
    EXPECT_TRUE(std::isfinite(factorial(170)));
    const long before = testsupport::allocations();
    for (double index : {171.0, 1e6, 1e9, 1e300, std::numeric_limits<double>::infinity()}) {
        EXPECT_EQ(factorial(index), std::numeric_limits<double>::infinity()) << index;
    }
    EXPECT_EQ(testsupport::allocations(), before) << "no step of a huge index is kept";
    // Small indexes must still give their exact value after the infinite ones.
    EXPECT_DOUBLE_EQ(factorial(10), 3628800);
}

}  // namespace
