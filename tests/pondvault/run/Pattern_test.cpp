// Tests of pattern info, building and emptying patterns, and the obstacle factory.
#include "pondvault/run/Pattern.h"

#include "RunFixture.h"
#include "pondvault/run/Collectible.h"
#include "pondvault/run/ObstacleAttach.h"
#include "pondvault/run/ObstacleCannon.h"
#include "pondvault/run/PatternData.h"

namespace {

// Builds small layers in JSON, turns them into patterns and checks the path from layer units to
// placed pieces and back to the pools. The helpers write items as a layer stores them, with x and
// y at the item's centre. Collectible slots are checked on their own first, through
// drawFromDistribution, and then as part of a pattern.
nlohmann::json piece(double x, double y, double w, double h, nlohmann::json properties, double angle = 0) {
    return {{"x", x}, {"y", y}, {"width", w}, {"height", h}, {"angle", angle}, {"properties", std::move(properties)}};
}

// Centring the box at half its size puts its top left corner at the origin, so its width and
// height are the layer's extent.
nlohmann::json box(double w, double h) { return piece(w / 2, h / 2, w, h, {{"obstacleType", "kObstacleTypeBoundingBox"}}); }

}  // namespace

class Pattern : public runtest::RunFixture {
protected:
    // Both pools are initialised before each test builds a pattern, as the pieces made here
    // include anchors and collectibles.
    Pattern() {
        context.get<pv::AnchorPools>().initCache();
        context.get<pv::CollectiblePools>().initCache();
    }
};

TEST_F(Pattern, InfoIsTheLayerAtAQuarterAndPiecesStandFromTheTopCentre) {
    const nlohmann::json layer = {
        {"items", {box(911, 810), piece(466, 611, 860, 262, {{"obstacleType", "kObstacleTypeTrampoline1"}})}}};
    const pv::PatternInfo info = pv::newPatternInfo(layer);
    // 911 / 4 = 227.75 and 810 / 4 = 202.5.
    EXPECT_DOUBLE_EQ(info.width, 227.75);
    EXPECT_DOUBLE_EQ(info.height, 202.5);
    auto pattern = pv::Pattern::create(context, info);
    ASSERT_EQ(pattern->pieces().size(), 2u);
    const auto pad = pattern->pieces()[1]->display();
    // The pad's centre is 466 / 4 = 116.5 from the left edge; less half the width, 113.875, that
    // is 2.625 from the centre line. Its y counts from the top: 611 / 4 = 152.75.
    EXPECT_DOUBLE_EQ(pad->x(), 2.625);
    EXPECT_DOUBLE_EQ(pad->y(), 152.75);
    pattern->setX(1000);
    pattern->setY(-50);
    EXPECT_DOUBLE_EQ(pad->x(), 1002.625);
    EXPECT_DOUBLE_EQ(pad->y(), 102.75);
    EXPECT_NEAR(pattern->contentBounds().width(), 227.75, 1e-9);  // the hidden box counts
}

TEST_F(Pattern, DistributionsDrawByWeightAndAFilteredSlotStaysEmpty) {
    const nlohmann::json slot = {{"collectibleDistribution",
                                  {{{"number", {{"collectibleType", "kCollectibleType4"}}}, {"freq", 0}},
                                   {{"number", {{"collectibleType", "kCollectibleType3"}}}, {"freq", 3}},
                                   {{"number", {{"collectibleType", "kCollectibleType5"}}}, {"freq", 1}}}}};
    struct Case {
        double u;
        std::optional<std::string> type;
    };
    // The weights are 0, 3 and 1, so the border lies at 3 / 4: 0.74 gives 2.96, inside the second
    // entry, and 0.76 gives 3.04, in the third. A draw of 0 must pass over the entry of weight 0.
    for (const Case& c : {Case{0, "kCollectibleType3"}, Case{0.74, "kCollectibleType3"}, Case{0.76, "kCollectibleType5"}}) {
        EXPECT_EQ(pv::drawFromDistribution(slot, c.u), c.type) << c.u;
    }
    // The stored totalFreq is still 4 although no entries are left, so a positive total alone does
    // not promise a result. The slot then adds no piece, leaving the box as the pattern's one
    // piece.
    const nlohmann::json emptied = {{"collectibleDistribution", nlohmann::json::array()}, {"totalFreq", 4}};
    EXPECT_EQ(pv::drawFromDistribution(emptied, 0.5), std::nullopt);
    const nlohmann::json layer = {{"items", {box(100, 100), piece(50, 50, 10, 10, emptied)}}};
    EXPECT_EQ(pv::Pattern::create(context, pv::newPatternInfo(layer))->pieces().size(), 1u);
}

TEST_F(Pattern, EmptyingPoolsAnchorsAndCollectiblesAndDestroysTheRest) {
    nlohmann::json items = {box(2000, 400), piece(300, 200, 637, 637, {{"obstacleType", "kObstacleTypeCannon2"}}),
                            piece(900, 200, 10, 10, {{"obstacleType", "kObstacleTypeUnknown"}}),
                            piece(1000, 100, 74, 74, {{"collectibleType", "kCollectibleType3"}})};
    for (int i = 0; i < 3; ++i) items.push_back(piece(1200 + i * 200, 200, 1221, 1221, {{"obstacleType", "kObstacleTypeAttach9"}}));
    auto pattern = pv::Pattern::create(context, pv::newPatternInfo({{"items", items}}));
    ASSERT_EQ(pattern->pieces().size(), 6u);  // the unknown type yields nothing
    // The item of unknown type takes no place in pieces(), so the collectible, fourth in the
    // layer, stands at index 2. The unchecked casts depend on these positions.
    auto plant = std::static_pointer_cast<pv::ObstacleCannon>(pattern->pieces()[1]);
    auto fly = std::static_pointer_cast<pv::Collectible>(pattern->pieces()[2]);
    fly->collect(false, 500);
    pattern->pause();  // reaches the collectible and the plant
    // Collecting has left a timer on the collectible; it counts as paused because the pattern
    // passes its pause on to its pieces.
    EXPECT_EQ(fly->timers().pausedCount(), 1u);
    // The cannon goes before the pattern is emptied, so stop and removeItems run with one piece
    // already removed.
    EXPECT_EQ(pv::Obstacle::removeObstacle(context, plant), std::nullopt);

    // One moon fits its pool of one; two are destroyed, the plant, the box and the firefly too.
    pattern->stop();
    pattern->removeItems();
    EXPECT_EQ(context.get<pv::AnchorPools>().pooledCount("kObstacleTypeAttach9"), 1u);
    EXPECT_EQ(pattern->numChildren(), 1);  // the pooled moon, hidden; the yellow pool was full
    for (int i = 0; i < pattern->numChildren(); ++i) EXPECT_FALSE(pattern->children()[static_cast<std::size_t>(i)]->isVisible());
    // A type that makes no obstacle gives a null pointer, not an error, so callers of create must
    // check the result.
    EXPECT_EQ(pv::Obstacle::create(context, pv::PieceParams{{{"obstacleType", "kObstacleTypeNone"}}}), nullptr);
}
