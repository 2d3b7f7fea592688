// Tests of latchables over a scripted body: activation, latch-point
// bookkeeping, the preferred latch and followed travels on the virtual clock.
#include "vlplinthlibrary/core/VLLatchable.h"

#include <gtest/gtest.h>

#include "platform/Runtime.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/objects/GameObjectLives.h"
#include "vlplinthlibrary/core/VLError.h"
#include "vlplinthlibrary/core/VLNotification.h"
#include "vlplinthlibrary/objects/VLGameObject.h"

using namespace vl;
using nlohmann::json;

namespace {

// Runs latchables against a body that records what it is told and reports whatever position and
// velocity a test sets. Touches and collisions go in through the latchable, which answers by
// creating joints, moving their target and switching focus and listening on the body. A release
// starts a travel whose timer runs on the virtual clock, and its end arrives in the fixture's
// didLatch list. The usual order is therefore start with active controls, hover over latch points,
// drag, then advance the runtime. Nothing moves the body by itself, so distance and speed stay as
// scripted.
class FakeBody : public LatchableBody {
public:
    void buildDefaultBody(const LatchableBodyDef& definition) override {
        builtDefault = true;
        lastDefinition = definition;
    }
    Point referencePoint() const override { return reference; }
    Point linearVelocity() const override {
        ++velocityReads;  // once per run of the travel timer
        return velocity;
    }
    // Ids count up from 1 and are not reused. liveJoints is creations minus removals, so a joint
    // left behind or removed twice shows up as a wrong count.
    LatchJointId createTouchJoint(Point anchor, const TouchJointSettings& settings) override {
        lastAnchor = anchor;
        lastSettings = settings;
        ++liveJoints;
        return nextJoint++;
    }
    // The id is ignored, so lastTarget is the latest target given to whichever joint.
    void setJointTarget(LatchJointId, Point target) override { lastTarget = target; }
    void removeJoint(LatchJointId) override { --liveJoints; }
    void setTouchFocus(std::optional<int> touchId) override { focus = touchId; }
    void listenToTouches(bool listen) override { touches = listen; }
    void listenToCollisions(bool listen) override { collisions = listen; }

    Point reference{0, 0};
    Point velocity{0, 0};
    // Mutable because linearVelocity() is const and still has to count its calls.
    mutable int velocityReads = 0;
    bool builtDefault = false;
    LatchableBodyDef lastDefinition;
    Point lastAnchor, lastTarget;
    TouchJointSettings lastSettings;
    int liveJoints = 0;
    LatchJointId nextJoint = 1;
    // Empty means that no touch holds the focus, which differs from focus on touch id 0.
    std::optional<int> focus;
    bool touches = false;
    bool collisions = false;
};

// The latch point starts free, with latchFull false. Its kind has to be among the latchable's
// latchesTo to be accepted; the default matches the one Fixture fills in.
LatchPointPtr latchAt(double x, double y, std::string kind = "slot") {
    return std::make_shared<VLLatchPoint>(VLLatchPoint{kind, Point{x, y}, false});
}

struct Fixture {
    // Takes the parameters by value and replaces their onDidLatch and onLatch, so callbacks a test
    // puts there are lost. latchesTo is filled in only when the test left it empty.
    explicit Fixture(VLLatchableParams params = {}) {
        vl::installGameObjectLives(context);
        if (params.latchesTo.empty()) params.latchesTo = {"slot"};
        // Both callbacks capture this, so a Fixture has to stay at the address where it was
        // constructed.
        params.onDidLatch = [this](VLLatchable&, const LatchPointPtr& latch) { didLatch.push_back(latch); };
        params.onLatch = [this](VLLatchable&, const LatchPointPtr&) { ++latchCalls; };
        latchable = VLLatchable::create(std::move(params), body, context);
    }
    // Reports the start of an overlap, which makes an accepted latch point a candidate for the
    // next release.
    void hover(const LatchPointPtr& latch) { latchable->collision({"began", latch}); }
    // Plays one whole touch with a single id. Time does not advance here, so on return a travel
    // has begun but its timer has not run yet.
    void drag(double fromX, double fromY, double toX, double toY, int id = 1) {
        latchable->touch({"began", id, fromX, fromY});
        latchable->touch({"moved", id, toX, toY});
        // The fake body does not follow its touch joint, so the drop position is set by hand, and
        // before the ended touch, because that touch starts the travel.
        body->reference = {toX, toY};
        latchable->touch({"ended", id, toX, toY});
    }

