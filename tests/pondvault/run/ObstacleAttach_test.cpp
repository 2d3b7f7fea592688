// Tests of the anchors: their pools, tints and placements.
#include "pondvault/run/ObstacleAttach.h"

#include <map>

#include "RunFixture.h"
#include "platform/physics/PhysicsWorld.h"

class ObstacleAttach : public runtest::RunFixture {
protected:
    // Fetches the pools from the context on each call, so all calls in a test work on the same
    // pools. The tests that use them call initCache first to fill them.
    pv::AnchorPools& pools() { return context.get<pv::AnchorPools>(); }
};

TEST_F(ObstacleAttach, PoolsHoldSeventySevenAndRefuseTheSurplus) {
    pools().initCache();
    std::size_t total = 0;
    for (const pv::AnchorType& type : pv::anchorTypes()) {
        EXPECT_EQ(pools().pooledCount(type.obstacleType), type.poolSize) << type.obstacleType;
        total += type.poolSize;
    }
    EXPECT_EQ(total, 77u);
    // Filling the pools builds exactly what they hold, so any later rise in this count means that
    // a pool ran dry.
    EXPECT_EQ(pools().builtCount(), 77u);

    // The moon's pool holds one: a second moon is built, and refused on its way back.
    auto first = pools().retrieve("kObstacleTypeAttach9");
    auto second = pools().retrieve("kObstacleTypeAttach9");
    EXPECT_EQ(pools().builtCount(), 78u);
    EXPECT_TRUE(pools().addObstacleAttachToCache(first));
    EXPECT_TRUE(pools().addObstacleAttachToCache(first));  // already held: still one entry
    EXPECT_EQ(pools().pooledCount("kObstacleTypeAttach9"), 1u);
    // The one place is taken by the first moon, so the second is refused. It must still be hidden
    // and its body switched off, or it would stay in the run as an anchor that no pool owns.
    EXPECT_FALSE(pools().addObstacleAttachToCache(second));
    EXPECT_FALSE(second->group()->isVisible());
    EXPECT_FALSE(physics->isActive(second->body()));
}

TEST_F(ObstacleAttach, PlacementTurnsTintsAndResetsTheFirstStick) {
    pools().initCache();
    auto leaf = pools().retrieve("kObstacleTypeAttach1", 340.91);
    EXPECT_TRUE(leaf->group()->isVisible());
    EXPECT_TRUE(physics->isActive(leaf->body()));
    EXPECT_DOUBLE_EQ(leaf->group()->rotation(), 340.91);
    ASSERT_TRUE(leaf->colorCode());
    // The tag leads from a physics body back to the object that owns it, so the owner must be this
    // very leaf and not an equal one.
    const pv::RunBodyTag* tag = pv::bodyTag(*physics, leaf->body());
    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(tag->bodyId, "kObstaclesAttachBodyId");
    EXPECT_EQ(tag->owner, leaf.get());
    // The mark is cleared on the way into the pool, before the leaf is handed out again.
    leaf->used = true;
    pools().addObstacleAttachToCache(leaf);
    EXPECT_FALSE(leaf->used);
    // The same leaf comes back upright when the pool has handed out the older ones.
    std::shared_ptr<pv::ObstacleAttach> again;
    // The returned leaf waits behind the older ones, so several draws may be needed. The loop
    // stops as soon as it appears, and the limit of 15 keeps a lost leaf from looping for ever.
    for (int i = 0; i < 15 && again != leaf; ++i) again = pools().retrieve("kObstacleTypeAttach1", 0);
    ASSERT_EQ(again, leaf);
    EXPECT_DOUBLE_EQ(leaf->group()->rotation(), 0);

    auto log = pools().retrieve("kObstacleTypeAttach5");
    EXPECT_FALSE(log->colorCode());
}

// Places one leaf 13000 times, each time drawing a new code. Thirteen equally likely codes give
// about 1000 each; the spread of such a count is about 30, so the margin of 150 leaves room for
// chance but catches a code that is clearly favoured.
TEST_F(ObstacleAttach, EveryColourCodeComesUpAboutEquallyAndTintsMatchTheirCodes) {
    std::map<std::string, int> counts;
    auto leaf = pv::ObstacleAttach::create(context, "kObstacleTypeAttach2");
    const int draws = 13000;
    for (int i = 0; i < draws; ++i) {
        leaf->place(0);
        ++counts[*leaf->colorCode()];
        for (const pv::LeafTint& tint : pv::leafTints()) {
            if (tint.colorCode != *leaf->colorCode()) continue;
            // The table holds colours from 0 to 255 and the image from 0 to 1, hence the division.
            EXPECT_FLOAT_EQ(leaf->image()->tint().r, tint.red / 255.0f);
            EXPECT_FLOAT_EQ(leaf->image()->tint().b, tint.blue / 255.0f);
        }
    }
    EXPECT_EQ(counts.size(), 13u);
    for (const auto& [code, count] : counts) EXPECT_NEAR(count, draws / 13, 150) << code;
    // A launch plant's type is not an anchor type, so create throws instead of returning an
    // anchor.
    EXPECT_THROW(pv::ObstacleAttach::create(context, "kObstacleTypeCannon1"), vl::Error);
}
