// Tests of fixture records: the shapes table form, the other shapes and the refusals.
#include "platform/physics/PhysicsRecords.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace platform;
using nlohmann::json;

TEST(PhysicsRecords, FixtureRecordsInTheShapesTableForm) {
    // One record for each kind of shape: polygon, circle, box and chain. The flat list of eight
    // numbers is read as four x and y pairs.
    const json records = json::parse(R"([
        {"pe_fixture_id": "", "density": 1, "friction": 0, "bounce": 0,
         "filter": {"categoryBits": 2, "maskBits": 144, "groupIndex": 0},
         "shape": [-1.375, 5.5, -1.375, -5.5, 1.125, -5.5, 1.125, 5.5]},
        {"density": 50, "bounce": 1, "radius": 14.7585, "isSensor": true},
        {"box": {"halfWidth": 5, "halfHeight": 2, "x": 1, "angle": 30}},
        {"chain": [0, 0, 10, 0, 10, 10], "loop": true}
    ])");
    std::string error;
    const auto fixtures = fixturesFromRecords(records, &error);
    ASSERT_TRUE(fixtures.has_value()) << error;
    ASSERT_EQ(fixtures->size(), 4u);
    const FixtureDef& link = (*fixtures)[0];
    // std::get throws if the record became another kind of shape, so this checks the kind as well
    // as the corner count.
    EXPECT_EQ(std::get<PolygonShape>(link.shape).points.size(), 4u);
    EXPECT_EQ(link.filter.categoryBits, 2);
    EXPECT_EQ(link.filter.maskBits, 144);
    EXPECT_DOUBLE_EQ(link.friction, 0);
    const FixtureDef& torso = (*fixtures)[1];
    EXPECT_DOUBLE_EQ(std::get<CircleShape>(torso.shape).radius, 14.7585);
    EXPECT_TRUE(torso.isSensor);
    EXPECT_DOUBLE_EQ(torso.bounce, 1);
    EXPECT_DOUBLE_EQ(std::get<BoxShape>((*fixtures)[2].shape).angle, 30);
    EXPECT_TRUE(std::get<EdgeChainShape>((*fixtures)[3].shape).loop);
}

TEST(PhysicsRecords, UnusableFixtureRecordsAreRefusedWithAReason) {
    // In order: an odd count of numbers, only two corners, nine corners, a negative radius, a
    // radius that is text, no shape at all, a mask above 65535, a number in place of a boolean,
    // and an array in place of an object.
    const char* cases[] = {
        R"({"shape": [0, 0, 1]})",
        R"({"shape": [0, 0, 1, 1]})",
        R"({"shape": [0,0, 1,0, 2,1, 3,2, 3,3, 2,4, 1,4, 0,3, -1,1]})",
        R"({"radius": -2})",
        R"({"radius": "big"})",
        R"({"density": 1})",
        R"({"radius": 2, "filter": {"maskBits": 70000}})",
        R"({"radius": 2, "isSensor": 1})",
        R"([1, 2])",
    };
    for (const char* text : cases) {
        // A fresh string for each case, so a reason left by an earlier one cannot pass for this
        // one's.
        std::string error;
        EXPECT_FALSE(fixtureFromRecord(json::parse(text), &error).has_value()) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
    std::string error;
    // One bad record refuses the whole list, and the reason names it by its index from zero: the
    // second record is "fixture 1".
    EXPECT_FALSE(fixturesFromRecords(json::parse(R"([{"radius": 1}, {"radius": 0}])"), &error).has_value());
    EXPECT_NE(error.find("fixture 1"), std::string::npos);
}
