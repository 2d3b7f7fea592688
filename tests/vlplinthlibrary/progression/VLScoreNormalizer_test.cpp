// Tests of the score normalizer's two ladders and its configured scale.
#include <gtest/gtest.h>

#include "vlplinthlibrary/core/VLGlobals.h"
#include "vlplinthlibrary/progression/ProgressionFixture.h"
#include "vlplinthlibrary/progression/VLScoreNormalizer.h"

namespace {

using Normalizer = vl::VLScoreNormalizer;

// Scores climb to the next step of a fixed ladder, while play counts fall to the step below. The
// tests check the edges of both ladders, then the scale read from a global record. Normalizer is
// the tested class, as the plain name is the fixture.
class VLScoreNormalizer : public progressiontest::ProgressionFixture {};

TEST_F(VLScoreNormalizer, ScoresRoundUpAndPlayCountsDownOntoTheirLadders) {
    const Normalizer normalizer(context());
    // Nothing goes below 1 or above 1000, and a score already on a step stays there.
    const std::vector<std::pair<double, double>> scores = {{0, 1}, {-5, 1}, {20, 20}, {20.5, 25}, {101, 120}, {901, 1000}, {5000, 1000}};
    for (const auto& [score, expected] : scores) EXPECT_EQ(normalizer.normalize(score), expected) << score;
    // The scale divides before the ladder and multiplies after it: 23.3 rises to 25, giving 250.
    EXPECT_EQ(Normalizer(10).normalize(233), 250);

    using Count = std::variant<double, std::string>;
    // Below 20 the result is a whole number; from 20 on it is a text label.
    const std::vector<std::pair<double, Count>> counts = {{0, 0.0},     {7, 7.0},      {19.9, 19.0},  {20, "20+"},
                                                          {24, "20+"},  {49, "45+"},   {99, "50+"},   {100, "100+"},
                                                          {5000, "100+"}};
    for (const auto& [count, expected] : counts) EXPECT_EQ(Normalizer::normalizePlayCount(count), expected) << count;
}

TEST_F(VLScoreNormalizer, TheScaleIsTheGlobalRecordsScale) {
    const Normalizer normalizer(context());
    EXPECT_EQ(normalizer.normalize(233), 300) << "no record: scale 1";
    // Set after the normalizer was made, yet the next call uses it, so the scale is looked up on
    // each call.
    get<vl::VLGlobals>().set("configVLScore", vl::Module::ofJson(nlohmann::json{{"scale", 10}}));
    EXPECT_EQ(normalizer.normalize(233), 250);
}

}  // namespace
