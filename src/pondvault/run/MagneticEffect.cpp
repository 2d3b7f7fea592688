// MagneticEffect: rings, the pull and letting go.
#include "pondvault/run/MagneticEffect.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/physics/PhysicsWorld.h"
#include "pondvault/run/Collectible.h"
#include "pondvault/run/GameShapes.h"
#include "pondvault/run/RunServices.h"
#include "pondvault/run/RunSheets.h"
#include "pondvault/run/RunSounds.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/objects/VLDisplayTweenTarget.h"

namespace pv {

// Draws shrinking rings round a magnet body and steers the items handed to it towards the centre
// of its group. Two mechanisms run side by side: tweens loop the rings while the magnet is active,
// and repeating timers re-aim the items. Deactivating ends the rings, the sound and the sensor
// body's activity but leaves the pull running; stop() and destruction end the timers too. Items
// are held weakly, so the magnet doesn't keep them alive, and a pull step drops those that are
// gone.
MagneticEffect::MagneticEffect(vl::Context& context, double force)
    : context_(context), force_(force), group_(platform::Group::create()), tag_{"kMagnetBodyId", nullptr},
      timers_(context), tweens_(context.get<vl::VLTransitionImproved>()) {}

std::shared_ptr<MagneticEffect> MagneticEffect::create(vl::Context& context, double force) {
    std::shared_ptr<MagneticEffect> magnet(new MagneticEffect(context, force));
    for (auto& ring : magnet->rings_) {
        ring = context.get<RunSheets>().newFrameImage("Game-sheet", "effect_magnet");
        ring->setBlendMode(platform::BlendMode::Add);
        ring->setVisible(false);
        magnet->group_->insert(ring);
    }
    platform::BodyDef def;
    def.fixtures = runShapes(context).fixtures("magneticSensor");
    def.fixedRotation = true;
    def.userData = tagValue(magnet->tag_);
    magnet->body_ = runPhysics(context).createBodyOn(magnet->group_, def);
    return magnet;
}

MagneticEffect::~MagneticEffect() {
    // The callbacks hold a bare this, so timers and tweens end before the members go. The world is
    // looked up with find(), so a context without one just skips the body.
    timers_.stopAllTimers();
    tweens_.cancelAllTransitions();
    if (auto* world = context_.find<platform::PhysicsWorld>()) world->destroyBody(body_);
    group_->removeSelf();
}

void MagneticEffect::activate() {
    isActive_ = true;
    runPhysics(context_).setActive(body_, true);
    RunSounds::play(context_, kSFXMagnetLoop);
    // Starts are 0, 500 and so on up to 2500 ms. One loop lasts 3000 ms, six spacings, so the
    // rings stay evenly spread as they repeat.
    for (std::size_t i = 0; i < rings_.size(); ++i) startMagneticLoop(i, kRingSpacing * static_cast<double>(i));
}

void MagneticEffect::deactivate() {
    isActive_ = false;
    runPhysics(context_).setActive(body_, false);
    RunSounds::stop(context_, kSFXMagnetLoop);
    // A finished shrink starts its ring again and shows it, so the tweens are cancelled before the
    // rings are hidden.
    tweens_.cancelAllTransitions();
    for (std::size_t i = 0; i < rings_.size(); ++i) stopMagneticLoop(i);
}

// A ring brightens over 1 s and fades over 2 s while it shrinks from 1.5 to 0.3, then again.
void MagneticEffect::startMagneticLoop(std::size_t ring, double delay) {
    auto& engine = context_.get<vl::VLTransitionImproved>();
    const auto& image = rings_[ring];
    const std::string id = std::to_string(ring);
    image->setVisible(true);
    image->setAlpha(0);
    image->setScale(1.5, 1.5);
    vl::VLTweenParams brighten;
    brighten.alpha = 1, brighten.time = 1000, brighten.delay = delay;
    brighten.onComplete = [this, image, id](vl::VLTweenTarget&) {
        image->setAlpha(1);
        vl::VLTweenParams fade;
        fade.alpha = 0, fade.time = 2000;
        tweens_.startTransition("alpha" + id,
                                context_.get<vl::VLTransitionImproved>().to(vl::VLDisplayTweenTarget::of(image), fade));
    };
    tweens_.startTransition("alpha" + id, engine.to(vl::VLDisplayTweenTarget::of(image), brighten));
    // The shrink lasts as long as the brighten and fade together, 1000 + 2000 ms, so its end can
    // restart the whole loop. The repeat has no delay, since the first start already set the
    // ring's offset.
    vl::VLTweenParams shrink;
    shrink.xScale = 0.3, shrink.yScale = 0.3, shrink.time = 3000, shrink.delay = delay, shrink.transition = "outQuad";
    shrink.onComplete = [this, ring](vl::VLTweenTarget&) { startMagneticLoop(ring, 0); };
    tweens_.startTransition("scale" + id, engine.to(vl::VLDisplayTweenTarget::of(image), shrink));
}

void MagneticEffect::stopMagneticLoop(std::size_t ring) { rings_[ring]->setVisible(false); }

bool MagneticEffect::isAttracting(const Collectible& item) const {
    return std::any_of(attracted_.begin(), attracted_.end(),
                       [&item](const std::weak_ptr<Collectible>& held) { return held.lock().get() == &item; });
}

void MagneticEffect::startAttractingItem(const std::shared_ptr<Collectible>& item) {
    if (!item || isAttracting(*item)) return;
    attracted_.push_back(item);
    timers_.startTimer(kPullPeriod, [this](const vl::TimerFiring&) { updateAttractedItems(); }, 0);
}

void MagneticEffect::release(std::size_t index) {
    // Pulling sets the damping to 0, so it is raised here to brake the item. An entry whose item
    // or body has gone is just erased. The index counts from 0 and isn't checked, so callers must
    // pass one that is held.
    if (auto item = attracted_[index].lock()) {
        platform::PhysicsWorld& world = runPhysics(context_);
        if (world.isValid(item->body())) world.setLinearDamping(item->body(), kReleasedDamping);
    }
    attracted_.erase(attracted_.begin() + static_cast<long>(index));
}

void MagneticEffect::stopAttractingItem(const Collectible& item) {
    for (std::size_t i = 0; i < attracted_.size(); ++i) {
        if (attracted_[i].lock().get() == &item) {
            release(i);
            return;
        }
    }
}

void MagneticEffect::stopAttractingItem(std::size_t index) {
    if (index >= 1 && index <= attracted_.size()) release(index - 1);
}

// A pooled item keeps its body for its next appearance: back in its pool
// (hidden) or off the display, its body counts as gone, so a reused item is
// never pulled from its new place.
bool MagneticEffect::isGone(const Collectible& item) const {
    const platform::PhysicsWorld& world = runPhysics(context_);
    return !world.isValid(item.body()) || !item.group()->isVisible() || item.group()->parent() == nullptr;
}

void MagneticEffect::updateAttractedItems() {
    platform::PhysicsWorld& world = runPhysics(context_);
    const platform::Point centre = group_->localToContent(0, 0);
    // Runs backwards because release() erases the entry and shifts the later ones down; those have
    // already been handled.
    for (std::size_t i = attracted_.size(); i-- > 0;) {
        auto item = attracted_[i].lock();
        if (!item || isGone(*item)) {
            release(i);
            continue;
        }
        const platform::Point at = item->group()->localToContent(0, 0);
        const double dx = centre.x - at.x, dy = centre.y - at.y;
        // Dividing by the distance gives a constant speed: an offset of (30, 40) is 50 long, so
        // force 200 gives (120, 160). The floor of 1 avoids a division by zero and slows the item
        // within the last unit.
        const double length = std::max(1.0, std::hypot(dx, dy));
        world.setLinearDamping(item->body(), 0);
        world.setLinearVelocity(item->body(), dx * force_ / length, dy * force_ / length);
    }
}

void MagneticEffect::pause() {
    // Only timers and tweens halt here; the sensor body, the sound and the velocities last given
    // to items are not touched.
    timers_.pauseAllTimers();
    tweens_.pauseAllTransitions();
}

void MagneticEffect::resume() {
    timers_.resumeAllTimers();
    tweens_.resumeAllTransitions();
}

void MagneticEffect::stop() {
    deactivate();
    for (std::size_t i = attracted_.size(); i-- > 0;) release(i);
    timers_.stopAllTimers();
    tweens_.cancelAllTransitions();
}

}  // namespace pv
