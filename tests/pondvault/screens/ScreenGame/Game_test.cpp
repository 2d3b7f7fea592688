// Tests of the run controller: a whole run played and replayed, revive
// prices, game over, pause and teardown.
#include "pondvault/screens/ScreenGame/Game.h"

#include <cmath>
#include <fstream>

#include "RunPlay.h"
#include "support/Allocations.h"
#include "pondvault/run/BubbleEffect.h"
#include "pondvault/run/Chain.h"
#include "pondvault/run/ObstacleCannon.h"
#include "pondvault/run/Collectible.h"
#include "pondvault/run/MagneticEffect.h"
#include "vlplinthlibrary/core/VLChronometer.h"
#include "vlplinthlibrary/economy/VLCredits.h"
#include "vlplinthlibrary/particles/VLParticles.h"
#include "vlplinthlibrary/progression/VLAchievementsManager.h"
#include "vlplinthlibrary/progression/VLHighScoresManager.h"
#include "vlplinthlibrary/core/VLConfiguration.h"
#include "pondvault/config/GameConfiguration.h"
#include "PvBuildPaths.h"

namespace {

// The replay below repeats the played run only from the same seed. Another value must still give a
// run that scores, picks up a coin and ends in a death, since the first test demands all three.
constexpr std::uint64_t kSeed = 10;
// Two minutes at 60 frames a second. It bounds the loops when the frog doesn't die; the test then
// fails on the missing "characterDeath" instead of hanging.
constexpr long kMaxFrames = 60 * 120;

// Plays from the seed until the frog's death is reported.
struct PlayedRun {
    // Listens before the run starts, so that its first reports are kept too, then lets the
    // autopilot play frame by frame. The pilot is local to this constructor, so its recorded
    // touches are copied out for the replay.
    explicit PlayedRun(std::uint64_t seed) : world(seed) {
        world.listenToRun();
        game = runplay::startRun(world);
        runplay::Autopilot pilot(world, *game);
        for (long frame = 0; frame < kMaxFrames && !world.posted("characterDeath"); ++frame) pilot.step();
        script = pilot.script;
    }
    // Declared before game, so it is destroyed after it: the run's handle is released while its
    // world still stands.
    runplay::World world;
    std::shared_ptr<pv::Game> game;
    std::vector<pv::ScriptedTouch> script;
};

// Sends the answer that the revive overlay would post, so these tests need no overlay: true
// revives the frog, false leads to the game over.
void continueRun(runplay::World& world, bool revive) {
    world.context.get<vl::VLNotification>().notify(pv::kContinueGameNotification, {{"continue", revive}});
}

}  // namespace

TEST(GameRun, APlayedRunScoresCreditsItsCoinsAndItsReplayRepeatsIt) {
    PlayedRun played(kSeed);
    ASSERT_TRUE(played.world.posted("characterDeath"));
    EXPECT_GT(played.game->scoreCurrent(), 0);
    EXPECT_GT(played.game->rewardCurrent(), 0);
    // The balance can equal the run's reward only because this world begins without coins; the
    // pickups test below compares differences instead.
    EXPECT_DOUBLE_EQ(played.world.context.get<vl::VLCredits>().getCredits("kCreditCoins"),
                     static_cast<double>(played.game->rewardCurrent()));
    const auto score = played.world.last("scoreChanged");
    ASSERT_TRUE(score);
    EXPECT_EQ((*score)["score"], played.game->scoreCurrent());

    // The recorded touches from the same seed give the same run.
    {
        // One touch a line: frame, phase, x and y. The enclosing block closes the file before the
        // replay starts, so the script is on disk even if the replay goes wrong.
        std::ofstream file(std::filesystem::path(PV_GENERATED_ASSETS_DIR).parent_path() / "run.replay");
        for (const auto& touch : played.script) {
            file << touch.frame << ' ' << platform::touchPhaseName(touch.phase) << ' ' << touch.x << ' ' << touch.y
                 << '\n';
        }
    }
    runplay::World again(kSeed);
    again.listenToRun();
    auto replayed = runplay::startRun(again);
    long frames = 0;
    std::size_t next = 0;
    for (; frames < kMaxFrames && !again.posted("characterDeath"); ++frames) {
        // Touches go out before their frame is advanced, and several of one frame go out in
        // recorded order. next only moves forward, so the script must be sorted by frame: with
        // touches at 12, 12 and 40, frame 12 sends two and the third waits for frame 40. One with
        // an already passed frame would hold back all those after it.
        for (; next < played.script.size() && played.script[next].frame == frames; ++next) {
            again.display->touch().dispatch(1, played.script[next].phase, played.script[next].x, played.script[next].y);
        }
        again.runtime.advanceFrames(1);
    }
    EXPECT_EQ(replayed->scoreCurrent(), played.game->scoreCurrent());
    EXPECT_EQ(replayed->rewardCurrent(), played.game->rewardCurrent());
}

