// VLReactionTimer: measures how quickly a player reacts to a signal.
//
// Started, it reaches its goal after `timegoal` ms of unpaused time (the
// moment the player is asked to react) and stops when the player reacts or
// `timeout` ms after the goal. The reaction time runs from the goal to the
// stop, less the time spent paused. It dispatches the runtime event
// "reactionTimer" with {name, target (targetId()), phase ("start", "goal",
// "stop"), startTime, stopTime, reactionTime}. Times in milliseconds.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "vlplinthlibrary/core/VLStateMachine.h"
#include "vlplinthlibrary/core/VLTimerControls.h"

namespace vl {

class Context;

inline constexpr std::string_view kReactionTimerEvent = "reactionTimer";
inline constexpr const char* kReactionTimerStateStoped = "kReactionTimerStateStoped";
inline constexpr const char* kReactionTimerStateStarted = "kReactionTimerStateStarted";
inline constexpr const char* kReactionTimerStateGoal = "kReactionTimerStateGoal";
inline constexpr const char* kReactionTimerStateStartedPaused = "kReactionTimerStateStartedPaused";
inline constexpr const char* kReactionTimerStateGoalPaused = "kReactionTimerStateGoalPaused";

struct VLReactionTimerParams {
    double timegoal = 0;    // ms from start to goal
    double timeout = 5000;  // ms from goal to the automatic stop
};

class VLReactionTimer {
public:
    using Params = VLReactionTimerParams;

    static std::shared_ptr<VLReactionTimer> create(Context& context, Params params = {});
    VLReactionTimer(Context& context, Params params);
    VLReactionTimer(const VLReactionTimer&) = delete;
    VLReactionTimer& operator=(const VLReactionTimer&) = delete;

    void start();
    void strikeGoal();
    void pause();
    void resume();
    void stop();
    void reset();

    const std::string& state() const { return machine_.state(); }
    double startTime() const { return startTime_; }
    double stopTime() const { return stopTime_; }
    double reactionTime() const { return reactionTime_; }
    double pausedTime() const { return pausedTime_; }
    std::uint64_t targetId() const { return reinterpret_cast<std::uintptr_t>(this); }

private:
    static std::shared_ptr<const VLStateMachine::States> makeStates(VLReactionTimer& owner);
    double now() const;
    void post(const char* phase);
    void onStart();
    void onGoal();
    void onStop();
    void onPause();
    void onResume();
    void onReset();

    Context& context_;
    Params params_;
    double startTime_ = 0;
    double stopTime_ = 0;
    double reactionTime_ = 0;
    double pausedTime_ = 0;
    std::optional<double> pauseStartTime_;
    VLTimerControls timers_;
    VLStateMachine machine_;
};

}  // namespace vl
