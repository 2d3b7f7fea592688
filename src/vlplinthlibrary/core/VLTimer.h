// VLTimer: the library's delayed call. Every timer it makes is a pausable
// timer (VLPausableTimer) and joins a tracked list that cancelAll() empties,
// unless the caller passes track = false (for timers that must survive a
// cancel-all, like those of the shop or the ads). Durations in milliseconds.
//
// Usage:
//   auto& timers = ctx.get<vl::VLTimer>();
//   vl::TimerHandle t = timers.performWithDelay(1000, [](const vl::TimerFiring&) { ... });
//   t->pause(); t->resume(); timers.cancel(t);
// A 0 ms delay runs the callback on the next frame (never inside the call).
#pragma once

#include <memory>
#include <vector>

#include "vlplinthlibrary/core/VLPausableTimer.h"

namespace vl {

class Context;

class VLTimer {
public:
    explicit VLTimer(Context& context);

    // `repetitions` 1 by default, 0 forever.
    TimerHandle performWithDelay(double delayMs, TimerCallback callback, int repetitions = 1, bool track = true);
    // A boolean where the repetitions go is the track flag (one firing).
    TimerHandle performWithDelay(double delayMs, TimerCallback callback, bool track);
    // Nothing for a null handle.
    void cancel(const TimerHandle& timer);
    // Cancels every tracked timer, the oldest first; no callback runs.
    void cancelAll();
    // Tracked timers neither cancelled nor completed, running or paused.
    std::size_t trackedCount() const;

    VLPausableTimer& pausable() { return pausable_; }

private:
    VLPausableTimer& pausable_;
    // Does not own its timers; finished ones are dropped lazily.
    std::vector<std::weak_ptr<PausableTimer>> tracked_;
    std::size_t compactAt_ = 64;
};

}  // namespace vl