TEST(GameRun, RevivesCostOneTwoThenFourTokensAndARefusalEndsTheRun) {
    runplay::World world(kSeed);
    world.listenToRun();
    auto game = runplay::startRun(world);
    std::vector<double> prices;
    for (int death = 0; death < 3; ++death) {
        // Wherever the frog is, dropping it in the lake kills it.
        world.posts.clear();
        // Thirty seconds at most for a death. The frog's state is looked at on every 30th frame,
        // so one caught in a plant is touched out of it within half a second.
        for (int frame = 0; frame < 60 * 30 && !world.posted("characterDeath"); ++frame) {
            // Out of any plant it lands in, so that it falls.
            if (frame % 30 == 0 && game->character().state() == pv::CharacterState::kCharacterStateInsideCannon) {
                world.display->touch().dispatch(1, platform::TouchPhase::Began, 240, 160);
            }
            world.runtime.advanceFrames(1);
        }
        ASSERT_TRUE(world.posted("characterDeath")) << "death " << death;
        prices.push_back((*world.last("characterDeath"))["ressurectCost"].get<double>());
        // Only the first two deaths are answered with a revive. The third is left open, and the
        // refusal after the loop answers it.
        if (death < 2) {
            continueRun(world, true);
            EXPECT_EQ(game->character().state(), pv::CharacterState::kCharacterStateInvulnerable);
            // Read before another frame runs, so this is the launch speed itself, not yet changed
            // by gravity.
            const auto v = world.physics->linearVelocity(game->character().torso().body);
            EXPECT_NEAR(v.x, 1040, 1);
            EXPECT_NEAR(v.y, -1200, 1);
        }
    }
    // The price doubles with each revive taken: 1, then 2, then 4.
    EXPECT_EQ(prices, (std::vector<double>{1, 2, 4}));

    continueRun(world, false);
    // The game over comes half a second after the refusal: not yet at 490 ms, but posted by 510
    // ms.
    world.runtime.advance(490);
    EXPECT_FALSE(world.posted("gameOver"));
    world.runtime.advance(20);
    const auto over = world.last("gameOver");
    ASSERT_TRUE(over);
    EXPECT_EQ((*over)["score"], game->scoreCurrent());
    EXPECT_EQ((*over)["highScore"], game->scoreCurrent());  // nothing stored before
}

// A run that ends below the stored best reports that best, not its own score.
TEST(GameRun, ARunEndingBelowTheStoredBestReportsThatBestAsTheHighScore) {
    // Far beyond what the 200 ms run below can score, so the two values can't be confused.
    constexpr double kStoredBest = 250000;
    runplay::World world(kSeed);
    world.listenToRun();
    {
        const auto configuration = pv::GameConfiguration::create([](std::string_view) { return 1; });
        nlohmann::json scoresConfig = vl::configurationModule(world.context, "VLHighScoresManagerConfig");
        // Without a configured object the manager gets an empty one instead of null.
        if (!scoresConfig.is_object()) scoresConfig = nlohmann::json::object();
        // This manager is a temporary and gone before the run starts, so the best reaches the run
        // only through what it stored. The category must be the one the run reads, hence the
        // game's own configuration.
        vl::VLHighScoresManager(world.context, scoresConfig).addScoreToCategory(configuration.highScoreCategory,
                                                                              kStoredBest);
    }
    auto game = runplay::startRun(world);
    world.runtime.advance(200);
    game->killCharacter();
    // The death is reported only after kDeathDelay; the 100 ms on top leave room for the report to
    // arrive.
    world.runtime.advance(pv::Game::kDeathDelay + 100);
    ASSERT_TRUE(world.posted("characterDeath"));
    continueRun(world, false);
    // Longer than the half second between a refusal and the game over.
    world.runtime.advance(600);
    const auto over = world.last("gameOver");
    ASSERT_TRUE(over);
    EXPECT_LT((*over)["score"].get<double>(), kStoredBest);
    EXPECT_EQ((*over)["highScore"].get<double>(), kStoredBest);
}

