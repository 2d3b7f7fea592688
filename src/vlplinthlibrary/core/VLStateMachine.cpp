// VLStateMachine: loading states, hooks in order and the input queue.
#include "vlplinthlibrary/core/VLStateMachine.h"

#include <nlohmann/json.hpp>

#include "vlplinthlibrary/core/VLError.h"

namespace vl {

namespace {
// A default-constructed json is null, so hooks called without parameters still receive a valid
// reference.
const nlohmann::json kNoParams;

// Clears the in-transition mark also when a hook throws, so the machine
// keeps taking inputs after an error has reached the caller.
struct TransitionMark {
    bool& mark;
    explicit TransitionMark(bool& value) : mark(value) { mark = true; }
    ~TransitionMark() { mark = false; }
};
}  // namespace

// Both a missing state map and a bad initial state throw here, so a constructed machine has a
// non-null current_. enterState, exitState and runTransition rely on that and do not test the
// pointer.
VLStateMachine::VLStateMachine(Description description) : description_(std::move(description)) {
    if (!description_.states) {
        throw Error("ERROR : VLStateMachine addStateMachine: the description has no states");
    }
    loadState(description_.initialState);
}

VLStateMachine::~VLStateMachine() = default;

// Both checks come before the assignments, so a failed load leaves the machine in its former
// state. current_ points into the shared state map, which description_ keeps alive; the map is
// const, so its entries are not moved through it.
void VLStateMachine::loadState(const std::string& state) {
    if (state.empty()) {
        throw Error("ERROR : VLUtil :  loadMachineState - Attempt to transition to nil state.");
    }
    auto it = description_.states->find(state);
    if (it == description_.states->end()) {
        throw Error("ERROR : VLStateMachine loadMachineState: no state named \"" + state + "\"");
    }
    state_ = state;
    current_ = &it->second;
}

void VLStateMachine::enterState(const nlohmann::json& params) {
    if (current_->onEnter) current_->onEnter(params);
}

void VLStateMachine::exitState(const nlohmann::json& params) {
    if (current_->onExit) current_->onExit(params);
}

// While the exit and transition hooks run, state() still answers the old state; the enter hook
// sees the new one. The name is only looked up in loadState, so an unknown `state` throws after
// the first two hooks have run. This method does not set the in-transition mark itself;
// runTransition does.
void VLStateMachine::setState(const std::string& state, const TransitionHook& onTransition,
                              const nlohmann::json& params) {
    const std::string next = state;  // `state` may name a field a hook changes
    exitState(params);
    if (onTransition) {
        // The hook gets its own copy of the old name, which stays the same even if the hook loads
        // another state.
        const std::string from = state_;
        onTransition(params, from, next);
    }
    loadState(next);
    enterState(params);
}

void VLStateMachine::setState(const std::string& state) { setState(state, nullptr, kNoParams); }

void VLStateMachine::resetState() {
    resetState(description_.initialParameters ? *description_.initialParameters : kNoParams);
}

void VLStateMachine::resetState(const nlohmann::json& params) {
    setState(description_.initialState, nullptr, params);
}

void VLStateMachine::transitionWithInput(const std::string& input) { transitionWithInput(input, kNoParams); }

// An input arriving during a transition is stored with a copy of its parameters, because the
// caller's reference may be gone when its turn comes. For example, if the enter hook for "a" feeds
// "b" and then "c", both calls return at once, and the outer call runs "b" and then "c" after "a"
// has ended.
void VLStateMachine::transitionWithInput(const std::string& input, const nlohmann::json& params) {
    if (onTransition_) {
        queue_.push_back(Request{input, std::make_shared<const nlohmann::json>(params)});
        return;
    }
    // If a hook throws, the exception leaves this method and inputs still queued stay there. They
    // run after the next input that is fed from outside a transition.
    runTransition(input, params);
    // Each queued input runs against the state current at its turn.
    while (!queue_.empty() && !onTransition_) {
        // The request is taken out of the queue before it runs, since its hooks may push further
        // requests.
        Request next = std::move(queue_.front());
        queue_.pop_front();
        runTransition(next.input, *next.params);
    }
}

// The mark covers the whole call, and its destructor clears it on the early returns too. An input
// without an entry therefore ends here with no hook called.
void VLStateMachine::runTransition(const std::string& input, const nlohmann::json& params) {
    TransitionMark mark(onTransition_);
    if (!current_->transitionTable) return;
    auto it = current_->transitionTable->find(input);
    if (it == current_->transitionTable->end()) return;
    const Transition& entry = it->second;  // states are immutable and shared
    setState(entry.state, entry.onTransition, params);
}

}  // namespace vl
