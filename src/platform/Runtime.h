// Runtime: the event loop. One frame = input, due timers, "enterFrame",
// physics step, render. Everything runs on the thread that calls runFrame();
// other threads hand work to it through post().
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Clock.h"
#include "platform/Events.h"
#include "platform/Timers.h"

namespace platform {

enum class ClockMode { Real, Virtual };

// Phases of a frame that other facilities hook into, in the order they run.
enum class FramePhase { Input, Physics, Render };

struct FrameInfo {
    double timeMs;        // time stamp of this frame on the runtime clock
    double deltaMs;       // time since the previous frame
    std::uint64_t index;  // 0 for the first frame
};

using FrameHook = std::function<void(const FrameInfo&)>;
using EnterFrameListener = std::function<void(const FrameInfo&)>;

// Names of the system events, dispatched as "system" with {"type": name}.
namespace system_event {
inline constexpr std::string_view kStart = "applicationStart";
inline constexpr std::string_view kSuspend = "applicationSuspend";
inline constexpr std::string_view kResume = "applicationResume";
inline constexpr std::string_view kExit = "applicationExit";
inline constexpr std::string_view kOpen = "applicationOpen";
}  // namespace system_event

class Runtime {
public:
    static constexpr double kFramesPerSecond = 60.0;
    static constexpr double kFrameMs = 1000.0 / kFramesPerSecond;

    explicit Runtime(ClockMode mode = ClockMode::Virtual);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // --- time ---
    const Clock& clock() const { return *clock_; }
    bool isVirtual() const { return virtualClock_ != nullptr; }
    // The virtual clock, for tests that set the wall clock; null when real.
    VirtualClock* virtualClock() { return virtualClock_; }
    double nowMs() const { return clock_->nowMs(); }
    double wallSeconds() const { return clock_->wallSeconds(); }
    std::uint64_t frameCount() const { return frameIndex_; }

    // --- frames ---
    // Runs one frame at the clock's current time.
    void runFrame();
    // Virtual clock only: runs every frame due in the next `ms`, at exact
    // multiples of 1000/60 ms since launch.
    void advance(double ms);
    // Virtual clock only: runs `count` frames.
    void advanceFrames(int count);

    ListenerId addEnterFrameListener(EnterFrameListener listener);
    bool removeEnterFrameListener(ListenerId id);
    // The enterFrame listener added last and not removed (0: none); listeners
    // run in the order they were added.
    ListenerId newestEnterFrameListener() const;
    // True while the enterFrame listeners of a frame run (a listener added
    // then waits for the next frame).
    bool runningEnterFrame() const { return runningEnterFrame_; }
    ListenerId addFrameHook(FramePhase phase, FrameHook hook);
    bool removeFrameHook(ListenerId id);

    // --- timers (delays in ms on the runtime clock) ---
    TimerId performWithDelay(double delayMs, TimerCallback callback, int iterations = 1);
    bool cancelTimer(TimerId id) { return timers_.cancel(id); }
    std::optional<double> pauseTimer(TimerId id) { return timers_.pause(id, nowMs()); }
    std::optional<double> resumeTimer(TimerId id) { return timers_.resume(id, nowMs()); }
    Timers& timers() { return timers_; }

    // --- runtime events ---
    EventDispatcher& events() { return events_; }
    // Dispatches "system" with {"type": type} plus the fields of `extra`.
    void dispatchSystemEvent(std::string_view type, const nlohmann::json* extra = nullptr);
    void dispatchSystemEvent(std::string_view type, const nlohmann::json& extra) {
        dispatchSystemEvent(type, &extra);
    }

    // --- keys ---
    // A key press ({"phase": "down"/"up", "keyName": ...}). While a native
    // screen covers the game (a dialog, a full-screen ad, the game network's
    // panel) it takes the keys first, as on a phone where it has the focus:
    // the handlers are asked newest first, and the first that takes the key
    // ends it. Otherwise the press goes out as the runtime event "key".
    // Answers true when taken.
    bool dispatchKey(const nlohmann::json& data);
    // A native screen's key handler (answers whether it took the key), from
    // when it shows until it is removed; a handler may remove itself or
    // another while it runs.
    using ModalKeyHandler = std::function<bool(const nlohmann::json&)>;
    ListenerId addModalKeyHandler(ModalKeyHandler handler);
    void removeModalKeyHandler(ListenerId id);

    // --- cross-thread hand-off ---
    // Thread-safe: `task` runs on the event thread at the start of a later frame.
    void post(std::function<void()> task);

    // --- exit ---
    void requestExit() { exitRequested_ = true; }
    bool exitRequested() const { return exitRequested_; }

private:
    struct Hook {
        ListenerId id;
        FramePhase phase;
        FrameHook hook;
        bool removed = false;
    };

    void runPosted();
    void runHooks(FramePhase phase, const FrameInfo& info);
    void runEnterFrame(const FrameInfo& info);
    void compactHooks();
    bool markRemoved(std::vector<Hook>& list, ListenerId id);

    std::unique_ptr<Clock> clock_;
    VirtualClock* virtualClock_ = nullptr;
    Timers timers_;
    EventDispatcher events_;
    std::vector<Hook> hooks_;
    std::vector<Hook> enterFrame_;
    int hookDepth_ = 0;
    bool runningEnterFrame_ = false;
    bool hooksDirty_ = false;
    ListenerId nextHookId_ = 1;
    std::uint64_t frameIndex_ = 0;
    double lastFrameMs_ = 0;
    bool exitRequested_ = false;
    std::vector<std::pair<ListenerId, std::shared_ptr<const ModalKeyHandler>>> modalKeyHandlers_;
    ListenerId nextModalKeyHandlerId_ = 1;

    std::mutex postedMutex_;
    std::vector<std::function<void()>> posted_;
    std::vector<std::function<void()>> running_;
};

// Holds a native screen's key handler while the screen shows: `take` when it
// shows (a second take keeps the first handler), `release` when it goes.
class ModalKeyGrab {
public:
    explicit ModalKeyGrab(Runtime& runtime) : runtime_(runtime) {}
    ~ModalKeyGrab() { release(); }
    ModalKeyGrab(const ModalKeyGrab&) = delete;
    ModalKeyGrab& operator=(const ModalKeyGrab&) = delete;

    void take(Runtime::ModalKeyHandler handler) {
        if (id_ == 0) id_ = runtime_.addModalKeyHandler(std::move(handler));
    }
    // Takes the back key alone (other keys go on to the game): `close` runs
    // when it goes up.
    void takeBackKey(std::function<void()> close);
    void release() {
        if (id_ != 0) runtime_.removeModalKeyHandler(id_);
        id_ = 0;
    }
    bool held() const { return id_ != 0; }

private:
    Runtime& runtime_;
    ListenerId id_ = 0;
};

}  // namespace platform
