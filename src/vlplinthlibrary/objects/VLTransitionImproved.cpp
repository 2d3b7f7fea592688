#include "vlplinthlibrary/objects/VLTransitionImproved.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>
#include <cstdio>
#include <new>

#include "platform/Runtime.h"
#include "platform/display/DisplayObject.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLError.h"

namespace vl {

namespace {

// Power curves split into a part of the time alone, which tweens at one
// point of one curve share (see the frame's runs).
bool sharesProgress(std::uint8_t curve) { return curve >= easing::kInQuad && curve <= easing::kInOutQuint; }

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

// Moves position and rotation relatively, assigns everything else.
void applyValue(VLTweenTarget& object, TweenProperty property, double value) {
    switch (property) {
        case TweenProperty::X:
            object.translate(value - object.read(property).value_or(0), 0);
            break;
        case TweenProperty::Y:
            object.translate(0, value - object.read(property).value_or(0));
            break;
        case TweenProperty::Rotation:
            object.rotate(value - object.read(property).value_or(0));
            break;
        case TweenProperty::Vx:
        case TweenProperty::Vy:
        case TweenProperty::TargetX:
        case TweenProperty::TargetY:
            // A body may expose its velocity without letting it be set.
            if (object.canWrite(property)) object.write(property, value);
            break;
        default:
            object.write(property, value);
            break;
    }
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

void call(const TweenCallback& callback, VLTweenTarget& object) {
    if (callback) callback(object);
}

// Position and rotation move by the change, as translate() and rotate()
// would; alpha is clamped as its setter does; the rest is assigned.
[[gnu::always_inline]] inline void writeSlot(double* slot, SlotWrite write, double value) {
    if (write == SlotWrite::kUnit) value = value < 0 ? 0 : (value > 1 ? 1 : value);
    *slot = write == SlotWrite::kMove ? *slot + (value - *slot) : value;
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

// --- one tween ---

// What few tweens use, apart from the handle, so that the handles of the
// many plain ones stay small.
struct VLTweenExtras {
    VLTweenPool* pool = nullptr;  // takes it back
    TweenCallback onStart, onStop, onCancel, onLoop;
    std::vector<VLTweenFraction> fractions;
    std::optional<VLTweenCurve> curve, curveTarget;
    // Set when a curve's name is none of the 31 (the tween eases linearly
    // then), to answer the names as given.
    bool namesGiven = false;
    std::string easingName, bounceName;

    void clear() {
        onStart = nullptr, onStop = nullptr, onCancel = nullptr, onLoop = nullptr;
        fractions.clear();
        curve.reset(), curveTarget.reset();
        namesGiven = false;
        easingName.clear(), bounceName.clear();
    }
};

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

const std::vector<VLTweenFraction> kNoTweenFractions;

}  // namespace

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

const std::vector<VLTweenFraction>& VLTween::fractions() const {
    return extras_ != nullptr ? extras_->fractions : kNoTweenFractions;
}

void VLTween::callExtra(TweenCallback VLTweenExtras::*callback) {
    if (extras_ != nullptr) call(extras_->*callback, *object_);
}

void VLTween::runStart() {
    set(VLTweenHot::kPendingStart, false);
    if (extras_ == nullptr) return;
    TweenCallback start = std::move(extras_->onStart);
    extras_->onStart = nullptr;
    if (start) start(*object_);
}

void VLTween::fireFractions(double reached) {
    if (extras_ == nullptr) return;
    for (VLTweenFraction& fraction : extras_->fractions) {
        if (!fraction.used && fraction.fraction <= reached) {
            fraction.used = true;
            if (fraction.listener) fraction.listener(*object_, fraction.fraction);
        }
    }
}

// Every lane lands on its end value: written straight where it has storage,
// as its frames were.
void VLTween::complete(VLTransitionImproved& engine, size_t at, const std::shared_ptr<VLTween>& self) {
    // Copied first: a callback may start tweens, which moves the arrays.
    const VLTweenHot hot = engine.hot_[at];
    for (std::uint32_t n = hot.firstLane; n < hot.firstLane + hot.laneCount; ++n) {
        const VLTweenLane& lane = engine.lanes_[n];
        if (lane.slot != nullptr) {
            writeSlot(lane.slot, lane.write, lane.end);
        } else {
            applyValue(*object_, lane.property, lane.end);
        }
    }
    if (hot.has(VLTweenHot::kCurves)) evaluateCurves(hot.time);
    if (hot.has(VLTweenHot::kFractions)) fireFractions(1.0);
    ++engine.endsInFrame_;
    engine.stopAt(*self, at, true);
    engine.releaseEnded(*self, at);
    __builtin_prefetch(object_.get());  // chained effects start the object's next tween from here
    call(onComplete_, *object_);
}

void VLTween::loop(VLTransitionImproved& engine) {
    fireFractions(1.0);
    if (bounce_) revert(engine);
    entry().timePassed = entry().delay;
    if (extras_ != nullptr) {
        for (VLTweenFraction& fraction : extras_->fractions) fraction.used = false;
    }
    callExtra(&VLTweenExtras::onLoop);
}

void VLTween::revert(VLTransitionImproved& engine) {
    for (size_t n = 0, count = static_cast<size_t>(std::popcount(activeTracks_)); n < count; ++n) {
        std::swap(ends_[n].start, ends_[n].end);
    }
    std::swap(easing_, bounceEasing_);
    if (extras_ != nullptr) std::swap(extras_->easingName, extras_->bounceName);
    VLTweenHot& hot = entry();
    hot.easing = easing_;
    for (std::uint8_t n = 0; n < hot.laneCount; ++n) {
        VLTweenLane& lane = engine.lanes_[hot.firstLane + n];
        lane.start = ends_[n].start;
        lane.end = ends_[n].end;
        lane.change = lane.end - lane.start;
    }
    if (hot.laneCount > 0) engine.copyFirstLane(hot);
    if (extras_ != nullptr) {
        for (VLTweenFraction& fraction : extras_->fractions) fraction.fraction = 1 - fraction.fraction;
    }
}

void VLTween::evaluateCurves(double elapsed) {
    const std::optional<VLTweenCurve>& curve = extras_->curve;
    const std::optional<VLTweenCurve>& curveTarget = extras_->curveTarget;
    if (curve && curve->curve) {
        auto [x, y] = curve->curve(curve->startT + elapsed);
        applyValue(*object_, TweenProperty::X, x);
        applyValue(*object_, TweenProperty::Y, y);
    }
    if (curveTarget && curveTarget->curve) {
        auto [x, y] = curveTarget->curve(curveTarget->startT + elapsed);
        applyValue(*object_, TweenProperty::TargetX, x);
        applyValue(*object_, TweenProperty::TargetY, y);
    }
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

void VLTransitionImproved::writeLanes(const VLTweenHot& hot, size_t slot, double elapsed) {
    const VLTweenLane* lane = lanes_.data() + hot.firstLane;
    for (std::uint8_t n = 0; n < hot.laneCount; ++n, ++lane) {
        const double value = easing::ease(hot.easing, elapsed, lane->start, lane->change, hot.time);
        if (lane->slot != nullptr) {
            writeSlot(lane->slot, lane->write, value);
        } else {
            applyValue(*live_[slot]->object_, lane->property, value);
        }
    }
}

// A pooled display object's parent and position share one cache line;
// asking for that line (to write) a few tweens ahead hides most of the wait.
// (The entries themselves stream in order, which the hardware fetches ahead
// on its own.)
namespace {
constexpr size_t kPrefetchAhead = 16;

[[gnu::always_inline]] inline void prefetchAhead(const VLTweenHot* hot, size_t i, size_t count) {
    if (i + kPrefetchAhead < count && hot[i + kPrefetchAhead].display != nullptr) {
        __builtin_prefetch(hot[i + kPrefetchAhead].display->frameValues(), 1);
    }
}

// How far ahead a frame asks for what an ending tween reads: its handle,
// then (through the handle, there by then) its object.
constexpr size_t kEndPrefetchAhead = 32;
constexpr size_t kEndObjectPrefetchAhead = 12;
static_assert(kEndPrefetchAhead < 64 && kEndObjectPrefetchAhead < kEndPrefetchAhead);
// Asked for when at least one entry in this many ended in the last frame.
constexpr size_t kEndsWorthAsking = 128;

}  // namespace

// A tween that ends reads its handle (the count, loops, onComplete), which no
// frame touched since it started, and its callback usually starts the
// object's next tween, which reads the object and the display object's
// first line (the frames read another). Each entry is looked at once, far
// ahead; `endsAhead` remembers the answers for the nearer ask (bit n: the
// entry n places before the one looked at now ends this frame).
void VLTransitionImproved::prefetchEnding(const VLTweenHot* hot, const VLTweenHandle* live, size_t i, size_t limit,
                                          double sinceLastFrame, std::uint64_t& endsAhead) {
    bool ends = false;
    if (const size_t far = i + kEndPrefetchAhead; far < limit) {
        const VLTweenHot& entry = hot[far];
        ends = entry.timePassed + sinceLastFrame - entry.delay >= entry.time && entry.isPlain();
        if (ends) {
            const VLTween* tween = live[far].get();
            __builtin_prefetch(&tween->loopsLeft_, 1);  // the line of the count too
            __builtin_prefetch(&tween->onComplete_, 1);
        }
    }
    endsAhead = endsAhead << 1 | std::uint64_t{ends};
    if ((endsAhead >> (kEndPrefetchAhead - kEndObjectPrefetchAhead) & 1) != 0) {
        const size_t near = i + kEndObjectPrefetchAhead;
        if (live[near]) __builtin_prefetch(live[near]->object_.get(), 1);
        __builtin_prefetch(hot[near].display);
    }
}

// One tween's frame. Callbacks may start tweens (hot_ grows and may move),
// so the entry is looked up again after each; indexes stay valid because
// nothing is swept during a frame.
void VLTransitionImproved::stepTween(size_t slot, double frameTime) {
    VLTweenHot* hot = &hot_[slot];
    if (hot->has(VLTweenHot::kCanceled)) return;  // swept after the frame
    double previous = lastFrameTime_;
    if (hot->has(VLTweenHot::kOwnClock)) {
        previous = hot->timePassed;  // its start time
        hot->timePassed = 0;
        hot->set(VLTweenHot::kOwnClock, false);
    }
    if (!hot->has(VLTweenHot::kActive)) return;
    hot->timePassed += frameTime - previous;
    const bool exists = hot->display != nullptr ? hot->display->parent() != nullptr : live_[slot]->object_->exists();
    if (!exists) {
        std::puts("Transition Warning: Object Missing. Cancelling transition.");
        cancel(live_[slot], false);
        return;
    }
    if (hot->timePassed - hot->delay <= 0) return;
    if (hot->has(VLTweenHot::kPendingStart)) {
        const VLTweenHandle tween = live_[slot];
        tween->runStart();
        hot = &hot_[slot];  // cancelled by its own onStart, it still finishes this frame's work
    }
    const double elapsed = hot->timePassed - hot->delay;
    if (elapsed >= hot->time) {
        const VLTweenHandle tween = live_[slot];
        if (tween->loopsLeft_ == 0) {
            tween->complete(*this, slot, tween);
        } else {
            --tween->loopsLeft_;
            tween->loop(*this);
        }
        return;
    }
    if (hot->has(VLTweenHot::kFractions)) {
        const VLTweenHandle tween = live_[slot];
        tween->fireFractions(elapsed / hot->time);
        hot = &hot_[slot];
    }
    writeLanes(*hot, slot, elapsed);
    if (hot->has(VLTweenHot::kCurves)) live_[slot]->evaluateCurves(elapsed);
}

namespace {

// The entry's lane count, curve, flags and first lane's way of writing, read
// as one number.
std::uint32_t shapeOf(const VLTweenHot& entry) {
    static_assert(offsetof(VLTweenHot, easing) == offsetof(VLTweenHot, laneCount) + 1 &&
                  offsetof(VLTweenHot, flags) == offsetof(VLTweenHot, laneCount) + 2 &&
                  offsetof(VLTweenHot, write) == offsetof(VLTweenHot, laneCount) + 3);
    std::uint8_t bytes[4];
    std::memcpy(bytes, &entry.laneCount, sizeof bytes);
    bytes[2] &= static_cast<std::uint8_t>(~VLTweenHot::kRunHint);  // a run's last entry has none
    std::uint32_t shape;
    std::memcpy(&shape, bytes, sizeof shape);
    return shape;
}

// A run of entries that step exactly as its first one: the same time passed,
// delay, duration and curve (bit for bit), one lane each, written alike.
// Tweens made together usually form one, and share the time's part of the
// curve instead of each dividing again; the result is the very number each
// would compute on its own.
struct PlainRun {
    std::uint64_t timePassed, delay, time;  // the first entry's, before this frame
    std::uint32_t shape;
    double timePassedNow;
    easing::Progress progress;

    // The run of `first` (a plain one-lane entry not yet stepped this frame).
    static PlainRun of(const VLTweenHot& first) {
        return PlainRun{std::bit_cast<std::uint64_t>(first.timePassed), std::bit_cast<std::uint64_t>(first.delay),
                        std::bit_cast<std::uint64_t>(first.time), shapeOf(first), 0, {}};
    }

    bool matches(const VLTweenHot& entry) const {
        const std::uint64_t differ = (std::bit_cast<std::uint64_t>(entry.timePassed) ^ timePassed) |
                                     (std::bit_cast<std::uint64_t>(entry.delay) ^ delay) |
                                     (std::bit_cast<std::uint64_t>(entry.time) ^ time);
        return shapeOf(entry) == shape && differ == 0;
    }
};

[[gnu::always_inline]] inline double easeShared(const easing::Progress& progress, std::uint8_t curve, double elapsed,
                                                double start, double change, double time) {
    if (progress.form == easing::Progress::kPerValue) return easing::ease(curve, elapsed, start, change, time);
    return easing::applyProgress(progress, start, change);
}

// Whether an entry was stepped plainly, starts a run of entries at one point
// of one curve, or needs the general step.
enum class PlainStep : std::uint8_t { kStepped, kRunFromHere, kNotPlain };

// Writes a plain entry's lanes at `elapsed` of its pass.
[[gnu::always_inline]] inline void writePlainLanes(const VLTweenHot& entry, const VLTweenLane* lanes, double elapsed) {
    const std::uint8_t curve = entry.easing;
    const double time = entry.time;
    if (entry.laneCount == 1) {
        writeSlot(entry.slot, entry.write, easing::ease(curve, elapsed, entry.start, entry.change, time));
        return;
    }
    const easing::Progress progress = easing::progressOf(curve, elapsed, time);
    writeSlot(entry.slot, entry.write, easeShared(progress, curve, elapsed, entry.start, entry.change, time));
    const VLTweenLane* lane = lanes + entry.firstLane + 1;
    const VLTweenLane* const end = lanes + entry.firstLane + entry.laneCount;
    for (; lane != end; ++lane) {
        writeSlot(lane->slot, lane->write, easeShared(progress, curve, elapsed, lane->start, lane->change, time));
    }
}

// The first frame of a tween that would step plainly but for its own clock
// (made since the last frame: the game's chained effects make hundreds a
// frame), stepped as stepTween() would step it; anything else is left
// untouched for stepTween().
[[gnu::noinline]] PlainStep stepFirstFramePlainly(VLTweenHot& entry, const VLTweenLane* lanes, double frameTime) {
    if (entry.display->parent() == nullptr) return PlainStep::kNotPlain;
    const double timePassed = frameTime - entry.timePassed;  // `timePassed` holds its start time
    const double elapsed = timePassed - entry.delay;
    if (!(elapsed > 0) || elapsed >= entry.time) return PlainStep::kNotPlain;
    entry.timePassed = timePassed;
    entry.set(VLTweenHot::kOwnClock, false);
    writePlainLanes(entry, lanes, elapsed);
    return PlainStep::kStepped;
}

// Most frames of most tweens: a display object still shown, past its delay
// and start, short of its end, with no fractions or curves, stepped by the
// last frame. Those step here without a call; anything else is left
// untouched for stepTween(). The entry's numbers are copied first: the
// writes go through double pointers, which could otherwise alias them and
// force a reload per lane. A one-lane entry whose `next` is at the same point
// of the same power curve is left for stepRunFrom(), also untouched.
[[gnu::always_inline]] inline PlainStep stepPlainly(VLTweenHot& entry, const VLTweenHot* next,
                                                    const VLTweenLane* lanes, double frameTime,
                                                    double sinceLastFrame) {
    if (!entry.isPlain()) [[unlikely]] {
        // A hole left by an ended tween has nothing to step (as stepTween() would find).
        if (entry.has(VLTweenHot::kCanceled)) return PlainStep::kStepped;
        return entry.isPlainButNew() ? stepFirstFramePlainly(entry, lanes, frameTime) : PlainStep::kNotPlain;
    }
    if (entry.display->parent() == nullptr) return PlainStep::kNotPlain;
    const double timePassed = entry.timePassed + sinceLastFrame;
    const double elapsed = timePassed - entry.delay;
    if (!(elapsed > 0) || elapsed >= entry.time) return PlainStep::kNotPlain;
    // A bounce may have turned the curve into one without a shared part.
    if (entry.laneCount == 1 && entry.has(VLTweenHot::kRunHint) && sharesProgress(entry.easing) && next != nullptr &&
        PlainRun::of(entry).matches(*next)) {
        return PlainStep::kRunFromHere;
    }
    entry.timePassed = timePassed;
    writePlainLanes(entry, lanes, elapsed);
    return PlainStep::kStepped;
}

// Steps the entries from `i` on while they match `run`; answers the first
// one that does not.
template <easing::Progress::Form kForm, SlotWrite kWrite>
size_t stepRun(VLTweenHot* hot, size_t i, size_t count, const PlainRun& run) {
    const easing::Progress progress{kForm, run.progress.share};
    for (; i < count; ++i) {
        prefetchAhead(hot, i, count);
        VLTweenHot& entry = hot[i];
        if (!run.matches(entry) || entry.display->parent() == nullptr) break;
        entry.timePassed = run.timePassedNow;
        writeSlot(entry.slot, kWrite, easing::applyProgress(progress, entry.start, entry.change));
    }
    return i;
}

template <SlotWrite kWrite>
size_t stepRun(VLTweenHot* hot, size_t i, size_t count, const PlainRun& run) {
    switch (run.progress.form) {
        case easing::Progress::kWhole: return stepRun<easing::Progress::kWhole, kWrite>(hot, i, count, run);
        case easing::Progress::kFirstHalf: return stepRun<easing::Progress::kFirstHalf, kWrite>(hot, i, count, run);
        default: return stepRun<easing::Progress::kSecondHalf, kWrite>(hot, i, count, run);
    }
}

// The run's entries write alike (their way of writing is part of the shape).
size_t stepRun(VLTweenHot* hot, size_t i, size_t count, const PlainRun& run, SlotWrite write) {
    switch (write) {
        case SlotWrite::kMove: return stepRun<SlotWrite::kMove>(hot, i, count, run);
        case SlotWrite::kUnit: return stepRun<SlotWrite::kUnit>(hot, i, count, run);
        default: return stepRun<SlotWrite::kAssign>(hot, i, count, run);
    }
}

// Steps the run that starts at `i` (found by stepPlainly()), computing its
// point of the curve once, as each of its tweens would; answers the entry
// after the run. Kept out of line so the plain loop stays small.
[[gnu::noinline]] size_t stepRunFrom(VLTweenHot* hot, size_t i, size_t count, double sinceLastFrame) {
    const VLTweenHot& first = hot[i];
    PlainRun run = PlainRun::of(first);
    run.timePassedNow = first.timePassed + sinceLastFrame;
    run.progress = easing::progressOf(first.easing, run.timePassedNow - first.delay, first.time);
    return stepRun(hot, i, count, run, first.write);
}

// A steady run's loop does little per object besides waiting for the
// object's line, so it asks further ahead than the entry loop (measured
// best on 10,000 pooled rectangles among 16, 32, 48 and 64).
constexpr size_t kSteadyPrefetchAhead = 32;

// Writes a steady run's values from `i` on, until an object has left its
// parent; answers where it stopped. Near its end it asks for the objects of
// the entries after it (up to `count`).
template <easing::Progress::Form kForm, SlotWrite kWrite>
size_t writeSteadyLanes(const VLTweenRunLane* lanes, const VLTweenHot* hot, size_t i, size_t end, size_t count,
                        double share) {
    const easing::Progress progress{kForm, share};
    for (; i < end; ++i) {
        if (i + kSteadyPrefetchAhead < end) {
            __builtin_prefetch(lanes[i + kSteadyPrefetchAhead].display->frameValues(), 1);
        } else {
            prefetchAhead(hot, i, count);
        }
        const VLTweenRunLane& lane = lanes[i];
        if (lane.display->parent() == nullptr) break;
        writeSlot(lane.slot, kWrite, easing::applyProgress(progress, lane.start, lane.change));
    }
    return i;
}

template <SlotWrite kWrite>
size_t writeSteadyLanes(const VLTweenRunLane* lanes, const VLTweenHot* hot, size_t i, size_t end, size_t count,
                        const easing::Progress& progress) {
    switch (progress.form) {
        case easing::Progress::kWhole:
            return writeSteadyLanes<easing::Progress::kWhole, kWrite>(lanes, hot, i, end, count, progress.share);
        case easing::Progress::kFirstHalf:
            return writeSteadyLanes<easing::Progress::kFirstHalf, kWrite>(lanes, hot, i, end, count, progress.share);
        default:
            return writeSteadyLanes<easing::Progress::kSecondHalf, kWrite>(lanes, hot, i, end, count, progress.share);
    }
}

}  // namespace

size_t VLTransitionImproved::stepEntries(size_t i, size_t limit, double frameTime, double sinceLastFrame) {
    std::uint64_t endsAhead = 0;  // see prefetchEnding()
    // Looking ahead costs every entry a little: worth it where tweens end
    // often, as they did in the last frame.
    const bool askForEnds = endsInLastFrame_ * kEndsWorthAsking >= hot_.size();
    while (i < limit) {
        // Plain steps call nothing, so the arrays stay where they are until
        // the next stepTween(), whose callbacks may grow them.
        VLTweenHot* const hot = hot_.data();
        const VLTweenLane* const lanes = lanes_.data();
        const size_t count = hot_.size();  // past the limit too: a steady run's first objects
        PlainStep step = PlainStep::kStepped;
        const VLTweenHandle* const live = live_.data();
        for (; i < limit; ++i) {
            prefetchAhead(hot, i, count);
            if (askForEnds) prefetchEnding(hot, live, i, limit, sinceLastFrame, endsAhead);
            const VLTweenHot* const next = i + 1 < limit ? &hot[i + 1] : nullptr;
            step = stepPlainly(hot[i], next, lanes, frameTime, sinceLastFrame);
            if (step != PlainStep::kStepped) break;
        }
        if (i >= limit) break;
        if (step == PlainStep::kRunFromHere) {
            const size_t end = stepRunFrom(hot, i, limit, sinceLastFrame);
            if (end - i >= kSteadyRunMin) foundRuns_.emplace_back(i, end);
            i = end;
            endsAhead = 0;  // the entries passed were not looked at
        } else {
            stepTween(i++, frameTime);
        }
    }
    return i;
}

size_t VLTransitionImproved::stepSteadyRun(SteadyRun& run, double sinceLastFrame) {
    const double timePassed = run.timePassed + sinceLastFrame;
    const double elapsed = timePassed - run.delay;
    if (!(elapsed > 0) || elapsed >= run.time) {  // its end (or a start) is due: each entry on its own
        releaseSteadyRun(run);
        return run.begin;
    }
    const easing::Progress progress = easing::progressOf(run.easing, elapsed, run.time);
    const VLTweenRunLane* lanes = steadyLanes_.data();
    const VLTweenHot* hot = hot_.data();
    const size_t count = hot_.size();
    size_t stopped;
    switch (run.write) {
        case SlotWrite::kMove:
            stopped = writeSteadyLanes<SlotWrite::kMove>(lanes, hot, run.begin, run.end, count, progress);
            break;
        case SlotWrite::kUnit:
            stopped = writeSteadyLanes<SlotWrite::kUnit>(lanes, hot, run.begin, run.end, count, progress);
            break;
        default: stopped = writeSteadyLanes<SlotWrite::kAssign>(lanes, hot, run.begin, run.end, count, progress); break;
    }
    if (stopped == run.end) {
        run.timePassed = timePassed;
        return run.end;
    }
    // An object left its parent: the entries before it are stepped, the
    // rest go on one by one from it.
    for (size_t i = run.begin; i < stopped; ++i) hot_[i].timePassed = timePassed;
    run.begin = stopped;
    releaseSteadyRun(run);
    return stopped;
}

void VLTransitionImproved::releaseSteadyRun(SteadyRun& run) {
    if (!run.alive) return;
    for (size_t i = run.begin; i < run.end; ++i) hot_[i].timePassed = run.timePassed;
    run.alive = false;
}

const VLTransitionImproved::SteadyRun* VLTransitionImproved::steadyRunOf(size_t slot) const {
    auto after = std::upper_bound(runs_.begin(), runs_.end(), slot,
                                  [](size_t index, const SteadyRun& run) { return index < run.begin; });
    if (after == runs_.begin()) return nullptr;
    const SteadyRun& run = *(after - 1);
    return run.alive && slot < run.end ? &run : nullptr;
}

// Only the entry leaves: the run splits around it, and pieces too short to
// keep are released whole. (Runs move in runs_, but a frame in progress
// finds its place again by the entries' indexes.)
void VLTransitionImproved::releaseSteadyRunOf(size_t slot) {
    const SteadyRun* found = steadyRunOf(slot);
    if (found == nullptr) return;
    const size_t at = static_cast<size_t>(found - runs_.data());
    SteadyRun after = runs_[at];
    after.begin = slot + 1;
    runs_[at].end = slot;
    hot_[slot].timePassed = after.timePassed;
    if (runs_[at].end - runs_[at].begin < kSteadyRunMin) releaseSteadyRun(runs_[at]);
    if (after.end - after.begin < kSteadyRunMin) {
        releaseSteadyRun(after);
    } else {
        runs_.insert(runs_.begin() + static_cast<std::ptrdiff_t>(at) + 1, after);
    }
}

void VLTransitionImproved::releaseSteadyRuns() {
    for (SteadyRun& run : runs_) releaseSteadyRun(run);
}

double VLTransitionImproved::timePassedAt(size_t slot) const {
    if (hot_[slot].has(VLTweenHot::kOwnClock)) return 0;
    const SteadyRun* run = steadyRunOf(slot);
    return run != nullptr ? run->timePassed : hot_[slot].timePassed;
}

void VLTransitionImproved::adoptSteadyRuns() {
    std::erase_if(runs_, [](const SteadyRun& run) { return !run.alive; });
    if (foundRuns_.empty()) return;
    if (steadyLanes_.size() < hot_.size()) steadyLanes_.resize(hot_.size());
    runsScratch_.clear();
    auto kept = runs_.begin();
    for (const auto& [begin, found] : foundRuns_) {
        // Still alike at the frame's end, the first entry included.
        const VLTweenHot& first = hot_[begin];
        if (!first.isPlain() || first.laneCount != 1 || !sharesProgress(first.easing)) continue;
        const PlainRun alike = PlainRun::of(first);
        size_t end = begin + 1;
        while (end < found && alike.matches(hot_[end])) ++end;
        if (end - begin < kSteadyRunMin) continue;
        for (size_t i = begin; i < end; ++i) {
            const VLTweenHot& entry = hot_[i];
            steadyLanes_[i] = VLTweenRunLane{entry.start, entry.change, entry.slot, entry.display};
        }
        for (; kept != runs_.end() && kept->begin < begin; ++kept) runsScratch_.push_back(*kept);
        runsScratch_.push_back(
            SteadyRun{begin, end, first.timePassed, first.delay, first.time, first.easing, first.write, true});
    }
    runsScratch_.insert(runsScratch_.end(), kept, runs_.end());
    runs_.swap(runsScratch_);
    foundRuns_.clear();
}

void VLTransitionImproved::joinNewestSegment() {
    const platform::ListenerId newest = runtime_.newestEnterFrameListener();
    if (!segments_.empty() && segments_.back().listener == newest) {
        // A listener that runs this frame: what joins it now waits for the next.
        if (runtime_.runningEnterFrame()) openFrame(runtime_.frameCount());
        return;
    }
    const std::uint64_t serial = nextSegmentSerial_++;
    const platform::ListenerId listener = runtime_.addEnterFrameListener(
        [this, serial](const platform::FrameInfo& frame) { stepSegment(serial, frame); });
    segments_.push_back(FrameSegment{serial, listener, hot_.size()});
}

void VLTransitionImproved::openFrame(std::uint64_t index) {
    if (frameOpen_ && openFrameIndex_ == index) return;
    if (frameOpen_) closeFrame();  // a frame that a throwing listener left
    frameOpen_ = true;
    frameTimeKnown_ = false;
    openFrameIndex_ = index;
    frameLimit_ = hot_.size();
    runCursor_ = 0;
    ++deferSweep_;
}

void VLTransitionImproved::closeFrame() {
    frameOpen_ = false;
    adoptSteadyRuns();
    if (frameTimeKnown_) lastFrameTime_ = frameTime_;
    endsInLastFrame_ = std::exchange(endsInFrame_, 0);
    if (--deferSweep_ == 0) sweep();
}

void VLTransitionImproved::stepSegment(std::uint64_t serial, const platform::FrameInfo& frame) {
    openFrame(frame.index);
    if (!frameTimeKnown_) {
        frameTimeKnown_ = true;
        frameTime_ = frame.timeMs;
        // The same for every entry the last frame stepped: the same number
        // each of them would compute from its own previous frame time.
        sinceLastFrame_ = frameTime_ - lastFrameTime_;
    }
    // Segments are few and kept by serial: found by halving.
    const auto segment = std::lower_bound(segments_.begin(), segments_.end(), serial,
                                          [](const FrameSegment& each, std::uint64_t s) { return each.serial < s; });
    if (segment == segments_.end() || segment->serial != serial) return;
    const auto next = segment + 1;
    const size_t end = std::min(next != segments_.end() ? next->begin : hot_.size(), frameLimit_);
    // Callbacks may release runs but add or move none.
    size_t i = segment->begin;
    size_t& r = runCursor_;
    while (i < end) {
        while (r < runs_.size() && (!runs_[r].alive || runs_[r].end <= i)) ++r;
        const size_t limit = r < runs_.size() ? std::min(runs_[r].begin, end) : end;
        i = i < limit ? stepEntries(i, limit, frameTime_, sinceLastFrame_) : stepSteadyRun(runs_[r], sinceLastFrame_);
    }
}

void VLTransitionImproved::dropEmptySegments() {
    for (size_t n = segments_.size(); n-- > 0;) {
        const size_t end = n + 1 < segments_.size() ? segments_[n + 1].begin : hot_.size();
        if (segments_[n].begin < end) continue;
        runtime_.removeEnterFrameListener(segments_[n].listener);
        segments_.erase(segments_.begin() + static_cast<long>(n));
    }
}

// --- per-owner controls ---

std::string VLTransitionControls::startTransition(const std::string& id, const VLTweenHandle& handle) {
    for (auto& [name, weak] : named_) {
        if (name != id) continue;
        const VLTweenHandle previous = weak.lock();
        weak.reset();  // cleared before its callbacks run: they find nothing under id
        if (previous) engine_->cancel(previous);
        break;
    }
    // Looked up again: the cancelled tween's callbacks may have grown the registry.
    for (auto& [name, weak] : named_) {
        if (name == id) {
            weak = handle;
            return id;
        }
    }
    named_.emplace_back(id, handle);
    return id;
}

size_t VLTransitionControls::startTransition(const VLTweenHandle& handle) {
    listed_.push_back(handle);
    return listed_.size();
}

VLTweenHandle VLTransitionControls::find(const std::string& id) const {
    for (const auto& [name, weak] : named_) {
        if (name == id) return weak.lock();
    }
    return nullptr;
}

VLTweenHandle VLTransitionControls::find(size_t index) const {
    if (index == 0 || index > listed_.size()) return nullptr;
    return listed_[index - 1].lock();
}

template <class Visit>
void VLTransitionControls::forEach(Visit visit) const {
    // Locked first: a visit may cancel tweens whose callbacks touch this registry.
    std::vector<VLTweenHandle> handles;
    handles.reserve(named_.size() + listed_.size());
    for (const auto& entry : named_) {
        if (auto handle = entry.second.lock()) handles.push_back(std::move(handle));
    }
    for (const auto& weak : listed_) {
        if (auto handle = weak.lock()) handles.push_back(std::move(handle));
    }
    for (const VLTweenHandle& handle : handles) visit(handle);
}

void VLTransitionControls::pauseTransition(const std::string& id) { engine_->pause(find(id)); }
void VLTransitionControls::pauseTransition(size_t index) { engine_->pause(find(index)); }
void VLTransitionControls::resumeTransition(const std::string& id) { engine_->resume(find(id)); }
void VLTransitionControls::resumeTransition(size_t index) { engine_->resume(find(index)); }
void VLTransitionControls::cancelTransition(const std::string& id) { engine_->cancel(find(id)); }
void VLTransitionControls::cancelTransition(size_t index) { engine_->cancel(find(index)); }

void VLTransitionControls::pauseAllTransitions() {
    forEach([this](const VLTweenHandle& handle) { engine_->pause(handle); });
}

void VLTransitionControls::resumeAllTransitions() {
    forEach([this](const VLTweenHandle& handle) { engine_->resume(handle); });
}

void VLTransitionControls::cancelAllTransitions() {
    forEach([this](const VLTweenHandle& handle) { engine_->cancel(handle); });
}

void VLTransitionControls::reset() {
    named_.clear();
    listed_.clear();
}

}  // namespace vl
