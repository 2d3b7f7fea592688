// VLTimerControls: the timer controls mixed into an object (as a member).
//
// Named timers replace their namesakes; anonymous timers run beside them; the
// object pauses, resumes and stops them one by one or all at once. The
// running set does not own its timers (the runtime does); the paused set does.
// Destroying the controls stops their timers, so a callback never outlives
// the object that owns the controls. Durations in milliseconds.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "vlplinthlibrary/core/VLPausableTimer.h"

namespace vl {

class Context;

class VLTimerControls {
public:
    explicit VLTimerControls(Context& context);
    ~VLTimerControls();
    VLTimerControls(const VLTimerControls&) = delete;
    VLTimerControls& operator=(const VLTimerControls&) = delete;

    // Cancels the timer of `id`, running or paused, then starts a new one.
    // `repetitions` 1 by default, 0 forever; `track` false keeps it out of VLTimer::cancelAll.
    void startTimer(const std::string& id, double ms, TimerCallback callback, int repetitions = 1,
                    bool track = true);
    void startTimer(const std::string& id, double ms, TimerCallback callback, bool track) {
        startTimer(id, ms, std::move(callback), 1, track);
    }
    // An anonymous timer.
    void startTimer(double ms, TimerCallback callback, int repetitions = 1, bool track = true);
    void startTimer(double ms, TimerCallback callback, bool track) { startTimer(ms, std::move(callback), 1, track); }

    void pauseTimer(std::string_view id);
    void resumeTimer(std::string_view id);
    void stopTimer(std::string_view id);
    void pauseAllTimers();
    void resumeAllTimers();
    void stopAllTimers();

    // The timer of `id`, running or paused; null when there is none.
    TimerHandle timer(std::string_view id) const;
    bool isRunning(std::string_view id) const;
    bool isPaused(std::string_view id) const;
    std::size_t runningCount() const;
    std::size_t pausedCount() const { return pausedNamed_.size() + pausedAnonymous_.size(); }

private:
    struct StringHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    template <class T>
    using ById = std::unordered_map<std::string, T, StringHash, std::equal_to<>>;

    void dropFinishedAnonymous();

    Context& context_;
    ById<std::weak_ptr<PausableTimer>> runningNamed_;
    std::vector<std::weak_ptr<PausableTimer>> runningAnonymous_;
    ById<TimerHandle> pausedNamed_;
    std::vector<TimerHandle> pausedAnonymous_;
};

}  // namespace vl
