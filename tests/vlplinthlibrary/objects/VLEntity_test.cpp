/*
 * Follows an entity through init, pause, resume, finish and restart, called directly or set off by
 * the game's notifications. The four hooks write to a log, which shows what ran and how often. The
 * entity comes from the same context as the notification centre, which is how notifications sent
 * by a test reach it. Timers and tweens started through the entity pause and resume along with it.
 */
#include "vlplinthlibrary/objects/VLEntity.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "ObjectsFixture.h"
#include "vlplinthlibrary/core/VLNotification.h"

namespace {

struct VLEntity : ::testing::Test {
    testsupport::ObjectsWorld world;
    vl::VLNotification& center = world.context.get<vl::VLNotification>();
    std::vector<std::string> log;
    // The hooks are given by position: init, pause, resume, finish.
    std::shared_ptr<vl::VLEntity> entity = vl::VLEntity::create(
        world.context, {[this] { log.push_back("init"); }, [this] { log.push_back("pause"); },
                        [this] { log.push_back("resume"); }, [this] { log.push_back("finish"); }});
};

TEST_F(VLEntity, InitAndFinishRunOnce) {
    entity->init();
    entity->init();
    entity->finish();
    entity->finish();
    // A finished entity is not initialised again by a plain init; that takes extend or a restart.
    entity->init();
    EXPECT_EQ(log, (std::vector<std::string>{"init", "finish"}));
    EXPECT_TRUE(entity->initialized());
    EXPECT_TRUE(entity->finished());
}

TEST_F(VLEntity, FollowsTheGamesNotificationsUntilGameOver) {
    entity->init();
    center.notify("kPauseNotification");
    // Repeated pauses are not filtered: the hook runs once for each notification.
    center.notify("kPauseNotification");
    center.notify("kResumeNotification");
    center.notify(vl::kGameOverNotification);
    // Game over has finished the entity and ended its listening, so neither this pause nor the
    // exit after it adds an entry.
    center.notify("kPauseNotification");
    center.notify("kExitGameNotification");
    EXPECT_EQ(log, (std::vector<std::string>{"init", "pause", "pause", "resume", "finish"}));
}

TEST_F(VLEntity, RestartFinishesAndInitialisesAgainAndKeepsListening) {
    entity->init();
    center.notify("kRestartNotification");
    center.notify("kPauseNotification");
    EXPECT_EQ(log, (std::vector<std::string>{"init", "finish", "init", "pause"}));
    // After a restart the finished flag is cleared again, so the entity is as it was after its
    // first init.
    EXPECT_TRUE(entity->initialized());
    EXPECT_FALSE(entity->finished());
}

TEST_F(VLEntity, PauseKeepsTheRemainingTimeOfTimersAndOwnEngineTweens) {
    entity->init();
    int fired = 0;
    entity->timers().startTimer("t", 1000, [&](const vl::TimerFiring&) { ++fired; });
    auto record = std::make_shared<vl::VLTweenRecord>();
    vl::VLTweenParams params;
    params.x = 100;
    params.time = 1000;
    // The tween runs in the shared engine; filing it with the entity's transitions is what lets
    // the entity pause it.
    entity->transitions().startTransition("move", world.context.get<vl::VLTransitionImproved>().to(record, params));
    world.runtime.advance(500);
    center.notify("kPauseNotification");
    const double xAtPause = record->get(vl::TweenProperty::X);
    world.runtime.advance(3000);
    EXPECT_EQ(fired, 0);
    EXPECT_DOUBLE_EQ(record->get(vl::TweenProperty::X), xAtPause);
    center.notify("kResumeNotification");
    // 500 ms were left at the pause, so 520 ms after the resume both the timer and the tween are
    // through.
    world.runtime.advance(520);
    EXPECT_EQ(fired, 1);
    EXPECT_DOUBLE_EQ(record->get(vl::TweenProperty::X), 100);
}

TEST_F(VLEntity, ExtendWithoutCallbacksKeepsTheHooks) {
    entity->init();
    entity->finish();
    // extend makes a finished entity ready for init again. Without an argument the old hooks stay;
    // with an empty set, as below, they are replaced and the log stops at three entries.
    entity->extend();
    entity->init();
    EXPECT_EQ(log, (std::vector<std::string>{"init", "finish", "init"}));
    entity->extend(vl::VLEntity::Callbacks{});
    entity->init();
    EXPECT_EQ(log.size(), 3u);
}

}  // namespace
