// Tweens: stepping on the runtime's frames, easing, pause/resume/cancel.
#include "platform/tween/Tweens.h"

#include <algorithm>

#include "platform/Runtime.h"

namespace platform {

namespace {

Tween::Channel channelFor(const std::string& name, double from, double to) {
    const std::optional<Property> property = propertyNamed(name);
    return Tween::Channel{property, property ? std::string() : name, from, to};
}

double readChannel(const PropertyTarget& target, const Tween::Channel& channel) {
    return (channel.property ? target.readProperty(*channel.property) : target.getProperty(channel.name)).value_or(0);
}

void writeChannel(PropertyTarget& target, const Tween::Channel& channel, double value) {
    if (channel.property) {
        target.writeProperty(*channel.property, value);
    } else {
        target.setProperty(channel.name, value);
    }
}

}  // namespace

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
            Tween::Channel channel = channelFor(name, 0, 0);
            const double current = readChannel(*tween->target_, channel);
            channel.from = tween->params_.delta ? current + value : value;
            channel.to = current;
            writeChannel(*tween->target_, channel, channel.from);
            tween->channels_.push_back(std::move(channel));
        }
    }
    active_.push_back(tween);
    return tween;
}

void Tweens::begin(Tween& tween) {
    tween.started_ = true;
    if (!tween.isFrom_) {
        // Start values are read when the tween starts, after its delay.
        tween.channels_.reserve(tween.params_.values.size());
        for (const auto& [name, value] : tween.params_.values) {
            Tween::Channel channel = channelFor(name, 0, 0);
            const double current = readChannel(*tween.target_, channel);
            channel.from = current;
            channel.to = tween.params_.delta ? current + value : value;
            tween.channels_.push_back(std::move(channel));
        }
    }
    if (tween.params_.onStart) tween.params_.onStart();
}

void Tweens::apply(Tween& tween, double progress) {
    const double eased = progress >= 1 ? 1 : tween.curve_(progress);
    for (const auto& channel : tween.channels_) {
        const double value = progress >= 1 ? channel.to : channel.from + (channel.to - channel.from) * eased;
        writeChannel(*tween.target_, channel, value);
    }
}

// By index over the tweens active when the step begins: tweens made meanwhile
// are appended and wait for the next step, and finished or cancelled ones are
// only swept at the end, so a steady frame copies and allocates nothing.
void Tweens::step(double nowMs, std::uint64_t frameIndex) {
    if (active_.empty()) return;
    const bool outer = !stepping_;
    stepping_ = true;
    const size_t count = active_.size();
    for (size_t i = 0; i < count; ++i) {
        Tween* tween = active_[i].get();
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
            // Held for the callback, which may cancel others or clear everything.
            if (tween->params_.onComplete) {
                const TweenHandle keep = active_[i];
                keep->params_.onComplete();
            }
        }
    }
    if (outer) {
        stepping_ = false;
        sweepFinished();
    }
}

size_t Tweens::activeCount() const {
    return static_cast<size_t>(std::count_if(active_.begin(), active_.end(), [](const TweenHandle& t) { return !t->finished_; }));
}

void Tweens::sweepFinished() {
    std::erase_if(active_, [](const TweenHandle& t) { return t->finished_; });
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
    const TweenHandle keep = tween;  // the caller's reference may be the one active_ holds
    keep->finished_ = true;
    if (!stepping_) sweepFinished();
    if (keep->params_.onCancel) keep->params_.onCancel();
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
