// VLLatchable: dragging, latch-point bookkeeping and followed travels.
#include "vlplinthlibrary/core/VLLatchable.h"

#include <cmath>
#include <limits>

#include "platform/Json.h"
#include "platform/Runtime.h"
#include "vlplinthlibrary/core/VLError.h"
#include "vlplinthlibrary/core/VLTraceback.h"

namespace vl {

namespace {

// Runs a draggable object from touch to latch point. Collisions keep an overlap count per latch
// point in latches_, and touch() moves a drag joint with the finger. On release
// getPreferredLatch() picks a counted point or falls back to the current one, and latchTo()
// creates a second joint that pulls the body there. estimateTravel() then re-arms one named timer
// until the body has slowed down or the tries run out, and endTravel() reports the arrival.
// Touches and collisions count only while active_ is set, which starting alone does not do.
bool endsTouch(const std::string& phase) { return phase == "ended" || phase == "cancelled"; }

}  // namespace

LatchablePtr VLLatchable::create(VLLatchableParams params, std::shared_ptr<LatchableBody> body, Context& context) {
    if (!body) throw Error("VLLatchable : new - a latchable needs its display body");
    LatchablePtr latchable(new VLLatchable(std::move(params), std::move(body), context));
    // A custom builder wins over withoutBody, which is looked at only when no builder was given.
    // The builder receives a fully constructed latchable.
    if (latchable->params_.customBuilder) {
        latchable->params_.customBuilder(*latchable);
    } else if (!latchable->params_.withoutBody) {
        LatchableBodyDef definition;
        definition.density = latchable->params_.density;
        definition.shape = latchable->params_.shape;
        definition.collisionFilter = latchable->params_.collisionFilter;
        latchable->body_->buildDefaultBody(definition);
    }
    return latchable;
}

VLLatchable::VLLatchable(VLLatchableParams params, std::shared_ptr<LatchableBody> body, Context& context)
    : params_(std::move(params)), body_(std::move(body)), timers_(context) {
    // An empty configurer becomes a no-op, so jointSettings() can call it unchecked and the
    // struct's defaults stand.
    if (!params_.jointConfigurer) params_.jointConfigurer = [](TouchJointSettings&) {};
    // Built in the body, after the timers it is handed and the parameters its hooks read.
    life_ = std::make_unique<GameObjectSeam>(context, timers_, lifeHooks(), params_.notifications);
}

VLLatchable::~VLLatchable() = default;

// --- life cycle ---

// The game object pauses, resumes and stops the timers (a pending travel
// with them) around these hooks.
GameObjectSeam::Hooks VLLatchable::lifeHooks() {
    GameObjectSeam::Hooks hooks;
    hooks.onStart = [this] {
        // The start step goes first, so an onStart callback that calls setLatchControlsActive()
        // has the last word over the start flag.
        startStep();
        if (params_.callbacks.onStart) params_.callbacks.onStart(*this);
    };
    hooks.onStop = [this] {
        // The callback goes before the stop step and still sees the focus, joints and current
        // activity of the latchable.
        if (params_.callbacks.onStop) params_.callbacks.onStop(*this);
        stopStep();
    };
    hooks.onPause = [this] {
        if (params_.callbacks.onPause) params_.callbacks.onPause(*this);
    };
    hooks.onResume = [this] {
        if (params_.callbacks.onResume) params_.callbacks.onResume(*this);
    };
    return hooks;
}

void VLLatchable::start(const nlohmann::json& active) {
    if (!active.is_null() && !active.is_boolean()) {
        // A string is quoted in the error as it stands; other values, such as 5 or an object, are
        // quoted as their JSON text.
        std::string text = active.is_string() ? active.get<std::string>() : platform::encodeJson(active);
        throw Error::exact("VLLatchable : ERROR - onStart received non-nil, non-boolean parameter '" + text +
                           "' in its second parameter 'active'.");
    }
    if (active.is_boolean() && params_.debug) {
        printLine(params_.printer,
                  cppTraceback("VLLatchable : WARNING : DEPRECATED - passing the 'active' flag in VLLatchable "
                               "gameObject_start is deprecated. Always set the active status with "
                               "setLatchControlsActive(true) or setLatchControlsActive(false) instead."));
    }
    // Must be set before life_->start(), because the start step reads it from inside that call.
    // Null and false both give inactive controls.
    startActive_ = active.is_boolean() && active.get<bool>();
    life_->start();
    startActive_ = false;  // a later start by a parent game object carries no flag
}

void VLLatchable::startStep() {
    body_->listenToTouches(true);
    body_->listenToCollisions(true);
    // The listeners are on whatever the flag says; touch() and collision() turn events away while
    // the controls are inactive.
    setLatchControlsActive(startActive_);
}

// A pending travel ends without onDidLatch: the game object stops the timers.
void VLLatchable::stopStep() {
    setLatchControlsActive(false);
    body_->listenToCollisions(false);
    finishTouch();
    body_->listenToTouches(false);
}

void VLLatchable::stop() { life_->stop(); }
void VLLatchable::pause() { life_->pause(); }
void VLLatchable::resume() { life_->resume(); }

// --- controls ---

void VLLatchable::setLatchControlsActive(bool active) {
    // Activating only sets the flag. Deactivating also gives up the finger and both joints, so
    // nothing holds the body any more.
    active_ = active;
    if (!active) {
        finishTouch();
        deleteLatchJoint();
    }
}

void VLLatchable::finishTouch() {
    // Focus and drag joint are checked separately, which makes a repeated call harmless;
    // stopStep() relies on this, as it gets here twice.
    if (focusedTouch_) {
        body_->setTouchFocus(std::nullopt);
        focusedTouch_.reset();
    }
    if (dragJoint_ != kNoLatchJoint) {
        body_->removeJoint(dragJoint_);
        dragJoint_ = kNoLatchJoint;
    }
}

void VLLatchable::deleteJoints() {
    finishTouch();
    deleteLatchJoint();
}

void VLLatchable::deleteLatchJoint() {
    if (latchJoint_ == kNoLatchJoint) return;
    body_->removeJoint(latchJoint_);
    latchJoint_ = kNoLatchJoint;
}

// Built afresh for each joint, so the configurer runs every time and may give different settings
// to drag and latch joints.
TouchJointSettings VLLatchable::jointSettings() const {
    TouchJointSettings settings;
    params_.jointConfigurer(settings);
    return settings;
}

bool VLLatchable::isSelf(const LatchPointPtr& latch) const {
    auto self = ownLatchPoint_.lock();
    // An unset or expired own point matches nothing, not even a null latch.
    return self && self == latch;
}

// --- latch points ---

LatchPointPtr VLLatchable::getPreferredLatch() {
    Point reference = body_->referencePoint();
    // Locked once, so the current point stays alive and the same throughout the search.
    LatchPointPtr current = currentLatch_.lock();
    LatchPointPtr best;
    double bestDistance = std::numeric_limits<double>::infinity();
    latches_.forEach([&](const LatchPointPtr& latch, int&) {
        // The current point is left out so that any other usable overlap beats it, however far
        // away; it is returned only when no candidate remains.
        if (!latch->position || latch == current || isSelf(latch) || latch->latchFull) return;
        // Distance is the sum of both axis offsets, not the straight line. From (100, 100), a
        // point at (130, 140) scores 70 and one at (160, 100) scores 60, so the second wins
        // although the first is nearer in a straight line.
        double distance = std::abs(latch->position->x - reference.x) + std::abs(latch->position->y - reference.y);
        if (distance < bestDistance) {
            best = latch;
            bestDistance = distance;
        }
    });
    return best ? best : current;
}

void VLLatchable::setCurrentLatch(const LatchPointPtr& latch) {
    if (!latch) {
        currentLatch_.reset();
        deleteLatchJoint();
        return;
    }
    // A point without a position, the current one or the latchable's own leaves the current latch
    // and its count untouched.
    if (!latch->position || latch == currentLatch_.lock() || isSelf(latch)) return;
    currentLatch_ = latch;
    // Sets the count to 1 rather than adding, which also makes a point known that was never
    // touched by a collision.
    setLatchReferenceCount(latch, 1);
}

void VLLatchable::cleanLatches() {
    LatchPointPtr current = currentLatch_.lock();
    // Gathered first and erased afterwards, so the dictionary does not change while forEach walks
    // it. The current latch stays even when it is full or of a kind not accepted.
    std::vector<LatchPointPtr> unwanted;
    latches_.forEach([&](const LatchPointPtr& latch, int&) {
        if (latch == current) return;
        if (latch->latchFull || !latch->latchType || params_.latchesTo.count(*latch->latchType) == 0) {
            unwanted.push_back(latch);
        }
    });
    for (const auto& latch : unwanted) latches_.erase(latch);
}

void VLLatchable::setLatchReferenceCount(const LatchPointPtr& latch, int count) {
    if (!latch) return;
    // No entry is stored with a count of zero or less. A count of 1 lowered by 1 removes the
    // point, and lowering an unknown point leaves it unknown.
    if (count <= 0) {
        latches_.erase(latch);
    } else {
        latches_.set(latch, count);
    }
}

void VLLatchable::incrementLatchReferenceCount(const LatchPointPtr& latch, int increment) {
    setLatchReferenceCount(latch, latchReferenceCount(latch) + increment);
}

int VLLatchable::latchReferenceCount(const LatchPointPtr& latch) {
    int* count = latch ? latches_.find(latch) : nullptr;
    return count ? *count : 0;
}

// --- travels ---

void VLLatchable::latchTo(const LatchPointPtr& latch) {
    // While a finger holds the object no travel starts and the current latch stays as it was.
    if (focusedTouch_) return;
    setCurrentLatch(latch);
    // An inactive latchable still takes the new current latch, but gets no joint, no travel and no
    // onLatch.
    if (!active_) return;

    deleteLatchJoint();
    finishTouch();
    // Touches stay off for the whole travel; endTravel() turns them on again.
    body_->listenToTouches(false);
    // The timer callbacks hold the point weakly, so a travel does not keep it alive; if it dies on
    // the way, onDidLatch receives null.
    std::weak_ptr<VLLatchPoint> weakLatch = latch;
    if (!latch || !latch->position) {
        if (params_.onLatch) params_.onLatch(*this, latch);
        // Even with nowhere to go the end comes through the timer, so onDidLatch follows onLatch
        // in a later step, as it does after a real travel.
        startTravelTimer(0, [this, weakLatch] { endTravel(weakLatch); });
        return;
    }
    // The joint grips the body at its present reference point, and only its target is moved to the
    // latch point. It is not removed on arrival and so keeps the object in place.
    Point reference = body_->referencePoint();
    latchJoint_ = body_->createTouchJoint(reference, jointSettings());
    body_->setJointTarget(latchJoint_, *latch->position);
    if (params_.onLatch) params_.onLatch(*this, latch);
    double distance = std::abs(latch->position->x - reference.x) + std::abs(latch->position->y - reference.y);
    if (distance <= 0) {
        startTravelTimer(0, [this, weakLatch] { endTravel(weakLatch); });
        return;
    }
    travelTries_ = 0;
    // The first look waits 30 ms, since a body that has barely begun to move would pass for one
    // that has finished.
    estimateTravel(weakLatch, kFirstEstimateMs);
}

void VLLatchable::estimateTravel(std::weak_ptr<VLLatchPoint> weakLatch, double delayMs) {
    // Counts scheduled estimates. The check below lets tries 1 to 10 schedule another, so the
    // eleventh firing ends the travel even if the body still moves.
    ++travelTries_;
    startTravelTimer(delayMs, [this, weakLatch] {
        LatchPointPtr latch = weakLatch.lock();
        if (!latch || !latch->position) return endTravel(weakLatch);
        Point velocity = body_->linearVelocity();
        if (std::abs(velocity.x) + std::abs(velocity.y) < kFinishedSpeed || travelTries_ > kMaxEstimates) {
            return endTravel(weakLatch);
        }
        Point reference = body_->referencePoint();
        double dx = std::abs(latch->position->x - reference.x);
        double dy = std::abs(latch->position->y - reference.y);
        double next = 0;
        // The wait follows the axis with more distance left. With dx 200, dy 50 and a horizontal
        // speed of 300 it is 450 * 200 / 300 = 300 ms. At a speed of 100 or less on that axis it
        // stays 0, which looks again without a wait and still uses up a try.
        if (dy <= dx) {
            if (std::abs(velocity.x) > kCountedSpeed) next = kEstimateTimeScale * dx / std::abs(velocity.x);
        } else if (std::abs(velocity.y) > kCountedSpeed) {
            next = kEstimateTimeScale * dy / std::abs(velocity.y);
        }
        estimateTravel(weakLatch, next);
    });
}

void VLLatchable::endTravel(const std::weak_ptr<VLLatchPoint>& latch) {
    // A latchable that is not started keeps its touches off, as stopStep() left them.
    if (started()) body_->listenToTouches(true);
    if (params_.onDidLatch) params_.onDidLatch(*this, latch.lock());
}

// The named timer: a running one of the same name is replaced. The controls
// are this object's own, so the callback never outlives it.
void VLLatchable::startTravelTimer(double delayMs, std::function<void()> onFire) {
    timers_.startTimer(kLatchTravelTimer, delayMs, [onFire = std::move(onFire)](const TimerFiring&) { onFire(); });
}

void VLLatchable::cancelTravelTimer() { timers_.stopTimer(kLatchTravelTimer); }

// --- events ---

bool VLLatchable::touch(const LatchTouchEvent& event) {
    if (!active_ || travelling()) return false;
    if (params_.onTouch) params_.onTouch(*this, event);
    // Asked again because the onTouch callback may have switched the controls off.
    if (!active_) return false;
    if (event.phase == "began") {
        // Drops the latch joint too, otherwise it would pull against the finger.
        deleteJoints();
        body_->setTouchFocus(event.id);
        focusedTouch_ = event.id;
        dragJoint_ = body_->createTouchJoint({event.x, event.y}, jointSettings());
        return true;
    }
    // Events of another finger change nothing, yet are still answered as handled.
    if (focusedTouch_ && *focusedTouch_ == event.id) {
        if (event.phase == "moved") {
            if (dragJoint_ != kNoLatchJoint) body_->setJointTarget(dragJoint_, {event.x, event.y});
        } else if (endsTouch(event.phase)) {
            // The focus must be gone before latchTo(), which returns at once while a touch is
            // focused.
            finishTouch();
            if (auto preferred = getPreferredLatch()) latchTo(preferred);
        }
    }
    return true;
}

void VLLatchable::collision(const LatchCollisionEvent& event) {
    if (!active_) return;
    if (params_.onCollision) params_.onCollision(*this, event);
    const LatchPointPtr& other = event.other;
    if (!other || !other->latchType || isSelf(other)) return;
    if (event.phase == "began") {
        // Only accepted kinds are counted, but onHoverLatch runs for every kind, so a callback has
        // to check the kind itself.
        if (params_.latchesTo.count(*other->latchType) > 0) incrementLatchReferenceCount(other, 1);
        if (params_.onHoverLatch) params_.onHoverLatch(*this, other, event);
    } else if (endsTouch(event.phase)) {
        // Needs no check of the kind, since lowering a point that was not counted leaves no entry.
        incrementLatchReferenceCount(other, -1);
        if (params_.onUnhoverLatch) params_.onUnhoverLatch(*this, other, event);
    }
}

}  // namespace vl