    // Context is built from the address of runtime, so runtime comes first. Members are destroyed
    // in reverse order, which releases latchable before body, context and runtime.
    platform::Runtime runtime{platform::ClockMode::Virtual};
    vl::Context context{vl::ContextPlatform{&runtime}};
    std::shared_ptr<FakeBody> body = std::make_shared<FakeBody>();
    LatchablePtr latchable;
    std::vector<LatchPointPtr> didLatch;
    int latchCalls = 0;
};

}  // namespace

TEST(VLLatchable, ControlsStayInactiveUntilActivated) {
    Fixture f;
    EXPECT_TRUE(f.body->builtDefault);
    EXPECT_EQ(f.body->lastDefinition.linearDamping, 22);
    f.latchable->start();
    EXPECT_TRUE(f.body->touches);
    EXPECT_TRUE(f.body->collisions);
    // Listening and activation are separate: the body already listens to touches after start(),
    // yet a touch is refused until the controls are active.
    EXPECT_FALSE(f.latchable->touch({"began", 1, 0, 0}));
    f.latchable->setLatchControlsActive(true);
    EXPECT_TRUE(f.latchable->touch({"began", 1, 0, 0}));
    EXPECT_EQ(f.body->focus, 1);
    EXPECT_EQ(f.body->lastSettings.maxForce, 1000000);
    // Deactivating in the middle of a touch has to let go of it: the focus is cleared and the
    // touch joint removed without an ended event.
    f.latchable->setLatchControlsActive(false);
    EXPECT_EQ(f.body->focus, std::nullopt);
    EXPECT_EQ(f.body->liveJoints, 0);
}

TEST(VLLatchable, TheDeprecatedStartFlagWarnsOrRefusesOtherValues) {
    std::vector<std::string> lines;
    VLLatchableParams params;
    params.debug = true;
    params.printer = [&](const std::string& line) { lines.push_back(line); };
    // The printer captures lines by reference, so lines is declared before the fixture and
    // outlives it.
    Fixture f(params);
    // The flag still does its work: true activates the controls, at the price of one warning.
    f.latchable->start(true);
    EXPECT_TRUE(f.latchable->latchControlsActive());
    ASSERT_EQ(lines.size(), 1u);
    // rfind with start position 0 can match only at the beginning, so this is a starts-with check.
    EXPECT_EQ(lines[0].rfind("VLLatchable : WARNING : DEPRECATED - passing the 'active' flag", 0), 0u);
    EXPECT_NE(lines[0].find("instead.\nstack traceback:\n"), std::string::npos) << "with the stack";

    Fixture g;
    try {
        // A value that is neither null nor boolean throws, and the message quotes it.
        g.latchable->start(json("yes"));
        FAIL() << "a text flag must throw";
    } catch (const Error& error) {
        EXPECT_STREQ(error.what(),
                     "VLLatchable : ERROR - onStart received non-nil, non-boolean parameter 'yes' in its "
                     "second parameter 'active'.");
    }
}

