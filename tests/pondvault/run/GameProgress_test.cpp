// Tests of the run controller's progress rules: gem-bug radars following the
// stages' patterns, the boosts spent and applied at the start of a run, and
// the best-distance marker.
#include <algorithm>
#include <array>

#include "pondvault/screens/ScreenGame/RunPlay.h"
#include "pondvault/run/Collectible.h"
#include "pondvault/run/Pattern.h"
#include "pondvault/run/PatternData.h"
#include "pondvault/run/Radar.h"
#include "pondvault/config/VLConfig.h"
#include "vlplinthlibrary/core/VLConfiguration.h"
#include "vlplinthlibrary/economy/VLCredits.h"
#include "vlplinthlibrary/objects/VLStage.h"
#include "vlplinthlibrary/progression/VLAchievementsManager.h"
#include "vlplinthlibrary/progression/VLHighScoresManager.h"

namespace {

// The cases build a seeded world, set the owned credits or a stored score, start a run and then
// look at the controller's radars, stages and posted events. Boosts must be owned before loadBuffs
// is called, because that call spends them and switches their effects on. Radars then follow
// patterns entering and leaving the run's stages, unlocks follow setDistance, and the marker case
// lets an autopilot play frame by frame. Every case makes a new world, so credits and scores do
// not carry over.
constexpr std::uint64_t kSeed = 10;

// The fixed size and height are enough here, as the cases depend only on the piece's type and on
// its being part of a pattern.
nlohmann::json piece(double x, nlohmann::json properties) {
    return {{"x", x}, {"y", 200}, {"width", 74}, {"height", 74}, {"angle", 0}, {"properties", std::move(properties)}};
}

// A pattern of a gem bug and a firefly, put on `stage` as the streaming would.
vl::VLStageItemHandle addGemBugPattern(vl::Context& context, vl::VLStage& stage) {
    const nlohmann::json layer = {
        {"items",
         {{{"x", 500}, {"y", 200}, {"width", 1000}, {"height", 400}, {"angle", 0},
           {"properties", {{"obstacleType", "kObstacleTypeBoundingBox"}}}},
          piece(300, {{"collectibleType", std::string(pv::kCollectibleType6)}}),
          piece(700, {{"collectibleType", "kCollectibleType3"}})}}};
    auto info = std::make_shared<pv::PatternInfo>(pv::newPatternInfo(layer));
    auto params = std::make_shared<vl::VLStageItemParams>();
    // The pattern is built when the stage calls this, not here. Sharing ownership of the pattern
    // info keeps it alive until then; the context is held by reference and must outlive the
    // parameters.
    params->newItem = [&context, info](vl::VLStageItemParams&) { return pv::Pattern::create(context, *info); };
    return stage.addItemToStage(params);
}

void giveBoosts(vl::Context& context, const std::array<double, 4>& owned) {
    const std::string_view credits[] = {pv::kCreditBuff1, pv::kCreditBuff2, pv::kCreditBuff3, pv::kCreditBuff4};
    // Sets the balances rather than adding to them, so a zero means the boost is not owned.
    for (std::size_t i = 0; i < 4; ++i) context.get<vl::VLCredits>().setCredits(std::string(credits[i]), owned[i]);
}

}  // namespace

TEST(GameRadars, GemBugsOfAddedPatternsGetARadarOnlyWithTheBoostAndLoseItWhenThePatternLeaves) {
    struct Case {
        const char* name;
        bool boost;
        std::size_t radars;
    };
    for (const Case& c : {Case{"without the radar boost", false, 0}, Case{"with the radar boost", true, 1}}) {
        runplay::World world(kSeed);
        giveBoosts(world.context, {0, 0, 0, c.boost ? 1.0 : 0.0});
        auto game = runplay::startRun(world);
        game->loadBuffs();
        // The counts are taken after the run and its boosts are set up, so that later differences
        // come from the added pattern and its radar alone.
        const std::size_t joints = world.physics->jointCount();
        const std::size_t bodies = world.physics->bodyCount();
        std::size_t patternBodies = 0;

        auto item = addGemBugPattern(world.context, game->stage(4));
        // A radar brings one body of its own, which is taken off to leave the pattern's share.
        patternBodies = world.physics->bodyCount() - bodies - c.radars;
        ASSERT_EQ(game->radars().size(), c.radars) << c.name;  // the gem bug's, never the firefly's
        EXPECT_EQ(world.physics->jointCount(), joints + c.radars) << c.name;
        if (c.radars == 1) {
            EXPECT_TRUE(game->radars()[0]->object()) << c.name;
            EXPECT_EQ(game->radars()[0]->group()->parent(), game->cameraGroup().get()) << c.name;
        }

        // A pattern leaving the stage takes its radars with it: no joint, body or picture stays.
        std::weak_ptr<pv::Radar> radar = c.radars ? game->radars()[0] : nullptr;
        game->stage(4).removeItemFromStage(item);
        EXPECT_TRUE(game->radars().empty()) << c.name;
        EXPECT_EQ(world.physics->jointCount(), joints) << c.name;
        EXPECT_TRUE(radar.expired()) << c.name;
        EXPECT_LE(world.physics->bodyCount(), bodies + patternBodies) << c.name;  // pooled pieces may keep theirs
    }
}