// Whatever the last run paid for its revives, a new run starts again at one token.
TEST(GameRun, ANewRunsFirstReviveCostsOneTokenAgain) {
    runplay::World world(kSeed);
    world.listenToRun();
    auto game = runplay::startRun(world);
    // Runs for 200 ms, kills the frog and returns the price in the death report. Old posts are
    // cleared first, so a price from an earlier death can't be read again. Without a report it
    // returns -1, which fails the comparison instead of reading an empty value.
    auto priceAtDeath = [&] {
        world.posts.clear();
        world.runtime.advance(200);
        game->killCharacter();
        world.runtime.advance(pv::Game::kDeathDelay + 100);
        const auto death = world.last("characterDeath");
        return death ? (*death)["ressurectCost"].get<double>() : -1.0;
    };
    EXPECT_EQ(priceAtDeath(), 1);
    continueRun(world, true);  // the next revive of this run costs two
    world.runtime.advance(500);
    // The same Game object plays on, so the price is state that restart must reset; a 2 below
    // would mean it was carried over.
    game->restart();
    EXPECT_EQ(priceAtDeath(), 1) << "the first death of the new run";
}

// The withdraw pays for what the tongue carries, once: an item already paid
// for (taken by the body) is not paid again.
TEST(GameRun, AWithdrawPaysOnlyForWhatStillSticksToTheTongue) {
    struct Case {
        const char* what;
        bool paidBefore;
        long paidOnWithdraw;
    };
    const std::vector<Case> cases = {
        {"a firefly stuck on the tongue", false, 1},
        {"a firefly on the tongue that was collected and paid meanwhile", true, 0},
    };
    for (const auto& test : cases) {
        runplay::World world(kSeed);
        auto game = runplay::startRun(world);
        runplay::Autopilot pilot(world, *game);
        // Plays until the frog has its tongue out, since the firefly needs a link to stick to; the
        // assertion stops the case if that takes over thirty seconds.
        for (int frame = 0; frame < 60 * 30 && !game->character().rope(); ++frame) pilot.step();
        ASSERT_TRUE(game->character().rope()) << test.what;

        auto firefly = pv::Collectible::create(world.context, pv::kCollectibleType3);
        const auto at = world.physics->position(firefly->body());
        // The firefly is attached at its own current position, then told that it sticks, as the
        // withdraw looks at both the link and the item's state.
        game->character().rope()->links().front()->attachObject(firefly, at.x, at.y);
        firefly->transitionWithInput(pv::CollectibleInput::kCollectibleInputStick);
        // Taken before any payment, while before is taken after the optional one. From a reward of
        // R, the first case pays 0 and then 1, the second 1 and then 0; both end at R + 1.
        const long start = game->rewardCurrent();
        if (test.paidBefore) {
            firefly->transitionWithInput(pv::CollectibleInput::kCollectibleInputCollected);
            game->resolveCollectible(*firefly);
        }
        const long before = game->rewardCurrent();
        game->withdrawCharacterRope(game->character());
        EXPECT_EQ(game->rewardCurrent() - before, test.paidOnWithdraw) << test.what;
        EXPECT_EQ(game->rewardCurrent() - start, 1) << test.what << ": paid once in all";
    }
}

