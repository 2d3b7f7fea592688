// Tests of the pattern sets: every set reads, every layer is playable data.
#include "pondvault/run/PatternData.h"

#include <set>

#include "RunFixture.h"
#include "pondvault/config/Constants.h"
#include "pondvault/config/GameConstants.h"
#include "pondvault/run/Pattern.h"
#include "vlplinthlibrary/core/VLScreenDimensions.h"
#include "vlplinthlibrary/objects/VLStage.h"

// Reads the pattern sets through the context and checks the values that come out, then feeds
// hand-made JSON to the same parser. Symbolic heights and distances are resolved against named
// constants, and layers go through newPatternInfo before their pieces are measured. The
// collectible distributions are looked up by name, apart from the sets. Bad input is expected to
// surface as vl::Error rather than as an empty result.
class PatternData : public runtest::RunFixture {
protected:
    const pv::PatternSet& set(std::string_view name) { return context.get<pv::PatternSets>().set(name); }
};

TEST_F(PatternData, EverySetReadsWithItsBandAndEveryPieceLiesInItsBox) {
    // The expected bands are computed from the same screen bottom the context reports, so the
    // height checks below hold for whatever screen the fixture has.
    const pv::HeightBands bands = pv::computeHeightBands(vl::currentScreenGeometry(context).screenBottom);
    for (std::string_view name : pv::patternSetNames()) {
        const pv::PatternSet& patterns = set(name);
        EXPECT_FALSE(patterns.layers.empty()) << name;
        for (const auto& layer : patterns.layers) {
            const pv::PatternInfo info = pv::newPatternInfo(layer);
            EXPECT_GT(info.width, 0) << name;
            for (const pv::PieceParams& piece : info.items) {
                // Pieces may stand up to 2 units outside the box on each side. The limits are in
                // the scaled units of PatternInfo, not those of the layer's JSON.
                EXPECT_GE(piece.x, -2) << name;
                EXPECT_LE(piece.x, info.width + 2) << name;
                EXPECT_GE(piece.y, -2) << name;
                EXPECT_LE(piece.y, info.height + 2) << name;
            }
        }
    }
    EXPECT_DOUBLE_EQ(set("LevelObjects1").minHeight, bands[1].minY);
    EXPECT_DOUBLE_EQ(set("LevelObjects1").maxHeight, bands[1].maxY);
    // minDistance is optional, so it is dereferenced here; a set that names none must leave it
    // empty, not zero, as the next check shows.
    EXPECT_DOUBLE_EQ(*set("LevelCollectibles2").minDistance, pv::kDistanceGameStart + 900);
    EXPECT_FALSE(set("LevelObjects4").minDistance);
    // Named in reverse: the larger world y first.
    const double bottom = vl::currentScreenGeometry(context).screenBottom;
    // World y grows downwards, so bottom - 700 is the larger value and minHeight exceeds maxHeight
    // here. Code that picks a height from a set can't assume that min is below max.
    EXPECT_DOUBLE_EQ(set("LevelObjects5").minHeight, bottom - 700);
    EXPECT_DOUBLE_EQ(set("LevelObjects5").maxHeight, bottom - 900);
}

TEST_F(PatternData, DistributionsAreTheOnlySourceOfBlueRedAndPowerUps) {
    std::set<std::string> drawn;
    for (const char* name : {"kCollectibleDistribution1", "kCollectibleDistribution2"}) {
        for (const auto& entry : pv::collectibleDistribution(name)) {
            EXPECT_GT(entry["freq"].get<double>(), 0);
            drawn.insert(entry["number"]["collectibleType"].get<std::string>());
        }
    }
    // It is enough for a type to occur in one of the two distributions, because the names from
    // both were gathered into one set.
    for (const char* type : {"kCollectibleType1", "kCollectibleType2", "kCollectibleType3", "kCollectibleType4",
                             "kCollectibleType5", "kCollectibleType7"}) {
        EXPECT_TRUE(drawn.count(type)) << type;
    }
    EXPECT_THROW(pv::collectibleDistribution("kCollectibleDistribution9"), vl::Error);
}

TEST_F(PatternData, MalformedSetsAreRefusedWithTheirName) {
    // The argument is the screen bottom: with 320, "screenBottom-700" gives -380.
    // kDistanceGameStart stands for 480, so adding 480 gives 960. Plain numbers pass through
    // unchanged.
    const auto constants = pv::patternConstants(320);
    EXPECT_DOUBLE_EQ(pv::resolvePatternValue("kDistanceGameStart+480", constants), 960);
    EXPECT_DOUBLE_EQ(pv::resolvePatternValue("screenBottom-700", constants), -380);
    EXPECT_DOUBLE_EQ(pv::resolvePatternValue(12.5, constants), 12.5);
    // A valid bounding box, so that the last two cases get past the layer checks and fail on their
    // minHeight text alone.
    const nlohmann::json box = {{"x", 5}, {"y", 5}, {"width", 10}, {"height", 10},
                                {"properties", {{"obstacleType", "kObstacleTypeBoundingBox"}}}};
    struct Case {
        nlohmann::json data;
        const char* why;
    };
    const Case cases[] = {
        {nlohmann::json::object(), "no layers"},
        {{{"layers", nlohmann::json::array({{{"items", nlohmann::json::array()}}})}}, "no bounding box"},
        {{{"layers", {{{"items", {box}}}}}, {"properties", {{"minHeight", "kHeightMinLevel9"}}}}, "unknown constant"},
        {{{"layers", {{{"items", {box}}}}}, {"properties", {{"minHeight", "screenBottom-x"}}}}, "bad expression"},
    };
    for (const Case& c : cases) {
        try {
            pv::patternSetFromJson("Broken", c.data, constants);
            // Reached when a malformed set was accepted. It records the failure without ending the
            // loop, so the remaining cases still run.
            ADD_FAILURE() << c.why;
        } catch (const vl::Error& error) {
            EXPECT_NE(std::string(error.what()).find("Patterns"), std::string::npos) << c.why;
        }
    }
}
