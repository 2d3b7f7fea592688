// Character: the frog's body, states, looks and movements.
#include "pondvault/run/Character.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <ostream>

#include <nlohmann/json.hpp>

#include "platform/Random.h"
#include "platform/display/Shapes.h"
#include "platform/physics/PhysicsWorld.h"
#include "pondvault/config/CollisionFilters.h"
#include "pondvault/config/Constants.h"
#include "pondvault/config/GameConstants.h"
#include "pondvault/run/Chain.h"
#include "pondvault/run/GameShapes.h"
#include "pondvault/run/ParticlePresets.h"
#include "pondvault/run/Pole.h"
#include "pondvault/run/RunServices.h"
#include "pondvault/run/RunSounds.h"
#include "pondvault/run/SpriteCharacter.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLError.h"
#include "vlplinthlibrary/particles/VLParticles.h"

namespace pv {

namespace {

constexpr double kMouthTurnLimit = 45;       // degrees either way at the mouth's pivot
constexpr double kHiddenDamping = 100;       // holds a hidden frog still
constexpr int kEmitterGroupPosition = 6;     // just in front of the far limbs
constexpr double kMaxBoostedSpeed = 3500;    // units per second
constexpr const char* kChangeColorTimerId = "changeColorTimerId";
constexpr const char* kInvulnerableTimerId = "invulnerableTimerId";
constexpr const char* kTurboTimerId = "turboTimerId";
constexpr const char* kTurboIdleSoundTimerId = "turboIdleSoundTimerId";

// Expands N joint pairs into 2N records: entry i gives record 2i for the far side and 2i + 1 for
// the near side, both with the same offset. The empty last field means no rotation limit, so
// createJoint leaves these joints free to turn.
template <std::size_t N>
std::array<JointRecord, N * 2> twinJoints(const std::array<std::array<std::string_view, 4>, N>& pairs,
                                          const std::array<std::pair<double, double>, N>& offsets) {
    std::array<JointRecord, N * 2> records{};
    for (std::size_t i = 0; i < N; ++i) {
        records[2 * i] = {pairs[i][0], pairs[i][1], offsets[i].first, offsets[i].second, std::nullopt};
        records[2 * i + 1] = {pairs[i][2], pairs[i][3], offsets[i].first, offsets[i].second, std::nullopt};
    }
    return records;
}

// Ankle, knee, hip, elbow, shoulder: far part first, then its near twin.
constexpr std::array<std::array<std::string_view, 4>, 5> kJointPairs{{
    {kCharacterLeftFoot, kCharacterLeftCalf, kCharacterRightFoot, kCharacterRightCalf},
    {kCharacterLeftCalf, kCharacterLeftThigh, kCharacterRightCalf, kCharacterRightThigh},
    {kCharacterLeftThigh, kCharacterTorso, kCharacterRightThigh, kCharacterTorso},
    {kCharacterLeftHand, kCharacterLeftArm, kCharacterRightHand, kCharacterRightArm},
    {kCharacterLeftArm, kCharacterTorso, kCharacterRightArm, kCharacterTorso},
}};

// The body records of a layout: hand, arm, foot, calf and thigh shapes and
// offsets, the far limbs first, then the torso, then the near limbs mirrored.
constexpr std::array<BodyRecord, 11> bodies(std::array<std::string_view, 6> shapes,
                                            std::array<std::pair<double, double>, 5> at) {
    // The order matters twice: build inserts the sprites in this order, and kEmitterGroupPosition
    // counts on the five far limbs coming first. Twins share one offset from the torso, so both
    // sides start in the same place.
    const auto& [hand, arm, foot, calf, thigh, torso] = shapes;
    return {{{kCharacterLeftHand, hand, at[0].first, at[0].second},
             {kCharacterLeftArm, arm, at[1].first, at[1].second},
             {kCharacterLeftFoot, foot, at[2].first, at[2].second},
             {kCharacterLeftCalf, calf, at[3].first, at[3].second},
             {kCharacterLeftThigh, thigh, at[4].first, at[4].second},
             {kCharacterTorso, torso, 0, 0},
             {kCharacterRightThigh, thigh, at[4].first, at[4].second},
             {kCharacterRightCalf, calf, at[3].first, at[3].second},
             {kCharacterRightFoot, foot, at[2].first, at[2].second},
             {kCharacterRightArm, arm, at[1].first, at[1].second},
             {kCharacterRightHand, hand, at[0].first, at[0].second}}};
}

// Scales channels from 0-255 to 0-1 with full opacity: (255, 31, 110) becomes about (1, 0.12,
// 0.43).
vl::VLColor rgb255(double r, double g, double b) { return {r / 255, g / 255, b / 255, 1}; }

vl::VLColorTransitionParams colorStep(const vl::VLColor& from, const vl::VLColor& to, double time) {
    vl::VLColorTransitionParams params;
    params.colorFrom = from;
    params.colorTo = to;
    params.time = time;
    return params;
}

}  // namespace

const std::string& name(CharacterState state) {
    // Indexed by the enum's numeric value, so the order here must match the enum. The names are
    // also the keys of the state table; a value out of range makes at() throw.
    static const std::array<std::string, 6> kNames{"kCharacterStateIdle",         "kCharacterStateActive",
                                                   "kCharacterStateInsideCannon", "kCharacterStateInsideBubble",
                                                   "kCharacterStateDead",         "kCharacterStateInvulnerable"};
    return kNames.at(static_cast<std::size_t>(state));
}

const std::string& name(CharacterInput input) {
    // Same rule as the state names: the position must equal the enum's value, because the
    // transition tables are looked up with these strings.
    static const std::array<std::string, 8> kNames{
        "kCharacterInputThrow", "kCharacterInputWithdraw", "kCharacterInputEnterCannon", "kCharacterInputEnterBubble",
        "kCharacterInputExit",  "kCharacterInputDie",      "kCharacterInputRessurect",   "kCharacterInputIdle"};
    return kNames.at(static_cast<std::size_t>(input));
}

std::ostream& operator<<(std::ostream& out, CharacterState state) { return out << name(state); }
std::ostream& operator<<(std::ostream& out, CharacterInput input) { return out << name(input); }

const CharacterLayout& characterLayout(int number) {
    // Both layouts are function statics, so the frog can keep a plain pointer to one for its whole
    // life.
    static const CharacterLayout kLayout1{
        bodies({"hand", "arm", "foot", "calf", "thigh", "torso"}, {{{9, 30}, {7, 14}, {4, 58}, {1, 39}, {2, 23}}}),
        twinJoints<5>(kJointPairs, {{{-3, -14}, {1, -5}, {0, -10}, {-3, -10}, {-1, -6}}})};
    static const CharacterLayout kLayout2{
        bodies({"hand2", "arm2", "foot2", "calf2", "thigh2", "torso2"}, {{{15, 18}, {14, 9}, {5, 35}, {6, 26}, {5, 16}}}),
        twinJoints<5>(kJointPairs, {{{2, -3}, {-1, -7}, {0, -5}, {0, -5}, {-1, -6}}})};
    // Any number other than 2 falls back to the first layout rather than failing.
    return number == 2 ? kLayout2 : kLayout1;
}

CharacterConfiguration characterConfiguration(std::string_view characterType) {
    const int number = characterNumber(characterType);
    // characterNumber answers 0 for a type it does not know, so a wrong type stops the constructor
    // before any body exists.
    if (number == 0) throw vl::Error("ERROR : Character : new - unknown frog type " + std::string(characterType));
    // The only type with a colour list. Every other type gets an empty one, which makes
    // changeColor, startChangeColor and stopChangeColor return at once.
    if (number == 11) {
        return {std::string(kTongueType3), 2, 1, -15,
                {rgb255(255, 31, 110), rgb255(234, 57, 255), rgb255(101, 97, 255), rgb255(42, 255, 197),
                 rgb255(140, 255, 89), rgb255(253, 255, 44), rgb255(255, 138, 44)}};
    }
    const bool secondTongue = number == 2 || number == 3 || number == 9 || number == 10;
    return {std::string(secondTongue ? kTongueType2 : kTongueType1), 1, 2, -4, {}};
}

// --- building ---

Character::Character(vl::Context& context, CharacterParams params)
    : context_(context),
      world_(runPhysics(context)),
      params_(std::move(params)),
      configuration_(characterConfiguration(params_.characterType)),
      layout_(&characterLayout(configuration_.layout)),
      group_(vl::VLPhysicsGroup::newGroup()),
      timers_(context) {}

std::shared_ptr<Character> Character::create(vl::Context& context, CharacterParams params) {
    // The frog is owned before build runs, so if build throws, the destructor still runs and has
    // to cope with a half-built frog.
    std::shared_ptr<Character> frog(new Character(context, std::move(params)));
    frog->build();
    return frog;
}

Character::~Character() {
    // The timer callbacks hold a bare this, so they must be stopped before anything they use goes
    // away. After that, joints go before the bodies they connect: tongue and pole first, then the
    // limb joints and the emitter weld, then the bodies.
    timers_.stopAllTimers();
    removeSwingRig();
    // find is used here instead of get because the particle engine may no longer be in the
    // context. The emitter ids are still empty if build did not reach buildEmitters.
    if (auto* engine = context_.find<vl::VLParticles>()) {
        for (const std::string* name : {&emitterTurboId_, &emitterTurboIdleId_}) {
            if (!name->empty() && engine->GetEmitter(*name)) engine->StopEmitter(*name);  // the run may have deleted it
        }
    }
    unjoin();
    world_.destroyJoint(emitterWeld_);
    world_.destroyBody(emitterAnchorBody_);
    for (auto& [id, bodyPart] : bodyParts_) world_.destroyBody(bodyPart.body);
    group_->removeSelf();
}

// Makes sprites and bodies in the layout's pose but does not connect them; the limbs hold together
// only after join is called.
void Character::build() {
    const GameShapes& shapes = runShapes(context_);
    for (const BodyRecord& record : layout_->bodies) {
        BodyPart bodyPart;
        bodyPart.sprite = SpriteCharacter::create(context_, {params_.characterType, std::string(record.partId)});
        bodyPart.sprite->setPosition(record.x, record.y);
        group_->insert(bodyPart.sprite);
        platform::BodyDef def;
        def.fixtures = shapes.fixtures(record.shapeName);
        // The same damping that setBodiesHidden(false, 1, 0) restores when a hidden frog is shown
        // again, so the two values must be changed together.
        def.linearDamping = 0;
        bodyPart.body = world_.createBodyOn(bodyPart.sprite, def);
        bodyParts_.emplace(std::string(record.partId), std::move(bodyPart));
    }
    emitterGroup_ = platform::Group::create();
    group_->insert(kEmitterGroupPosition, emitterGroup_);

    // An invisible weightless point below the torso that the turbo puffs come from.
    const platform::PhysicsPoint centre = world_.position(torso().body);
    auto anchor = platform::Circle::create(1);
    anchor->setVisible(false);
    // With the torso centred at (0, 0) the point sits at (1, 13). It is placed before its body is
    // made, and the weld below is anchored at its own centre.
    anchor->setPosition(centre.x + 1, centre.y + 13);
    group_->insert(anchor);
    emitterAnchor_ = anchor;
    platform::BodyDef def;
    // A sensor reports overlaps but pushes nothing, so the point cannot knock the frog off course.
    def.fixtures = {platform::FixtureDef{.shape = platform::CircleShape{1}, .density = 0,
                                         .isSensor = true, .filter = kCollisionFilterPole}};
    emitterAnchorBody_ = world_.createBodyOn(anchor, def);
    emitterWeld_ = world_.createWeldJoint(
        {.bodyA = torso().body, .bodyB = emitterAnchorBody_, .anchorX = anchor->x(), .anchorY = anchor->y()});
    buildEmitters();

    // The pool is shared by the whole context and is refilled here with this frog's tongue type,
    // so the frog built last decides which links are pooled.
    context_.get<ChainLinkPool>().initCache(configuration_.ropeType);
    // Made last, because the state hooks reach for the body parts and emitters built above.
    machine_ = std::make_unique<vl::VLStateMachine>(
        vl::VLStateMachine::Description{name(CharacterState::kCharacterStateIdle), nullptr, stateTable()});
}

void Character::buildEmitters() {
    auto& turbo = context_.get<ParticlePresets>().preset(kParticleTurboModule);
    vl::VLParticles& engine = runParticles(context_);
    // Two emitters follow the same anchor and differ in rate: one for swinging, one for the rest
    // of the time. Only their ids are kept, and the activate and deactivate methods start and stop
    // them by id.
    auto [active, activeId] = turbo.retrieveEmitter(kTurboEmissionRate);
    auto [idle, idleId] = turbo.retrieveEmitter(kIdleTurboEmissionRate);
    for (const auto& [emitter, name] : {std::pair{active, activeId}, std::pair{idle, idleId}}) {
        engine.SetEmitterTarget(name, emitterAnchor_, true, 180, 0, 0);
        if (emitter) emitterGroup_->insert(emitter);
    }
    emitterTurboId_ = activeId;
    emitterTurboIdleId_ = idleId;
}

const BodyPart& Character::part(std::string_view partId) const {
    auto it = bodyParts_.find(partId);
    // Throwing here lets callers use the result unchecked; a layout record that names a missing
    // part fails as soon as join looks it up.
    if (it == bodyParts_.end()) throw vl::Error("ERROR : Character : part - no body part " + std::string(partId));
    return it->second;
}

const BodyPart& Character::torso() const { return part(kCharacterTorso); }

void Character::moveBody(const platform::BodyHandle& body, const platform::DisplayObject& object) {
    world_.setTransform(body, object.x(), object.y(), object.rotation());
}

void Character::setPosition(double x, double y) {
    // Moves the group first, then sets each body from the x, y and rotation its display object
    // reports. The emitter anchor, the tongue's links and the pole are not in bodyParts_, so they
    // are handled one by one; a body left out here would not be repositioned.
    group_->setX(x);
    group_->setY(y);
    for (const auto& [id, bodyPart] : bodyParts_) moveBody(bodyPart.body, *bodyPart.sprite);
    moveBody(emitterAnchorBody_, *emitterAnchor_);
    if (rope_) {
        for (const auto& link : rope_->links()) moveBody(link->body, *link->sprite);
    }
    if (pole_) moveBody(pole_->body(), *pole_->group());
}

// --- joints ---

void Character::join() {
    // Goes through the records backwards, from the shoulders to the ankles, while unjoin pops from
    // the back and so removes the ankles first. Call it on an unjoined frog in its layout pose:
    // joints_ is only appended to, and the anchors come from where the bodies are now.
    const auto& records = layout_->joints;
    for (auto it = records.rbegin(); it != records.rend(); ++it) joints_.push_back(createJoint(*it));
}

void Character::unjoin() {
    while (!joints_.empty()) {
        world_.destroyJoint(joints_.back());
        joints_.pop_back();
    }
}

platform::JointHandle Character::createJoint(const JointRecord& record) {
    const BodyPart& main = part(record.mainBody);
    // The anchor is the main body's centre plus an offset that is not turned with the body, so the
    // part should be upright. A foot centred at (4, 58) with offset (-3, -14) puts the ankle at
    // (1, 44).
    const platform::PhysicsPoint centre = world_.position(main.body);
    platform::PivotJointDef def{.bodyA = main.body, .bodyB = part(record.otherBody).body,
                                .anchorX = centre.x + record.mainX, .anchorY = centre.y + record.mainY};
    if (record.rotationLimit) {
        def.enableLimit = true;
        def.lowerAngle = record.rotationLimit->first;
        def.upperAngle = record.rotationLimit->second;
    }
    return world_.createPivotJoint(def);
}

// --- states ---

void Character::showTorso(std::string_view sequence) {
    const auto& sprite = torso().sprite;
    sprite->setSequence(sequence);
    sprite->play();
}

void Character::setGravityScale(double scale) {
    for (const auto& [id, bodyPart] : bodyParts_) world_.setGravityScale(bodyPart.body, scale);
}

void Character::setBodiesHidden(bool hidden, double gravityScale, double damping) {
    // The bodies stay in the world with their joints intact; no gravity and strong damping bring
    // them to rest instead. Every call that hides must be matched by one that restores gravity 1
    // and damping 0, which the exit hooks do.
    for (const auto& [id, bodyPart] : bodyParts_) {
        bodyPart.sprite->setVisible(!hidden);
        world_.setGravityScale(bodyPart.body, gravityScale);
        world_.setLinearDamping(bodyPart.body, damping);
    }
}

vl::VLStateMachine::Hook Character::entering(CharacterState state, std::function<void()> action) {
    return [this, state, action = std::move(action)](const nlohmann::json&) {
        // Set before the action runs, so whatever the action calls already sees the new state.
        state_ = state;
        if (action) action();
    };
}

std::shared_ptr<const vl::VLStateMachine::States> Character::stateTable() {
    using State = vl::VLStateMachine::State;
    using Table = vl::VLStateMachine::TransitionTable;
    using Transition = vl::VLStateMachine::Transition;
    using enum CharacterState;
    using enum CharacterInput;
    // Runs on the way into the active state, from idle or invulnerable. The push follows the
    // torso's present motion, so a frog at rest gets none.
    auto throwBoost = [this](const nlohmann::json&, const std::string&, const std::string&) {
        applyTangentialForce(params_.throwForce);
    };
    auto withdrawBoost = [this](const nlohmann::json&, const std::string&, const std::string&) {
        applyTangentialForce(params_.withdrawForce);
    };
    // Idle and active lead to each other, and both can lead to the cannon, the bubble or death.
    // Cannon and bubble lead back to idle or to death. Dead leads only to invulnerable, which has
    // no die entry, so a frog cannot die there. Methods such as kill send inputs whatever the
    // state, and so rely on an input absent from a state's table changing nothing.
    auto states = std::make_shared<vl::VLStateMachine::States>();
    (*states)[name(kCharacterStateIdle)] =
        State{entering(kCharacterStateIdle, [this] { showTorso(kCharacterSequenceIdle); }), nullptr,
              Table{{name(kCharacterInputThrow), Transition(name(kCharacterStateActive), throwBoost)},
                    {name(kCharacterInputEnterCannon), Transition(name(kCharacterStateInsideCannon))},
                    {name(kCharacterInputEnterBubble), Transition(name(kCharacterStateInsideBubble))},
                    {name(kCharacterInputDie), Transition(name(kCharacterStateDead))}}};
    (*states)[name(kCharacterStateActive)] =
        State{entering(kCharacterStateActive,
                       [this] {
                           showTorso(kCharacterSequenceOpen);
                           // Swaps the idle turbo effect for the full one; the exit hook below
                           // swaps them back. Outside the active state a frog in turbo mode
                           // therefore shows the idle effect.
                           if (turboMode_) activateTurbo(), deactivateIdleTurbo();
                       }),
              [this](const nlohmann::json&) {
                  if (turboMode_) deactivateTurbo(), activateIdleTurbo();
              },
              Table{{name(kCharacterInputWithdraw), Transition(name(kCharacterStateIdle), withdrawBoost)},
                    {name(kCharacterInputEnterCannon), Transition(name(kCharacterStateInsideCannon))},
                    {name(kCharacterInputEnterBubble), Transition(name(kCharacterStateInsideBubble))},
                    {name(kCharacterInputDie), Transition(name(kCharacterStateDead))}}};
    (*states)[name(kCharacterStateInsideCannon)] =
        State{entering(kCharacterStateInsideCannon,
                       [this] {
                           // Takes over the pointer that enterCannon left in pendingCannon_, which
                           // keeps the cannon alive until the exit hook lets it go.
                           inCannon_ = std::move(pendingCannon_);
                           showTorso(kCharacterSequenceIdle);
                           setBodiesHidden(true, 0, kHiddenDamping);
                       }),
              [this](const nlohmann::json&) {
                  inCannon_.reset();
                  setBodiesHidden(false, 1, 0);
              },
              Table{{name(kCharacterInputExit), Transition(name(kCharacterStateIdle))},
                    {name(kCharacterInputDie), Transition(name(kCharacterStateDead))}}};
    (*states)[name(kCharacterStateInsideBubble)] =
        State{entering(kCharacterStateInsideBubble,
                       [this] {
                           showTorso(kCharacterSequenceIdle);
                           // All parts get the same velocity and lose gravity together, so the
                           // frog drifts as one piece and its joints are not pulled apart.
                           for (const auto& [id, bodyPart] : bodyParts_) {
                               world_.setLinearVelocity(bodyPart.body, GameConstants::kCharacterBubbleXSpeed,
                                                        GameConstants::kCharacterBubbleYSpeed);
                           }
                           setGravityScale(0);
                       }),
              [this](const nlohmann::json&) { setGravityScale(1); },
              Table{{name(kCharacterInputExit), Transition(name(kCharacterStateIdle))},
                    {name(kCharacterInputDie), Transition(name(kCharacterStateDead))}}};
    (*states)[name(kCharacterStateDead)] =
        State{entering(kCharacterStateDead,
                       [this] {
                           showTorso(kCharacterSequenceIdle);
                           setBodiesHidden(true, 0, kHiddenDamping);
                       }),
              [this](const nlohmann::json&) { setBodiesHidden(false, 1, 0); },
              Table{{name(kCharacterInputRessurect), Transition(name(kCharacterStateInvulnerable))}}};
    (*states)[name(kCharacterStateInvulnerable)] =
        State{entering(kCharacterStateInvulnerable,
                       [this] {
                           // Sends the frog to idle when the time is up. A throw ends the
                           // protection early, since the active state does list die; the exit hook
                           // then stops this timer so that it does not fire later in another
                           // state.
                           timers_.startTimer(kInvulnerableTimerId, kInvulnerableTime, [this](const vl::TimerFiring&) {
                               transitionWithInput(CharacterInput::kCharacterInputIdle);
                           });
                       }),
              [this](const nlohmann::json&) { timers_.stopTimer(kInvulnerableTimerId); },
              Table{{name(kCharacterInputIdle), Transition(name(kCharacterStateIdle))},
                    {name(kCharacterInputThrow), Transition(name(kCharacterStateActive), throwBoost)}}};
    return states;
}

void Character::transitionWithInput(CharacterInput input) { machine_->transitionWithInput(name(input)); }

void Character::kill() {
    // Steps the frog back to idle before the die input. The exit input also frees a frog in a
    // bubble, as both states list it, and exitBubble then finds nothing to do. An invulnerable
    // frog passes through all four calls and stays alive.
    exitCannon();
    exitBubble();
    withdrawRope();
    transitionWithInput(CharacterInput::kCharacterInputDie);
}

void Character::ressurect() { transitionWithInput(CharacterInput::kCharacterInputRessurect); }

// --- colour cycle ---

void Character::changeColor(double time) {
    const auto& colors = configuration_.colors;
    if (colors.empty()) return;
    // The index counts upwards and is wrapped only when used. With 7 colours and k = 6 the step
    // goes from colour 6 to colour 0, and the next call starts with k = 7, which is colour 0
    // again.
    const int n = static_cast<int>(colors.size()), k = colorIndex_.value_or(0);
    const vl::VLColor& from = colors[k % n];
    const vl::VLColor& to = colors[(k + 1) % n];
    if (rope_) rope_->changeRopeColor(from, to, time);
    platform::Tweens& tweens = runTweens(context_);
    for (const auto& [id, bodyPart] : bodyParts_) {
        vl::VLColorTransition::colorTransition(tweens, bodyPart.sprite, colorStep(from, to, time));
    }
    // Set to the end colour while the tweens are still running, so a tongue thrown during a step
    // starts in the colour the frog is heading for.
    currentColor_ = to;
    colorIndex_ = k + 1;
}

void Character::startChangeColor() {
    if (configuration_.colors.empty()) return;
    // A draw of 0.5 gives 3000 ms. The same time drives both the tween and the timer that calls
    // this method again, so each step begins when the one before it ends.
    const double time = 2000 + context_.random().next() * 2000;
    changeColor(time);
    timers_.startTimer(kChangeColorTimerId, time, [this](const vl::TimerFiring&) { startChangeColor(); });
}

void Character::stopChangeColor() {
    if (configuration_.colors.empty()) return;
    // Only the next step is cancelled; tweens already started are left to run to currentColor_.
    timers_.stopTimer(kChangeColorTimerId);
}

// Covers the colour, invulnerability and turbo timers together, as they share one timer object.
// Tweens and particle emitters are not touched here.
void Character::pause() { timers_.pauseAllTimers(); }
void Character::resume() { timers_.resumeAllTimers(); }
void Character::stop() { timers_.stopAllTimers(); }

// --- movement ---

double Character::aimRotation(double x, double y) const {
    const platform::PhysicsPoint t = world_.position(torso().body);
    const double dx = x - t.x + configuration_.mouthX, dy = y - t.y + configuration_.mouthY;
    // Gives clockwise degrees with 0 pointing up, since y grows downwards. dx = 0, dy = -100 gives
    // 180 - 180 = 0; dx = 100, dy = 0 gives 180 - 90 = 90; dx = -100, dy = 0 gives 270.
    return 180 - std::atan2(dx, dy) * 180 / std::numbers::pi;
}

platform::PhysicsPoint Character::mouthPoint() const {
    const platform::PhysicsPoint t = world_.position(torso().body);
    const double r = world_.rotation(torso().body) * std::numbers::pi / 180;
    const double ox = configuration_.mouthX, oy = configuration_.mouthY;
    // Turns the mouth's offset with the torso by way of its length and angle. An offset of (2, -4)
    // on a torso turned by 90 degrees becomes (4, 2) from the torso's centre.
    const double length = std::hypot(ox, oy), w = std::atan2(oy, ox);
    return {t.x + length * std::cos(r + w), t.y + length * std::sin(r + w)};
}

void Character::throwRope(double x, double y, platform::BodyHandle target) {
    using enum CharacterState;
    // The same two states that list the throw input. Without this check a tongue would be built
    // for a frog whose state cannot become active.
    if (state() != kCharacterStateIdle && state() != kCharacterStateInvulnerable) return;
    // The torso has to turn before mouthPoint is called, because that reads the torso's rotation.
    world_.setRotation(torso().body, aimRotation(x, y));
    const platform::PhysicsPoint mouth = mouthPoint();

    rope_ = Chain::create(context_, {.chainType = configuration_.ropeType, .initialX = mouth.x, .initialY = mouth.y,
                                     .finalX = x, .finalY = y,
                                     .currentColor = currentColor_.value_or(vl::VLColor{1, 1, 1, 1})});
    group_->insert(kEmitterGroupPosition, rope_->group());
    rope_->contract();
    // create leaves the links hanging straight down from the tip, so they are laid along the line
    // from mouth to target before any joint fixes them in place.
    rope_->extend(mouth.x, mouth.y, x, y);
    // back() is the link nearest the mouth, but rarely exactly on it: for a distance of 100 there
    // are 9 links, the last one 96 units from the target and 4 from the mouth. The anchor is the
    // mouth itself, which bridges that gap.
    ropeJoint_ = world_.createPivotJoint({.bodyA = torso().body, .bodyB = rope_->links().back()->body,
                                          .anchorX = mouth.x, .anchorY = mouth.y, .enableLimit = true,
                                          .lowerAngle = -kMouthTurnLimit, .upperAngle = kMouthTurnLimit});
    // front() is the tip. This pivot has no limit, so the tongue can swing all the way round the
    // target.
    ropeTargetJoint_ =
        world_.createPivotJoint({.bodyA = rope_->links().front()->body, .bodyB = target, .anchorX = x, .anchorY = y});

    pole_ = Pole::create(context_, {.initialX = mouth.x, .initialY = mouth.y, .finalX = x, .finalY = y});
    group_->insert(pole_->group());
    pole_->attachInitialAnchorToObject(torso().body);
    pole_->attachFinalAnchorToObject(target);

    // Sent once the tongue and pole are joined, so the throw boost acts on a frog that is already
    // attached.
    transitionWithInput(CharacterInput::kCharacterInputThrow);
    RunSounds::playOneOf(context_, {kSFXRopeThrow1, kSFXRopeThrow2});
}

bool Character::removeSwingRig() {
    // Both end joints go before teardown, which hands the links back to the pool or destroys them.
    // The handles are emptied in the same step, so calling this again does nothing and returns
    // false.
    if (ropeJoint_.isSet()) world_.destroyJoint(std::exchange(ropeJoint_, {}));
    if (ropeTargetJoint_.isSet()) world_.destroyJoint(std::exchange(ropeTargetJoint_, {}));
    const bool hadTongue = rope_ != nullptr;
    if (rope_) {
        rope_->teardown();
        rope_->group()->removeSelf();
        rope_.reset();
    }
    if (pole_) {
        // pole_ is already empty while the two ends are detached, and this local pointer keeps the
        // pole alive until both calls are done.
        std::shared_ptr<Pole> pole = std::move(pole_);
        pole->detachInitialAnchorFromObject();
        pole->detachFinalAnchorFromObject();
    }
    return hadTongue;
}

void Character::withdrawRope() {
    // The sound plays only if a tongue was out, but the input is sent either way. The boost on
    // leaving the active state comes after the joints are gone, so it acts on a free frog. As
    // joints and bodies are removed here, this must not run inside a contact callback.
    if (removeSwingRig()) RunSounds::playOneOf(context_, {kSFXWithdraw1, kSFXWithdraw2, kSFXWithdraw3, kSFXWithdraw4});
    transitionWithInput(CharacterInput::kCharacterInputWithdraw);
}

void Character::enterCannon(std::shared_ptr<void> cannon) {
    // Brings a swinging frog back to idle first. The cannon then travels through pendingCannon_ to
    // the entry hook; the reset at the end drops it if the current state did not accept the input.
    withdrawRope();
    pendingCannon_ = std::move(cannon);
    transitionWithInput(CharacterInput::kCharacterInputEnterCannon);
    pendingCannon_.reset();
}

void Character::exitCannon() { transitionWithInput(CharacterInput::kCharacterInputExit); }
void Character::enterBubble() { transitionWithInput(CharacterInput::kCharacterInputEnterBubble); }
// Only a frog in a bubble leaves it: the exit input would also take a frog
// waiting in a plant out of it (a bubble bug pulled onto it by the magnet).
void Character::exitBubble() {
    if (state() == CharacterState::kCharacterStateInsideBubble) {
        transitionWithInput(CharacterInput::kCharacterInputExit);
    }
}

void Character::startTurbo() {
    // A second call changes nothing, so the emitter, timer and sound are not started twice.
    if (turboMode_) return;
    turboMode_ = true;
    if (state() == CharacterState::kCharacterStateActive) activateTurbo();
    else activateIdleTurbo();
}

void Character::stopTurbo() {
    // Turns off both effects without asking which one is running, so it works in any state.
    turboMode_ = false;
    deactivateTurbo();
    deactivateIdleTurbo();
}

void Character::activateTurbo() {
    runParticles(context_).StartEmitter(emitterTurboId_);
    // Turbo speed comes from this timer: each firing adds kTurboSpeedBoost along the torso's
    // motion until deactivateTurbo stops it.
    timers_.startTimer(kTurboTimerId, GameConstants::kTurboBoostPeriod,
                       [this](const vl::TimerFiring&) { applyTangentialForce(GameConstants::kTurboSpeedBoost); }, 0);
    RunSounds::play(context_, kSFXTurboActive);
}

void Character::deactivateTurbo() {
    runParticles(context_).StopEmitter(emitterTurboId_);
    timers_.stopTimer(kTurboTimerId);
    RunSounds::stop(context_, kSFXTurboActive);
}

void Character::activateIdleTurbo() {
    runParticles(context_).StartEmitter(emitterTurboIdleId_);
    // Has a timer id of its own, because the state hooks start one effect before stopping the
    // other; with a shared id the stop would end the timer just started.
    timers_.startTimer(kTurboIdleSoundTimerId, kTurboIdleSoundPeriod, [this](const vl::TimerFiring&) {
        RunSounds::playOneOf(context_, {kSFXTurboIdle1, kSFXTurboIdle2, kSFXTurboIdle3, kSFXTurboIdle4, kSFXTurboIdle5,
                                        kSFXTurboIdle6});
    }, 0);
}

void Character::deactivateIdleTurbo() {
    runParticles(context_).StopEmitter(emitterTurboIdleId_);
    timers_.stopTimer(kTurboIdleSoundTimerId);
}

void Character::applyTangentialForce(double force) {
    const platform::BodyHandle body = torso().body;
    // Changes the torso's velocity directly rather than applying a force; the limbs follow through
    // their joints.
    const platform::PhysicsPoint v = world_.linearVelocity(body);
    const double speed = std::hypot(v.x, v.y);
    if (speed <= 0) return;  // no direction of motion at rest
    // Box2D moves a body at most 2 m per step (3,600 units a second at 60
    // steps): a faster torso would stall, so a boost stops just below that.
    const double boosted = std::max(speed, std::min(speed + force, kMaxBoostedSpeed));
    // Keeps the direction and changes only the length: (300, 400) has speed 500, and a force of
    // 100 makes it (360, 480). From 3450 the same force stops at 3500, while a torso already at
    // 3600 keeps its speed.
    world_.setLinearVelocity(body, v.x * boosted / speed, v.y * boosted / speed);
}

void Character::resetBodyPartsPosition() {
    // Read once before the loop, because the torso is itself one of the parts moved. Each part
    // keeps its distance from the torso: with x() = 100, the torso at 130 and a hand at 139, the
    // torso goes to 100 and the hand to 109. Rotations and speeds are not set.
    const platform::PhysicsPoint t = world_.position(torso().body);
    for (const auto& [id, bodyPart] : bodyParts_) {
        const platform::PhysicsPoint p = world_.position(bodyPart.body);
        world_.setPosition(bodyPart.body, x() + p.x - t.x, y() + p.y - t.y);
    }
}

}  // namespace pv
