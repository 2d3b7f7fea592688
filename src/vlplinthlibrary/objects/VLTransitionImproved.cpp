// The tween engine's creation of tweens, their controls and the handles' memory.
#include "vlplinthlibrary/objects/VLTransitionImproved.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <new>

#include "platform/Runtime.h"
#include "platform/display/DisplayObject.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLError.h"
#include "vlplinthlibrary/objects/VLTransitionImprovedInternal.h"

namespace vl {

namespace {

// Two one-lane entries of one power curve, time and delay: made in the same
// moment, they stay at one point of their curve until one is paused.
bool madeAlike(const VLTweenHot& earlier, const VLTweenHot& later) {
    return earlier.laneCount == 1 && later.laneCount == 1 && earlier.easing == later.easing &&
           sharesProgress(later.easing) && earlier.time == later.time && earlier.delay == later.delay &&
           earlier.write == later.write;
}

constexpr size_t kCount = kTweenPropertyCount;

TweenProperty propertyAt(size_t index) { return static_cast<TweenProperty>(index); }

bool isVelocity(TweenProperty property) { return property == TweenProperty::Vx || property == TweenProperty::Vy; }

bool isJointTarget(TweenProperty property) {
    return property == TweenProperty::TargetX || property == TweenProperty::TargetY;
}

void shiftValue(VLTweenTarget& object, TweenProperty property, double change) {
    if (property == TweenProperty::X) {
        object.translate(change, 0);
    } else if (property == TweenProperty::Y) {
        object.translate(0, change);
    } else if (property == TweenProperty::Rotation) {
        object.rotate(change);
    } else if (object.canWrite(property)) {
        object.write(property, object.read(property).value_or(0) + change);
    }
}

// Each property's member of the parameters, in the order of TweenProperty.
constexpr std::array<std::optional<double> VLTweenParams::*, kTweenPropertyCount> kTweenParamsValues = {
    &VLTweenParams::x,          &VLTweenParams::y,          &VLTweenParams::width,      &VLTweenParams::height,
    &VLTweenParams::xScale,     &VLTweenParams::yScale,     &VLTweenParams::alpha,      &VLTweenParams::rotation,
    &VLTweenParams::maskX,      &VLTweenParams::maskY,      &VLTweenParams::maskScaleX, &VLTweenParams::maskScaleY,
    &VLTweenParams::maskRotation, &VLTweenParams::vx,       &VLTweenParams::vy,         &VLTweenParams::targetX,
    &VLTweenParams::targetY,
};

}  // namespace

std::optional<double>& VLTweenParams::value(TweenProperty property) {
    return this->*kTweenParamsValues[static_cast<size_t>(property)];
}

const std::optional<double>& VLTweenParams::value(TweenProperty property) const {
    return const_cast<VLTweenParams*>(this)->value(property);
}

// --- the handles' memory ---

// The game's effects start and end tweens all the time: the pieces of the
// handles' one size come back here for the next tweens, and so do extras.
// The pool counts the pieces out; when the engine goes first, the last
// handle to go takes the pool with it, so a handle kept by a caller outlives
// the engine safely. (Plain counts: tweens live on the frame's thread, and
// a shared count per handle would be changed several times per start.)
class VLTweenPool {
public:
    static constexpr size_t kAlign = 64;  // a handle's first lines are its own

    VLTweenPool() {
        free_.reserve(256);
        freeExtras_.reserve(16);
    }
    ~VLTweenPool() {
        for (void* piece : free_) ::operator delete(piece, std::align_val_t{kAlign});
        for (VLTweenExtras* extras : freeExtras_) delete extras;
    }
    VLTweenPool(const VLTweenPool&) = delete;
    VLTweenPool& operator=(const VLTweenPool&) = delete;

    // The engine lets the pool go: at once, or with the last piece out.
    void release() {
        released_ = true;
        if (piecesOut_ == 0) delete this;
    }

