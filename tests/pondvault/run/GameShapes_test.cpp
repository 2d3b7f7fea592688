// Tests of the physics shapes table and of who meets whom in a run.
#include "pondvault/run/GameShapes.h"

#include <algorithm>
#include <cmath>

#include "RunFixture.h"
#include "pondvault/config/CollisionFilters.h"
#include "vlplinthlibrary/core/VLError.h"

using pv::collisionFilterFor;
using pv::CollisionRow;
using pv::filtersMeet;
using pv::kCollisionTable;
using pv::kRadarCollisionFilter;
using pv::runShapes;

// This test class hides pv::GameShapes inside its tests, which is why they spell out pv:: for the
// class under test.
class GameShapes : public runtest::RunFixture {};

namespace {

// Turns one fixture record of the shapes table into the filter struct that collisionFilterFor also
// returns, so the two can be compared field by field. The record must hold a "filter" object with
// all three keys, because reading a const JSON object does not add missing ones.
platform::CollisionFilter filterOf(const nlohmann::json& record) {
    const auto& filter = record["filter"];
    return {filter["categoryBits"].get<std::uint16_t>(), filter["maskBits"].get<std::uint16_t>(),
            filter["groupIndex"].get<std::int16_t>()};
}

}  // namespace

// Loads the data twice at one scale to show that scaling works on a copy. The authored torso
// radius 59.034 times 0.25 is 14.7585; if the second load scaled the first one's values again, it
// would give about 3.69.
TEST_F(GameShapes, TablesAreScaledOnceAndIndependent) {
    pv::GameShapes first = pv::GameShapes::physicsData(files, 0.25);
    pv::GameShapes second = pv::GameShapes::physicsData(files, 0.25);
    EXPECT_DOUBLE_EQ(first.get("torso")[0]["radius"].get<double>(), 14.7585);
    const auto& link = first.get("chain_link")[0]["shape"];
    // The polygon is a flat list x0, y0, x1, y1 and so on, so the loop steps by two and reads the
    // pair. The extremes start far outside the shape so that the first corner replaces them.
    double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
    for (std::size_t i = 0; i < link.size(); i += 2) {
        minX = std::min(minX, link[i].get<double>()), maxX = std::max(maxX, link[i].get<double>());
        minY = std::min(minY, link[i + 1].get<double>()), maxY = std::max(maxY, link[i + 1].get<double>());
    }
    // Divided by 0.25, these bounds are -5.5 to 4.5 across and -22 to 22 down. The link is not
    // centred on x, so both sides are checked rather than the width alone.
    EXPECT_DOUBLE_EQ(minX, -1.375);
    EXPECT_DOUBLE_EQ(maxX, 1.125);
    EXPECT_DOUBLE_EQ(minY, -5.5);
    EXPECT_DOUBLE_EQ(maxY, 5.5);
    EXPECT_DOUBLE_EQ(second.get("torso")[0]["radius"].get<double>(), 14.7585);
    // Scale 1 (or none) leaves the authored values.
    EXPECT_DOUBLE_EQ(pv::GameShapes::physicsData(files).get("torso")[0]["radius"].get<double>(), 59.034);
    EXPECT_DOUBLE_EQ(pv::GameShapes::physicsData(files, 1).get("leafOriginal")[0]["shape"][0].get<double>(), -256);
    EXPECT_EQ(first.getFixtureId("torso", 1), "");
    // An unknown name gives an empty list from get but an error from fixtures, so a misspelt body
    // fails when its fixtures are built.
    EXPECT_TRUE(first.get("noSuchBody").empty());
    EXPECT_THROW(first.fixtures("noSuchBody"), vl::Error);
}

