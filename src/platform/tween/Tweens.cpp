// Tweens: stepping on the runtime's frames, easing, pause/resume/cancel.
#include "platform/tween/Tweens.h"

#include <algorithm>

#include "platform/Runtime.h"

namespace platform {

namespace {

double readChannel(const PropertyTarget& target, const TweenChannel& channel, const std::vector<std::string>& names) {
    return (channel.property ? target.readProperty(*channel.property) : target.getProperty(names[channel.name]))
        .value_or(0);
}

void writeChannel(PropertyTarget& target, const TweenChannel& channel, const std::vector<std::string>& names,
                  double value) {
    if (channel.property) {
        target.writeProperty(*channel.property, value);
    } else {
        target.setProperty(names[channel.name], value);
    }
}

}  // namespace

const TweenState& Tween::state() const { return slot_ != kNotLive ? owner_->states_[slot_] : parked_; }

double Tween::remainingMs() const {
    const TweenState& now = state();
    if (now.finished) return 0;
    return std::max(0.0, now.delay + now.time - now.elapsedMs);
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
    // Handles that outlive the facility keep their last state.
    for (size_t i = 0; i < active_.size(); ++i) {
        active_[i]->parked_ = states_[i];
        active_[i]->slot_ = Tween::kNotLive;
        active_[i]->owner_ = nullptr;
    }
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
    TweenState state;
    state.target = tween->target_.get();
    state.time = std::max(0.0, tween->params_.time);
    state.delay = std::max(0.0, tween->params_.delay);
    tween->params_.time = state.time;
    tween->params_.delay = state.delay;
    state.curve = tween->params_.curve != nullptr ? tween->params_.curve : easing::byName(tween->params_.transition);
    if (state.curve == nullptr) state.curve = easing::linear;
    state.isFrom = isFrom;
    state.lastMs = runtime_.nowMs();
    state.bornInFrame = inFrame_;
    state.bornFrame = currentFrame_;
    tween->owner_ = this;
    tween->slot_ = active_.size();
    states_.push_back(state);
    active_.push_back(tween);
    // The object jumps to the given values now and moves back to where it is.
    if (isFrom) addChannels(*tween, true);
    if (startObserver_) startObserver_(tween);
    return tween;
}

// The tween's channels, appended side by side; start values are read now.
void Tweens::addChannels(Tween& tween, bool isFrom) {
    const auto first = static_cast<std::uint32_t>(channels_.size());
    for (const auto& [name, value] : tween.params_.values) {
        TweenChannel channel;
        channel.property = propertyNamed(name);
        if (!channel.property) {
            channel.name = static_cast<std::uint32_t>(tween.names_.size());
            tween.names_.push_back(name);
        }
        const double current = readChannel(*tween.target_, channel, tween.names_);
        if (isFrom) {
            channel.from = tween.params_.delta ? current + value : value;
            channel.to = current;
            writeChannel(*tween.target_, channel, tween.names_, channel.from);
        } else {
            channel.from = current;
            channel.to = tween.params_.delta ? current + value : value;
        }
        channels_.push_back(channel);
    }
    TweenState& state = tween.state();
    state.firstChannel = first;
    state.channelCount = static_cast<std::uint32_t>(channels_.size()) - first;
}

void Tweens::begin(size_t slot) {
    Tween& tween = *active_[slot];
    tween.state().started = true;
    // Start values are read when the tween starts, after its delay.
    if (!tween.state().isFrom) addChannels(tween, false);
    if (tween.params_.onStart) tween.params_.onStart();
}

// A record's or proxy's setter may start tweens (the arrays may move), so the
// channels are reached by index.
void Tweens::apply(TweenState state, const Tween& tween, double progress) {
    const double eased = progress >= 1 ? 1 : state.curve(progress);
    for (std::uint32_t n = 0; n < state.channelCount; ++n) {
        const TweenChannel& channel = channels_[state.firstChannel + n];
        const double value = progress >= 1 ? channel.to : channel.from + (channel.to - channel.from) * eased;
        writeChannel(*state.target, channel, tween.names_, value);
    }
}

// By index over the tweens active when the step begins: tweens made meanwhile
// are appended and wait for the next step, and finished or cancelled ones are
// only swept at the end, so a steady frame copies and allocates nothing.
// Callbacks may start tweens (the arrays grow and may move), so a state is
// looked up again after each.
void Tweens::step(double nowMs, std::uint64_t frameIndex) {
    if (active_.empty()) return;
    const bool outer = !stepping_;
    stepping_ = true;
    const size_t count = active_.size();
    for (size_t i = 0; i < count; ++i) {
        TweenState* state = &states_[i];
        if (state->finished || state->paused) continue;
        if (state->bornInFrame && state->bornFrame == frameIndex) continue;
        state->elapsedMs += nowMs - state->lastMs;
        state->lastMs = nowMs;
        const double running = state->elapsedMs - state->delay;
        if (running < 0) continue;
        if (!state->started) {
            begin(i);
            state = &states_[i];
            if (state->finished || state->paused) continue;  // the start callback stopped it
        }
        const double progress = state->time <= 0 ? 1 : std::min(1.0, running / state->time);
        apply(*state, *active_[i], progress);
        if (progress >= 1) {
            states_[i].finished = true;
            // Held for the callback, which may cancel others or clear everything.
            if (active_[i]->params_.onComplete) {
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
    return static_cast<size_t>(
        std::count_if(states_.begin(), states_.end(), [](const TweenState& state) { return !state.finished; }));
}

// Drops the finished tweens in one pass, keeping the order of the others and
// copying their channels together in that order.
void Tweens::sweepFinished() {
    if (std::none_of(states_.begin(), states_.end(), [](const TweenState& state) { return state.finished; })) return;
    channelsScratch_.clear();
    // Released last: a target's destructor may reach back into the facility.
    std::vector<TweenHandle> dropped;
    size_t kept = 0;
    for (size_t i = 0; i < states_.size(); ++i) {
        TweenState state = states_[i];
        if (state.finished) {
            active_[i]->parked_ = state;
            active_[i]->slot_ = Tween::kNotLive;
            active_[i]->owner_ = nullptr;
            dropped.push_back(std::move(active_[i]));
            continue;
        }
        const auto first = static_cast<std::uint32_t>(channelsScratch_.size());
        channelsScratch_.insert(channelsScratch_.end(), channels_.begin() + state.firstChannel,
                                channels_.begin() + state.firstChannel + state.channelCount);
        state.firstChannel = first;
        states_[kept] = state;
        if (kept != i) active_[kept] = std::move(active_[i]);
        active_[kept]->slot_ = kept;
        ++kept;
    }
    active_.resize(kept);
    states_.resize(kept);
    channels_.swap(channelsScratch_);
    channelsScratch_.clear();
}

void Tweens::pause(const TweenHandle& tween) {
    if (!tween) return;
    TweenState& state = tween->state();
    if (state.finished || state.paused) return;
    // Count the time run so far, so that resuming keeps the time left.
    const double now = runtime_.nowMs();
    if (!(state.bornInFrame && state.bornFrame == currentFrame_ && inFrame_)) state.elapsedMs += now - state.lastMs;
    state.lastMs = now;
    state.paused = true;
}

void Tweens::resume(const TweenHandle& tween) {
    if (!tween) return;
    TweenState& state = tween->state();
    if (state.finished || !state.paused) return;
    state.paused = false;
    state.lastMs = runtime_.nowMs();
}

void Tweens::finishCancelled(const TweenHandle& tween) {
    const TweenHandle keep = tween;  // the caller's reference may be the one active_ holds
    Tweens* owner = keep->owner_;
    keep->state().finished = true;
    if (owner != nullptr && !owner->stepping_) owner->sweepFinished();
    if (keep->params_.onCancel) keep->params_.onCancel();
}

void Tweens::cancel(const TweenHandle& tween) {
    if (!tween || tween->isFinished()) return;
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
