// BubbleEffect: scale-in, wobble, push and pop.
#include "pondvault/run/BubbleEffect.h"

#include <array>

#include "platform/Runtime.h"
#include "platform/physics/PhysicsWorld.h"
#include "pondvault/config/Constants.h"
#include "pondvault/run/GameShapes.h"
#include "pondvault/run/RunServices.h"
#include "pondvault/run/RunSheets.h"
#include "pondvault/run/RunSounds.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/objects/VLDisplayTweenTarget.h"

namespace pv {

namespace {

// Keeps one image and one physics body in a group and switches them between idle and active
// instead of rebuilding them. Activation starts two independent loops: a chain of scale tweens,
// where each completion starts the next, and a repeating timer that sets the body's velocity.
// Deactivation ends both and plays a short pop, whose completion hides the image. Callbacks
// capture the object itself, so timers and tweens must be ended before it goes away.
constexpr const char* kUpdateSpeedTimer = "updateSpeedTimer";

struct WobbleStep {
    double xScale, yScale;
    const char* easing;
};
// Tall, round, wide, round: at 500 per step a full cycle takes 2000. startBubbleLoop wraps its
// index with a literal 4, which must match this array's size.
constexpr std::array<WobbleStep, 4> kWobble{{{0.9, 1.1, "outQuad"}, {1, 1, "inQuad"}, {1.1, 0.9, "outQuad"}, {1, 1, "inQuad"}}};

}  // namespace

BubbleEffect::BubbleEffect(vl::Context& context, double speed)
    : context_(context), speed_(speed), group_(platform::Group::create()), tag_{kBubbleBodyId, nullptr},
      timers_(context), tweens_(context.get<vl::VLTransitionImproved>()) {}

std::shared_ptr<BubbleEffect> BubbleEffect::create(vl::Context& context, double speed) {
    std::shared_ptr<BubbleEffect> bubble(new BubbleEffect(context, speed));
    bubble->image_ = context.get<RunSheets>().newFrameImage("Game-sheet", "effect_bubble");
    bubble->image_->setVisible(false);
    bubble->group_->insert(bubble->image_);
    platform::BodyDef def;
    def.fixtures = runShapes(context).fixtures("bubbleEffect");
    def.fixedRotation = true;
    // The body starts inactive to agree with isActive_ being false; activate turns it on.
    def.active = false;
    def.userData = tagValue(bubble->tag_);
    bubble->body_ = runPhysics(context).createBodyOn(bubble->group_, def);
    return bubble;
}

BubbleEffect::~BubbleEffect() {
    timers_.stopAllTimers();
    tweens_.cancelAllTransitions();
    // Looked up with find because the world may already be gone by now.
    if (auto* world = context_.find<platform::PhysicsWorld>()) world->destroyBody(body_);
    group_->removeSelf();
}

// Growing, wobbling and popping go through the same set of controls under one name, so pausing or
// cancelling that set reaches whichever is running.
void BubbleEffect::tween(vl::VLTweenParams params) {
    auto& engine = context_.get<vl::VLTransitionImproved>();
    tweens_.startTransition("bubbleScale", engine.to(vl::VLDisplayTweenTarget::of(image_), params));
}

void BubbleEffect::activate() {
    if (isActive_) return;
    // A pop still under way would hide the new bubble when it ends.
    tweens_.cancelAllTransitions();
    isActive_ = true;
    runPhysics(context_).setActive(body_, true);
    image_->setVisible(true);
    // A finished pop leaves the image at scale 2 and alpha 0, so both are reset before it grows
    // again.
    image_->setScale(0.001, 0.001);
    image_->setAlpha(1);
    vl::VLTweenParams grow;
    grow.xScale = 1, grow.yScale = 1, grow.time = 1000, grow.transition = "outElastic";
    grow.onComplete = [this](vl::VLTweenTarget&) { startBubbleLoop(0); };
    tween(grow);
    timers_.startTimer(kUpdateSpeedTimer, kPushPeriod, [this](const vl::TimerFiring&) { updateBubbleSpeed(); }, 0);
    RunSounds::play(context_, kSFXBubbleLoop);
    startTime_ = context_.runtime().nowMs();
}

// One step of the wobble; the next starts when this one's tween ends.
void BubbleEffect::startBubbleLoop(int step) {
    const WobbleStep& wobble = kWobble[static_cast<std::size_t>(step)];
    vl::VLTweenParams params;
    params.xScale = wobble.xScale, params.yScale = wobble.yScale, params.time = 500, params.transition = wobble.easing;
    params.onComplete = [this, step](vl::VLTweenTarget&) { startBubbleLoop((step + 1) % 4); };
    tween(params);
}

// Sets the velocity rather than adding to it, so whatever gravity or contacts changed since the
// last tick is overwritten. Up is negative y: speed 200 gives (200, -200).
void BubbleEffect::updateBubbleSpeed() { runPhysics(context_).setLinearVelocity(body_, speed_, -speed_); }

void BubbleEffect::stopBubbleLoop() { timers_.stopTimer(kUpdateSpeedTimer); }

// The result is either true or empty, never false. For a bubble activated at 1000, a plain call at
// 1400 does nothing, while one at 1500 pops it.
std::optional<bool> BubbleEffect::deactivate(bool evenIfYoung) {
    if (!isActive_) return std::nullopt;
    if (!evenIfYoung && context_.runtime().nowMs() - startTime_ < kMinimumLife) return std::nullopt;
    isActive_ = false;
    runPhysics(context_).setActive(body_, false);
    // Cancelled before the pop starts; a wobble step left running would start its successor and
    // compete for the same scale.
    tweens_.cancelAllTransitions();
    vl::VLTweenParams pop;
    pop.xScale = 2, pop.yScale = 2, pop.alpha = 0, pop.time = 250;
    // isActive_ is already false while the pop plays, so the image is still visible for 250 after
    // the bubble stops counting as active.
    pop.onComplete = [this](vl::VLTweenTarget&) { image_->setVisible(false); };
    tween(pop);
    stopBubbleLoop();
    RunSounds::stop(context_, kSFXBubbleLoop);
    RunSounds::play(context_, kSFXBubbleEnd);
    return true;
}

void BubbleEffect::pause() {
    timers_.pauseAllTimers();
    tweens_.pauseAllTransitions();
}

void BubbleEffect::resume() {
    timers_.resumeAllTimers();
    tweens_.resumeAllTransitions();
}

void BubbleEffect::stop() {
    deactivate();
    timers_.stopAllTimers();
    tweens_.cancelAllTransitions();
}

}  // namespace pv