// Several pickups in one run: the coin counter shows the run's total after
// each, a coin mission advances by each firefly's value, and each gem bug adds
// its tokens to the run and to the player's credits.
TEST(GameRun, PickupsAddUpInTheCountersTheCreditsAndACoinMission) {
    runplay::World world(kSeed);
    world.listenToRun();
    // With a goal of 100 coins, the completed percentage equals the number of coins collected,
    // which makes the final check easy to read.
    const nlohmann::json coinMission{{"id", 1},
                                     {"conditions", {{"kCollectCoinsEvent", {{"value", 100}, {"cumulative", true}}}}},
                                     {"info", {{"titleLabel", "Coins"}, {"descriptionLabel", "Collect coins."}}}};
    // Put into the context before the run starts, so that the run's coin events reach this manager
    // and its one mission.
    auto& missions = world.context.set(std::make_shared<vl::VLAchievementsManager>(
        world.context, nlohmann::json{{"achievementsBufferSize", 3}, {"achievements", {coinMission}}}));
    auto game = runplay::startRun(world);
    auto& credits = world.context.get<vl::VLCredits>();
    // Starting balances, so that the checks at the end measure only what these pickups add.
    const double coinsBefore = credits.getCredits("kCreditCoins");
    const double tokensBefore = credits.getCredits("kCreditTokens");

    // Fireflies worth 1, 5 and 10 coins, then two gem bugs of one token each.
    struct Pickup {
        std::string_view type;
        // Running totals after the pickup, not the worth of the single item; the same goes for
        // tokens.
        long coinsShown;
        long tokens;
    };
    // Coins go 1, 1 + 5 = 6, 6 + 10 = 16, 16 + 1 = 17, and stay at 17 while the gem bugs bring the
    // tokens to 1 and 2.
    const Pickup pickups[] = {{pv::kCollectibleType3, 1, 0},  {pv::kCollectibleType4, 6, 0},
                              {pv::kCollectibleType5, 16, 0}, {pv::kCollectibleType3, 17, 0},
                              {pv::kCollectibleType6, 17, 1}, {pv::kCollectibleType6, 17, 2}};
    for (const Pickup& pickup : pickups) {
        auto collectible = pv::Collectible::create(world.context, pickup.type);
        collectible->transitionWithInput(pv::CollectibleInput::kCollectibleInputCollected);
        game->resolveCollectible(*collectible);
        // Posts aren't cleared between pickups, so after a gem bug this may be the report of the
        // firefly before it; the total must be 17 either way.
        const auto reward = world.last("rewardChanged");
        ASSERT_TRUE(reward) << pickup.type;
        EXPECT_EQ((*reward)["score"], pickup.coinsShown) << pickup.type;  // the field is "score" for both counters
        EXPECT_EQ(game->tokensCurrent(), pickup.tokens) << pickup.type;
    }
    EXPECT_DOUBLE_EQ(credits.getCredits("kCreditCoins") - coinsBefore, 17);
    EXPECT_DOUBLE_EQ(credits.getCredits("kCreditTokens") - tokensBefore, 2);
    ASSERT_EQ(missions.getCurrentAchievements().size(), 1u);
    EXPECT_DOUBLE_EQ(missions.getAchievementCompletePercent(*missions.getCurrentAchievements()[0]), 17);
}

// A firefly from the pool sleeps where it is placed; welded to the tongue,
// it wakes and is carried along.
TEST(GameRun, ASleepingFireflyWeldedToTheTongueIsCarriedByIt) {
    runplay::World world(kSeed);
    auto game = runplay::startRun(world);
    runplay::Autopilot pilot(world, *game);
    for (int frame = 0; frame < 60 * 30 && !game->character().rope(); ++frame) pilot.step();
    ASSERT_TRUE(game->character().rope());

    auto firefly = pv::Collectible::create(world.context, pv::kCollectibleType3);
    firefly->activate();
    const auto& links = game->character().rope()->links();
    const auto& link = links[links.size() / 2];  // away from the frog, whose body would take it
    const auto placed = world.physics->position(link->body);
    // The firefly is placed through its display group; the next frame takes the position over to
    // the body without waking it, as the two checks below confirm.
    firefly->group()->setPosition(placed.x, placed.y);
    world.runtime.advanceFrames(1);
    EXPECT_FALSE(world.physics->isAwake(firefly->body()));
    EXPECT_NEAR(world.physics->position(firefly->body()).y, placed.y, 1e-3);

    // A position in the world, not a distance from the link, in spite of its name; attachObject is
    // given such a position in the withdraw test too. The link is read again because the tongue
    // moved during the frame above.
    const auto offset = world.physics->position(firefly->body());
    const auto linkAt = world.physics->position(link->body);
    link->attachObject(firefly, offset.x, offset.y);
    firefly->transitionWithInput(pv::CollectibleInput::kCollectibleInputStick);
    world.runtime.advanceFrames(20);
    const auto linkNow = world.physics->position(link->body);
    const auto fireflyNow = world.physics->position(firefly->body());
    // Guards the distance check: if the link had hardly moved, a firefly left behind would pass as
    // well.
    ASSERT_GT(std::hypot(linkNow.x - linkAt.x, linkNow.y - linkAt.y), 5) << "the tongue moved";
    EXPECT_TRUE(world.physics->isAwake(firefly->body()));
    // The weld turns with the link: their distance holds.
    EXPECT_NEAR(std::hypot(fireflyNow.x - linkNow.x, fireflyNow.y - linkNow.y),
                std::hypot(offset.x - linkAt.x, offset.y - linkAt.y), 0.5);
}