TEST(VLLatchable, ReleaseTravelsToTheNearestAcceptedFreeLatch) {
    Fixture f;
    f.latchable->start(true);
    auto far = latchAt(105, 0);   // Manhattan distance 5 from the drop point
    auto near = latchAt(100, 3);  // distance 3
    auto full = latchAt(100, 0);
    full->latchFull = true;
    auto foreign = latchAt(100, 1, "other");
    // Seen from the drop point (100, 0), full is at distance 0 and foreign at 1, both closer than
    // near at 3. Full loses because it is occupied and foreign because of its kind, which leaves
    // near against far at 5.
    for (const auto& latch : {far, near, full, foreign}) f.hover(latch);
    EXPECT_EQ(f.latchable->latchReferenceCount(foreign), 0) << "a kind not accepted is never a candidate";

    f.drag(0, 0, 100, 0);
    EXPECT_EQ(f.latchable->currentLatch(), near);
    EXPECT_EQ(f.body->lastTarget, (Point{100, 3}));
    // onLatch is called at the release, when the travel begins; onDidLatch follows only when it
    // ends.
    EXPECT_EQ(f.latchCalls, 1);
    EXPECT_FALSE(f.body->touches) << "touches pause during the travel";
    f.runtime.advance(100);  // the velocity is 0: the first estimate ends the travel
    ASSERT_EQ(f.didLatch.size(), 1u);
    EXPECT_EQ(f.didLatch[0], near);
    EXPECT_TRUE(f.body->touches);
    EXPECT_EQ(f.body->liveJoints, 1) << "the latch joint holds the latchable in place";
}

TEST(VLLatchable, WithNothingOverlappedItReturnsToItsCurrentLatch) {
    Fixture f;
    f.latchable->start(true);
    auto home = latchAt(0, 0);
    f.latchable->setCurrentLatch(home);
    EXPECT_EQ(f.latchable->latchReferenceCount(home), 1);
    // Setting the current latch counted it once. This takes that count away, so the release finds
    // no overlapped latch and has to fall back on the current one.
    f.latchable->collision({"ended", home});
    f.drag(0, 0, 50, 50);
    EXPECT_EQ(f.latchable->getPreferredLatch(), home);
    EXPECT_EQ(f.body->lastTarget, (Point{0, 0}));
}

TEST(VLLatchable, ReleasingOnTheLatchPointEndsAtTheNextTimerTick) {
    Fixture f;
    f.latchable->start(true);
    auto spot = latchAt(10, 10);
    f.hover(spot);
    f.drag(0, 0, 10, 10);
    // Even at distance 0 the travel does not end inside the ended touch; the callback comes from
    // the timer, one frame later.
    EXPECT_TRUE(f.didLatch.empty());
    f.runtime.advanceFrames(1);
    ASSERT_EQ(f.didLatch.size(), 1u);
    EXPECT_EQ(f.didLatch[0], spot);
}

TEST(VLLatchable, AMovingTravelEndsAfterElevenTimerRuns) {
    Fixture f;
    f.latchable->start(true);
    auto spot = latchAt(1000, 0);
    f.hover(spot);
    f.drag(0, 0, 10, 0);
    f.body->velocity = {50, 0};  // never counts as a speed, so every next estimate is 0 ms
    f.runtime.advance(2000);
    ASSERT_EQ(f.didLatch.size(), 1u);
    // The reference point stays at (10, 0), 990 units short of the latch, so arrival cannot end
    // this travel. The limit on timer runs does, well inside the 2000 ms.
    EXPECT_EQ(f.body->velocityReads, 11);
}

TEST(VLLatchable, EstimatesScaleWithTheRemainingDistance) {
    Fixture f;
    f.latchable->start(true);
    // Dropped at x = 10, the latchable has 460 - 10 = 450 units left, the distance used in the
    // estimate below.
    auto spot = latchAt(460, 0);
    f.hover(spot);
    f.drag(0, 0, 10, 0);
    f.body->velocity = {450, 0};  // next estimate: 450 x 450 / 450 = 450 ms
    f.runtime.advance(40);        // the first estimate (30 ms) has run
    EXPECT_TRUE(f.latchable->travelling());
    // That makes 440 ms in total, short of the 30 + 450 = 480 ms at which the second estimate runs
    // out.
    f.runtime.advance(400);
    EXPECT_TRUE(f.didLatch.empty());
    f.body->velocity = {0, 0};
    // At 540 ms the second estimate has run out, and the velocity of 0 found then ends the travel.
    f.runtime.advance(100);
    EXPECT_EQ(f.didLatch.size(), 1u);
}

