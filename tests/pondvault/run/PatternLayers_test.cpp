// Tests of a set's layers made ready for the stages: kept for the context's
// own sets, made afresh for any other.
#include "pondvault/run/PatternLayers.h"

#include "RunFixture.h"
#include "platform/display/Group.h"
#include "pondvault/run/ObstacleStage.h"

// Compares the filtered layers that PatternLayers returns, by pointer to see what is shared and by
// entry count to see what the locks removed. The same results are then matched against those an
// ObstacleStage holds.
class PatternLayers : public runtest::RunFixture {
protected:
    std::shared_ptr<const pv::WeightedLayers> layers(const pv::PatternSet& set, const std::vector<std::string>& locked) {
        return context.get<pv::PatternLayers>().layers(set, locked);
    }
    // Measures the distribution of the first layer's second item, so it suits sets whose second
    // item is a collectible slot.
    static std::size_t entries(const pv::WeightedLayers& layers) {
        return layers[0].number["items"][1]["properties"]["collectibleDistribution"].size();
    }
};

TEST_F(PatternLayers, TheContextsSetsAreFilteredOncePerLockListAndEveryStageSharesThem) {
    const pv::PatternSet& ring = context.get<pv::PatternSets>().set("LevelCollectibles0");
    const auto both = layers(ring, {"kCollectibleType4", "kCollectibleType5"});
    // Equal shared pointers mean the same object: the order of the locked types must not lead to a
    // second filtering.
    EXPECT_EQ(both, layers(ring, {"kCollectibleType5", "kCollectibleType4"}));
    const auto one = layers(ring, {"kCollectibleType5"});
    EXPECT_NE(one, both);
    EXPECT_EQ(entries(*both), 4u);
    EXPECT_EQ(entries(*one), 5u);

    pv::ObstacleStageParams params;
    params.group = platform::Group::create();
    params.patterns = &ring;
    params.lockedObjectTypes = {"kCollectibleType4", "kCollectibleType5"};
    pv::ObstacleStage stage(context, params);
    EXPECT_EQ(&stage.patterns(), both.get());
    // Unlocking leaves kCollectibleType5 as the one lock, so the stage must move to the layers
    // already made for that list.
    stage.unlockObjectType("kCollectibleType4");
    EXPECT_EQ(&stage.patterns(), one.get());
}

TEST_F(PatternLayers, AnyOtherSetIsFilteredAsItStandsOnEachCall) {
    pv::PatternSet copy = context.get<pv::PatternSets>().set("LevelCollectibles0");
    const auto first = layers(copy, {"kCollectibleType4"});
    // Changing the copy between two calls with equal locks would go unnoticed if the first result
    // had been kept for it.
    copy.layers.erase(copy.layers.size() - 1);
    const auto second = layers(copy, {"kCollectibleType4"});
    EXPECT_EQ(second->size() + 1, first->size());
    EXPECT_EQ(entries(*second), 5u);
}
