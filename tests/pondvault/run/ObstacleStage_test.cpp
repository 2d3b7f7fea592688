// Tests of the obstacle stages: planning, frames, locked types and a long streamed run.
#include "pondvault/run/ObstacleStage.h"

#include <algorithm>

#include "RunFixture.h"
#include "platform/display/Group.h"
#include "pondvault/config/Constants.h"
#include "pondvault/run/Collectible.h"
#include "pondvault/run/ObstacleAttach.h"
#include "vlplinthlibrary/core/VLScreenDimensions.h"
#include "vlplinthlibrary/objects/VLStage.h"

namespace {

// The position is half the size, so an item placed by its centre covers 0 to w and 0 to h, with
// its top left corner at the origin.
nlohmann::json box(double w, double h) {
    return {{"x", w / 2}, {"y", h / 2}, {"width", w}, {"height", h},
            {"properties", {{"obstacleType", "kObstacleTypeBoundingBox"}}}};
}

// Each pair is one layer: the width of its single box, 100 high, and the weight it is drawn with.
// {{400, 1}, {800, 1}} gives two layers that are equally likely.
pv::PatternSet boxes(std::vector<std::pair<double, double>> layers) {
    pv::PatternSet set;
    for (auto [width, freq] : layers) set.layers.push_back({{"items", {box(width, 100)}}, {"properties", {{"freq", freq}}}});
    return set;
}

}  // namespace

// The world group hangs inside the camera, so moving the camera left brings patterns further right
// onto the screen. Tests drive a stage by setting the camera's x and then calling update().
class ObstacleStage : public runtest::RunFixture {
protected:
    ObstacleStage() {
        camera = platform::Group::create();
        display->defaultLayer()->insert(camera);
        world = platform::Group::create();
        camera->insert(world);
        context.get<pv::AnchorPools>().initCache();
        context.get<pv::CollectiblePools>().initCache();
    }
    // The set is handed over by address, so tests keep it in a named local or refer to the
    // context's own; a temporary would be gone after the call.
    std::unique_ptr<pv::ObstacleStage> stage(const pv::PatternSet& set, double minDistance = 0) {
        pv::ObstacleStageParams params;
        params.group = world;
        params.patterns = &set;
        params.minDistance = minDistance;
        // Equal limits leave the height band no play, so a pattern's vertical place does not
        // depend on a draw.
        params.minHeight = params.maxHeight = screen().screenBottom;
        return std::make_unique<pv::ObstacleStage>(context, params);
    }
    vl::ScreenGeometry screen() { return vl::currentScreenGeometry(context); }
    // Edges of the built patterns, left to right.
    static std::vector<std::pair<double, double>> spans(const pv::ObstacleStage& stage) {
        // The stage's own item order is not relied on: pairs sort by left edge first, which makes
        // neighbours in the list neighbours in the world. The edges assume that x is the centre of
        // the content.
        std::vector<std::pair<double, double>> edges;
        for (const auto& item : stage.items()) {
            const double half = item->object->contentWidth() / 2;
            edges.emplace_back(item->object->x() - half, item->object->x() + half);
        }
        std::sort(edges.begin(), edges.end());
        return edges;
    }
    std::shared_ptr<platform::Group> camera, world;
};

TEST_F(ObstacleStage, AGapOfNothingLaysPatternsEndToEndFromTheMinimumDistance) {
    const pv::PatternSet set = boxes({{400, 1}, {800, 1}});
    auto leaves = stage(set, 480);
    // A wave holds the smallest and largest gap between patterns. With both at 0 the widths drawn,
    // 400 or 800, no longer matter: the next pattern starts where the last one ended.
    leaves->loadWave({{0, 0}});
    leaves->update();
    const auto edges = spans(*leaves);
    ASSERT_GE(edges.size(), 2u);
    EXPECT_DOUBLE_EQ(edges.front().first, 480);
    // The edges come from centre plus or minus half a width, so neighbours may differ by rounding;
    // only the first edge is compared as an exact figure.
    for (std::size_t i = 1; i < edges.size(); ++i) EXPECT_NEAR(edges[i].first, edges[i - 1].second, 1e-9);
    for (const auto& item : leaves->items()) {
        EXPECT_NEAR(item->object->contentBounds().yMax, screen().screenBottom, 1e-9);  // the band's bottom line
    }

    // Nothing while the insert frame ends left of the minimum distance.
    auto far = stage(set, 1e6);
    far->update();
    EXPECT_TRUE(far->items().empty());
    EXPECT_EQ(far->bufferSize(), 0u);
}

