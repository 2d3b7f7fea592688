// VLReactionTimer: the reaction-time states, their transition hooks and events.
#include "vlplinthlibrary/core/VLReactionTimer.h"

#include <nlohmann/json.hpp>

#include "platform/Runtime.h"
#include "vlplinthlibrary/core/VLContext.h"

namespace vl {

namespace {
// Drives a reaction measurement through a state machine whose transition hooks do the work. The
// public methods only send an input; the current state's table decides which hook runs and which
// state follows. The start hook arms a timer that sends the goal input, the goal hook arms one
// that sends the stop input, and the stop hook computes the reaction time. The hooks share the
// timestamps and timers_.
constexpr const char* kInputStart = "kReactionTimerInputStart";
constexpr const char* kInputReachGoal = "kReactionTimerInputReachGoal";
constexpr const char* kInputPause = "kReactionTimerInputPause";
constexpr const char* kInputResume = "kReactionTimerInputResumeStart";
constexpr const char* kInputStop = "kReactionTimerInputStop";
constexpr const char* kInputReset = "kReactionTimerInputReset";
}  // namespace

std::shared_ptr<VLReactionTimer> VLReactionTimer::create(Context& context, Params params) {
    return std::make_shared<VLReactionTimer>(context, params);
}

VLReactionTimer::VLReactionTimer(Context& context, Params params)
    : context_(context),
      params_(params),
      timers_(context),
      machine_(VLStateMachine::Description{kReactionTimerStateStoped, nullptr, makeStates(*this)}) {
    // The machine begins in kReactionTimerStateStoped, whose table lists the reset input, so this
    // runs onReset.
    reset();
}

// Every transition runs one hook; the states have no enter or exit hooks.
std::shared_ptr<const VLStateMachine::States> VLReactionTimer::makeStates(VLReactionTimer& owner) {
    using Transition = VLStateMachine::Transition;
    // The returned closures refer to the owner and stay in its machine, so the object must keep
    // its address; copying is deleted for it.
    auto hook = [&owner](void (VLReactionTimer::*action)()) {
        return [&owner, action](const nlohmann::json&, const std::string&, const std::string&) { (owner.*action)(); };
    };
    auto to = [&](const char* state, void (VLReactionTimer::*action)()) { return Transition(state, hook(action)); };
    // Each running state has its own paused state, so a resume leads back to where the pause
    // began. The paused states list only resume and reset; a stop has no transition there.
    auto states = std::make_shared<VLStateMachine::States>();
    (*states)[kReactionTimerStateStoped].transitionTable = VLStateMachine::TransitionTable{
        {kInputStart, to(kReactionTimerStateStarted, &VLReactionTimer::onStart)},
        {kInputReset, to(kReactionTimerStateStoped, &VLReactionTimer::onReset)}};
    (*states)[kReactionTimerStateStarted].transitionTable = VLStateMachine::TransitionTable{
        {kInputPause, to(kReactionTimerStateStartedPaused, &VLReactionTimer::onPause)},
        {kInputReachGoal, to(kReactionTimerStateGoal, &VLReactionTimer::onGoal)},
        {kInputStop, to(kReactionTimerStateStoped, &VLReactionTimer::onStop)},
        {kInputReset, to(kReactionTimerStateStoped, &VLReactionTimer::onReset)}};
    (*states)[kReactionTimerStateGoal].transitionTable = VLStateMachine::TransitionTable{
        {kInputPause, to(kReactionTimerStateGoalPaused, &VLReactionTimer::onPause)},
        {kInputStop, to(kReactionTimerStateStoped, &VLReactionTimer::onStop)},
        {kInputReset, to(kReactionTimerStateStoped, &VLReactionTimer::onReset)}};
    (*states)[kReactionTimerStateStartedPaused].transitionTable = VLStateMachine::TransitionTable{
        {kInputResume, to(kReactionTimerStateStarted, &VLReactionTimer::onResume)},
        {kInputReset, to(kReactionTimerStateStoped, &VLReactionTimer::onReset)}};
    (*states)[kReactionTimerStateGoalPaused].transitionTable = VLStateMachine::TransitionTable{
        {kInputResume, to(kReactionTimerStateGoal, &VLReactionTimer::onResume)},
        {kInputReset, to(kReactionTimerStateStoped, &VLReactionTimer::onReset)}};
    return states;
}

void VLReactionTimer::start() { machine_.transitionWithInput(kInputStart); }
void VLReactionTimer::strikeGoal() { machine_.transitionWithInput(kInputReachGoal); }
void VLReactionTimer::pause() { machine_.transitionWithInput(kInputPause); }
void VLReactionTimer::resume() { machine_.transitionWithInput(kInputResume); }
void VLReactionTimer::stop() { machine_.transitionWithInput(kInputStop); }
void VLReactionTimer::reset() { machine_.transitionWithInput(kInputReset); }

double VLReactionTimer::now() const { return context_.runtime().nowMs(); }

void VLReactionTimer::post(const char* phase) {
    const nlohmann::json event = {{"name", kReactionTimerEvent}, {"target", targetId()},
                                  {"phase", phase},              {"startTime", startTime_},
                                  {"stopTime", stopTime_},       {"reactionTime", reactionTime_}};
    context_.runtime().events().dispatch(kReactionTimerEvent, event);
}

// Leaves stopTime_ and reactionTime_ alone, so the start event carries the previous run's values
// unless a reset came between.
void VLReactionTimer::onStart() {
    startTime_ = now();
    pausedTime_ = 0;
    timers_.startTimer(params_.timegoal, [this](const TimerFiring&) { strikeGoal(); });
    post("start");
}

void VLReactionTimer::onGoal() {
    post("goal");
    // The timeout goes through stop, so an automatic stop yields a reaction time and an event just
    // as the player's does.
    timers_.startTimer(params_.timeout, [this](const TimerFiring&) { stop(); });
}

void VLReactionTimer::onStop() {
    timers_.stopAllTimers();
    stopTime_ = now();
    // Started at 1000 with timegoal 2000 and 500 ms paused, a stop at 3900 gives 3900 - 3500 =
    // 400. A stop before the goal gives a negative value: without pauses, one at 2500 gives -500.
    reactionTime_ = stopTime_ - (startTime_ + params_.timegoal + pausedTime_);
    post("stop");
}

void VLReactionTimer::onPause() {
    pauseStartTime_ = now();
    timers_.pauseAllTimers();
}

void VLReactionTimer::onResume() {
    // Adds up over several pauses: 300 ms and then 200 ms make 500. Without a recorded pause start
    // the difference is about 0.
    pausedTime_ += now() - pauseStartTime_.value_or(now());
    pauseStartTime_.reset();
    timers_.resumeAllTimers();
}

// Posts no event, unlike onStop. Stopping the timers keeps a pending goal or timeout from sending
// its input into a later run.
void VLReactionTimer::onReset() {
    startTime_ = stopTime_ = reactionTime_ = pausedTime_ = 0;
    pauseStartTime_.reset();
    timers_.stopAllTimers();
}

}  // namespace vl