TEST_F(GameShapes, EveryBodyTheRunAsksForBuildsAPhysicsBody) {
    const pv::GameShapes& shapes = runShapes(context);
    const char* bodies[] = {"torso", "arm", "hand", "thigh", "calf", "foot", "torso2", "arm2", "hand2", "thigh2",
                            "calf2", "foot2", "chain_tip", "chain_link", "leafOriginal", "leafHorizontalFlip",
                            "leaf2Original", "leaf2HorizontalFlip", "log", "balloon", "cloud1", "cloud2", "moon",
                            "startplant", "carnivore", "lillypad", "bubble", "farty", "fireflyA", "fireflyB",
                            "fireflyC", "gembug", "magnet", "bubbleEffect", "magneticSensor"};
    // Equal counts make the list complete: the names are distinct and fixtures throws for one that
    // is missing, so the 35 names here are exactly the table's. A body added to the data must be
    // added here too.
    EXPECT_EQ(shapes.data().size(), std::size(bodies));
    for (const char* name : bodies) {
        platform::BodyDef def;
        def.fixtures = shapes.fixtures(name);
        EXPECT_TRUE(physics->createBody(def).isSet()) << name;
    }
    // The bubble is a hollow ring of about 70 units around the frog.
    const auto& ring = shapes.get("bubbleEffect");
    EXPECT_GE(ring.size(), 8u);
    // Entries 2 and 3 are the second corner of the first piece. Its distance from the body's
    // origin must lie between 70 and 76.
    const double x = ring[0]["shape"][2].get<double>(), y = ring[0]["shape"][3].get<double>();
    EXPECT_NEAR(std::hypot(x, y), 73, 3);
}

TEST_F(GameShapes, ShapeFiltersFollowTheCollisionTable) {
    const pv::GameShapes& shapes = runShapes(context);
    // Pairs a row of the collision table with the bodies that must carry its filter. Together the
    // rows name the same 35 bodies as the test above.
    struct Kind {
        const char* table;
        std::vector<const char*> bodies;
    };
    const Kind kinds[] = {
        {"torso", {"torso", "torso2"}},
        {"limb", {"arm", "hand", "thigh", "calf", "foot", "arm2", "hand2", "thigh2", "calf2", "foot2"}},
        {"tongueLink", {"chain_link"}},
        {"tongueTip", {"chain_tip"}},
        {"anchor", {"leafOriginal", "leafHorizontalFlip", "leaf2Original", "leaf2HorizontalFlip", "log", "balloon",
                    "cloud1", "cloud2", "moon"}},
        {"collectible", {"bubble", "farty", "fireflyA", "fireflyB", "fireflyC", "gembug", "magnet"}},
        {"launchPlant", {"startplant", "carnivore"}},
        {"lilyPad", {"lillypad"}},
        {"bubble", {"bubbleEffect"}},
        {"magnet", {"magneticSensor"}},
    };
    for (const Kind& kind : kinds) {
        const platform::CollisionFilter expected = collisionFilterFor(kind.table);
        for (const char* body : kind.bodies) {
            // A body may have several fixtures, each with its own filter, so every record is
            // checked and not just the first.
            for (const auto& record : shapes.get(body)) {
                const platform::CollisionFilter filter = filterOf(record);
                EXPECT_EQ(filter.categoryBits, expected.categoryBits) << body;
                EXPECT_EQ(filter.maskBits, expected.maskBits) << body;
            }
        }
    }
    // The figures the frog's and tongue's rows give.
    EXPECT_EQ(collisionFilterFor("torso").maskBits, 3672);
    // As sums of bits, the torso's 3672 is 2048 + 1024 + 512 + 64 + 16 + 8, and the limb's 2648 is
    // the same without 1024. The tongue link's 144 is 128 + 16, which leaves out the anchor's
    // category 64.
    EXPECT_EQ(collisionFilterFor("limb").maskBits, 2648);
    EXPECT_EQ(collisionFilterFor("tongueLink").maskBits, 144);
    EXPECT_EQ(collisionFilterFor("anchor").categoryBits, 64);
    EXPECT_EQ(collisionFilterFor("anchor").maskBits, 128);
}