TEST(VLLatchable, PausingHoldsTheTravelAndStoppingEndsItSilently) {
    Fixture f;
    f.latchable->start(true);
    auto spot = latchAt(100, 0);
    f.hover(spot);
    f.drag(0, 0, 10, 0);
    f.latchable->pause();
    // Far longer than the travel needs, as the 100 ms after resume() show, so only the pause can
    // be holding it.
    f.runtime.advance(500);
    EXPECT_TRUE(f.didLatch.empty());
    f.latchable->resume();
    f.runtime.advance(100);
    EXPECT_EQ(f.didLatch.size(), 1u);

    f.hover(spot);
    auto other = latchAt(50, 0);
    f.hover(other);
    f.drag(100, 0, 50, 0);
    // The drop point is the position of other itself, so the next tick would end the travel. The
    // stop therefore has to come before the clock moves.
    f.latchable->stop();
    f.runtime.advance(500);
    EXPECT_EQ(f.didLatch.size(), 1u) << "a stop ends the travel without onDidLatch";
    EXPECT_FALSE(f.body->touches);
    EXPECT_FALSE(f.body->collisions);
}

// As a game object: a notification pauses it, and its travel timer (in its
// own timer controls) with it.
TEST(VLLatchable, ANotificationPausesTheLatchableAndItsTravelTimer) {
    VLLatchableParams params;
    params.notifications.pause = "kPauseWorld";
    params.notifications.resume = "kResumeWorld";
    Fixture f(std::move(params));
    f.latchable->start(true);
    auto spot = latchAt(100, 0);  // latch points are held weakly
    f.hover(spot);
    f.drag(0, 0, 10, 0);
    EXPECT_TRUE(f.latchable->timers().isRunning(VLLatchable::kLatchTravelTimer));
    auto& center = f.context.get<vl::VLNotification>();
    // Nobody calls pause() here: the name given in params.notifications connects the latchable to
    // the center.
    center.notify("kPauseWorld");
    EXPECT_EQ(f.latchable->gameObjectState(), GameObjectSeam::State::Paused);
    EXPECT_TRUE(f.latchable->timers().isPaused(VLLatchable::kLatchTravelTimer));
    f.runtime.advance(500);
    EXPECT_TRUE(f.didLatch.empty());
    center.notify("kResumeWorld");
    f.runtime.advance(100);
    EXPECT_EQ(f.didLatch.size(), 1u);
    EXPECT_FALSE(f.latchable->travelling());
}

// As the child of another game object: the parent's start, pause, resume
// and stop reach it, its travel timer with it.
TEST(VLLatchable, AsAGameObjectsChildItFollowsItsParent) {
    Fixture f;
    f.latchable->start(true);  // an earlier start of its own, with the flag
    f.latchable->stop();
    auto parent = vl::VLGameObject::create(f.context);
    parent->insert(f.latchable->gameObject());
    parent->start();
    EXPECT_EQ(f.latchable->gameObjectState(), GameObjectSeam::State::Alive);
    EXPECT_TRUE(f.body->touches);
    EXPECT_FALSE(f.latchable->latchControlsActive()) << "a start by the parent carries no flag";
    // Without this the drag below would be refused at its began touch and no travel would start.
    f.latchable->setLatchControlsActive(true);

    auto spot = latchAt(100, 0);
    f.hover(spot);
    f.drag(0, 0, 10, 0);
    parent->pause();
    EXPECT_EQ(f.latchable->gameObjectState(), GameObjectSeam::State::Paused);
    EXPECT_TRUE(f.latchable->timers().isPaused(VLLatchable::kLatchTravelTimer));
    f.runtime.advance(500);
    EXPECT_TRUE(f.didLatch.empty());
    parent->resume();
    f.runtime.advance(100);
    EXPECT_EQ(f.didLatch.size(), 1u);

    parent->stop();
    EXPECT_EQ(f.latchable->gameObjectState(), GameObjectSeam::State::Dead);
    EXPECT_FALSE(f.latchable->latchControlsActive());
    EXPECT_FALSE(f.body->touches);
    EXPECT_FALSE(f.body->collisions);

    // A latchable gone while its game object lives on is no longer reached.
    parent->start();
    // Fetched before the reset, since the latchable cannot be asked for it afterwards. Holding it
    // keeps the game object alive to receive the parent's stop.
    auto held = f.latchable->gameObject();
    f.latchable.reset();
    parent->stop();
    EXPECT_TRUE(held->isDead());
}

