// Timers: delayed calls on the runtime clock, fired by the frame loop.
// A timer made while timers are firing (even with 0 ms) waits for the next
// frame, so a delayed call never runs inside the call that made it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <queue>
#include <vector>

namespace platform {

using TimerId = std::uint64_t;

struct TimerEvent {
    TimerId id;
    int count;      // 1 on the first firing
    double timeMs;  // frame time of the firing
};

using TimerCallback = std::function<void(const TimerEvent&)>;

class Timers {
public:
    // `iterations` 0 means forever. Returns a non-zero id.
    TimerId performWithDelay(double nowMs, double delayMs, TimerCallback callback, int iterations = 1);
    // Answers false for an unknown, finished or cancelled timer.
    bool cancel(TimerId id);
    // Answers the time left, or nothing when the timer is not running.
    std::optional<double> pause(TimerId id, double nowMs);
    std::optional<double> resume(TimerId id, double nowMs);
    bool isActive(TimerId id) const;
    bool isPaused(TimerId id) const;
    size_t activeCount() const { return activeCount_; }

    // Fires, in order of due time then creation, every timer due at `nowMs`
    // that existed when the call started.
    void fireDue(double nowMs);

private:
    struct Slot {
        TimerId id = 0;
        TimerCallback callback;
        double delayMs = 0;
        double dueMs = 0;
        double remainingMs = 0;  // while paused
        int iterations = 1;
        int count = 0;
        std::uint32_t generation = 0;
        std::uint64_t ticket = 0;  // sequence of the latest queue entry
        bool paused = false;
        bool live = false;
    };
    struct Due {
        double dueMs;
        std::uint64_t sequence;
        std::uint32_t slot;
        std::uint32_t generation;
        bool operator>(const Due& other) const {
            return dueMs != other.dueMs ? dueMs > other.dueMs : sequence > other.sequence;
        }
    };

    Slot* slotOf(TimerId id);
    const Slot* slotOf(TimerId id) const;
    void schedule(std::uint32_t index);
    void release(std::uint32_t index);
    void rebuildQueue();

    std::vector<Slot> slots_;
    std::vector<std::uint32_t> freeSlots_;
    std::priority_queue<Due, std::vector<Due>, std::greater<Due>> queue_;
    std::vector<Due> deferred_;
    std::uint64_t nextSequence_ = 1;
    size_t activeCount_ = 0;
};

}  // namespace platform
