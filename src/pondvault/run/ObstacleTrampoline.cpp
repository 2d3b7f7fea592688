// ObstacleTrampoline: the lily pad's bounce, lockout and petals.
#include "pondvault/run/ObstacleTrampoline.h"

#include <array>
#include <ostream>

#include <nlohmann/json.hpp>

#include "platform/physics/PhysicsWorld.h"
#include "pondvault/config/Constants.h"
#include "pondvault/run/GameShapes.h"
#include "pondvault/run/ParticlePresets.h"
#include "pondvault/run/RunServices.h"
#include "pondvault/run/RunSounds.h"
#include "pondvault/run/SpriteObstacle.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/particles/VLParticles.h"

namespace pv {

namespace {

// Runs a lily pad as a two-state machine, idle and bounce, with a timer that ends each bounce.
// bounceObject records the object and its body, then sends the bounce input. Entering the bounce
// state runs bounce, which sets the velocity, throws petals, starts the lockout timer and plays
// the sound. When the timer fires it sends the relax input and the pad is idle again. The hooks,
// the timer callback and the body's tag all point back at the pad, so destroy stops the timers and
// destroys the body before the pad goes.
constexpr const char* kRelaxTimer = "relaxTimer";

}  // namespace

ObstacleTrampoline::ObstacleTrampoline(vl::Context& context, double force)
    : context_(context), force_(force), group_(platform::Group::create()), tag_{kObstaclesTrampolineBodyId, this},
      timers_(context) {}

std::shared_ptr<ObstacleTrampoline> ObstacleTrampoline::create(vl::Context& context, double force) {
    std::shared_ptr<ObstacleTrampoline> pad(new ObstacleTrampoline(context, force));
    pad->sprite_ = SpriteObstacle::newForType(context, kObstacleTypeTrampoline1);
    pad->group_->insert(pad->sprite_);
    platform::BodyDef def;
    def.type = platform::BodyType::Static;
    def.fixtures = runShapes(context).fixtures("lillypad");
    // The body carries the address of tag_, a member of the pad, so the tag has to outlive the
    // body.
    def.userData = tagValue(pad->tag_);
    pad->body_ = runPhysics(context).createBodyOn(pad->group_, def);
    pad->machine_ = std::make_unique<vl::VLStateMachine>(
        vl::VLStateMachine::Description{name(TrampolineState::kTrampolineStateIdle), nullptr, pad->stateTable()});
    // The idle hook dereferences sprite_, so the sprite must exist before the machine is put in
    // its first state.
    pad->machine_->resetState();
    return pad;
}

ObstacleTrampoline::~ObstacleTrampoline() { destroy(); }

std::string_view ObstacleTrampoline::obstacleType() const { return kObstacleTypeTrampoline1; }

const std::string& name(TrampolineState state) {
    // Indexed by the enumerator's value, so the order here must match the enum; at() throws for a
    // value outside it.
    static const std::array<std::string, 2> kNames{"kTrampolineStateIdle", "kTrampolineStateBounce"};
    return kNames.at(static_cast<std::size_t>(state));
}

const std::string& name(TrampolineInput input) {
    static const std::array<std::string, 2> kNames{"kTrampolineInputBounce", "kTrampolineStateRelax"};
    return kNames.at(static_cast<std::size_t>(input));
}

std::ostream& operator<<(std::ostream& out, TrampolineState state) { return out << name(state); }

std::shared_ptr<const vl::VLStateMachine::States> ObstacleTrampoline::stateTable() {
    using enum TrampolineState;
    using enum TrampolineInput;
    // The hooks capture `this`: the machine lives and dies with the pad.
    auto states = std::make_shared<vl::VLStateMachine::States>();
    (*states)[name(kTrampolineStateIdle)] = {
        [this](const nlohmann::json&) {
            state_ = kTrampolineStateIdle;
            sprite_->setSequence(kTrampolineIdleSequence);
            sprite_->play();
        },
        nullptr, vl::VLStateMachine::TransitionTable{{name(kTrampolineInputBounce), name(kTrampolineStateBounce)}}};
    (*states)[name(kTrampolineStateBounce)] = {
        [this](const nlohmann::json&) {
            // Set before bounce() runs, so state() already reports the bounce while the velocity,
            // petals and sound are handled.
            state_ = kTrampolineStateBounce;
            bounce();
        },
        nullptr, vl::VLStateMachine::TransitionTable{{name(kTrampolineStateRelax), name(kTrampolineStateIdle)}}};
    return states;
}

void ObstacleTrampoline::bounceObject(const std::shared_ptr<platform::DisplayObject>& object,
                                      platform::BodyHandle body) {
    // Contacts during a bounce end here: after a landing at 0 ms, one at 300 ms changes neither
    // the stored body nor the velocity.
    if (state() != TrampolineState::kTrampolineStateIdle) return;
    // Both are stored before the transition because bounce() reads bounceBody_ while the
    // transition runs.
    bounceObject_ = object;
    bounceBody_ = body;
    transitionWithInput(TrampolineInput::kTrampolineInputBounce);
}

void ObstacleTrampoline::transitionWithInput(TrampolineInput input) { machine_->transitionWithInput(name(input)); }

void ObstacleTrampoline::bounce() {
    sprite_->setSequence(kTrampolineBounceSequence);
    sprite_->play();
    platform::PhysicsWorld& world = runPhysics(context_);
    // The vertical speed is replaced, not added to, and negative y is up: with force 1200, a body
    // moving at (80, 600) leaves at (80, -1200). An invalid body skips only this step.
    if (world.isValid(bounceBody_)) world.setLinearVelocity(bounceBody_, world.linearVelocity(bounceBody_).x, -force_);
    throwPetals();
    timers_.startTimer(kRelaxTimer, kLockout, [this](const vl::TimerFiring&) {
        transitionWithInput(TrampolineInput::kTrampolineStateRelax);
    });
    RunSounds::play(context_, kSFXTrampoline);
}

void ObstacleTrampoline::throwPetals() {
    auto [emitter, name] = context_.get<ParticlePresets>().preset(kParticleLillypadModule).retrieveEmitter();
    vl::VLParticles& engine = runParticles(context_);
    engine.SetEmitterTarget(name, group_, true, kPetalRotation, kPetalX, kPetalY);
    engine.StartEmitter(name, true);
    // A null emitter skips only the insertion; the count below still rises.
    if (emitter) group_->insert(emitter);
    ++petalEmitters_;
}

void ObstacleTrampoline::pause() {
    sprite_->pause();
    timers_.pauseAllTimers();
}

void ObstacleTrampoline::resume() {
    sprite_->play();
    timers_.resumeAllTimers();
}

void ObstacleTrampoline::stop() {
    sprite_->pause();
    timers_.stopAllTimers();
}

void ObstacleTrampoline::destroy() {
    stop();
    // The world is looked up with find because it may already be gone from the context at
    // teardown. Clearing body_ afterwards keeps the destructor's second pass through destroy from
    // handing over a stale handle.
    if (auto* world = context_.find<platform::PhysicsWorld>()) world->destroyBody(body_);
    body_ = {};
    group_->removeSelf();
}

}  // namespace pv