TEST(GameRadars, AStageThatIsNotTheRunsIsIgnored) {
    runplay::World world(kSeed);
    giveBoosts(world.context, {0, 0, 0, 1});
    auto game = runplay::startRun(world);
    game->loadBuffs();
    // Without this check the empty list below could simply mean that the boost was off.
    ASSERT_TRUE(game->radarActive());
    vl::VLStage foreign(world.context, {platform::Group::create(), {}});
    auto item = addGemBugPattern(world.context, foreign);
    EXPECT_TRUE(game->radars().empty());
    // Leaving must be ignored as well as entering, since this item never had a radar.
    foreign.removeItemFromStage(item);
    EXPECT_TRUE(game->radars().empty());
}

// Owned boosts: one unit of each is spent, its effect applied and reported
// to the missions; missing ones are skipped.
TEST(GameBoosts, LoadBuffsSpendsOneOfEachOwnedBoostAppliesItAndReportsIt) {
    struct Case {
        // Both arrays are in boost order: owned before the run and left after it. In the second
        // case 1, 0, 3, 0 becomes 0, 0, 2, 0, so an absent boost does not go negative.
        std::array<double, 4> owned, left;
        std::vector<std::string> used;
    };
    const Case cases[] = {
        {{2, 2, 2, 2}, {1, 1, 1, 1}, {"kCreditBuff1", "kCreditBuff2", "kCreditBuff3", "kCreditBuff4"}},
        {{1, 0, 3, 0}, {0, 0, 2, 0}, {"kCreditBuff1", "kCreditBuff3"}},
        {{0, 0, 0, 0}, {0, 0, 0, 0}, {}},
    };
    for (const Case& c : cases) {
        const std::string label = ::testing::PrintToString(c.owned);
        runplay::World world(kSeed);
        giveBoosts(world.context, c.owned);
        auto game = runplay::startRun(world);
        // One mission per boost and one for the frog, each met by its event alone.
        nlohmann::json missions = nlohmann::json::array();
        const std::string boosts[] = {"kCreditBuff1", "kCreditBuff2", "kCreditBuff3", "kCreditBuff4"};
        for (const std::string& boost : boosts) {
            missions.push_back({{"id", boost},
                                {"conditions", {{std::string(pv::kUsedBuffEvent), {{"value", boost}, {"evalFunc", "evalEqual"}}}}}});
        }
        const nlohmann::json frog = {{std::string(pv::kUsedCharacterEvent),
                                      {{"value", game->character().characterType()}, {"evalFunc", "evalEqual"}}}};
        missions.push_back({{"id", "frog"}, {"conditions", frog}});
        // Replaces the context's manager before loadBuffs runs, because the boost and frog events
        // are reported during that call and would otherwise miss these missions.
        auto& manager = world.context.set(std::make_shared<vl::VLAchievementsManager>(
            world.context, nlohmann::json{{"achievementsBufferSize", 5}, {"achievements", missions}}));
        // Remembered before loadBuffs, which may swap the first stage's pattern set.
        const pv::PatternSet* plainPads = game->stage(0).originalPatterns();
        game->loadBuffs();

        auto& credits = world.context.get<vl::VLCredits>();
        for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(credits.getCredits(boosts[i]), c.left[i]) << label << boosts[i];
        EXPECT_EQ(game->usedBuffs(), c.used) << label;
        std::vector<std::string> completed;
        for (const nlohmann::json* mission : manager.getCurrentCompletedAchievements()) {
            completed.push_back((*mission)["id"].get<std::string>());
        }
        std::vector<std::string> expected = c.used;
        // The frog's mission is met in every case, even when no boost is owned. Completion order
        // does not matter, so both lists are sorted; the order of usedBuffs above does.
        expected.push_back("frog");
        std::sort(completed.begin(), completed.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(completed, expected) << label;

        const auto uses = [&](std::string_view boost) {
            return std::find(c.used.begin(), c.used.end(), boost) != c.used.end();
        };
        EXPECT_EQ(game->radarActive(), uses(pv::kCreditBuff4)) << label;
        // Sets are compared by address, so the stage must point at the very set held by the
        // context and not at an equal copy.
        const pv::PatternSet* densePads = &world.context.get<pv::PatternSets>().set("LevelObjects0_1");
        EXPECT_EQ(game->stage(0).originalPatterns(), uses(pv::kCreditBuff3) ? densePads : plainPads) << label;
        // Boost 3 changes two things on the first stage, the pattern set and the offset factor;
        // without it the factor stays at 1.
        EXPECT_DOUBLE_EQ(game->stage(0).offsetFactor, uses(pv::kCreditBuff3) ? 0.2 : 1) << label;
        std::vector<std::pair<std::string, double>> unlocks;
        for (const pv::UnlockDistance& entry : game->unlockDistances()) unlocks.emplace_back(entry.objectType, entry.distance);
        std::vector<std::pair<std::string, double>> expectedUnlocks;
        // Boost 1 comes first, so with both owned the list runs from 5000 to 10000.
        if (uses(pv::kCreditBuff1)) expectedUnlocks.emplace_back("kCollectibleType5", 5000);
        if (uses(pv::kCreditBuff2)) expectedUnlocks.emplace_back("kCollectibleType4", 10000);
        EXPECT_EQ(unlocks, expectedUnlocks) << label;
    }
}

TEST(GameBoosts, ABoostedFireflyIsUnlockedInEveryStageOnceItsDistanceIsReached) {
    runplay::World world(kSeed);
    giveBoosts(world.context, {1, 1, 0, 0});
    auto game = runplay::startRun(world);
    game->loadBuffs();
    const auto lockedSomewhere = [&](const std::string& type) {
        // Goes through all eight stages, so a type counts as unlocked only when no stage still
        // locks it.
        for (std::size_t i = 0; i < 8; ++i) {
            const auto& locked = game->stage(i).lockedObjectTypes();
            if (std::find(locked.begin(), locked.end(), type) != locked.end()) return true;
        }
        return false;
    };
    game->setDistance(4999.9);
    EXPECT_TRUE(lockedSomewhere("kCollectibleType5"));
    // The limit is inclusive: 4999.9 leaves the type locked, 5000 frees it. Its entry is then
    // removed, while the one for 10000 waits.
    game->setDistance(5000);
    EXPECT_FALSE(lockedSomewhere("kCollectibleType5"));
    EXPECT_TRUE(lockedSomewhere("kCollectibleType4"));
    ASSERT_EQ(game->unlockDistances().size(), 1u);
    EXPECT_EQ(game->unlockDistances()[0].objectType, "kCollectibleType4");
    // Jumps past 10000 without touching it, which must still unlock the type.
    game->setDistance(12000);
    EXPECT_FALSE(lockedSomewhere("kCollectibleType4"));
    EXPECT_TRUE(game->unlockDistances().empty());
}

// The marker at the stored best distance reports the crossing once; with no
// best stored there is no marker and no report.
TEST(GameHighScore, CrossingTheStoredBestPostsReachedHighScoreOnceAndOnlyThere) {
    for (const double best : {0.0, 150.0, 600.0}) {
        runplay::World world(kSeed);
        world.listenToRun();
        {
            const auto configuration = pv::GameConfiguration::create([](std::string_view) { return 1; });
            nlohmann::json scoresConfig = vl::configurationModule(world.context, "VLHighScoresManagerConfig");
            // Falls back to an empty object when the configuration has no such module.
            if (!scoresConfig.is_object()) scoresConfig = nlohmann::json::object();
            // This manager is gone before the run starts, so the best distance has to reach the
            // run through what was stored.
            vl::VLHighScoresManager scores(world.context, scoresConfig);
            if (best > 0) scores.addScoreToCategory(configuration.highScoreCategory, best);
        }
        auto game = runplay::startRun(world);
        EXPECT_DOUBLE_EQ(game->highScore(), best);
        runplay::Autopilot pilot(world, *game);
        std::optional<double> crossedAt;
        long framesAfter = 0;
        // Stops after 3,600 frames, at the frog's death or 120 frames past the crossing. Those
        // extra frames give a wrongly repeated report time to show up.
        for (long frame = 0; frame < 60 * 60 && !world.posted("characterDeath") && framesAfter < 120; ++frame) {
            pilot.step();
            if (crossedAt) {
                ++framesAfter;
            } else if (world.posted("reachedHighScore")) {
                // Measured from the run's starting point, in the first step after which the report
                // is seen.
                crossedAt = world.physics->position(game->character().torso().body).x - game->initialDistance();
            }
        }
        int posts = 0;
        for (const auto& info : world.posts) posts += info.value("phase", "") == "reachedHighScore";
        if (best == 0) {
            // The run must get beyond 600, the farthest marker of the other cases, or the lack of
            // a report would prove nothing.
            EXPECT_GT(game->scoreCurrent(), 600);
            EXPECT_EQ(posts, 0);
        } else {
            ASSERT_TRUE(crossedAt) << "the run never passed " << best;
            // The crossing is noticed once per step, after the frog has moved on, so a best of 150
            // accepts 110 to 190.
            EXPECT_NEAR(*crossedAt, best, 40);
            EXPECT_EQ(posts, 1);
        }
    }
}
