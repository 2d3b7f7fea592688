// Tweens: stepping on the runtime's frames, easing, pause/resume/cancel.
#include "platform/tween/Tweens.h"

#include <algorithm>

#include "platform/Runtime.h"

namespace platform {

double Tween::remainingMs() const {
    if (finished_) return 0;
    return std::max(0.0, params_.delay + params_.time - elapsedMs_);
}

Tweens::Tweens(Runtime& runtime) : runtime_(runtime) {
    inputHook_ = runtime_.addFrameHook(FramePhase::Input, [this](const FrameInfo& frame) {
        inFrame_ = true;
        currentFrame_ = frame.index;
    });
    frameListener_ = runtime_.addEnterFrameListener([this](const FrameInfo& frame) { step(frame.timeMs, frame.index); });
    renderHook_ = runtime_.addFrameHook(FramePhase::Render, [this](const FrameInfo&) { inFrame_ = false; });
}

Tweens::~Tweens() {
    runtime_.removeEnterFrameListener(frameListener_);
    runtime_.removeFrameHook(inputHook_);
    runtime_.removeFrameHook(renderHook_);
}

TweenHandle Tweens::to(std::shared_ptr<PropertyTarget> target, TweenParams params) {
    return start(std::move(target), std::move(params), false);
}

TweenHandle Tweens::from(std::shared_ptr<PropertyTarget> target, TweenParams params) {
    return start(std::move(target), std::move(params), true);
}

TweenHandle Tweens::start(std::shared_ptr<PropertyTarget> target, TweenParams params, bool isFrom) {
    if (!target) return nullptr;
    auto tween = std::make_shared<Tween>();
    tween->target_ = std::move(target);
    tween->params_ = std::move(params);
    tween->params_.time = std::max(0.0, tween->params_.time);
    tween->params_.delay = std::max(0.0, tween->params_.delay);
    tween->curve_ = tween->params_.curve != nullptr ? tween->params_.curve : easing::byName(tween->params_.transition);
    if (tween->curve_ == nullptr) tween->curve_ = easing::linear;
    tween->isFrom_ = isFrom;
    tween->lastMs_ = runtime_.nowMs();
    tween->bornInFrame_ = inFrame_;
    tween->bornFrame_ = currentFrame_;
    if (isFrom) {
        // The object jumps to the given values now and moves back to where it is.
        for (const auto& [name, value] : tween->params_.values) {
            const double current = tween->target_->getProperty(name).value_or(0);
            const double start = tween->params_.delta ? current + value : value;
            tween->channels_.push_back(Tween::Channel{name, start, current});
            tween->target_->setProperty(name, start);
        }
    }
    active_.push_back(tween);
    return tween;
}

void Tweens::begin(Tween& tween) {
    tween.started_ = true;
    if (!tween.isFrom_) {
        // Start values are read when the tween starts, after its delay.
        for (const auto& [name, value] : tween.params_.values) {
            const double current = tween.target_->getProperty(name).value_or(0);
            tween.channels_.push_back(Tween::Channel{name, current, tween.params_.delta ? current + value : value});
        }
    }
    if (tween.params_.onStart) tween.params_.onStart();
}

void Tweens::apply(Tween& tween, double progress) {
    const double eased = progress >= 1 ? 1 : tween.curve_(progress);
    for (const auto& channel : tween.channels_) {
        const double value = progress >= 1 ? channel.to : channel.from + (channel.to - channel.from) * eased;
        tween.target_->setProperty(channel.name, value);
    }
}

void Tweens::step(double nowMs, std::uint64_t frameIndex) {
    if (active_.empty()) return;
    stepping_.assign(active_.begin(), active_.end());
    for (const TweenHandle& tween : stepping_) {
        if (tween->finished_ || tween->paused_) continue;
        if (tween->bornInFrame_ && tween->bornFrame_ == frameIndex) continue;
        tween->elapsedMs_ += nowMs - tween->lastMs_;
        tween->lastMs_ = nowMs;
        const double running = tween->elapsedMs_ - tween->params_.delay;
        if (running < 0) continue;
        if (!tween->started_) {
            begin(*tween);
            if (tween->finished_ || tween->paused_) continue;  // the start callback stopped it
        }
        const double progress = tween->params_.time <= 0 ? 1 : std::min(1.0, running / tween->params_.time);
        apply(*tween, progress);
        if (progress >= 1) {
            tween->finished_ = true;
            if (tween->params_.onComplete) tween->params_.onComplete();
        }
    }
    stepping_.clear();
    active_.erase(std::remove_if(active_.begin(), active_.end(), [](const TweenHandle& t) { return t->finished_; }),
                  active_.end());
}

void Tweens::pause(const TweenHandle& tween) {
    if (!tween || tween->finished_ || tween->paused_) return;
    // Count the time run so far, so that resuming keeps the time left.
    const double now = runtime_.nowMs();
    if (!(tween->bornInFrame_ && tween->bornFrame_ == currentFrame_ && inFrame_)) {
        tween->elapsedMs_ += now - tween->lastMs_;
    }
    tween->lastMs_ = now;
    tween->paused_ = true;
}

void Tweens::resume(const TweenHandle& tween) {
    if (!tween || tween->finished_ || !tween->paused_) return;
    tween->paused_ = false;
    tween->lastMs_ = runtime_.nowMs();
}

void Tweens::finishCancelled(const TweenHandle& tween) {
    tween->finished_ = true;
    active_.erase(std::remove(active_.begin(), active_.end(), tween), active_.end());
    if (tween->params_.onCancel) tween->params_.onCancel();
}

void Tweens::cancel(const TweenHandle& tween) {
    if (!tween || tween->finished_) return;
    finishCancelled(tween);
}

template <class Predicate>
void Tweens::forEachMatching(Predicate matches, void (Tweens::*action)(const TweenHandle&)) {
    std::vector<TweenHandle> selected;
    for (const auto& tween : active_) {
        if (matches(*tween)) selected.push_back(tween);
    }
    for (const auto& tween : selected) (this->*action)(tween);
}

void Tweens::pauseTag(std::string_view tag) {
    forEachMatching([tag](const Tween& t) { return t.tag() == tag; }, &Tweens::pause);
}
void Tweens::resumeTag(std::string_view tag) {
    forEachMatching([tag](const Tween& t) { return t.tag() == tag; }, &Tweens::resume);
}
void Tweens::cancelTag(std::string_view tag) {
    forEachMatching([tag](const Tween& t) { return t.tag() == tag; }, &Tweens::cancel);
}
void Tweens::pauseAll() {
    forEachMatching([](const Tween&) { return true; }, &Tweens::pause);
}
void Tweens::resumeAll() {
    forEachMatching([](const Tween&) { return true; }, &Tweens::resume);
}
void Tweens::cancelAll() {
    forEachMatching([](const Tween&) { return true; }, &Tweens::cancel);
}
void Tweens::cancelTarget(const PropertyTarget* target) {
    forEachMatching([target](const Tween& t) { return t.target().get() == target; }, &Tweens::cancel);
}

}  // namespace platform