    void* take(size_t bytes) {
        ++piecesOut_;
        if (size_ == 0) size_ = bytes;
        if (bytes != size_ || free_.empty()) return ::operator new(bytes, std::align_val_t{kAlign});
        void* piece = free_.back();
        free_.pop_back();
        // The next start writes the front of the next piece: asked for now,
        // it is there by then.
        if (!free_.empty()) {
            const char* next = static_cast<const char*>(free_.back());
            for (size_t line = 0; line < kFrontLines; ++line) __builtin_prefetch(next + line * kAlign, 1);
        }
        return piece;
    }
    void give(void* piece, size_t bytes) {
        if (bytes == size_ && !released_) {
            free_.push_back(piece);
        } else {
            ::operator delete(piece, std::align_val_t{kAlign});
        }
        if (--piecesOut_ == 0 && released_) delete this;
    }
    VLTweenExtras* takeExtras() {
        if (freeExtras_.empty()) {
            auto* extras = new VLTweenExtras;
            extras->pool = this;
            return extras;
        }
        VLTweenExtras* extras = freeExtras_.back();
        freeExtras_.pop_back();
        return extras;
    }
    void giveExtras(VLTweenExtras* extras) {
        extras->clear();
        freeExtras_.push_back(extras);
    }

private:
    static constexpr size_t kFrontLines = 3;  // the count and the handle's members up to its first ends
    std::vector<void*> free_;
    std::vector<VLTweenExtras*> freeExtras_;
    size_t size_ = 0;  // of the first piece asked for: a handle with its count
    size_t piecesOut_ = 0;
    bool released_ = false;
};

namespace {

template <class T>
struct TweenPoolAllocator {
    using value_type = T;
    static_assert(alignof(T) <= VLTweenPool::kAlign);
    VLTweenPool* pool;
    explicit TweenPoolAllocator(VLTweenPool* from) : pool(from) {}
    template <class U>
    TweenPoolAllocator(const TweenPoolAllocator<U>& other) : pool(other.pool) {}
    T* allocate(size_t n) { return static_cast<T*>(pool->take(n * sizeof(T))); }
    void deallocate(T* piece, size_t n) { pool->give(piece, n * sizeof(T)); }
    template <class U>
    bool operator==(const TweenPoolAllocator<U>& other) const { return pool == other.pool; }
};

// Closing holes moves every entry behind the first: done once they are a
// quarter of the entries, so that each move pays for several holes.
constexpr size_t kHoleShare = 4;

}  // namespace

// --- one tween ---

// Defined here, so that a new handle is not cleared whole before its members
// are set (its ends are set as they become active).
VLTween::VLTween() {}

VLTween::~VLTween() {
    if (extras_ != nullptr) extras_->pool->giveExtras(extras_);
}

VLTween::Track VLTween::track(TweenProperty property) const {
    const auto at = static_cast<unsigned>(property);
    if ((activeTracks_ >> at & 1U) == 0) return Track{false, 0, 0, 0};
    const Ends& ends = ends_[static_cast<size_t>(std::popcount(activeTracks_ & ((1U << at) - 1)))];
    return Track{true, ends.start, ends.end, ends.end - ends.start};
}

size_t VLTween::slot() const { return ticket_ != kNoTicket ? engine_->slotOfTicket_[ticket_] : kNotLive; }

const VLTweenHot& VLTween::entry() const { return engine_->hot_[slot()]; }

VLTweenHot& VLTween::entry() {
    const size_t at = slot();
    engine_->releaseSteadyRunOf(at);
    return engine_->hot_[at];
}

bool VLTween::has(VLTweenHot::Flag flag) const {
    return (slot() != kNotLive ? entry().flags : parkedFlags_) & flag;
}

void VLTween::set(VLTweenHot::Flag flag, bool on) {
    if (slot() != kNotLive) {
        entry().set(flag, on);
    } else {
        parkedFlags_ = static_cast<std::uint8_t>(on ? parkedFlags_ | flag : parkedFlags_ & ~flag);
    }
}

double VLTween::timePassed() const {
    const size_t at = slot();
    return at != kNotLive ? engine_->timePassedAt(at) : parkedTimePassed_;
}

double VLTween::time() const { return slot() != kNotLive ? entry().time : parkedTime_; }

double VLTween::delay() const { return slot() != kNotLive ? entry().delay : parkedDelay_; }

std::string_view VLTween::transitionEasing() const {
    return extras_ != nullptr && extras_->namesGiven ? std::string_view(extras_->easingName) : easing::nameAt(easing_);
}

std::string_view VLTween::transitionEasingBounce() const {
    return extras_ != nullptr && extras_->namesGiven ? std::string_view(extras_->bounceName)
                                                     : easing::nameAt(bounceEasing_);
}

void VLTween::callExtra(TweenCallback VLTweenExtras::*callback) {
    if (extras_ != nullptr) call(extras_->*callback, *object_);
}

// --- the engine ---

VLTransitionImproved::VLTransitionImproved(Context& context) : VLTransitionImproved(context.runtime()) {}

VLTransitionImproved::VLTransitionImproved(platform::Runtime& runtime)
    : runtime_(runtime), pool_(new VLTweenPool) {
    live_.reserve(256);
    hot_.reserve(256);
    ticketAt_.reserve(256);
    slotOfTicket_.reserve(256);
    freeTickets_.reserve(256);
    cancelled_.reserve(64);
    spareDropped_.reserve(64);
    lanes_.reserve(512);
    runs_.reserve(16);
    runsScratch_.reserve(16);
    foundRuns_.reserve(16);
    segments_.reserve(16);
    frameEndHook_ = runtime_.addFrameHook(platform::FramePhase::Physics, [this](const platform::FrameInfo&) {
        if (frameOpen_) closeFrame();
    });
}

void VLTransitionImproved::PoolRelease::operator()(VLTweenPool* pool) const { pool->release(); }

VLTransitionImproved::~VLTransitionImproved() {
    runtime_.removeFrameHook(frameEndHook_);
    for (const FrameSegment& segment : segments_) runtime_.removeEnterFrameListener(segment.listener);
    // Handles that outlive the engine keep their last state.
    releaseSteadyRuns();
    for (size_t i = 0; i < live_.size(); ++i) {
        if (live_[i]) takeEntry(*live_[i], hot_[i]);
    }
}

// The handle keeps the entry's last values from here on.
void VLTransitionImproved::takeEntry(VLTween& tween, VLTweenHot entry) {
    const bool ownClock = entry.has(VLTweenHot::kOwnClock);
    tween.parkedFlags_ = entry.flags;
    tween.parkedTimePassed_ = ownClock ? 0 : entry.timePassed;
    tween.parkedDelay_ = entry.delay;
    tween.parkedTime_ = entry.time;
    freeTickets_.push_back(tween.ticket_);
    tween.ticket_ = VLTween::kNoTicket;
}

namespace {

// The names of a tween's curves: the numbers of known ones; `given` when
// either is none of the 31, to keep them as given.
struct TweenCurveNames {
    std::uint8_t easing = easing::kLinear, bounce = easing::kLinear;
    bool given = false;