TEST(VLLatchable, ARemovedLatchPointEndsTheTravel) {
    Fixture f;
    f.latchable->start(true);
    auto spot = latchAt(100, 0);
    f.hover(spot);
    f.drag(0, 0, 10, 0);
    // A moving body rules out the ending at standstill, so the vanished latch point is what ends
    // the travel.
    f.body->velocity = {500, 0};
    spot.reset();
    f.runtime.advance(50);
    ASSERT_EQ(f.didLatch.size(), 1u);
    // onDidLatch is still called, but with a null latch, so a handler has to check the pointer
    // before using it.
    EXPECT_EQ(f.didLatch[0], nullptr);
}

TEST(VLLatchable, CountsNeverGoNegativeAndCleaningKeepsTheCurrentLatch) {
    Fixture f;
    f.latchable->start(true);
    auto spot = latchAt(1, 1);
    // An end without a matching begin leaves the count at 0 instead of taking it to -1.
    f.latchable->collision({"ended", spot});
    EXPECT_EQ(f.latchable->latchReferenceCount(spot), 0);
    f.latchable->incrementLatchReferenceCount(spot, 2);
    // Starting from 0, adding 2 and then -1 gives the count of 1 checked next.
    f.latchable->incrementLatchReferenceCount(spot, -1);
    EXPECT_EQ(f.latchable->latchReferenceCount(spot), 1);

    auto current = latchAt(0, 0);
    f.latchable->setCurrentLatch(current);
    current->latchFull = true;
    auto fullOne = latchAt(5, 5);
    f.hover(fullOne);
    fullOne->latchFull = true;
    // Three cases meet here: fullOne is full and loses its count, current is full but kept as the
    // current latch, and spot is free and stays untouched.
    f.latchable->cleanLatches();
    EXPECT_EQ(f.latchable->latchReferenceCount(current), 1);
    EXPECT_EQ(f.latchable->latchReferenceCount(fullOne), 0);
    EXPECT_EQ(f.latchable->latchReferenceCount(spot), 1);
}

TEST(VLLatchable, ASecondTouchWhileOneIsHeldChangesNothing) {
    Fixture f;
    f.latchable->start(true);
    f.latchable->touch({"began", 1, 0, 0});
    // True means the event is consumed, even though touch 2 neither takes the focus nor moves
    // anything.
    EXPECT_TRUE(f.latchable->touch({"moved", 2, 40, 40}));
    EXPECT_TRUE(f.latchable->touch({"ended", 2, 40, 40}));
    EXPECT_EQ(f.latchable->isFocused(), 1);
    EXPECT_EQ(f.body->focus, 1);
    f.latchable->latchTo(latchAt(9, 9));
    EXPECT_EQ(f.latchable->currentLatch(), nullptr) << "latchTo waits while a touch is held";
}

TEST(VLLatchable, CustomBuildersReplaceTheDefaultBody) {
    VLLatchableParams params;
    bool built = false;
    // A custom builder and withoutBody each keep buildDefaultBody() from being called, the first
    // by taking over the work, the second by leaving it out.
    params.customBuilder = [&](VLLatchable&) { built = true; };
    Fixture f(params);
    EXPECT_TRUE(built);
    EXPECT_FALSE(f.body->builtDefault);
    VLLatchableParams none;
    none.withoutBody = true;
    Fixture g(none);
    EXPECT_FALSE(g.body->builtDefault);
}