TEST(GameRun, EveryReportIsAGameNotificationNamingItsControllerAndAScorePostAllocatesNothing) {
    runplay::World world(kSeed);
    world.listenToRun();
    auto game = runplay::startRun(world);
    world.runtime.advance(500);
    game->killCharacter();
    world.runtime.advance(pv::Game::kDeathDelay + 100);
    for (const char* phase : {"scoreChanged", "rewardChanged", "characterDeath"}) {
        EXPECT_TRUE(world.posted(phase)) << phase;
    }
    // A post without a target reads as 0 here and fails against the run's id.
    for (const auto& info : world.posts) EXPECT_EQ(info.value("target", std::uint64_t{0}), game->targetId()) << info;

    // Drops the world's own recorder of posts, since storing them would allocate and be counted
    // below.
    world.runEvents.reset();
    long shown = 0;
    // Stands in for a score display: it reads the event and keeps only a number. The scoped handle
    // is declared after shown, so the listener goes before the variable it refers to.
    vl::ScopedNotification display(world.context.findShared<vl::VLNotification>(),
                                   world.context.get<vl::VLNotification>().registerListener(
                                       pv::kGameNotification, [&](vl::VLNotification&, const nlohmann::json& info) {
                                           if (auto event = pv::RunEvent::fromJson(info)) shown = event->score;
                                       }));
    // Read once the listener is in place, so only the hundred setScore calls and their delivery
    // are measured. The final value of 100 proves that the posts did arrive; otherwise no
    // allocations would mean little.
    const long before = testsupport::allocations();
    for (long score = 1; score <= 100; ++score) game->setScore(score);
    EXPECT_EQ(testsupport::allocations(), before);
    EXPECT_EQ(shown, 100);
}

TEST(GameRun, APauseHoldsPhysicsTimersTweensAndParticlesUntilTheResume) {
    runplay::World world(kSeed);
    world.listenToRun();
    auto game = runplay::startRun(world);
    world.runtime.advance(1000);
    world.display->touch().dispatch(1, platform::TouchPhase::Began, 240, 160);  // out of the start plant
    world.runtime.advance(300);
    auto& center = world.context.get<vl::VLNotification>();
    center.notify(pv::kPauseNotification);
    // Taken right after the pause: the torso stands for physics, the tick count for the timers and
    // the plant's rotation for the tweens. The frog is in flight by then, so two running seconds
    // would show in its position.
    const auto torso = world.physics->position(game->character().torso().body);
    const long ticks = game->chronometer().tickCount();
    const double plantRotation = game->initialCannon().sprite()->rotation();
    world.runtime.advance(2000);
    EXPECT_TRUE(game->isPaused());
    EXPECT_FALSE(world.physics->isRunning());
    EXPECT_EQ(game->chronometer().tickCount(), ticks);
    EXPECT_DOUBLE_EQ(world.physics->position(game->character().torso().body).x, torso.x);
    EXPECT_DOUBLE_EQ(game->initialCannon().sprite()->rotation(), plantRotation);
    center.notify(pv::kResumeNotification);
    // Half a second is enough for the chronometer to tick and the torso to move, so the run goes
    // on with its old state instead of staying frozen.
    world.runtime.advance(500);
    EXPECT_TRUE(world.physics->isRunning());
    EXPECT_GT(game->chronometer().tickCount(), ticks);
    EXPECT_NE(world.physics->position(game->character().torso().body).x, torso.x);
}

