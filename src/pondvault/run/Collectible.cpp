// Collectible: collectibles, their states, sounds and pools.
#include "pondvault/run/Collectible.h"

#include <ostream>

#include <nlohmann/json.hpp>

#include "platform/Random.h"
#include "platform/physics/PhysicsWorld.h"
#include "pondvault/config/Constants.h"
#include "pondvault/run/GameShapes.h"
#include "pondvault/run/RunServices.h"
#include "pondvault/run/RunSounds.h"
#include "pondvault/run/SpriteCollectible.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLError.h"

namespace pv {

namespace {

// Builds collectibles from a fixed table of seven kinds, moves them through idle, stuck and
// collected with a state machine, and recycles them through one pool per kind. The machine's
// on-enter hooks do the visible work: they set the sprite, the body's damping and the sounds.
// Collected accepts no input, so a collectible comes back to life through resetState, which the
// pool calls when it hands one out. Pending sounds run on the collectible's own timers, so
// pausing, stopping or destroying it governs them too.
const SoundSet kCoinPitch{{}, 0.9, 0.2};

// Lends the coin pitch range to a single sound: a start of 0.9 plus a random share of 0.2 gives a
// pitch between 0.9 and 1.1, so a run of coins does not sound identical.
SoundSet pitched(std::string_view sound) { return SoundSet{{sound}, kCoinPitch.pitchStart, kCoinPitch.pitchVar}; }

}  // namespace

const std::array<CollectibleKind, 7>& collectibleKinds() {
    // Built once, on the first call, and never changed. Collectibles keep a bare pointer to their
    // row, which stays valid because the array is static.
    static const std::array<CollectibleKind, 7> kKinds{{
        {kCollectibleType1, "bubble", std::nullopt, kCollectEmitterType7, SoundSet{{kSFXBubbleCollect}}, 2},
        {kCollectibleType2, "farty", std::nullopt, kCollectEmitterType6, SoundSet{{kSFXTurboCollect}}, 2},
        {kCollectibleType3, "fireflyA", 1, kCollectEmitterType1, pitched(kSFXCoin1), 20},
        {kCollectibleType4, "fireflyB", 5, kCollectEmitterType2, pitched(kSFXDoubleCoin1), 5},
        {kCollectibleType5, "fireflyC", 10, kCollectEmitterType3, pitched(kSFXTripleCoin1), 5},
        {kCollectibleType6, "gembug", 1, kCollectEmitterType4, SoundSet{{kSFXToken1}}, 2},
        {kCollectibleType7, "magnet", std::nullopt, kCollectEmitterType5, std::nullopt, 2},
    }};
    return kKinds;
}

const CollectibleKind* collectibleKind(std::string_view collectibleType) {
    for (const CollectibleKind& kind : collectibleKinds()) {
        // A linear search by text; the returned pointer refers to the static table, so the caller
        // must not free it.
        if (kind.collectibleType == collectibleType) return &kind;
    }
    return nullptr;
}

const std::string& name(CollectibleState state) {
    // The order must match the enum's, because the enum value is the index. A value outside the
    // list makes at() throw instead of reading past the end.
    static const std::array<std::string, 3> kNames{"kCollectibleStateIdle", "kCollectibleStateStuck",
                                                   "kCollectibleStateCollected"};
    return kNames.at(static_cast<std::size_t>(state));
}

const std::string& name(CollectibleInput input) {
    static const std::array<std::string, 2> kNames{"kCollectibleInputStick", "kCollectibleInputCollected"};
    return kNames.at(static_cast<std::size_t>(input));
}

std::ostream& operator<<(std::ostream& out, CollectibleState state) { return out << name(state); }
std::ostream& operator<<(std::ostream& out, CollectibleInput input) { return out << name(input); }

const SoundSet& Collectible::stickSounds() {
    static const SoundSet kStick{{kSFXRopeAttach1, kSFXRopeAttach2}, 0.9, 0.2};
    return kStick;
}

Collectible::Collectible(vl::Context& context, const CollectibleKind& kind)
    : context_(context), kind_(&kind), group_(platform::Group::create()), tag_{kCollectibleBodyId, this},
      timers_(context) {}

std::shared_ptr<Collectible> Collectible::create(vl::Context& context, std::string_view collectibleType) {
    const CollectibleKind* kind = collectibleKind(collectibleType);
    // Checked before construction, since the constructor takes a reference to the kind and cannot
    // represent an unknown one.
    if (kind == nullptr) throw vl::Error("ERROR : Collectible : new - unknown type " + std::string(collectibleType));
    std::shared_ptr<Collectible> made(new Collectible(context, *kind));
    made->sprite_ = SpriteCollectible::create(context, collectibleType);
    made->group_->insert(made->sprite_);
    platform::BodyDef def;
    def.fixtures = runShapes(context).fixtures(kind->shape);
    // These are this definition's own fixtures. As sensors they report touches without pushing the
    // frog or being pushed by it.
    for (platform::FixtureDef& fixture : def.fixtures) fixture.isSensor = true;
    def.linearDamping = kIdleDamping;
    def.userData = tagValue(made->tag_);
    made->body_ = runPhysics(context).createBodyOn(made->group_, def);
    made->machine_ = std::make_unique<vl::VLStateMachine>(
        vl::VLStateMachine::Description{name(CollectibleState::kCollectibleStateIdle), nullptr, made->stateTable()});
    // Comes last because the idle hook uses both sprite_ and body_, which must exist by then.
    made->resetState();
    return made;
}

Collectible::~Collectible() { destroy(); }

vl::VLStateMachine::Hook Collectible::entering(CollectibleState state,
                                                std::function<void(const nlohmann::json&)> action) {
    return [this, state, action = std::move(action)](const nlohmann::json& params) {
        // Recorded before the action, so whatever the action calls already sees the new state. The
        // action must not be empty: calling an empty std::function throws.
        state_ = state;
        action(params);
    };
}

std::shared_ptr<const vl::VLStateMachine::States> Collectible::stateTable() {
    using enum CollectibleState;
    using enum CollectibleInput;
    using Table = vl::VLStateMachine::TransitionTable;
    // The hooks capture `this`: the machine lives and dies with the collectible.
    auto states = std::make_shared<vl::VLStateMachine::States>();
    (*states)[name(kCollectibleStateIdle)] = {
        entering(kCollectibleStateIdle,
                 [this](const nlohmann::json&) {
                     sprite_->setSequence(kCollectibleSequenceLoop);
                     sprite_->play();
                     sprite_->setPosition(0, 0);
                     sprite_->setAlpha(1);
                     // The heavy damping holds the dynamic body in place. It has to be set again
                     // here because the stuck state removes it.
                     runPhysics(context_).setLinearDamping(body_, kIdleDamping);
                 }),
        nullptr,
        Table{{name(kCollectibleInputStick), name(kCollectibleStateStuck)},
              {name(kCollectibleInputCollected), name(kCollectibleStateCollected)}}};
    (*states)[name(kCollectibleStateStuck)] = {
        entering(kCollectibleStateStuck,
                 [this](const nlohmann::json&) {
                     sprite_->setPosition(0, 0);
                     // With the idle damping of 100 the body would drag against the tongue it is
                     // stuck to; at 0 it follows freely.
                     runPhysics(context_).setLinearDamping(body_, 0);
                     playStickSound();
                 }),
        nullptr, Table{{name(kCollectibleInputCollected), name(kCollectibleStateCollected)}}};
    (*states)[name(kCollectibleStateCollected)] = {
        entering(kCollectibleStateCollected,
                 [this](const nlohmann::json& params) {
                     // Settings are optional: an input sent without an object plays the sound with
                     // no added delay.
                     const bool silent = params.is_object() && params.value("doNotPlaySound", false);
                     const double delay = params.is_object() ? params.value("soundDelay", 0.0) : 0.0;
                     sprite_->setPosition(0, 0);
                     sprite_->setAlpha(0);
                     deactivate();
                     // The sprite vanishes at once but the sound can come later. For example, the
                     // fourth collectible of a withdraw (n = 3) sounds after 150 ms, and from the
                     // seventh (n = 6) on they are silent. Stopping the timers before the delay
                     // ends drops the sound.
                     if (!silent) timers_.startTimer(delay, [this](const vl::TimerFiring&) { playCollectedSound(); });
                 }),
        nullptr, std::nullopt};
    return states;
}

void Collectible::transitionWithInput(CollectibleInput input) { machine_->transitionWithInput(name(input)); }

void Collectible::collect(bool doNotPlaySound, double soundDelay) {
    machine_->transitionWithInput(name(CollectibleInput::kCollectibleInputCollected),
                                  nlohmann::json{{"doNotPlaySound", doNotPlaySound}, {"soundDelay", soundDelay}});
}

void Collectible::resetState() { machine_->resetState(); }

void Collectible::activate() {
    platform::PhysicsWorld& world = runPhysics(context_);
    world.setActive(body_, true);
    // Enabled but put to sleep, as an idle collectible has no motion of its own to simulate.
    world.setAwake(body_, false);
}

void Collectible::deactivate() {
    platform::PhysicsWorld& world = runPhysics(context_);
    world.setActive(body_, false);
    world.setAwake(body_, false);
}

void Collectible::pause() {
    sprite_->pause();
    timers_.pauseAllTimers();
}

void Collectible::resume() {
    // Restarts the sprite whatever the state; a collected one stays invisible because its alpha is
    // 0.
    sprite_->play();
    timers_.resumeAllTimers();
}

void Collectible::stop() {
    // The animation is merely paused here; entering idle starts it again when the collectible is
    // reused.
    sprite_->pause();
    timers_.stopAllTimers();
}

void Collectible::playSound(const SoundSet& set) {
    if (set.sounds.empty()) return;
    platform::Random& random = context_.random();
    const auto count = static_cast<long long>(set.sounds.size());
    // next(count) counts from 1, hence the subtraction: with two sounds it yields 1 or 2, so index
    // 0 or 1. The empty set was turned away above, so count is at least 1.
    const std::string_view sound = set.sounds[static_cast<std::size_t>(random.next(count) - 1)];
    RunSounds::playWith(context_, sound, 1, set.pitchStart + random.next() * set.pitchVar);
}

void Collectible::playCollectedSound() {
    // A kind without collected sounds, such as the magnet, stays silent.
    if (kind_->collectedSounds) playSound(*kind_->collectedSounds);
}

void Collectible::destroy() {
    // The timer callbacks capture `this`, so they are cancelled before anything else is taken
    // apart.
    timers_.stopAllTimers();
    // find is used because the physics world may already be gone at teardown. Clearing the handle
    // afterwards matters since the destructor calls destroy again after an explicit one.
    if (auto* world = context_.find<platform::PhysicsWorld>()) world->destroyBody(body_);
    body_ = {};
    group_->removeSelf();
}

// --- pools ---

std::shared_ptr<Collectible> CollectiblePools::retrieve(std::string_view collectibleType) {
    if (auto pooled = getCollectibleFromCache(collectibleType)) return pooled;
    // A collectible built here needs no preparation: create leaves it active, visible and idle.
    return pools_.build([&] { return Collectible::create(context_, collectibleType); });
}

std::shared_ptr<Collectible> CollectiblePools::getCollectibleFromCache(std::string_view collectibleType) {
    auto collectible = pools_.take(collectibleType);
    if (!collectible) return nullptr;
    collectible->activate();
    // Brings back a collectible that was pooled while stuck or collected: alpha, sequence and
    // damping are restored by the idle hook. The group's position is not touched here.
    collectible->resetState();
    collectible->group()->setVisible(true);
    collectible->group()->setRotation(0);
    collectible->sprite()->setRotation(0);
    return collectible;
}

bool CollectiblePools::addCollectibleToCache(const std::shared_ptr<Collectible>& collectible) {
    if (!collectible) return false;
    collectible->stop();
    collectible->deactivate();
    collectible->group()->setVisible(false);
    // Cleared so the next run of contacts can collect it again. The machine's state is left as it
    // is until the collectible is taken out.
    collectible->collected = false;
    return pools_.offer(collectible->collectibleType(), collectible);
}

void CollectiblePools::initCache() {
    // Emptied first, so calling this again refills the pools instead of adding to them.
    clearCache();
    for (const CollectibleKind& kind : collectibleKinds()) {
        pools_.fill(
            kind.collectibleType, kind.poolSize, [&] { return Collectible::create(context_, kind.collectibleType); },
            [this](const std::shared_ptr<Collectible>& collectible) { addCollectibleToCache(collectible); });
    }
}

}  // namespace pv
