// Tests of the progression-function makers.
#include <gtest/gtest.h>

#include "vlplinthlibrary/core/VLError.h"
#include "vlplinthlibrary/progression/VLProgressionsModule.h"

namespace {

using vl::VLProgressionsModule;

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

}  // namespace