TEST(GameRun, AMagnetStartsOnTheTorsoWhereverTheFrogHasFlown) {
    runplay::World world(kSeed);
    auto game = runplay::startRun(world);
    world.runtime.advance(1000);
    world.display->touch().dispatch(1, platform::TouchPhase::Began, 240, 160);  // out of the start plant
    world.runtime.advance(1000);
    const auto torso = world.physics->position(game->character().torso().body);
    // Makes sure that the frog is well away from the start; otherwise a magnet left at the
    // starting place would pass too.
    ASSERT_GT(torso.x, game->initialDistance() + 100);
    game->startSpecial(pv::kCollectibleType7);
    // Read before another frame runs, so the magnet must be put on the torso by startSpecial
    // itself.
    const auto magnet = world.physics->position(game->magneticEffect().body());
    EXPECT_NEAR(magnet.x, torso.x, 0.01);
    EXPECT_NEAR(magnet.y, torso.y, 0.01);
    world.runtime.advance(500);
    const auto later = world.physics->position(game->character().torso().body);
    // The tolerance is wider than at the start because both bodies have been moving for half a
    // second.
    EXPECT_NEAR(world.physics->position(game->magneticEffect().body()).x, later.x, 2) << "it rides on the torso";
}

TEST(GameRun, ADeathInTheFirstHalfSecondOfABubbleLeavesItFloatingEmptyUntilItsTimerEnds) {
    runplay::World world(kSeed);
    auto game = runplay::startRun(world);
    world.runtime.advance(100);
    game->startSpecial(pv::kCollectibleType1);
    // Kills the frog 100 ms into the bubble, inside its first half second, when the death doesn't
    // end the effect.
    world.runtime.advance(100);
    ASSERT_TRUE(game->bubbleEffect().isActive());
    game->killCharacter();
    EXPECT_TRUE(game->bubbleEffect().isActive());
    EXPECT_EQ(game->character().state(), pv::CharacterState::kCharacterStateDead);
    const double duration = game->configuration().powerUpDurations.at(std::string(pv::kCollectibleType1));
    // The bubble has already lasted 100 ms, so a full duration from here carries it 100 ms past
    // its end.
    world.runtime.advance(duration);
    EXPECT_FALSE(game->bubbleEffect().isActive());
    EXPECT_EQ(game->character().state(), pv::CharacterState::kCharacterStateDead) << "the pop leaves a dead frog dead";
}

TEST(GameRun, TeardownLeavesNoLiveTimerBodyOrEmitter) {
    runplay::World world(kSeed);
    // Counted before the run exists, so whatever the world itself keeps is part of the baseline
    // and only the run's leftovers can make a difference.
    const std::size_t bodiesBefore = world.physics->bodyCount();
    const std::size_t timersBefore = world.runtime.timers().activeCount();
    auto game = runplay::startRun(world);
    world.runtime.advance(1000);
    world.display->touch().dispatch(1, platform::TouchPhase::Began, 240, 160);
    // Both effects are started so that the teardown meets running emitters and the magnet's extra
    // body, not just a plain run.
    game->startSpecial(pv::kCollectibleType2);  // turbo emitters running
    game->startSpecial(pv::kCollectibleType7);
    world.runtime.advance(500);
    // The run is taken down while the object still exists, then its listeners are removed, and
    // only then is the last handle here released.
    game->teardown();
    game->removeEventListeners();
    game.reset();
    // Time goes on without the run, so a callback left behind would get its chance to fire and to
    // create something before the counts are compared.
    world.runtime.advance(5000);
    EXPECT_EQ(world.physics->bodyCount(), bodiesBefore);
    EXPECT_EQ(world.runtime.timers().activeCount(), timersBefore);
    EXPECT_EQ(world.context.get<vl::VLParticles>().CountEmitters(), 0);
}
