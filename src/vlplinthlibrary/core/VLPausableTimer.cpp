// VLPausableTimer: scheduling, firing, pause and resume of pausable timers.
#include "vlplinthlibrary/core/VLPausableTimer.h"

#include <algorithm>

#include "platform/Runtime.h"
#include "vlplinthlibrary/core/VLContext.h"

namespace vl {

// Runs pausable timers on top of plain runtime timers. newTimer builds a timer and schedules it;
// the runtime then calls fire, which runs the callback, counts the firing and, at the last one,
// cancels the timer and runs onEnd. pause drops the runtime timer and stores the unscaled
// remainder; resume schedules that remainder as one shot, whose firing starts the regular
// repetitions again. The module's registry holds weak pointers, so its bulk operations skip timers
// that are gone.
struct PausableTimer::Private {};

// A negative duration becomes 0 and a negative count becomes 1. Nothing is scheduled here, because
// schedule needs shared_from_this, which works only once a shared_ptr owns the object.
PausableTimer::PausableTimer(const Private&, platform::Runtime& runtime, std::shared_ptr<const double> moduleSpeed,
                             double duration, TimerCallback callback, int count, PausableTimerParams params)
    : runtime_(runtime),
      moduleSpeed_(std::move(moduleSpeed)),
      callback_(callback ? std::make_shared<const TimerCallback>(std::move(callback)) : nullptr),
      onEnd_(params.onEnd ? std::make_shared<const TimerCallback>(std::move(params.onEnd)) : nullptr),
      name_(std::move(params.name)),
      userData_(std::move(params.userData)),
      duration_(duration < 0 ? 0 : duration),
      count_(count < 0 ? 1 : count) {
    start_ = intervalStartTime_ = now();
    remainingTime_ = duration_;
}

double PausableTimer::now() const { return runtime_.nowMs(); }

void PausableTimer::schedule(double delay, int iterations, bool resumeShot) {
    // Keeps the factor this delay is scaled with, so that pause can undo it even if the module
    // speed changes meanwhile.
    speed_ = *moduleSpeed_;
    // The runtime owns the timer while it is scheduled.
    platformTimer_ = runtime_.performWithDelay(
        delay * speed_,
        [self = shared_from_this(), resumeShot](const platform::TimerEvent& event) { self->fire(event, resumeShot); },
        iterations);
}

void PausableTimer::fire(const platform::TimerEvent& event, bool resumeShot) {
    // A callback that pauses and resumes the timer replaces platformTimer_; comparing the ids
    // below then avoids scheduling twice.
    const std::uint64_t firingTimer = platformTimer_;
    std::shared_ptr<const TimerCallback> callback = callback_;  // survives a cancel inside the call
    if (!callback) {
        cancel();
        return;
    }
    const TimerFiring firing{*this, name_, userData_.get(), event.count, event.timeMs};
    (*callback)(firing);
    if (!isInfinite()) {
        ++counter_;
        if (counter_ >= count_) {
            std::shared_ptr<const TimerCallback> onEnd = onEnd_;
            cancel();
            if (onEnd) (*onEnd)(firing);
        }
    }
    // Also overwrites the remainder left by a pause inside the callback, which would be near 0, so
    // that resuming waits a full interval.
    remainingTime_ = duration_;
    intervalStartTime_ = now();
    // After the remainder of a resumed interval, the regular firings follow,
    // unless the firing cancelled, paused, completed or rescheduled the timer.
    if (resumeShot && !shouldRemove_ && !paused_ && platformTimer_ == firingTimer) {
        // With count_ 5 and two firings before the pause, the resumed shot makes counter_ 3 and
        // two more are scheduled.
        schedule(duration_, isInfinite() ? 0 : count_ - counter_, false);
    }
}

void PausableTimer::pause() {
    runtime_.cancelTimer(platformTimer_);
    if (paused_ || shouldRemove_) return;
    paused_ = true;
    pausingTime_ = now();
    // Dividing by the speed returns to unscaled time: for 1000 ms at speed 2, a pause after 500 ms
    // leaves 1000 - 500 / 2 = 750, which resume scales again.
    remainingTime_ = std::max(0.0, remainingTime_ - (pausingTime_ - intervalStartTime_) / speed_);
}

void PausableTimer::resume() {
    if (!paused_) return;
    paused_ = false;
    intervalStartTime_ = now();
    if (shouldRemove_ || (!isInfinite() && counter_ >= count_)) {
        cancel();
        return;
    }
    schedule(remainingTime_, 1, true);
}

void PausableTimer::cancel() {
    runtime_.cancelTimer(platformTimer_);
    shouldRemove_ = true;
    callback_.reset();
}

// --- module ---

VLPausableTimer::VLPausableTimer(Context& context)
    : runtime_(context.runtime()), speed_(std::make_shared<double>(NORMAL)) {}

TimerHandle VLPausableTimer::newTimer(double duration, TimerCallback callback, int count, PausableTimerParams params) {
    auto timer = std::make_shared<PausableTimer>(PausableTimer::Private{}, runtime_, speed_, duration,
                                                 std::move(callback), count, std::move(params));
    timer->schedule(timer->duration_, timer->count_, false);
    if (registry_.size() >= compactAt_) compactRegistry();
    registry_.push_back(timer);
    return timer;
}

void VLPausableTimer::compactRegistry() {
    std::erase_if(registry_, [](const std::weak_ptr<PausableTimer>& entry) {
        auto timer = entry.lock();
        return !timer || timer->shouldRemove();
    });
    // With 50 survivors the next sweep comes at 100 entries, with 10 at 64, so sweeps stay rare as
    // the registry grows.
    compactAt_ = std::max<std::size_t>(64, registry_.size() * 2);
}

void VLPausableTimer::pauseAllTimers() {
    // Walking backwards means an erase shifts only entries already visited.
    for (std::size_t i = registry_.size(); i > 0; --i) {
        auto timer = registry_[i - 1].lock();
        if (!timer || timer->shouldRemove()) {
            registry_.erase(registry_.begin() + static_cast<std::ptrdiff_t>(i - 1));
        } else {
            // Must be checked before pause sets the flag; timers that were already paused are not
            // held.
            if (!timer->isPaused()) heldWhilePaused_.push_back(timer);
            timer->pause();
        }
    }
}

void VLPausableTimer::resumeAllTimers() {
    for (std::size_t i = registry_.size(); i > 0; --i) {
        auto timer = registry_[i - 1].lock();
        if (!timer || timer->shouldRemove()) {
            registry_.erase(registry_.begin() + static_cast<std::ptrdiff_t>(i - 1));
        } else {
            timer->resume();
        }
    }
    // Released only after the loop, since these handles may be the sole owners until resume
    // reschedules the timers.
    heldWhilePaused_.clear();
}

void VLPausableTimer::cancelAllTimers() {
    std::vector<std::weak_ptr<PausableTimer>> timers = std::move(registry_);
    registry_.clear();
    for (auto it = timers.rbegin(); it != timers.rend(); ++it) {
        if (auto timer = it->lock()) timer->cancel();
    }
    heldWhilePaused_.clear();
}

std::size_t VLPausableTimer::liveCount() const {
    return static_cast<std::size_t>(std::count_if(registry_.begin(), registry_.end(), [](const auto& entry) {
        auto timer = entry.lock();
        return timer && !timer->shouldRemove();
    }));
}

}  // namespace vl
