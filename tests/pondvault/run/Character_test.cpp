// Tests of the frog: its body in both layouts, its state table, the colour
// cycle, throws, withdraws, boosts, turbo and the swing itself.
#include "pondvault/run/Character.h"

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "RunFixture.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/display/SoftwareRenderer.h"
#include "pondvault/config/CollisionFilters.h"
#include "pondvault/config/Constants.h"
#include "pondvault/run/Chain.h"
#include "pondvault/run/GameShapes.h"
#include "pondvault/run/Pole.h"
#include "pondvault/run/RunSounds.h"
#include "pondvault/run/SpriteCharacter.h"
#include "vlplinthlibrary/core/VLModuleRegistry.h"
#include "vlplinthlibrary/core/VLStartupContracts.h"

using enum pv::CharacterInput;
using enum pv::CharacterState;

namespace {

// The sound player as the run sees it, recording what it is asked.
struct RecordingSounds : vl::contract::SoundPlayer {
    std::vector<std::string> played, stopped;
    void playSound(std::string_view descriptor) override { played.emplace_back(descriptor); }
    void stopSound(std::string_view descriptor) override { stopped.emplace_back(descriptor); }
    // Counts the names that begin with the prefix: rfind with position 0 can match only at the
    // start, and each true adds one. Descriptors that differ only in their ending are therefore
    // counted together.
    int count(std::string_view prefix) const {
        int n = 0;
        for (const auto& name : played) n += name.rfind(prefix, 0) == 0;
        return n;
    }
};

}  // namespace

class Character : public runtest::RunFixture {
protected:
    // Registers the recording player under the audio module's name before a test builds a frog, so
    // that the frogs' sounds end up in the two lists. The static body gives throws something to
    // hold on to; where the tongue lands is passed to throwRope separately, so the body's own
    // place does not matter to most tests.
    Character() {
        sounds = std::make_shared<RecordingSounds>();
        context.get<vl::VLModuleRegistry>().add("vlplinthlibrary.VLAudio", [this](vl::ModuleLoad&) {
            return vl::Module::of(sounds).with<vl::contract::SoundPlayer>(sounds);
        });
        platform::BodyDef def;
        def.type = platform::BodyType::Static;
        def.fixtures = {platform::FixtureDef{.shape = platform::CircleShape{20}, .filter = pv::collisionFilterFor("anchor")}};
        anchor = physics->createBody(def);
    }
    // Builds a frog that is ready to play. It is placed while its parts are still free of each
    // other, and join then adds the ten body joints between parts that already stand in position.
    std::shared_ptr<pv::Character> frog(const std::string& type = "kCharacterType1", double x = 240, double y = 200) {
        auto made = pv::Character::create(context, {.characterType = type});
        display->defaultLayer()->insert(made->group());
        made->setPosition(x, y);
        made->join();
        return made;
    }
    platform::PhysicsPoint torsoAt(const pv::Character& character) { return physics->position(character.torso().body); }
    // A throw at the anchor body from wherever the torso is.
    void throwUp(pv::Character& character, double reach = 100) {
        // Aiming 2 units left of the torso makes up for the mouth's x offset of 2, so the aim
        // rotation is 0 and the throw leaves the torso upright.
        const auto t = torsoAt(character);
        character.throwRope(t.x - 2, t.y - reach, anchor);
    }
    // Drives a new frog into `state`.
    std::shared_ptr<pv::Character> frogIn(pv::CharacterState state) {
        // Reaches each state through the frog's public calls, so the side effects of getting there
        // happen as well. Invulnerable can be entered only from Dead, which is why kill runs for
        // both. Idle needs no call, as a new frog starts there.
        auto made = frog();
        if (state == kCharacterStateActive) throwUp(*made);
        // A shared int stands for the plant; the tests need no more than an object to hand over.
        if (state == kCharacterStateInsideCannon) made->enterCannon(std::make_shared<int>(1));
        if (state == kCharacterStateInsideBubble) made->enterBubble();
        if (state == kCharacterStateDead || state == kCharacterStateInvulnerable) made->kill();
        if (state == kCharacterStateInvulnerable) made->ressurect();
        EXPECT_EQ(made->state(), state);
        return made;
    }
    // A point `reach` above the mouth as it will stand once the torso is aimed at that point.
    platform::PhysicsPoint pointFromMouth(pv::Character& character, double reach) {
        // Turning the torso moves the mouth, and a moved mouth changes the aim, so the point
        // cannot be had in one step. Each round aims at the current guess, measures from the new
        // mouth and puts the guess back at exactly `reach` along that line. Thirty rounds let it
        // settle. The torso is turned back to 0 at the end, so the caller's throw has to do the
        // aiming itself.
        platform::PhysicsPoint target = character.mouthPoint();
        target.y -= reach;
        for (int i = 0; i < 30; ++i) {
            physics->setRotation(character.torso().body, character.aimRotation(target.x, target.y));
            const auto mouth = character.mouthPoint();
            const double dx = target.x - mouth.x, dy = target.y - mouth.y, d = std::hypot(dx, dy);
            target = {mouth.x + dx / d * reach, mouth.y + dy / d * reach};
        }
        physics->setRotation(character.torso().body, 0);
        return target;
    }
    std::shared_ptr<RecordingSounds> sounds;
    platform::BodyHandle anchor;
};

