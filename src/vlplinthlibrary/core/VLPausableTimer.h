// VLPausableTimer: timers on the runtime clock that can be paused and resumed.
//
// Pausing keeps the time left in the current interval; resuming runs that
// remainder once and then the repetitions still due. Durations are
// milliseconds; the module speed scales every delay given to the runtime
// (2 makes timers twice as slow). The module keeps a registry of its timers,
// without owning them, for pauseAllTimers / resumeAllTimers / cancelAllTimers.
//
// Ownership: a scheduled timer is kept alive by the runtime; a paused timer
// lives only as long as somebody holds its handle.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace platform {
class Runtime;
struct TimerEvent;
}  // namespace platform

namespace vl {

class Context;
class PausableTimer;
using TimerHandle = std::shared_ptr<PausableTimer>;

// The event handed to a timer's callback and to its onEnd.
struct TimerFiring {
    PausableTimer& timer;
    std::string_view name;            // the timer's name; empty when it has none
    const nlohmann::json* userData;   // null when the timer has none
    int count;                        // firings of the current runtime timer (1 first)
    double timeMs;                    // runtime time of the firing
};

using TimerCallback = std::function<void(const TimerFiring&)>;

struct PausableTimerParams {
    std::string name;
    std::shared_ptr<const nlohmann::json> userData;
    // Runs after the last firing of a finite timer (not when it is cancelled).
    TimerCallback onEnd;
};

class PausableTimer : public std::enable_shared_from_this<PausableTimer> {
public:
    struct Private;
    PausableTimer(const Private&, platform::Runtime& runtime, std::shared_ptr<const double> moduleSpeed,
                  double duration, TimerCallback callback, int count, PausableTimerParams params);

    // Stops the clock of the current interval; a second pause changes nothing.
    void pause();
    // Runs the rest of the interrupted interval, then the firings still due.
    void resume();
    // Ends the timer for good; its onEnd does not run.
    void cancel();

    double duration() const { return duration_; }
    int count() const { return count_; }  // 0: forever
    bool isInfinite() const { return count_ == 0; }
    int counter() const { return counter_; }
    bool isPaused() const { return paused_; }
    // Cancelled or completed.
    bool shouldRemove() const { return shouldRemove_; }
    double remainingTime() const { return remainingTime_; }
    double startTime() const { return start_; }
    double intervalStartTime() const { return intervalStartTime_; }
    double pausingTime() const { return pausingTime_; }
    double speed() const { return speed_; }
    const std::string& name() const { return name_; }

private:
    friend class VLPausableTimer;
    void schedule(double delay, int iterations, bool resumeShot);
    void fire(const platform::TimerEvent& event, bool resumeShot);
    double now() const;

    platform::Runtime& runtime_;
    std::shared_ptr<const double> moduleSpeed_;
    std::shared_ptr<const TimerCallback> callback_;
    std::shared_ptr<const TimerCallback> onEnd_;
    std::string name_;
    std::shared_ptr<const nlohmann::json> userData_;
    double duration_ = 0;
    int count_ = 1;
    int counter_ = 0;
    bool paused_ = false;
    bool shouldRemove_ = false;
    double start_ = 0;
    double intervalStartTime_ = 0;
    double remainingTime_ = 0;
    double pausingTime_ = 0;
    double speed_ = 1;
    std::uint64_t platformTimer_ = 0;
};

class VLPausableTimer {
public:
    static constexpr double NORMAL = 1;
    static constexpr double FAST = 0.5;
    static constexpr double SLOW = 2;

    explicit VLPausableTimer(Context& context);

    // `count` 1 by default, 0 forever. The timer runs from now.
    TimerHandle newTimer(double duration, TimerCallback callback, int count = 1, PausableTimerParams params = {});

    // Pauses every running timer and keeps it alive until resumeAllTimers.
    void pauseAllTimers();
    void resumeAllTimers();
    void cancelAllTimers();

    double speed() const { return *speed_; }
    // Applies to delays scheduled from now on (new timers and resumes).
    void setSpeed(double speed) { *speed_ = speed; }
    // Timers of the registry neither cancelled nor completed.
    std::size_t liveCount() const;

private:
    void compactRegistry();

    platform::Runtime& runtime_;
    std::shared_ptr<double> speed_;
    std::vector<std::weak_ptr<PausableTimer>> registry_;
    // Timers paused by pauseAllTimers are kept until resumeAllTimers, so
    // fire-and-forget timers survive a pause of everything.
    std::vector<TimerHandle> heldWhilePaused_;
    std::size_t compactAt_ = 64;
};

}  // namespace vl