    explicit TweenCurveNames(const VLTweenParams& params) {
        const bool known = easing::findNumber(params.transition, easing);
        if (params.transitionBounce) {
            given = !easing::findNumber(*params.transitionBounce, bounce) || !known;
        } else {
            bounce = easing::counterpartAt(easing);
            given = !known;  // its own counterpart
        }
    }
};

bool needsTweenExtras(const VLTweenParams& params, const TweenCurveNames& names) {
    return names.given || params.onStart || params.onStop || params.onCancel || params.onLoop ||
           !params.onFrac.empty() ||
           (!params.delta && (params.parametrizedCurve || params.parametrizedCurveTarget));
}

}  // namespace

VLTweenHandle VLTransitionImproved::to(std::shared_ptr<VLTweenTarget> object, const VLTweenParams& params) {
    if (!object) throw Error("VLTransitionImproved to: no object to tween");
    auto tween = std::allocate_shared<VLTween>(TweenPoolAllocator<VLTween>(pool_.get()));
    VLTweenHot entry;
    entry.firstLane = static_cast<std::uint32_t>(lanes_.size());
    VLTweenTarget& target = *object;
    bool direct = true;  // every lane writes storage
    // The given properties as bits, in their order: a tween gives a few.
    std::uint32_t givenBits = 0;
    for (size_t i = 0; i < kCount; ++i) givenBits |= std::uint32_t{params.value(propertyAt(i)).has_value()} << i;
    for (; givenBits != 0; givenBits &= givenBits - 1) {
        const auto i = static_cast<size_t>(std::countr_zero(givenBits));
        const TweenProperty property = propertyAt(i);
        const double given = *params.value(property);
        const bool moves =
            property == TweenProperty::X || property == TweenProperty::Y || property == TweenProperty::Rotation;
        SlotWrite write = moves ? SlotWrite::kMove : SlotWrite::kAssign;
        double* slot = target.valueSlot(property);
        if (slot == nullptr && (slot = target.unitSlot(property)) != nullptr) write = SlotWrite::kUnit;
        // Storage the engine may write holds what read() would answer.
        const std::optional<double> current = slot != nullptr ? std::optional<double>(*slot) : target.read(property);
        if (!current) {
            if (isVelocity(property)) continue;  // no body: skipped quietly
            if (isJointTarget(property)) {
                lanes_.resize(entry.firstLane);
                throw Error("VLTransitionImproved to: targetX and targetY need a touch joint");
            }
            continue;
        }
        const double start = *current;
        const double end = params.delta ? *current + given : given;
        tween->ends_[entry.laneCount] = VLTween::Ends{start, end};
        tween->activeTracks_ |= 1U << i;
        direct = direct && slot != nullptr;
        lanes_.push_back(VLTweenLane{property, write, start, end - start, end, slot});
        ++entry.laneCount;
    }
    if (entry.laneCount > 0) copyFirstLane(entry);
    const TweenCurveNames names(params);
    tween->easing_ = names.easing;
    tween->bounceEasing_ = names.bounce;
    if (needsTweenExtras(params, names)) {
        VLTweenExtras& extras = *(tween->extras_ = pool_->takeExtras());
        if (!params.delta) {
            extras.curve = params.parametrizedCurve;
            extras.curveTarget = params.parametrizedCurveTarget;
        }
        extras.onStart = params.onStart;
        extras.onStop = params.onStop;
        extras.onCancel = params.onCancel;
        extras.onLoop = params.onLoop;
        extras.fractions = params.onFrac;  // the tween's own copy
        if (names.given) {
            extras.namesGiven = true;
            extras.easingName = params.transition;
            extras.bounceName = params.transitionBounce ? *params.transitionBounce : params.transition;
        }
        entry.set(VLTweenHot::kPendingStart, static_cast<bool>(extras.onStart));
        entry.set(VLTweenHot::kFractions, !extras.fractions.empty());
        entry.set(VLTweenHot::kCurves, extras.curve.has_value() || extras.curveTarget.has_value());
    }
    entry.easing = names.easing;
    entry.time = params.time;
    entry.delay = params.delay;
    tween->onComplete_ = params.onComplete;
    tween->loopsLeft_ = std::max(0, params.loopCount);
    tween->bounce_ = params.loopDirection == "bounce";
    entry.set(VLTweenHot::kOwnClock, true);
    entry.timePassed = runtime_.nowMs();  // its start time, until its first frame
    entry.display = object->displayObject();
    entry.set(VLTweenHot::kDirect, direct && entry.laneCount > 0 && entry.display != nullptr);
    tween->object_ = std::move(object);
    tween->engine_ = this;
    if (freeTickets_.empty()) {
        freeTickets_.push_back(static_cast<std::uint32_t>(slotOfTicket_.size()));
        slotOfTicket_.push_back(0);
    }
    tween->ticket_ = freeTickets_.back();
    freeTickets_.pop_back();
    slotOfTicket_[tween->ticket_] = static_cast<std::uint32_t>(live_.size());
    if (!hot_.empty() && live_.back() != nullptr && hot_.back().has(VLTweenHot::kOwnClock) &&
        hot_.back().timePassed == entry.timePassed && madeAlike(hot_.back(), entry)) {
        hot_.back().set(VLTweenHot::kRunHint, true);
    }
    joinNewestSegment();
    hot_.push_back(entry);
    live_.push_back(tween);
    ticketAt_.push_back(tween->ticket_);
    return tween;
}

VLTweenHandle VLTransitionImproved::from(std::shared_ptr<VLTweenTarget> object, VLTweenParams& params) {
    if (!object) throw Error("VLTransitionImproved from: no object to tween");
    VLTweenTarget& target = *object;
    for (size_t i = 0; i < kCount; ++i) {
        const TweenProperty property = propertyAt(i);
        std::optional<double>& given = params.value(property);
        if (!given) continue;
        const std::optional<double> current = target.read(property);
        if (!current || ((isVelocity(property) || isJointTarget(property)) && !target.canWrite(property))) continue;
        if (params.delta) {
            shiftValue(target, property, *given);
            given = -*given;
        } else {
            applyValue(target, property, *given);
            given = *current;
        }
    }
    return to(std::move(object), params);
}

void VLTransitionImproved::cancel(const VLTweenHandle& handle, bool completed) {
    if (!handle) return;
    VLTweenHandle keepAlive = handle;
    cancelAt(*handle, handle->slot(), completed);
}

// `at` is the tween's index in the engine that runs it (a handle may be
// cancelled through another engine), or kNotLive.
void VLTransitionImproved::cancelAt(VLTween& tween, size_t at, bool completed) {
    stopAt(tween, at, completed);
    // Indexes hold while a sweep waits; otherwise the callbacks may have moved it.
    markCancelled(tween, at != VLTween::kNotLive && tween.engine_->deferSweep_ > 0 ? at : tween.slot());
}

void VLTransitionImproved::stopAt(VLTween& tween, size_t at, bool completed) {
    const bool live = at != VLTween::kNotLive;
    if (live ? tween.engine_->hot_[at].has(VLTweenHot::kCanceled) : tween.canceled()) return;
    if (live) {
        tween.engine_->releaseSteadyRunOf(at);
        tween.engine_->hot_[at].set(VLTweenHot::kCanceled, true);
    } else {
        tween.set(VLTweenHot::kCanceled, true);
    }
    tween.callExtra(&VLTweenExtras::onStop);
    if (!completed) tween.callExtra(&VLTweenExtras::onCancel);
}

// The entry is swept by the engine that runs the tween.
void VLTransitionImproved::markCancelled(VLTween& tween, size_t at) {
    if (at == VLTween::kNotLive) return;
    VLTransitionImproved& owner = *tween.engine_;
    owner.cancelled_.push_back(at);
    if (owner.deferSweep_ == 0) owner.sweep();
}

// The handle leaves its entry, which stays as a hole (frames pass over it)
// until closeHoles(); answers the handle.
VLTweenHandle VLTransitionImproved::leaveHole(size_t at) {
    takeEntry(*live_[at], hot_[at]);
    hot_[at].display = nullptr;  // the object may go with the handle
    hot_[at].slot = nullptr;
    firstHole_ = std::min(firstHole_, at);
    ++holes_;
    return std::move(live_[at]);
}

// A tween completed in a frame leaves at once, while its lines are at hand,
// with no mark to sweep: the memory of a handle that goes now serves the
// tweens that the frame's later ends start. (Nothing is swept during a
// frame, so `at` still holds; outside one it is marked and swept as a
// cancelled tween is.)
void VLTransitionImproved::releaseEnded(VLTween& tween, size_t at) {
    if (deferSweep_ == 0) {
        markCancelled(tween, tween.slot());
    } else if (live_[at]) {
        leaveHole(at);
    }
}

// The marked entries' handles leave. Nothing else moves here, so a sweep
// costs what was marked, not what is live.
void VLTransitionImproved::sweep() {
    if (cancelled_.empty()) {
        if (holes_ * kHoleShare >= hot_.size()) closeHoles();  // those of ended tweens
        return;
    }
    std::vector<VLTweenHandle> dropped = std::move(spareDropped_);
    dropped.clear();
    for (const size_t at : cancelled_) {
        if (!live_[at]) continue;  // marked twice, or left when it completed
        dropped.push_back(leaveHole(at));
    }
    cancelled_.clear();
    if (holes_ * kHoleShare >= hot_.size()) closeHoles();
    dropped.clear();  // released last: their destructors may reach back into the engine
    if (dropped.capacity() > spareDropped_.capacity()) spareDropped_ = std::move(dropped);
}

// Drops the holes from firstHole_ on, keeping the order of the others and
// moving their lanes down with them: one linear pass, which touches no
// handle (each finds its new index by its ticket).
void VLTransitionImproved::closeHoles() {
    if (holes_ == 0) return;
    // No alive run holds a hole (cancelling released its entry): the runs
    // behind the first hole move down whole, their lanes with them.
    std::erase_if(runs_, [](const SteadyRun& run) { return !run.alive; });
    auto run = std::lower_bound(runs_.begin(), runs_.end(), firstHole_,
                                [](const SteadyRun& each, size_t index) { return each.begin < index; });
    size_t kept = firstHole_;
    std::uint32_t laneOut = hot_[kept].firstLane;
    auto segment = std::lower_bound(segments_.begin(), segments_.end(), firstHole_,
                                    [](const FrameSegment& each, size_t index) { return each.begin < index; });
    for (size_t i = firstHole_; i < hot_.size(); ++i) {
        for (; segment != segments_.end() && segment->begin == i; ++segment) segment->begin = kept;
        if (!live_[i]) continue;
        if (run != runs_.end() && run->begin == i) {
            run->end = kept + (run->end - run->begin);
            run->begin = kept;
            ++run;
        }
        if (!runs_.empty() && i < steadyLanes_.size()) steadyLanes_[kept] = steadyLanes_[i];
        VLTweenHot entry = hot_[i];
        std::copy_n(lanes_.begin() + entry.firstLane, entry.laneCount, lanes_.begin() + laneOut);
        entry.firstLane = laneOut;
        laneOut += entry.laneCount;
        hot_[kept] = entry;
        live_[kept] = std::move(live_[i]);
        ticketAt_[kept] = ticketAt_[i];
        slotOfTicket_[ticketAt_[kept]] = static_cast<std::uint32_t>(kept);
        ++kept;
    }
    hot_.resize(kept);
    live_.resize(kept);
    ticketAt_.resize(kept);
    lanes_.resize(laneOut);
    firstHole_ = VLTween::kNotLive;
    holes_ = 0;
    dropEmptySegments();
}

void VLTransitionImproved::pause(const VLTweenHandle& handle) {
    if (handle) handle->set(VLTweenHot::kActive, false);
}

void VLTransitionImproved::resume(const VLTweenHandle& handle) {
    if (handle) handle->set(VLTweenHot::kActive, true);
}

void VLTransitionImproved::pauseAll() {
    releaseSteadyRuns();
    for (VLTweenHot& entry : hot_) {
        if (!entry.has(VLTweenHot::kCanceled)) entry.set(VLTweenHot::kActive, false);
    }
}

void VLTransitionImproved::resumeAll() {
    releaseSteadyRuns();
    for (VLTweenHot& entry : hot_) {
        if (!entry.has(VLTweenHot::kCanceled)) entry.set(VLTweenHot::kActive, true);
    }
}

void VLTransitionImproved::cancelAll() {
    // Newest first over the tweens live now. Tweens that a callback starts
    // meanwhile are appended behind them and stay live (and reachable by the
    // next pauseAll or cancelAll). Entries stay in place until the sweep at
    // the end, so the walk is linear.
    ++deferSweep_;
    for (size_t i = live_.size(); i-- > 0;) {
        if (hot_[i].has(VLTweenHot::kCanceled)) continue;
        VLTweenHandle tween = live_[i];
        cancel(tween, false);
    }
    if (--deferSweep_ == 0) sweep();
}

size_t VLTransitionImproved::liveCount() const {
    return static_cast<size_t>(
        std::count_if(hot_.begin(), hot_.end(), [](const VLTweenHot& entry) { return !entry.has(VLTweenHot::kCanceled); }));
}

void VLTransitionImproved::copyFirstLane(VLTweenHot& entry) const {
    const VLTweenLane& lane = lanes_[entry.firstLane];
    entry.start = lane.start;
    entry.change = lane.change;
    entry.slot = lane.slot;
    entry.write = lane.write;
}

}  // namespace vl