TEST_F(ObstacleStage, ASeedPlansTheSameWorldAndLoadWaveWidensTheFrames) {
    const pv::PatternSet& set = context.get<pv::PatternSets>().set("LevelCollectibles2");
    // The generator is seeded before the stage is made, so whatever is drawn from then on repeats.
    // The stage dies at the end of the lambda, and the next plan builds its own in the same world
    // group.
    auto plan = [&](std::uint64_t seed) {
        random.seed(seed);
        auto arcs = stage(set);
        arcs->loadWave({{500, 2000}});
        std::vector<std::pair<double, double>> edges;
        for (int tick = 0; tick < 60; ++tick) {
            // Tick 0 puts the camera back to 0 before the first update, which matters because the
            // plan before left it at -40 * 59 = -2360. Without that the runs would start from
            // different places.
            camera->setX(-40.0 * tick);
            arcs->update();
        }
        return spans(*arcs);
    };
    const auto first = plan(7);
    EXPECT_EQ(first, plan(7));
    EXPECT_NE(first, plan(8));
    // Only neighbours still present after the last tick are measured. The lower limit gets a
    // rounding allowance, while the upper one is strict: a gap of 2000 itself is not expected.
    for (std::size_t i = 1; i < first.size(); ++i) {
        const double gap = first[i].first - first[i - 1].second;
        EXPECT_GE(gap, 500 - 1e-9);
        EXPECT_LT(gap, 2000);
    }
    auto arcs = stage(set);
    const double wide = screen().screenWidth;
    // On a screen from 0 to 480, for example, the right offset is 480 + 240 = 720 before a wave is
    // loaded and 2720 after it, and the left exit offset becomes 0 - 480 - 2000 = -2480. It is the
    // wave's largest gap that counts, not its smallest.
    EXPECT_DOUBLE_EQ(*arcs->configuration().stageOffsetRight, screen().screenRight + wide / 2);
    arcs->loadWave({{500, 2000}});
    EXPECT_DOUBLE_EQ(*arcs->configuration().stageOffsetRight, screen().screenRight + wide / 2 + 2000);
    EXPECT_DOUBLE_EQ(*arcs->configuration().stageExitOffsetLeft, screen().screenLeft - wide - 2000);
}

TEST_F(ObstacleStage, LockedTypesLeaveTheirWeightToTheFirstOtherEntry) {
    const pv::PatternSet& set = context.get<pv::PatternSets>().set("LevelCollectibles0");
    auto ring = stage(set);
    ring->lockObjectType("kCollectibleType4");
    ring->lockObjectType("kCollectibleType5");
    const auto& slot = ring->patterns()[0].number["items"][1]["properties"];
    double total = 0;
    for (const auto& entry : slot["collectibleDistribution"]) {
        EXPECT_NE(entry["number"]["collectibleType"], "kCollectibleType4");
        EXPECT_NE(entry["number"]["collectibleType"], "kCollectibleType5");
        total += entry["freq"].get<double>();
    }
    // The entries must still add up to totalFreq after locking; otherwise part of the range would
    // belong to no entry.
    EXPECT_DOUBLE_EQ(total, slot["totalFreq"].get<double>());
    // The first entry has 85 of its own and takes over the 4 and the 2 of the two locked types, 91
    // in all.
    EXPECT_DOUBLE_EQ(slot["collectibleDistribution"][0]["freq"].get<double>(), 85 + 4 + 2);
    ring->unlockObjectType("kCollectibleType5");
    // One type is still locked, so 5 of the 6 entries are back. The path is walked again from
    // patterns(), because the old reference points into data that unlocking changes.
    EXPECT_EQ(ring->patterns()[0].number["items"][1]["properties"]["collectibleDistribution"].size(), 5u);
    EXPECT_EQ(set.layers[0]["items"][1]["properties"]["collectibleDistribution"].size(), 6u);  // the set is untouched

    const pv::PatternSet clouds = context.get<pv::PatternSets>().set("LevelObjects2");
    auto sky = stage(clouds);
    // sortPattern takes a fraction of this total. 0.9 * 450 = 405 lies past 400, where the last 50
    // begin, so it picks the third pattern; 0 picks the first.
    EXPECT_DOUBLE_EQ(sky->totalFreq(), 450);
    EXPECT_EQ(sky->sortPattern(0).get(), sky->patterns()[0].info.get());
    EXPECT_EQ(sky->sortPattern(0.9).get(), sky->patterns()[2].info.get());  // the balloon: the last 50 of 450
    const pv::PatternSet weightless = boxes({{100, 0}, {100, 2}});
    auto light = stage(weightless);
    // A draw of exactly 0 sits on the edge of the weightless first layer and has to pass on to the
    // second.
    EXPECT_EQ(light->sortPattern(0).get(), light->patterns()[1].info.get());  // weight 0 is never chosen
}

