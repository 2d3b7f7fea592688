#include "vlplinthlibrary/objects/VLTransitionImproved.h"

#include <algorithm>
#include <cstdio>

#include "platform/Runtime.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLError.h"

namespace vl {

namespace {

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

}  // namespace

std::optional<double>& VLTweenParams::value(TweenProperty property) {
    switch (property) {
        case TweenProperty::X: return x;
        case TweenProperty::Y: return y;
        case TweenProperty::Width: return width;
        case TweenProperty::Height: return height;
        case TweenProperty::XScale: return xScale;
        case TweenProperty::YScale: return yScale;
        case TweenProperty::Alpha: return alpha;
        case TweenProperty::Rotation: return rotation;
        case TweenProperty::MaskX: return maskX;
        case TweenProperty::MaskY: return maskY;
        case TweenProperty::MaskScaleX: return maskScaleX;
        case TweenProperty::MaskScaleY: return maskScaleY;
        case TweenProperty::MaskRotation: return maskRotation;
        case TweenProperty::Vx: return vx;
        case TweenProperty::Vy: return vy;
        case TweenProperty::TargetX: return targetX;
        case TweenProperty::TargetY: return targetY;
    }
    return x;
}

const std::optional<double>& VLTweenParams::value(TweenProperty property) const {
    return const_cast<VLTweenParams*>(this)->value(property);
}

// --- one tween ---

void VLTween::onFrame(VLTransitionImproved& engine, double frameTime) {
    if (isActive_) {
        timePassed_ += (frameTime - prevTime_) * timeScale_;
        if (!object_->exists()) {
            std::puts("Transition Warning: Object Missing. Cancelling transition.");
            prevTime_ = frameTime;
            engine.cancel(shared_from_this(), false);
            return;
        }
        if (timePassed_ - delay_ > 0) {
            if (onStart_) {
                TweenCallback start = std::move(onStart_);
                onStart_ = nullptr;
                start(*object_);
                if (canceled_) {  // cancelled by its own onStart: nothing more this frame
                    prevTime_ = frameTime;
                    return;
                }
            }
            const double elapsed = timePassed_ - delay_;
            if (elapsed >= time_) {
                if (loopCount_ == 0) {
                    complete(engine);
                } else {
                    --loopCount_;
                    loop();
                }
            } else {
                step(elapsed);
            }
        }
    }
    prevTime_ = frameTime;
}

void VLTween::step(double elapsed) {
    for (VLTweenFraction& fraction : fractions_) {
        if (!fraction.used && fraction.fraction <= elapsed / time_) {
            fraction.used = true;
            if (fraction.listener) fraction.listener(*object_, fraction.fraction);
        }
    }
    for (std::uint8_t n = 0; n < laneCount_; ++n) {
        const Lane& lane = lanes_[n];
        writeValue(lane.property, easing_(elapsed, lane.start, lane.change, time_));
    }
    evaluateCurves(elapsed);
}

void VLTween::complete(VLTransitionImproved& engine) {
    for (size_t i = 0; i < kCount; ++i) {
        if (tracks_[i].active) writeValue(propertyAt(i), tracks_[i].end);
    }
    evaluateCurves(time_);
    firePendingFractions(1.0);
    // Held here so the tween outlives its removal from the live list.
    VLTweenHandle self = shared_from_this();
    engine.cancel(self, true);
    call(onComplete_, *object_);
}

void VLTween::loop() {
    firePendingFractions(1.0);
    if (bounce_) revert();
    timePassed_ = delay_;
    for (VLTweenFraction& fraction : fractions_) fraction.used = false;
    call(onLoop_, *object_);
}

void VLTween::revert() {
    for (Track& track : tracks_) {
        if (!track.active) continue;
        std::swap(track.start, track.end);
        track.change = track.end - track.start;
    }
    for (std::uint8_t n = 0; n < laneCount_; ++n) {
        const Track& track = tracks_[static_cast<size_t>(lanes_[n].property)];
        lanes_[n].start = track.start;
        lanes_[n].change = track.change;
    }
    std::swap(easingName_, bounceName_);
    easing_ = easing::byName(easingName_);
    for (VLTweenFraction& fraction : fractions_) fraction.fraction = 1 - fraction.fraction;
}

void VLTween::writeValue(TweenProperty property, double value) { applyValue(*object_, property, value); }

void VLTween::evaluateCurves(double elapsed) {
    if (curve_ && curve_->curve) {
        auto [x, y] = curve_->curve(curve_->startT + elapsed);
        applyValue(*object_, TweenProperty::X, x);
        applyValue(*object_, TweenProperty::Y, y);
    }
    if (curveTarget_ && curveTarget_->curve) {
        auto [x, y] = curveTarget_->curve(curveTarget_->startT + elapsed);
        applyValue(*object_, TweenProperty::TargetX, x);
        applyValue(*object_, TweenProperty::TargetY, y);
    }
}

void VLTween::firePendingFractions(double upTo) {
    for (VLTweenFraction& fraction : fractions_) {
        if (!fraction.used && fraction.fraction <= upTo) {
            fraction.used = true;
            if (fraction.listener) fraction.listener(*object_, fraction.fraction);
        }
    }
}

// --- the engine ---

VLTransitionImproved::VLTransitionImproved(Context& context) : VLTransitionImproved(context.runtime()) {}

VLTransitionImproved::VLTransitionImproved(platform::Runtime& runtime) : runtime_(runtime) {
    live_.reserve(256);
    frameListener_ = runtime_.addEnterFrameListener([this](const platform::FrameInfo& frame) { onFrame(frame); });
}

VLTransitionImproved::~VLTransitionImproved() { runtime_.removeEnterFrameListener(frameListener_); }

VLTweenHandle VLTransitionImproved::to(std::shared_ptr<VLTweenTarget> object, const VLTweenParams& params) {
    if (!object) throw Error("VLTransitionImproved to: no object to tween");
    auto tween = std::make_shared<VLTween>();
    VLTweenTarget& target = *object;
    for (size_t i = 0; i < kCount; ++i) {
        const TweenProperty property = propertyAt(i);
        const std::optional<double>& given = params.value(property);
        if (!given) continue;
        const std::optional<double> current = target.read(property);
        if (!current) {
            if (isVelocity(property)) continue;  // no body: skipped quietly
            if (isJointTarget(property)) {
                throw Error("VLTransitionImproved to: targetX and targetY need a touch joint");
            }
            continue;
        }
        VLTween::Track& track = tween->tracks_[i];
        track.active = true;
        track.start = *current;
        track.end = params.delta ? *current + *given : *given;
        track.change = track.end - track.start;
        tween->lanes_[tween->laneCount_++] = VLTween::Lane{property, track.start, track.change};
    }
    if (!params.delta) {
        tween->curve_ = params.parametrizedCurve;
        tween->curveTarget_ = params.parametrizedCurveTarget;
    }
    tween->easingName_ = params.transition;
    tween->bounceName_ = params.transitionBounce ? *params.transitionBounce
                                                 : std::string(easing::bounceCounterpart(params.transition));
    tween->easing_ = easing::byName(tween->easingName_);
    tween->time_ = params.time;
    tween->delay_ = params.delay;
    tween->onStart_ = params.onStart;
    tween->onComplete_ = params.onComplete;
    tween->onStop_ = params.onStop;
    tween->onCancel_ = params.onCancel;
    tween->onLoop_ = params.onLoop;
    tween->fractions_ = params.onFrac;  // the tween's own copy
    tween->loopCount_ = std::max(0, params.loopCount);
    tween->bounce_ = params.loopDirection == "bounce";
    tween->prevTime_ = runtime_.nowMs();
    tween->object_ = std::move(object);
    live_.push_back(tween);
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
    VLTween& tween = *handle;
    VLTweenHandle keepAlive = handle;
    if (!tween.canceled_) {
        tween.canceled_ = true;
        call(tween.onStop_, *tween.object_);
        if (!completed) call(tween.onCancel_, *tween.object_);
    }
    removeFromLive(handle.get());
}

void VLTransitionImproved::removeFromLive(VLTween* tween) {
    for (auto it = live_.rbegin(); it != live_.rend(); ++it) {
        if (it->get() != tween) continue;
        if (inFrame_) {
            sweepNeeded_ = true;  // swept when the frame ends
        } else {
            live_.erase(std::next(it).base());
        }
        return;
    }
}

void VLTransitionImproved::pause(const VLTweenHandle& handle) {
    if (handle) handle->isActive_ = false;
}

void VLTransitionImproved::resume(const VLTweenHandle& handle) {
    if (handle) handle->isActive_ = true;
}

void VLTransitionImproved::pauseAll() {
    for (auto it = live_.rbegin(); it != live_.rend(); ++it) {
        if (!(*it)->canceled_) (*it)->isActive_ = false;
    }
}

void VLTransitionImproved::resumeAll() {
    for (auto it = live_.rbegin(); it != live_.rend(); ++it) {
        if (!(*it)->canceled_) (*it)->isActive_ = true;
    }
}

void VLTransitionImproved::cancelAll() {
    // Newest first over the tweens live now. Tweens that a callback starts
    // meanwhile are appended behind them and stay live (and reachable by the
    // next pauseAll or cancelAll). A callback cancelling others may shift
    // entries down; that only revisits a cancelled entry, which is skipped.
    for (size_t i = live_.size(); i-- > 0;) {
        if (i >= live_.size()) continue;
        VLTweenHandle tween = live_[i];
        if (!tween->canceled_) cancel(tween, false);
    }
}

size_t VLTransitionImproved::liveCount() const {
    return static_cast<size_t>(
        std::count_if(live_.begin(), live_.end(), [](const VLTweenHandle& handle) { return !handle->canceled_; }));
}

void VLTransitionImproved::onFrame(const platform::FrameInfo& frame) {
    const bool outer = !inFrame_;
    inFrame_ = true;
    // Tweens started during this frame wait for the next one, as new frame
    // listeners do.
    const size_t count = live_.size();
    for (size_t i = 0; i < count && i < live_.size(); ++i) {
        VLTween* tween = live_[i].get();
        if (!tween->canceled_) tween->onFrame(*this, frame.timeMs);
    }
    if (outer) {
        inFrame_ = false;
        if (sweepNeeded_) {
            std::erase_if(live_, [](const VLTweenHandle& handle) { return handle->canceled_; });
            sweepNeeded_ = false;
        }
    }
}

// --- per-owner controls ---

std::string VLTransitionControls::startTransition(const std::string& id, const VLTweenHandle& handle) {
    VLTweenHandle previous;
    bool found = false;
    for (auto& [name, weak] : named_) {
        if (name != id) continue;
        previous = weak.lock();
        weak = handle;
        found = true;
        break;
    }
    if (!found) named_.emplace_back(id, handle);
    // Cancelled last: its callbacks may start (and register) other tweens.
    if (previous) engine_->cancel(previous);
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
