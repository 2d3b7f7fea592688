// Tests of who meets whom in a run.
#include "pondvault/config/CollisionFilters.h"

#include <string_view>
#include <utility>

#include <gtest/gtest.h>

using pv::CollisionRow;
using pv::filtersMeet;
using pv::kCollisionTable;
using pv::kRadarCollisionFilter;

// Compares filtersMeet for every ordered pair of rows in kCollisionTable, a body with itself
// included, against a list written out by hand. The list is read in either order, so the filters
// must agree both ways round. A row added to the table is expected to meet nothing until its pairs
// are listed here.
TEST(CollisionFilters, WhoMeetsWhom) {
    // Every pair not listed here must not meet.
    const std::pair<const char*, const char*> meetings[] = {
        {"torso", "water"},         {"limb", "water"},       {"torso", "collectible"}, {"limb", "collectible"},
        {"torso", "launchPlant"},   {"limb", "launchPlant"}, {"torso", "lilyPad"},     {"limb", "lilyPad"},
        {"torso", "bubble"},        {"limb", "bubble"},      {"torso", "highScore"},   {"tongueLink", "collectible"},
        {"tongueTip", "collectible"}, {"magnet", "collectible"}, {"detector", "anchor"},
    };
    auto listed = [&](std::string_view a, std::string_view b) {
        for (const auto& [x, y] : meetings) {
            if ((a == x && b == y) || (a == y && b == x)) return true;
        }
        return false;
    };
    for (const CollisionRow& a : kCollisionTable) {
        for (const CollisionRow& b : kCollisionTable) {
            // For example, torso and highScore are listed and must meet, while limb and highScore
            // are not and must stay apart.
            EXPECT_EQ(filtersMeet(a.filter, b.filter), listed(a.body, b.body)) << a.body << " / " << b.body;
        }
        // The radar's filter is tried against each row and must meet none.
        EXPECT_FALSE(filtersMeet(a.filter, kRadarCollisionFilter)) << a.body;
    }
}