// The removal test sees a pattern wherever it was moved: by its setter or a
// tween between updates, or by a "remove" listener of a queued pattern within one.
TEST_F(ObstacleStage, APatternMovedOutOfTheFramesLeavesOnTheNextUpdate) {
    const pv::PatternSet set = boxes({{200, 1}});
    enum class Move { Setter, Tween, RemoveListener };
    for (Move move : {Move::Setter, Move::Tween, Move::RemoveListener}) {
        auto leaves = stage(set);
        leaves->loadWave({{0, 0}});
        leaves->update();
        // With fewer than two patterns, front and back would be the same item, and the listener
        // case would move the very pattern it removes.
        ASSERT_GE(leaves->items().size(), 2u);
        // The handles are copies, so the objects can still be inspected after the stage has
        // dropped them from its list.
        const vl::VLStageItemHandle moved = leaves->items().front(), queued = leaves->items().back();
        const double farLeft = screen().screenLeft - 1e5;
        if (move == Move::Setter) moved->object->setX(farLeft);
        if (move == Move::Tween) {
            platform::TweenParams params;
            params.values = {{"x", farLeft}};
            params.time = 0;
            // Even a tween of no duration is applied by the runtime, so frames have to pass before
            // the stage updates.
            tweens->to(moved->object, params);
            runtime.advanceFrames(2);
        }
        if (move == Move::RemoveListener) {
            leaves->addListener([moved, queued, farLeft](const vl::VLStageEvent& event) {
                if (event.phase == "remove" && *event.item == queued) moved->object->setX(farLeft);
            });
            // This only queues the removal. The listener runs inside the update below, which must
            // drop the queued pattern and still notice that the other one has just moved.
            leaves->removeItemOnUpdate(queued);
        }
        leaves->update();
        // Proves that the move took place, so that the item's absence is not put down to something
        // else. The number printed on failure is the move: 0 setter, 1 tween, 2 listener.
        ASSERT_DOUBLE_EQ(moved->object->x(), farLeft);
        const auto& items = leaves->items();
        EXPECT_EQ(std::find(items.begin(), items.end(), moved), items.end()) << static_cast<int>(move);
    }
}

// A removed pattern's group stays while a pooled piece is inside and goes once a new pattern took it.
TEST_F(ObstacleStage, EmptiedGroupsAreReleasedOnceTheirPooledPiecesMoveOn) {
    pv::PatternSet set;
    set.layers.push_back({{"items",
                           {box(400, 100),
                            {{"x", 200}, {"y", 50}, {"width", 100}, {"height", 100},
                             {"properties", {{"obstacleType", "kObstacleTypeAttach9"}}}}}}});
    auto moons = stage(set);
    moons->loadWave({{0, 0}});
    std::size_t mostEmptied = 0;
    // The camera travels 30 * 299 = 8970 units, enough for many 400 wide patterns to come and go.
    for (int tick = 0; tick < 300; ++tick) {
        camera->setX(-30.0 * tick);
        moons->update();
        mostEmptied = std::max(mostEmptied, moons->emptiedGroups());
        // The world holds nothing but this stage's groups, so its children must be the live
        // patterns plus the emptied groups still waiting. A group lost from both counts would show
        // up on the very tick it happened.
        ASSERT_EQ(static_cast<std::size_t>(world->numChildren()), moons->items().size() + moons->emptiedGroups());
    }
    EXPECT_EQ(mostEmptied, 1u);  // the moon's pool holds one: one group waits for it at a time
}

// Eight stages over 30,000 units with the camera climbing and falling: the pools never
// hold more than their size, the stages' groups do not grow, finishing leaves nothing.
TEST_F(ObstacleStage, ALongStreamedRunKeepsPoolsAndGroupsBounded) {
    pv::RunStageGroups groups{platform::Group::create(), platform::Group::create(), platform::Group::create()};
    for (const auto& group : {groups.objects, groups.lilyPads, groups.collectibles}) camera->insert(group);
    auto stages = pv::makeRunStages(context, groups);
    // Stages and wave entries are matched by index, so makeRunStages and the wave table must keep
    // the same order.
    for (std::size_t i = 0; i < stages.size(); ++i) stages[i]->loadWave(pv::gameWaves()[3].stages[i]);
    auto& anchors = context.get<pv::AnchorPools>();
    auto& collectibles = context.get<pv::CollectiblePools>();
    std::size_t most = 0;
    for (int tick = 0; tick < 1500; ++tick) {
        camera->setX(-20.0 * tick);
        // The height swings between 0 and 1600, one full swing taking about 377 ticks, so the run
        // sees roughly four climbs and falls.
        camera->setY(800 + 800 * std::sin(tick / 60.0));
        for (auto& stage : stages) stage->update();
        for (const pv::AnchorType& type : pv::anchorTypes()) ASSERT_LE(anchors.pooledCount(type.obstacleType), type.poolSize);
        for (const pv::CollectibleKind& kind : pv::collectibleKinds()) {
            ASSERT_LE(collectibles.pooledCount(kind.collectibleType), kind.poolSize);
        }
        // Keeps the peak over the whole run, not the final figure, so a passing pile-up counts
        // too. The lily pad group is not part of it.
        most = std::max<std::size_t>(most, groups.objects->numChildren() + groups.collectibles->numChildren());
    }
    EXPECT_LT(most, 120u);
    std::size_t built = 0;
    for (auto& stage : stages) {
        // Counted before finish(), which empties the list. The sum is checked at the end because
        // stages that never built a pattern would meet all the limits above.
        built += stage->items().size();
        stage->finish();
        EXPECT_TRUE(stage->items().empty());
        EXPECT_EQ(stage->bufferSize(), 0u);
    }
    EXPECT_GT(built, 0u);
}