TEST_F(Character, BothLayoutsBuildElevenBodiesAndTenFreeJoints) {
    struct Case {
        const char* type;
        const char* tongue;
        const char* torsoShape;
        double mouthX, mouthY;
    };
    // Type 11 is the one with the second layout: it has its own torso shape, and its mouth sits 15
    // units above the torso's centre instead of 4.
    const Case cases[] = {
        {"kCharacterType1", "kTongueType1", "torso", 2, -4},  {"kCharacterType2", "kTongueType2", "torso", 2, -4},
        {"kCharacterType3", "kTongueType2", "torso", 2, -4},  {"kCharacterType4", "kTongueType1", "torso", 2, -4},
        {"kCharacterType8", "kTongueType1", "torso", 2, -4},  {"kCharacterType9", "kTongueType2", "torso", 2, -4},
        {"kCharacterType10", "kTongueType2", "torso", 2, -4}, {"kCharacterType11", "kTongueType3", "torso2", 1, -15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // The joint count is compared again once the frog is gone, to show that it leaves none
        // behind.
        const std::size_t bodies = physics->bodyCount(), joints = physics->jointCount();
        auto made = pv::Character::create(context, {.characterType = c.type});
        EXPECT_EQ(made->state(), kCharacterStateIdle);
        EXPECT_EQ(made->torso().sprite->sequence(), pv::kCharacterSequenceIdle);
        EXPECT_EQ(made->ropeType(), c.tongue);
        EXPECT_EQ(made->ropeXOffset(), c.mouthX);
        EXPECT_EQ(made->ropeYOffset(), c.mouthY);
        EXPECT_EQ(made->bodyParts().size(), 11u);
        // The std::string is needed for a comparison of the text; two plain char pointers would be
        // compared by address. Entry 5 of either layout is the torso.
        EXPECT_EQ(pv::characterLayout(c.type == std::string("kCharacterType11") ? 2 : 1).bodies[5].shapeName, c.torsoShape);
        // The tongue's pool holds 20 links and a tip of the frog's tongue type.
        auto& pool = context.get<pv::ChainLinkPool>();
        EXPECT_EQ(pool.pooledCount("link"), 20u);
        auto tip = pool.getChainLinkFromCache("tip");
        ASSERT_TRUE(tip);
        EXPECT_EQ(tip->chainType, c.tongue);
        // The borrowed tip has to go back, or the pool would be one short for whoever asks next.
        pool.addChainLinkToCache(tip);
        made->setPosition(100, 100);
        EXPECT_NEAR(physics->position(made->torso().body).x, 100, 1e-4);
        made->join();
        ASSERT_EQ(made->joints().size(), 10u);
        EXPECT_EQ(physics->jointCount(), joints + 1 + 10);  // the emitter anchor's weld and the body joints
        for (const auto& joint : made->joints()) EXPECT_EQ(physics->jointKind(joint), platform::JointKind::Pivot);
        for (const auto& record : made->jointsConfiguration()) EXPECT_FALSE(record.rotationLimit.has_value());
        // join() walks the records from the last (the near shoulder) to the first.
        EXPECT_EQ(made->jointsConfiguration().back().mainBody, pv::kCharacterRightArm);
        made.reset();
        EXPECT_EQ(physics->bodyCount(), 1 + 21u) << "a destroyed frog leaves only the anchor and the pooled links";
        (void)bodies;
        EXPECT_EQ(physics->jointCount(), joints);
    }
    // An unknown type is refused with an exception and does not fall back to another frog.
    EXPECT_THROW(pv::Character::create(context, {.characterType = "kCharacterType12"}), vl::Error);
}

TEST_F(Character, StateTable) {
    const pv::CharacterState states[] = {kCharacterStateIdle,         kCharacterStateActive, kCharacterStateInsideCannon,
                                         kCharacterStateInsideBubble, kCharacterStateDead,   kCharacterStateInvulnerable};
    const pv::CharacterInput inputs[] = {kCharacterInputThrow, kCharacterInputWithdraw, kCharacterInputEnterCannon,
                                         kCharacterInputEnterBubble, kCharacterInputExit, kCharacterInputDie,
                                         kCharacterInputRessurect, kCharacterInputIdle};
    // Rows: states as above; columns: inputs as above; K keeps the state.
    using Next = std::optional<pv::CharacterState>;
    const Next K, I = kCharacterStateIdle, A = kCharacterStateActive, C = kCharacterStateInsideCannon,
                  B = kCharacterStateInsideBubble, D = kCharacterStateDead, V = kCharacterStateInvulnerable;
    const Next table[6][8] = {
        {A, K, C, B, K, D, K, K},  // Idle
        {K, I, C, B, K, D, K, K},  // Active
        {K, K, K, K, I, D, K, K},  // InsideCannon
        {K, K, K, K, I, D, K, K},  // InsideBubble
        {K, K, K, K, K, K, V, K},  // Dead
        {A, K, K, K, K, K, K, I},  // Invulnerable
    };
    for (int s = 0; s < 6; ++s) {
        for (int i = 0; i < 8; ++i) {
            // Each of the 48 cells gets a new frog, because a transition changes the state that
            // the next cell would start from. The input goes straight to the state machine, so the
            // table is checked apart from the conditions in calls such as throwRope.
            auto made = frogIn(states[s]);
            made->transitionWithInput(inputs[i]);
            EXPECT_EQ(made->state(), table[s][i].value_or(states[s])) << states[s] << " + " << inputs[i];
        }
    }
}

// The texts are the ones the library's state machine and logs see.
TEST_F(Character, StatesAndInputsAnswerTheirNames) {
    // These lists hold the same six states and eight inputs as the table test, so a value added
    // there needs its text here too.
    const std::pair<pv::CharacterState, std::string_view> stateNames[] = {
        {kCharacterStateIdle, "kCharacterStateIdle"},
        {kCharacterStateActive, "kCharacterStateActive"},
        {kCharacterStateInsideCannon, "kCharacterStateInsideCannon"},
        {kCharacterStateInsideBubble, "kCharacterStateInsideBubble"},
        {kCharacterStateDead, "kCharacterStateDead"},
        {kCharacterStateInvulnerable, "kCharacterStateInvulnerable"}};
    for (const auto& [state, text] : stateNames) EXPECT_EQ(pv::name(state), text);
    const std::pair<pv::CharacterInput, std::string_view> inputNames[] = {
        {kCharacterInputThrow, "kCharacterInputThrow"},
        {kCharacterInputWithdraw, "kCharacterInputWithdraw"},
        {kCharacterInputEnterCannon, "kCharacterInputEnterCannon"},
        {kCharacterInputEnterBubble, "kCharacterInputEnterBubble"},
        {kCharacterInputExit, "kCharacterInputExit"},
        {kCharacterInputDie, "kCharacterInputDie"},
        {kCharacterInputRessurect, "kCharacterInputRessurect"},
        {kCharacterInputIdle, "kCharacterInputIdle"}};
    for (const auto& [input, text] : inputNames) EXPECT_EQ(pv::name(input), text);
}

TEST_F(Character, HiddenStatesHoldTheBodyAndARevivedFrogIsInvulnerableForTwoSeconds) {
    auto made = frogIn(kCharacterStateInsideCannon);
    EXPECT_TRUE(made->inCannon());
    // Dying inside the plant must also make the frog forget the plant, or inCannon would still be
    // true after the revive.
    made->kill();
    EXPECT_EQ(made->state(), kCharacterStateDead);
    EXPECT_FALSE(made->inCannon());
    for (const auto& [id, part] : made->bodyParts()) {
        EXPECT_FALSE(part.sprite->isVisible()) << id;
        // Without gravity and with heavy damping, the invisible parts stay about where the frog
        // vanished. The revive below has to undo both values on each part, or the frog would hang
        // in the air.
        EXPECT_EQ(physics->gravityScale(part.body), 0);
        EXPECT_NEAR(physics->linearDamping(part.body), 100, 1e-4);
    }
    made->ressurect();
    EXPECT_EQ(made->state(), kCharacterStateInvulnerable);
    for (const auto& [id, part] : made->bodyParts()) {
        EXPECT_TRUE(part.sprite->isVisible()) << id;
        EXPECT_EQ(physics->gravityScale(part.body), 1);
        EXPECT_EQ(physics->linearDamping(part.body), 0);
    }
    // Only unpaused time counts towards the 2000 ms. The frog has used 500 when it is paused, the
    // next 5000 do not count, and 1400 more make 1900, so it is still invulnerable. The last 200
    // bring it to 2100 and to Idle.
    runtime.advance(500);
    made->pause();
    runtime.advance(5000);
    EXPECT_EQ(made->state(), kCharacterStateInvulnerable);
    made->resume();
    runtime.advance(1400);
    EXPECT_EQ(made->state(), kCharacterStateInvulnerable);
    runtime.advance(200);
    EXPECT_EQ(made->state(), kCharacterStateIdle);

    // A throw a second after a revive ends the invulnerability; no Idle follows.
    auto thrower = frogIn(kCharacterStateInvulnerable);
    runtime.advance(1000);
    throwUp(*thrower);
    EXPECT_EQ(thrower->state(), kCharacterStateActive);
    // This brings the time since the revive to 3000 ms, well past the moment at which the
    // invulnerability would have run out.
    runtime.advance(2000);
    EXPECT_EQ(thrower->state(), kCharacterStateActive);

    auto floating = frog();
    // A clear starting speed shows that the bubble replaces the frog's motion: each part must end
    // at (4, 4), with nothing left of (300, -200).
    physics->setLinearVelocity(floating->torso().body, 300, -200);
    floating->enterBubble();
    for (const auto& [id, part] : floating->bodyParts()) {
        EXPECT_NEAR(physics->linearVelocity(part.body).x, 4, 1e-4);
        EXPECT_NEAR(physics->linearVelocity(part.body).y, 4, 1e-4);
        EXPECT_EQ(physics->gravityScale(part.body), 0);
    }
    floating->exitBubble();
    EXPECT_EQ(physics->gravityScale(floating->torso().body), 1);
}

TEST_F(Character, AimMouthAndBoost) {
    auto made = frog();
    const auto t = torsoAt(*made);
    // The three angles fit a bearing that runs clockwise from straight up and starts at the torso
    // minus the mouth offset, which is (t.x - 2, t.y + 4). From there the targets lie straight up,
    // straight right and straight down.
    EXPECT_NEAR(made->aimRotation(t.x - 2, t.y - 100), 0, 1e-9);
    EXPECT_NEAR(made->aimRotation(t.x + 100, t.y + 4), 90, 1e-9);
    EXPECT_NEAR(made->aimRotation(t.x - 2, t.y + 100), 180, 1e-9);
    // The mouth offset turns with the torso: (2, -4) turned by 90 degrees becomes (4, 2).
    physics->setRotation(made->torso().body, 90);
    const auto mouth = made->mouthPoint();
    EXPECT_NEAR(mouth.x - t.x, 4, 1e-4);
    EXPECT_NEAR(mouth.y - t.y, 2, 1e-4);

    // The boost adds to the speed and keeps the direction. (300, 400) is a speed of 500; 320 more
    // make 820, and along (0.6, 0.8) that is (492, 656).
    physics->setLinearVelocity(made->torso().body, 300, 400);
    made->applyTangentialForce(320);
    EXPECT_NEAR(physics->linearVelocity(made->torso().body).x, 492, 1e-3);
    EXPECT_NEAR(physics->linearVelocity(made->torso().body).y, 656, 1e-3);
    physics->setLinearVelocity(made->torso().body, 0, 0);
    made->applyTangentialForce(320);  // no direction at rest: no change
    EXPECT_EQ(physics->linearVelocity(made->torso().body).x, 0);
    // Never faster than the physics engine can move a body (3,600 a second).
    physics->setLinearVelocity(made->torso().body, 0, -3400);
    made->applyTangentialForce(320);
    // 3400 + 320 would be 3720, so the boost is cut off at 3500, a little below the engine's
    // limit.
    EXPECT_NEAR(physics->linearVelocity(made->torso().body).y, -3500, 1e-2);
    physics->setLinearVelocity(made->torso().body, 0, 0);

    // A throw aims the torso and boosts along the motion.
    physics->setRotation(made->torso().body, 0);
    physics->setLinearVelocity(made->torso().body, 300, 400);
    // The point t still holds because the world has not been stepped. The result of 492 is the
    // same as for applyTangentialForce(320), so a throw gives that same boost.
    made->throwRope(t.x + 100, t.y + 4, anchor);
    EXPECT_NEAR(physics->rotation(made->torso().body), 90, 1e-3);
    EXPECT_NEAR(physics->linearVelocity(made->torso().body).x, 492, 1e-3);
    EXPECT_EQ(made->torso().sprite->sequence(), pv::kCharacterSequenceOpen);
}

TEST_F(Character, ThrowBuildsTheTongueAndPoleAndWithdrawTakesThemAway) {
    struct Case {
        double reach;  // from the mouth
        std::size_t links;
        double poleLength;
    };
    // One link covers 12 units, rounded up: 100 gives 9 and 40 gives 4. The pole is 10 units
    // longer than the distance from the mouth, hence 110 and 50.
    for (const Case& c : {Case{100, 9, 110}, Case{40, 4, 50}}) {
        auto made = frog();
        const auto target = pointFromMouth(*made, c.reach);
        // Taken after join, so that the frog's own joints are in the number. The withdraw must
        // come back to exactly this count, with the tongue's and the pole's joints gone.
        const std::size_t joints = physics->jointCount();
        made->throwRope(target.x, target.y, anchor);
        ASSERT_TRUE(made->rope());
        EXPECT_EQ(made->rope()->links().size(), c.links);
        ASSERT_TRUE(made->pole());
        EXPECT_NEAR(made->pole()->length(), c.poleLength, 1e-3);
        EXPECT_TRUE(made->ropeJoint().isSet());
        EXPECT_TRUE(made->ropeTargetJoint().isSet());
        // The tongue lies in front of the far limbs, behind the emitters.
        EXPECT_EQ(made->group()->indexOf(made->rope()->group().get()), 6);
        EXPECT_EQ(made->group()->indexOf(made->emitterGroup().get()), 7);
        EXPECT_EQ(sounds->count("kSFXRopeThrow"), 1);
        made->withdrawRope();
        made->withdrawRope();
        EXPECT_EQ(sounds->count("kSFXWithdraw"), 1) << "the second withdraw has nothing to take away";
        EXPECT_FALSE(made->rope());
        EXPECT_FALSE(made->pole());
        EXPECT_EQ(physics->jointCount(), joints);
        EXPECT_EQ(made->state(), kCharacterStateIdle);
        // The recorder is shared by both passes and by the checks after the loop, which expect
        // counts from zero.
        sounds->played.clear();
    }
    // Only from Idle or Invulnerable.
    auto hidden = frogIn(kCharacterStateInsideCannon);
    throwUp(*hidden);
    EXPECT_FALSE(hidden->rope());
    EXPECT_EQ(sounds->count("kSFXRopeThrow"), 0);
    // Entering a plant while swinging withdraws first, with its sound and boost.
    auto swinging = frogIn(kCharacterStateActive);
    swinging->enterCannon(std::make_shared<int>(2));
    EXPECT_FALSE(swinging->rope());
    EXPECT_EQ(sounds->count("kSFXWithdraw"), 1);
    EXPECT_EQ(swinging->state(), kCharacterStateInsideCannon);
    // A bubble that ends while the frog waits in the plant leaves it there.
    swinging->enterBubble();
    // In the state table Exit leads from InsideCannon to Idle, so this holds only as long as
    // exitBubble does not pass that input on for a frog that is in a plant. The flight goes on
    // with exitCannon.
    swinging->exitBubble();
    EXPECT_EQ(swinging->state(), kCharacterStateInsideCannon);
    swinging->exitCannon();
    EXPECT_EQ(swinging->state(), kCharacterStateIdle);
}

TEST_F(Character, TurboPulsesOnlyWhileSwinging) {
    auto made = frog();
    made->startTurbo();
    made->startTurbo();  // already on
    runtime.advance(1010);
    // Two sounds after 1010 ms also show that the second startTurbo did not add a series of its
    // own.
    EXPECT_EQ(sounds->count("kSFXTurboIdle"), 2);
    EXPECT_EQ(sounds->count("kSFXTurboActive"), 0);
    // The boost works along the motion, so a frog at rest would have no direction to be pushed in.
    physics->setLinearVelocity(made->torso().body, 100, 0);
    throwUp(*made);
    EXPECT_EQ(sounds->count("kSFXTurboActive"), 1);
    // The two timers take turns: the pulse timer runs while the frog swings, the idle sound timer
    // while it flies with turbo on. Throwing and withdrawing swap them, and the withdraw also
    // stops the looping sound, which is the one stop counted below.
    EXPECT_TRUE(made->timers().isRunning("turboTimerId"));
    EXPECT_FALSE(made->timers().isRunning("turboIdleSoundTimerId"));
    made->withdrawRope();
    EXPECT_FALSE(made->timers().isRunning("turboTimerId"));
    EXPECT_TRUE(made->timers().isRunning("turboIdleSoundTimerId"));
    EXPECT_EQ(sounds->stopped.size(), 1u);
    made->stopTurbo();  // flying: stops the looping sound even so
    EXPECT_EQ(sounds->stopped.size(), 2u);
    EXPECT_FALSE(made->timers().isRunning("turboIdleSoundTimerId"));
    EXPECT_FALSE(made->turboMode());

    // While swinging, every 40 ms adds 16 along the motion (the world stands still here).
    auto pulsed = frog();
    pulsed->startTurbo();
    physics->setLinearVelocity(pulsed->torso().body, 100, 0);
    throwUp(*pulsed);
    const auto boosted = physics->linearVelocity(pulsed->torso().body);
    // The throw itself lifts the speed from 100 to 420 before the first pulse.
    EXPECT_NEAR(std::hypot(boosted.x, boosted.y), 420, 1e-3);
    runtime.advance(400);
    const auto pulsedVelocity = physics->linearVelocity(pulsed->torso().body);
    // 400 ms hold ten pulses of 16, so 580 is expected. The tolerance of 16.5 allows for one pulse
    // more or less at the edge of the interval.
    EXPECT_NEAR(std::hypot(pulsedVelocity.x, pulsedVelocity.y), 420 + 10 * 16, 16.5);
}

TEST_F(Character, FrogElevenCyclesThroughSevenColours) {
    auto made = frog("kCharacterType11");
    ASSERT_EQ(made->colors().size(), 7u);
    EXPECT_FALSE(made->colorIndex().has_value());
    made->startChangeColor();
    // The index already names the colour that the running step is heading for, not the one it
    // leaves.
    EXPECT_EQ(made->colorIndex(), 1);
    EXPECT_EQ(*made->currentColor(), made->colors()[1]);
    const auto* timer = made->timers().timer("changeColorTimerId").get();
    ASSERT_NE(timer, nullptr);
    runtime.advance(1990);
    EXPECT_EQ(made->colorIndex(), 1) << "a step lasts at least 2000 ms";
    // 1990 + 2020 makes 4010 ms, just beyond the longest possible first step.
    runtime.advance(2020);
    EXPECT_EQ(made->colorIndex(), 2) << "and at most 4000 ms";
    // Two steps have begun by now, and these five make seven. With seven colours the cycle is then
    // back at the first entry.
    for (int step = 2; step < 7; ++step) made->changeColor(10);
    EXPECT_EQ(*made->currentColor(), made->colors()[0]) << "seven steps come back to colour 1";
    // A tongue thrown during a step takes the colour the step heads for.
    throwUp(*made);
    ASSERT_TRUE(made->rope());
    EXPECT_EQ(made->rope()->currentColor(), *made->currentColor());
    // A new run starts a fresh step at once, replacing the pending one.
    const int index = *made->colorIndex();
    made->startChangeColor();
    EXPECT_EQ(made->colorIndex(), index + 1);
    // One running timer means that the restart took the place of the pending step; a second one
    // would make the colours change twice as often.
    EXPECT_EQ(made->timers().runningCount(), 1u);
    made->stopChangeColor();
    EXPECT_FALSE(made->timers().isRunning("changeColorTimerId"));

    // A frog without a colour cycle takes the call and ignores it: no index, no timer and a white
    // tongue.
    auto plain = frog("kCharacterType1");
    plain->startChangeColor();
    EXPECT_FALSE(plain->colorIndex().has_value());
    EXPECT_FALSE(plain->timers().isRunning("changeColorTimerId"));
    throwUp(*plain);
    EXPECT_EQ(plain->rope()->currentColor(), (vl::VLColor{1, 1, 1, 1}));
}

TEST_F(Character, SwingsLikeAPendulumAndKeepsItsTongue) {
    // Unlike the tests above that set speeds by hand, this one needs the world to run by itself.
    physics->start();
    // Hang the frog below the anchor point, 10 degrees off the vertical.
    const double anchorX = 240, anchorY = -100, reach = 150, tilt = 10 * M_PI / 180;
    platform::BodyDef def;
    def.type = platform::BodyType::Static;
    def.x = anchorX, def.y = anchorY;
    def.fixtures = {platform::FixtureDef{.shape = platform::CircleShape{5}, .filter = pv::collisionFilterFor("anchor")}};
    const auto hook = physics->createBody(def);
    // Places the torso 150 units from the hook and 10 degrees to the left of the vertical, at
    // about (214, 48). The angle is small, so the simple pendulum formula below applies well.
    auto made = frog("kCharacterType1", anchorX - reach * std::sin(tilt), anchorY + reach * std::cos(tilt));
    made->throwRope(anchorX, anchorY, hook);
    ASSERT_TRUE(made->rope());
    // Takes off the 10 units by which the pole exceeds the distance from the mouth to the hook.
    const double length = made->pole()->length() - 10;
    const std::size_t links = made->rope()->links().size();
    // Gravity is given in metres while the length is in content units, so it is converted before
    // the two meet in 2 * pi * sqrt(length / g).
    const double g = pv::GameConstants::kGravity * physics->unitsPerMetre();
    const double expected = 2 * M_PI * std::sqrt(length / g);

    // Times at which the torso crosses the vertical through the anchor.
    std::vector<double> crossings;
    double previous = torsoAt(*made).x - anchorX;
    // Stops at the fifth crossing, or after 12 seconds if the frog does not swing, so that a
    // failure ends in the assertion and not in an endless loop.
    for (int frame = 1; frame <= 60 * 12 && crossings.size() < 5; ++frame) {
        runtime.advanceFrames(1);
        const double now = torsoAt(*made).x - anchorX;
        // Zero counts as not negative, so a frame that lands exactly on the vertical is not
        // counted twice.
        if ((previous < 0) != (now < 0)) crossings.push_back(frame / 60.0);
        previous = now;
    }
    ASSERT_GE(crossings.size(), 5u) << "crossings " << crossings.size() << " x now " << torsoAt(*made).x << "," << torsoAt(*made).y;
    // Crossings come once per half swing. Five of them enclose four halves, which is two full
    // periods.
    const double period = (crossings[4] - crossings[0]) / 2;
    EXPECT_NEAR(period / expected, 1, 0.1) << "period " << period << " s, pendulum of " << length << ": " << expected;
    ASSERT_EQ(made->rope()->links().size(), links);
    const auto& chain = made->rope()->links();
    for (std::size_t i = 1; i < chain.size(); ++i) {
        const auto a = physics->position(chain[i - 1]->body), b = physics->position(chain[i]->body);
        // Neighbouring links lie 12 units apart on a laid tongue, so a gap of 18 or more would
        // mean that it is being pulled apart.
        EXPECT_LT(std::hypot(a.x - b.x, a.y - b.y), 12 * 1.5) << "link " << i;
    }
    EXPECT_EQ(made->state(), kCharacterStateActive);
}

TEST_F(Character, PicturesOfASwingFromALeafAndOfEveryFrog) {
    // Twice the content size in both directions, so one unit is two pixels; the pixel test below
    // depends on that factor.
    display->resize(960, 640);
    display->backgroundColor = platform::Color{0.29f, 0.56f, 0.85f, 1};
    auto sheets = display->newImageSheet("ScreenGame/Obstacles1-sheet.json");
    ASSERT_TRUE(sheets);
    platform::SpriteSequence leafFrame;
    leafFrame.name = "leaf";
    // The frame is looked up by name and dereferenced at once, so the sheet must contain leaf00.
    leafFrame.frames = {*sheets->info().indexOf("leaf00")};
    auto leaf = display->newSprite(nullptr, sheets, {leafFrame});
    leaf->setPosition(300, 40);
    platform::BodyDef def;
    def.type = platform::BodyType::Static;
    def.fixtures = pv::runShapes(context).fixtures("leafOriginal");
    const auto leafBody = physics->createBodyOn(leaf, def);
    auto made = frog("kCharacterType1", 200, 190);
    physics->start();
    made->throwRope(290, 60, leafBody);
    runtime.advance(700);
    ASSERT_TRUE(made->rope());
    platform::SoftwareRenderer renderer(960, 640);
    display->render(renderer);
    EXPECT_TRUE(renderer.savePng(runtest::outputFolder() / "frog-swing.png"));
    // The frog is drawn where its torso is: green pixels around the centre.
    const auto t = torsoAt(*made);
    int green = 0;
    // Samples every second pixel in a square reaching 16 pixels, or 8 units, to each side of the
    // torso: 17 by 17, or 289 samples.
    for (int dy = -16; dy <= 16; dy += 2) {
        for (int dx = -16; dx <= 16; dx += 2) {
            const std::uint32_t pixel = renderer.pixelAt(static_cast<int>(t.x * 2) + dx, static_cast<int>(t.y * 2) + dy);
            // Green, in bits 8 to 15, must beat the channel above it by more than 40 and also beat
            // the lowest one. The background has more blue than green, so it fails whichever of
            // the two holds the blue.
            green += ((pixel >> 8) & 0xff) > ((pixel >> 16) & 0xff) + 40 && ((pixel >> 8) & 0xff) > (pixel & 0xff);
        }
    }
    EXPECT_GT(green, 20);
    // The frog, the leaf and the motion all go before the second picture, so the line-up shows the
    // new frogs alone, standing where they were placed.
    made.reset();
    leaf->removeSelf();
    physics->pause();

    std::vector<std::shared_ptr<pv::Character>> frogs;
    // The types run from 1 to 11 at x 40 to 440, which keeps the whole row inside the 480 units of
    // width.
    for (int n = 1; n <= 11; ++n) frogs.push_back(frog("kCharacterType" + std::to_string(n), 40 * n, 140));
    display->render(renderer);
    EXPECT_TRUE(renderer.savePng(runtest::outputFolder() / "every-frog.png"));
}
