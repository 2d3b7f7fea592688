// ObstacleTrampoline: the lily pad's bounce, lockout and petals.
#include "pondvault/run/ObstacleTrampoline.h"

#include <nlohmann/json.hpp>

#include "platform/physics/PhysicsWorld.h"
#include "pondvault/config/Constants.h"
#include "pondvault/run/GameShapes.h"
#include "pondvault/run/ParticleLillypad.h"
#include "pondvault/run/RunServices.h"
#include "pondvault/run/RunSounds.h"
#include "pondvault/run/SpriteObstacle.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/particles/VLParticles.h"

namespace pv {

namespace {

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
    def.userData = tagValue(pad->tag_);
    pad->body_ = runPhysics(context).createBodyOn(pad->group_, def);
    pad->machine_ = std::make_unique<vl::VLStateMachine>(
        vl::VLStateMachine::Description{std::string(kTrampolineStateIdle), nullptr, pad->stateTable()});
    pad->machine_->resetState();
    return pad;
}

ObstacleTrampoline::~ObstacleTrampoline() { destroy(); }

std::string_view ObstacleTrampoline::obstacleType() const { return kObstacleTypeTrampoline1; }

std::shared_ptr<const vl::VLStateMachine::States> ObstacleTrampoline::stateTable() {
    // The hooks capture `this`: the machine lives and dies with the pad.
    auto states = std::make_shared<vl::VLStateMachine::States>();
    (*states)[std::string(kTrampolineStateIdle)] = {
        [this](const nlohmann::json&) {
            sprite_->setSequence(kTrampolineIdleSequence);
            sprite_->play();
        },
        nullptr,
        vl::VLStateMachine::TransitionTable{
            {std::string(kTrampolineInputBounce), std::string(kTrampolineStateBounce)}}};
    (*states)[std::string(kTrampolineStateBounce)] = {
        [this](const nlohmann::json&) { bounce(); }, nullptr,
        vl::VLStateMachine::TransitionTable{{std::string(kTrampolineStateRelax), std::string(kTrampolineStateIdle)}}};
    return states;
}

void ObstacleTrampoline::bounceObject(platform::BodyHandle body) {
    if (state() != kTrampolineStateIdle) return;
    bounceBody_ = body;
    machine_->transitionWithInput(std::string(kTrampolineInputBounce));
}

void ObstacleTrampoline::transitionWithInput(std::string_view input) {
    machine_->transitionWithInput(std::string(input));
}

void ObstacleTrampoline::bounce() {
    sprite_->setSequence(kTrampolineBounceSequence);
    sprite_->play();
    platform::PhysicsWorld& world = runPhysics(context_);
    if (world.isValid(bounceBody_)) world.setLinearVelocity(bounceBody_, world.linearVelocity(bounceBody_).x, -force_);
    throwPetals();
    timers_.startTimer(kRelaxTimer, kLockout, [this](const vl::TimerFiring&) {
        machine_->transitionWithInput(std::string(kTrampolineStateRelax));
    });
    RunSounds::play(context_, kSFXTrampoline);
}

void ObstacleTrampoline::throwPetals() {
    auto [emitter, name] = context_.get<ParticleLillypad>().retrieveEmitter();
    vl::VLParticles& engine = runParticles(context_);
    engine.SetEmitterTarget(name, group_, true, kPetalRotation, kPetalX, kPetalY);
    engine.StartEmitter(name, true);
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
    if (auto* world = context_.find<platform::PhysicsWorld>()) world->destroyBody(body_);
    body_ = {};
    group_->removeSelf();
}

}  // namespace pv
