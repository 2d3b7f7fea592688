/*
 * Checks the life cycle of game objects, which are dead, alive or paused, and how start, stop,
 * pause and resume pass between parents and children. Each object made by the fixture logs its
 * hooks under its own name, so one log shows the order across a whole family. Further tests cover
 * the timers and tweens an object owns, the notifications it follows, how an inserted child is
 * matched to its parent's state, and inputs or insertions made from inside a hook.
 */
#include "vlplinthlibrary/objects/VLGameObject.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "ObjectsFixture.h"
#include "vlplinthlibrary/core/VLNotification.h"
#include "vlplinthlibrary/objects/VLTransitionImproved.h"

using nlohmann::json;
using GameObject = vl::VLGameObject;

namespace {

struct VLGameObject : ::testing::Test {
    testsupport::ObjectsWorld world;
    std::vector<std::string> log;

    // A game object whose hooks log "<name>.<hook><args>".
    std::shared_ptr<GameObject> make(const std::string& name, GameObject::Notifications notifications = {}) {
        // Builds one hook for a given word: for object o and pause with the array 1, 2 the entry
        // is o.pause[1,2], and null arguments add nothing.
        auto hook = [this, name](const char* what) {
            return [this, name, what](const json& args) {
                log.push_back(name + "." + what + (args.is_null() ? "" : args.dump()));
            };
        };
        return GameObject::create(world.context,
                                    {hook("start"), hook("stop"), hook("pause"), hook("resume")},
                                    std::move(notifications));
    }
};

TEST_F(VLGameObject, ParentsActFirstOnTheWayUpAndLastOnTheWayDown) {
    auto parent = make("p");
    auto child = make("c");
    parent->insert(child);
    // Inserting into a dead parent leaves a dead child as it is, so nothing is logged before the
    // start.
    EXPECT_TRUE(child->isDead());

    parent->start();
    parent->pause();
    parent->resume();
    parent->stop();
    // On start and resume the parent's hook runs before the child's; on pause and stop the child's
    // runs first, so a child acts while its parent is still up.
    EXPECT_EQ(log, (std::vector<std::string>{"p.start", "c.start", "c.pause", "p.pause", "p.resume", "c.resume",
                                             "c.stop", "p.stop"}));
    EXPECT_TRUE(child->isDead());
}

TEST_F(VLGameObject, StoppingAPausedObjectResumesThenStopsWithTheSameArguments) {
    auto parent = make("p");
    auto child = make("c");
    parent->insert(child);
    parent->start();
    parent->pause(json::array({1, "two"}));
    log.clear();
    parent->stop(json::array({7}));
    // A paused object cannot go straight to dead: the whole family is resumed, then stopped. The
    // resume hook gets the 7 given to stop, not the arguments of the earlier pause, and the
    // child's hooks get none.
    EXPECT_EQ(log, (std::vector<std::string>{"p.resume[7]", "c.resume", "c.stop", "p.stop[7]"}));
}

TEST_F(VLGameObject, OutOfTurnInputsDoNothing) {
    auto object = make("o");
    // Stop, pause and resume mean nothing to a dead object, nor do a second start and a resume to
    // a live one. They are ignored without an error and without running a hook.
    object->stop();
    object->pause();
    object->resume();
    object->start();
    object->start();
    object->resume();
    EXPECT_EQ(log, (std::vector<std::string>{"o.start"}));
    EXPECT_TRUE(object->isAlive());
}

TEST_F(VLGameObject, PauseKeepsATimersAndATweensRemainingTime) {
    auto object = make("o");
    object->start();
    int fired = 0;
    object->timers().startTimer("t", 1000, [&](const vl::TimerFiring&) { ++fired; });
    auto record = std::make_shared<platform::PropertyRecord>();
    record->values["x"] = 0;
    platform::TweenParams params;
    params.values = {{"x", 100}};
    params.time = 1000;
    // The tween is started through the object's own transitions, which ties it to the object's
    // pause and stop.
    object->transitions().transitionTo(record, params);

    world.runtime.advance(400);
    object->pause();
    const double xAtPause = (*record)["x"];
    EXPECT_NEAR(xAtPause, 40, 2);
    world.runtime.advance(5000);
    EXPECT_EQ(fired, 0);
    EXPECT_DOUBLE_EQ((*record)["x"], xAtPause);

    object->resume();
    // 400 ms ran before the pause, so this makes about 980 of 1000: neither the timer nor the
    // tween may be done. The next 40 ms take both past the end.
    world.runtime.advance(580);
    EXPECT_EQ(fired, 0);
    EXPECT_LT((*record)["x"], 100);
    world.runtime.advance(40);
    EXPECT_EQ(fired, 1);
    EXPECT_DOUBLE_EQ((*record)["x"], 100);
}

TEST_F(VLGameObject, OwnEngineControlsAddedAfterwardsAreTheOnesPaused) {
    auto object = make("o");
    auto& engine = world.context.get<vl::VLTransitionImproved>();
    vl::VLTransitionControls controls(engine);
    // The object is given controls over the second tween engine. A tween filed with them, like the
    // one called move below, then stops and goes on with the object.
    object->useImprovedTransitions(controls);
    object->start();
    auto record = std::make_shared<vl::VLTweenRecord>();
    vl::VLTweenParams params;
    params.x = 100;
    params.time = 1000;
    controls.startTransition("move", engine.to(record, params));
    world.runtime.advance(500);
    object->pause();
    const double x = record->get(vl::TweenProperty::X);
    world.runtime.advance(2000);
    EXPECT_DOUBLE_EQ(record->get(vl::TweenProperty::X), x);
    object->resume();
    // Half of the 1000 ms was left at the pause, so 520 ms reach the end.
    world.runtime.advance(520);
    EXPECT_DOUBLE_EQ(record->get(vl::TweenProperty::X), 100);
}

TEST_F(VLGameObject, StopEndsTimersAndCancelsTweens) {
    auto object = make("o");
    object->start();
    int fired = 0;
    object->timers().startTimer("t", 100, [&](const vl::TimerFiring&) { ++fired; });
    auto record = std::make_shared<platform::PropertyRecord>();
    platform::TweenParams params;
    params.values = {{"x", 100}};
    object->transitions().transitionTo(record, params);
    world.runtime.advance(50);
    // The stop comes at 50 ms, before the timer is due and before the tween is through. The long
    // advance afterwards would bring out either one if it were still running.
    object->stop();
    world.runtime.advance(1000);
    EXPECT_EQ(fired, 0);
    EXPECT_LT((*record)["x"], 100);
}

TEST_F(VLGameObject, NotificationsPauseResumeAndStopWithTheirArguments) {
    auto& center = world.context.get<vl::VLNotification>();
    GameObject::Notifications names;
    names.pause = "kPause";
    names.resume = "kResume";
    names.teardown = "kTeardown";
    auto object = make("o", names);
    center.notify("kResume");  // dead: nobody listens
    object->start();
    center.notify("kResume");  // alive: no resume listener
    center.notify("kPause", json::array({1, 2}));
    center.notify("kPause");  // paused: the pause listener is gone
    center.notify("kResume", json("x"));
    center.notify("kTeardown");
    // Which notifications count depends on the state: a resume is heard while paused and a pause
    // while alive. The second pause therefore leaves no entry, and the arguments of those heard
    // reach the hooks.
    EXPECT_EQ(log, (std::vector<std::string>{"o.start", "o.pause[1,2]", "o.resume[\"x\"]", "o.stop"}));
    // A dead object keeps no listener, so the three counts add up to zero.
    EXPECT_EQ(center.listenerCount("kPause") + center.listenerCount("kResume") + center.listenerCount("kTeardown"),
              0u);
}

TEST_F(VLGameObject, StopNameWinsOverTeardown) {
    auto& center = world.context.get<vl::VLNotification>();
    GameObject::Notifications names;
    names.stop = "kStop";
    names.teardown = "kTeardown";
    auto object = make("o", names);
    object->start();
    // With both names set, the object listens for the stop name and the teardown name has no
    // effect.
    center.notify("kTeardown");
    EXPECT_TRUE(object->isAlive());
    object->pause();
    // The stop name is heard while paused as well and leads to dead.
    center.notify("kStop");
    EXPECT_TRUE(object->isDead());
}

TEST_F(VLGameObject, InsertionSynchronisesTheChildWithTheParentsState) {
    auto parent = make("p");
    auto child = make("c");
    parent->start();
    // A child joining a live parent is started, and one joining a paused parent, like late below,
    // is started and then paused, so its hooks see the usual order.
    parent->insert(child);
    EXPECT_TRUE(child->isAlive());
    parent->pause();
    auto late = make("l");
    parent->insert(late);
    EXPECT_TRUE(late->isPaused());
    EXPECT_EQ(log, (std::vector<std::string>{"p.start", "c.start", "c.pause", "p.pause", "l.start", "l.pause"}));

    auto dead = make("d");
    auto running = make("r");
    running->start();
    // The matching goes downwards too: a live child inserted into a dead parent is stopped.
    dead->insert(running);
    EXPECT_TRUE(running->isDead());

    auto kept = make("k");
    dead->insert(kept);
    // A child may be started on its own while its parent is dead.
    kept->start();
    auto alive = make("a");
    alive->start();
    alive->insert(kept, GameObject::InsertOptions{true});  // noAutoSync; moved silently
    EXPECT_TRUE(kept->isAlive());
    // A game object has one parent at a time, so the insertion took it out of the old one.
    EXPECT_FALSE(dead->hasChild(kept.get()));
    EXPECT_EQ(kept->parent(), alive);
}

TEST_F(VLGameObject, ChildrenJoiningDuringARoutineAreVisitedOnce) {
    auto parent = make("p");
    auto sibling = make("s");
    auto child = make("c");
    child->callbacks().onStart = [&](const json&) {
        log.push_back("c.start");
        // The parent is in the middle of starting its children here. The new sibling must be
        // started, yet not twice, once by the insertion and once by the routine, so the log may
        // hold a single s.start.
        parent->insert(sibling);  // joins during the parent's start routine
    };
    parent->callbacks().onStart = [&](const json&) {
        log.push_back("p.start");
        parent->insert(child);  // still dead here: synchronised to dead, then started by the routine
    };
    parent->start();
    EXPECT_EQ(log, (std::vector<std::string>{"p.start", "c.start", "s.start"}));
    EXPECT_TRUE(sibling->isAlive());
}

TEST_F(VLGameObject, InputsFedFromOwnHookWaitForTheRunningTransition) {
    auto object = make("o");
    object->callbacks().onStart = [&](const json&) {
        // A stop given from inside the start hook is held back until the start is complete. The
        // state read on the next line is still dead, as it changes after the hook has run, and the
        // object is then stopped before start returns.
        object->stop();
        log.push_back(std::string("state:") + object->state());
    };
    object->start();
    EXPECT_EQ(log, (std::vector<std::string>{"state:kStateDead", "o.stop"}));
    EXPECT_TRUE(object->isDead());
}

TEST_F(VLGameObject, RemovalWarnsForStrangersAndOrphansAndChildrenAreHeldWeakly) {
    auto parent = make("p");
    auto stranger = make("s");
    testing::internal::CaptureStdout();
    // Removing an object that is no child, or one without a parent, prints a warning and changes
    // nothing.
    parent->remove(stranger);
    stranger->removeSelf();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "WARNING : VLGameObject : remove - no such child\nWARNING : VLGameObject : removeSelf - no parent\n");

    auto child = make("c");
    parent->insert(child);
    parent->start();
    // Removal cuts the tie and leaves the child's state alone, so it stays alive and the parent's
    // later stop no longer reaches it.
    child->removeSelf();
    EXPECT_TRUE(child->isAlive());
    parent->stop();
    EXPECT_TRUE(child->isAlive());

    auto shortLived = make("x");
    parent->insert(shortLived);
    // The parent does not keep its children alive: once the last owner lets go, the child is gone
    // from the list without a removal.
    shortLived.reset();
    EXPECT_TRUE(parent->children().empty());
}

}  // namespace
