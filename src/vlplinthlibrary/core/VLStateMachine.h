// VLStateMachine: a table-driven state machine mixed into an object (as a member).
//
// A description lists the states, each with optional enter and exit hooks and
// a transition table from inputs to next states (optionally with a transition
// hook). transitionWithInput() runs exit, transition, enter; inputs fed from
// inside a hook wait in a queue and run, first in first out, once the running
// transition has ended. Inputs without an entry in the current state's table
// are ignored. Hooks capture their object themselves; params are json (null
// when absent).
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include <nlohmann/json_fwd.hpp>

namespace vl {

class VLStateMachine {
public:
    using Hook = std::function<void(const nlohmann::json& params)>;
    using TransitionHook =
        std::function<void(const nlohmann::json& params, const std::string& fromState, const std::string& toState)>;

    struct Transition {
        std::string state;
        TransitionHook onTransition;
        Transition(std::string next) : state(std::move(next)) {}
        Transition(const char* next) : state(next) {}
        Transition(std::string next, TransitionHook hook) : state(std::move(next)), onTransition(std::move(hook)) {}
    };
    using TransitionTable = std::unordered_map<std::string, Transition>;

    struct State {
        Hook onEnter;
        Hook onExit;
        // A state without a table ignores every input.
        std::optional<TransitionTable> transitionTable;
    };
    using States = std::unordered_map<std::string, State>;

    struct Description {
        std::string initialState;
        std::shared_ptr<const nlohmann::json> initialParameters;  // may be null
        std::shared_ptr<const States> states;                      // shared, not copied
    };

    // Loads the initial state without calling any hook.
    explicit VLStateMachine(Description description);
    ~VLStateMachine();

    const std::string& state() const { return state_; }
    bool machineIsOnTransition() const { return onTransition_; }
    std::size_t queuedInputs() const { return queue_.size(); }

    // Makes `state` current without hooks. An empty name is the "nil state" error.
    void loadState(const std::string& state);
    void enterState(const nlohmann::json& params);
    void exitState(const nlohmann::json& params);
    // Exit, transition hook, load, enter, at once (not queued).
    void setState(const std::string& state, const TransitionHook& onTransition, const nlohmann::json& params);
    void setState(const std::string& state);
    // setState to the initial state, with the initial parameters when none are given.
    void resetState();
    void resetState(const nlohmann::json& params);
    void transitionWithInput(const std::string& input);
    void transitionWithInput(const std::string& input, const nlohmann::json& params);

private:
    struct Request {
        std::string input;
        std::shared_ptr<const nlohmann::json> params;
    };
    void runTransition(const std::string& input, const nlohmann::json& params);

    Description description_;
    std::string state_;
    const State* current_ = nullptr;
    std::deque<Request> queue_;
    bool onTransition_ = false;
};

}  // namespace vl
