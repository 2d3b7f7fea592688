// ObstacleCannon: launch plants, their aim sweep, jitter and shot.
#include "pondvault/run/ObstacleCannon.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <ostream>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/Random.h"
#include "platform/display/Shapes.h"
#include "platform/physics/PhysicsWorld.h"
#include "pondvault/config/Constants.h"
#include "pondvault/run/GameShapes.h"
#include "pondvault/run/RunServices.h"
#include "pondvault/run/RunSheets.h"
#include "pondvault/run/RunSounds.h"
#include "pondvault/run/SpriteObstacle.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLError.h"
#include "vlplinthlibrary/objects/VLDisplayTweenTarget.h"

namespace pv {

namespace {

// Runs a launch plant as a cycle of idle, loaded and shooting. loadObject and shootObject only
// store the object, body and callbacks and feed an input; the work happens in the state hooks,
// which also mirror the current state in state_. While loaded, one tween turns the sprite and
// another scales it, each starting its successor on completion until the exit hook cancels both.
// The shot reads the sprite's rotation as its launch angle and starts the timer that leads back to
// idle. A load or shoot call in the wrong state is ignored.
constexpr const char* kSweepTween = "sweep";
constexpr const char* kScaleTween = "scale";
constexpr const char* kIdleTimer = "idleTimer";

}  // namespace

struct ObstacleCannon::Configuration {
    std::string_view obstacleType;
    std::string_view shape;
    std::optional<std::string_view> base;  // the start plant's vine, at (40, 80)
    bool animated;
    std::optional<int> shootFrame;
    double xReference, yReference;
    double cannonLength, holeOffsetX, holeOffsetY;
    double minLoadedScale, maxLoadedScale;
};

// Leaves the plant incomplete: create must still set configuration_ and run build, which makes the
// sprite, the sensor, the body and the machine.
ObstacleCannon::ObstacleCannon(vl::Context& context, CannonParams params)
    : context_(context), params_(std::move(params)), group_(vl::VLPhysicsGroup::newGroup()),
      tag_{kObstaclesCannonBodyId, this}, timers_(context), tweens_(context.get<vl::VLTransitionImproved>()) {}

namespace {

// The two rows fire differently. The start plant is animated and shoots through squash; the
// carnivore waits for frame 5 of its shoot sequence. The carnivore's cannonLength is 0, so its
// object leaves from (0, -20) at any angle, while the start plant's leaves 80 units along the aim
// from (0, -40).
const std::array<ObstacleCannon::Configuration, 2>& configurations() {
    static const std::array<ObstacleCannon::Configuration, 2> kConfigurations{{
        {kObstacleTypeCannon1, "startplant", "startplant_vine", true, std::nullopt, -70, 0, 80, 0, -40, 0.95, 1.05},
        {kObstacleTypeCannon2, "carnivore", std::nullopt, false, 5, -50, 4, 0, 0, -20, 0.85, 1.15},
    }};
    return kConfigurations;
}

const ObstacleCannon::Configuration* configurationFor(std::string_view type) {
    for (const auto& configuration : configurations()) {
        if (configuration.obstacleType == type) return &configuration;
    }
    return nullptr;
}

}  // namespace

std::shared_ptr<ObstacleCannon> ObstacleCannon::create(vl::Context& context, CannonParams params) {
    std::shared_ptr<ObstacleCannon> plant(new ObstacleCannon(context, std::move(params)));
    // Looked up through params_, because the parameter itself has been moved from.
    plant->configuration_ = configurationFor(plant->params_.obstacleType);
    if (plant->configuration_ == nullptr) {
        throw vl::Error("ERROR : ObstacleCannon : new - unknown plant type " + plant->params_.obstacleType);
    }
    plant->build();
    return plant;
}

ObstacleCannon::~ObstacleCannon() { destroy(); }

void ObstacleCannon::build() {
    const Configuration& c = *configuration_;
    if (c.base) {
        // A child of the group, not of the sprite, so it stays still while the aim turns.
        auto base = context_.get<RunSheets>().newFrameImage("Obstacles1-sheet", std::string(*c.base));
        base->setPosition(40, 80);
        group_->insert(base);
    }
    sprite_ = SpriteObstacle::newForType(context_, c.obstacleType);
    // Turns the reference offset from the sprite's centre into a fraction of its size, which makes
    // that point the one the sprite turns and scales about. A width of 200 with xReference -70
    // gives 0.5 - 0.35 = 0.15. The clamp keeps the point within the sprite.
    sprite_->setAnchor(std::clamp(0.5 + c.xReference / sprite_->width(), 0.0, 1.0),
                       std::clamp(0.5 + c.yReference / sprite_->height(), 0.0, 1.0));
    group_->insert(sprite_);
    auto sensor = platform::Rect::create(1, 1);
    sensor->setVisible(false);
    // The opposite of the reference offset is where the unturned sprite has its centre, (70, 0)
    // for the start plant. The body sits on this invisible rect, so it keeps the base rotation and
    // size while the sprite sweeps and jitters.
    sensor->setPosition(-c.xReference, -c.yReference);
    sensor->setRotation(params_.rotation);
    group_->insert(sensor);
    sensor_ = sensor;
    platform::BodyDef def;
    def.type = platform::BodyType::Static;
    def.fixtures = runShapes(context_).fixtures(c.shape);
    // Sensor fixtures report contacts without pushing, so an object can enter the plant.
    for (platform::FixtureDef& fixture : def.fixtures) fixture.isSensor = true;
    def.userData = tagValue(tag_);
    body_ = runPhysics(context_).createBodyOn(sensor, def);
    // Made last, because the idle hook uses both sprite_ and body_.
    machine_ = std::make_unique<vl::VLStateMachine>(
        vl::VLStateMachine::Description{name(CannonState::kCannonStateIdle), nullptr, stateTable()});
    machine_->resetState();
}

// The texts must stand in the order of the enumerators, since the enum value is the index; at()
// throws if a value has no text.
const std::string& name(CannonState state) {
    static const std::array<std::string, 3> kNames{"kCannonStateIdle", "kCannonStateLoaded", "kCannonStateShooting"};
    return kNames.at(static_cast<std::size_t>(state));
}

const std::string& name(CannonInput input) {
    static const std::array<std::string, 3> kNames{"kCannonInputLoad", "kCannonInputShoot", "kCannonInputIdle"};
    return kNames.at(static_cast<std::size_t>(input));
}

std::ostream& operator<<(std::ostream& out, CannonState state) { return out << name(state); }

// Each state lists its entry hook, its exit hook and the single input it accepts, so the plant can
// only go round in one direction.
std::shared_ptr<const vl::VLStateMachine::States> ObstacleCannon::stateTable() {
    using enum CannonState;
    using enum CannonInput;
    using Table = vl::VLStateMachine::TransitionTable;
    // The hooks capture `this`: the machine lives and dies with the plant.
    auto states = std::make_shared<vl::VLStateMachine::States>();
    (*states)[name(kCannonStateIdle)] = {
        [this](const nlohmann::json&) {
            state_ = kCannonStateIdle;
            sprite_->setSequence(kCannonIdleSequence);
            sprite_->play();
            // Undoes the switch-off made on entering the shooting state.
            runPhysics(context_).setActive(body_, true);
        },
        nullptr, Table{{name(kCannonInputLoad), name(kCannonStateLoaded)}}};
    (*states)[name(kCannonStateLoaded)] = {
        [this](const nlohmann::json& params) {
            // Set before enterLoaded, whose completion callback may read state() or call
            // shootObject, which checks it.
            state_ = kCannonStateLoaded;
            enterLoaded(params);
        },
        [this](const nlohmann::json&) { exitLoaded(); }, Table{{name(kCannonInputShoot), name(kCannonStateShooting)}}};
    (*states)[name(kCannonStateShooting)] = {
        [this](const nlohmann::json&) {
            state_ = kCannonStateShooting;
            enterShooting();
        },
        [this](const nlohmann::json&) {
            loadedObject_.reset();
            loadedBody_ = {};
            // Still registered here only if the shot frame has not come up, for example when the
            // idle input is fed from outside.
            if (shotListener_ != 0) sprite_->removeSpriteListener(shotListener_);
            shotListener_ = 0;
        },
        Table{{name(kCannonInputIdle), name(kCannonStateIdle)}}};
    return states;
}

// The object and the callbacks travel beside the input: json cannot carry them.
void ObstacleCannon::loadObject(std::shared_ptr<platform::DisplayObject> object, platform::BodyHandle body,
                                std::function<void()> onComplete) {
    // Without this check a second load would replace the object already inside.
    if (state() != CannonState::kCannonStateIdle) return;
    loadedObject_ = std::move(object);
    loadedBody_ = body;
    onComplete_ = std::move(onComplete);
    transitionWithInput(CannonInput::kCannonInputLoad);
}

void ObstacleCannon::shootObject(std::function<void()> onStart) {
    if (state() != CannonState::kCannonStateLoaded) return;
    // Kept until shot runs, which can be well after this call: the squash or the wait for the
    // shoot frame comes first.
    onStart_ = std::move(onStart);
    transitionWithInput(CannonInput::kCannonInputShoot);
}

void ObstacleCannon::transitionWithInput(CannonInput input) { machine_->transitionWithInput(name(input)); }

void ObstacleCannon::enterLoaded(const nlohmann::json&) {
    sprite_->setSequence(kCannonLoadSequence);
    sprite_->play();
    // The limits are offsets from the base rotation: a rotation of 10 with the default range
    // sweeps from -55 to 30.
    const double low = params_.rotation + params_.rotationMin, high = params_.rotation + params_.rotationMax;
    sweepTo(low, high);
    jitter();
    // These are coordinates in the group's parent, so the object lands on the pivot only if its
    // own parent uses the same ones.
    if (loadedObject_) loadedObject_->setPosition(group_->x(), group_->y());
    RunSounds::play(context_, kSFXCannonLoad);
    // The member is emptied before the call, so the callback runs once and may itself store a new
    // one.
    if (auto done = std::exchange(onComplete_, nullptr)) done();
}

void ObstacleCannon::exitLoaded() {
    // Both tweens renew themselves and would otherwise run on into the shot. The rotation is left
    // where the sweep stopped, as it is the launch angle; only the scale is reset.
    tweens_.cancelTransition(kSweepTween);
    tweens_.cancelTransition(kScaleTween);
    sprite_->setScale(1, 1);
}

void ObstacleCannon::tweenSprite(const std::string& id, vl::VLTweenParams params) {
    auto& engine = context_.get<vl::VLTransitionImproved>();
    tweens_.startTransition(id, engine.to(vl::VLDisplayTweenTarget::of(sprite_), params));
}

// One leg of the sweep at 0.1 degree per ms, then the leg back.
void ObstacleCannon::sweepTo(double rotation, double other) {
    vl::VLTweenParams params;
    params.rotation = rotation;
    // Time follows distance to keep the speed constant: from 0 to -65 takes 650 ms, and each full
    // leg of 85 degrees after that takes 850 ms.
    params.time = std::abs(rotation - sprite_->rotation()) / kSweepSpeed;
    params.onComplete = [this, rotation, other](vl::VLTweenTarget&) { sweepTo(other, rotation); };
    tweenSprite(kSweepTween, params);
}

void ObstacleCannon::jitter() {
    platform::Random& random = context_.random();
    const double low = configuration_->minLoadedScale, span = configuration_->maxLoadedScale - low;
    vl::VLTweenParams params;
    // Two separate draws, so width and height wobble independently; with limits 0.85 and 1.15 a
    // draw of 0.5 gives 1.0. They come from the context's shared generator, so adding or dropping
    // one shifts whatever is drawn later.
    params.xScale = low + random.next() * span;
    params.yScale = low + random.next() * span;
    params.time = kJitterStep;
    params.onComplete = [this](vl::VLTweenTarget&) { jitter(); };
    tweenSprite(kScaleTween, params);
}

void ObstacleCannon::enterShooting() {
    // Marks that the plant has fired at least once; nothing in this class sets it back.
    usedCannon_ = true;
    // Off before the object leaves, so the departing object does not touch the sensor again.
    runPhysics(context_).setActive(body_, false);
    if (configuration_->animated) {
        squash();
    } else if (configuration_->shootFrame) {
        const int frame = *configuration_->shootFrame;
        // Registered before the shoot sequence starts, so the frame cannot go by unseen.
        shotListener_ = sprite_->addSpriteListener([this, frame](const platform::SpriteEvent&) {
            if (sprite_->frame() != frame || shotListener_ == 0) return;
            // Removed before the shot so that later events on the same frame cannot fire it twice.
            sprite_->removeSpriteListener(shotListener_);
            shotListener_ = 0;
            shot();
            RunSounds::play(context_, kSFXCannonShoot);
        });
    }
    sprite_->setSequence(kCannonShootSequence);
    sprite_->play();
    // A type with neither setting shoots at once; neither row of the table takes this path.
    if (!configuration_->animated && !configuration_->shootFrame) shot();
}

// Squash (100 ms), the sound and a stretch (50 ms), then the shot and back to size (50 ms).
void ObstacleCannon::squash() {
    vl::VLTweenParams in;
    // Each step starts from the completion of the one before, so the shot comes 150 ms in. All of
    // them use the scale id, which exitLoaded has freed, and none touches the rotation.
    in.xScale = 0.6, in.yScale = 1.2, in.time = 100, in.transition = "inOutBack";
    in.onComplete = [this](vl::VLTweenTarget&) {
        RunSounds::play(context_, kSFXCannonShoot);
        vl::VLTweenParams stretch;
        stretch.xScale = 1.7, stretch.yScale = 0.7, stretch.time = 50, stretch.transition = "inOutBack";
        stretch.onComplete = [this](vl::VLTweenTarget&) {
            shot();
            vl::VLTweenParams back;
            back.xScale = 1, back.yScale = 1, back.time = 50, back.transition = "inOutBack";
            tweenSprite(kScaleTween, back);
        };
        tweenSprite(kScaleTween, stretch);
    };
    tweenSprite(kScaleTween, in);
}

void ObstacleCannon::shot() {
    // Runs before the object is moved and launched, so the position and velocity set below have
    // the last word over the callback.
    if (auto start = std::exchange(onStart_, nullptr)) start();
    // With rotation -45 and force 1600 the velocity is about (1131, -1131), up and to the right.
    // The start plant then releases the object about 57 right of and 97 above its pivot.
    const double angle = sprite_->rotation() * std::numbers::pi / 180;
    const Configuration& c = *configuration_;
    if (loadedObject_) {
        loadedObject_->setPosition(group_->x() + c.holeOffsetX + c.cannonLength * std::cos(angle),
                                   group_->y() + c.holeOffsetY + c.cannonLength * std::sin(angle));
    }
    runPhysics(context_).setLinearVelocity(loadedBody_, params_.force * std::cos(angle),
                                           params_.force * std::sin(angle));
    // Counted from the shot, not from the start of the state: the start plant's sensor is off for
    // about 850 ms, the 150 ms of squash and stretch included.
    timers_.startTimer(kIdleTimer, kIdleDelay,
                       [this](const vl::TimerFiring&) { transitionWithInput(CannonInput::kCannonInputIdle); });
}

void ObstacleCannon::pause() {
    // Aim and scale, the way back to idle and the frame animation run on three separate clocks,
    // and all have to halt together.
    tweens_.pauseAllTransitions();
    timers_.pauseAllTimers();
    sprite_->pause();
}

void ObstacleCannon::resume() {
    tweens_.resumeAllTransitions();
    timers_.resumeAllTimers();
    sprite_->play();
}

void ObstacleCannon::stop() {
    // Cancelling, unlike pausing, leaves nothing for resume to pick up: the sweep and the return
    // to idle are gone.
    tweens_.cancelAllTransitions();
    timers_.stopAllTimers();
    sprite_->pause();
}

void ObstacleCannon::destroy() {
    // The tween and timer callbacks hold a raw `this`, so they must be gone before the plant is.
    tweens_.cancelAllTransitions();
    timers_.stopAllTimers();
    if (sprite_ && shotListener_ != 0) sprite_->removeSpriteListener(shotListener_);
    shotListener_ = 0;
    if (auto* world = context_.find<platform::PhysicsWorld>()) world->destroyBody(body_);
    body_ = {};
    group_->removeSelf();
}

}  // namespace pv
