/*
 * Checks in which order a table-driven state machine calls its exit, transition and enter hooks,
 * and what it does with inputs it cannot take. The fixture fills a shared map of states whose
 * hooks append to one log, and the tests compare that log as a whole. Each test calls build()
 * itself, so it can change the states first; the machine then starts in A. Inputs go through the
 * table of the current state, while setState() and resetState() move the machine without one.
 */
#include "vlplinthlibrary/core/VLStateMachine.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "vlplinthlibrary/core/VLError.h"

using nlohmann::json;
using Machine = vl::VLStateMachine;

namespace {

// A and B; A's table maps "go" to B, B's maps "back" to A with a transition hook.
struct VLStateMachine : ::testing::Test {
    std::vector<std::string> log;
    std::shared_ptr<Machine::States> states = std::make_shared<Machine::States>();
    std::unique_ptr<Machine> machine;

    // Makes a hook that logs the text, followed by the parameters if there are some: json(7) gives
    // "exit B:7", while null gives just "exit B".
    Machine::Hook note(std::string text) {
        return [this, text](const json& params) {
            log.push_back(text + (params.is_null() ? "" : ":" + params.dump()));
        };
    }
    void build(std::shared_ptr<const json> initialParameters = nullptr) {
        machine = std::make_unique<Machine>(Machine::Description{"A", std::move(initialParameters), states});
    }
    void SetUp() override {
        (*states)["A"] = Machine::State{note("enter A"), note("exit A"), Machine::TransitionTable{{"go", "B"}}};
        (*states)["B"] = Machine::State{
            note("enter B"), note("exit B"),
            Machine::TransitionTable{{"back", Machine::Transition("A", [this](const json&, const std::string& from,
                                                                              const std::string& to) {
                                          // The state is read while the hook runs. The tests
                                          // expect "in B" for B>A, so the machine must still
                                          // report the old state at this point.
                                          log.push_back("transition " + from + ">" + to + " in " + machine->state());
                                      })}}};
        (*states)["Final"] = Machine::State{note("enter Final"), nullptr, std::nullopt};
    }
};

}  // namespace

TEST_F(VLStateMachine, InputRunsExitTransitionEnterAndUnknownInputsAreIgnored) {
    build();
    EXPECT_TRUE(log.empty());  // creating calls no hook
    machine->transitionWithInput("go");
    EXPECT_EQ(machine->state(), "B");
    // B has no entry for "go", so the machine stays where it is and no hook adds to the log.
    machine->transitionWithInput("go");
    EXPECT_EQ(machine->state(), "B");
    machine->transitionWithInput("back", json(7));
    // The parameter 7 reaches both the exit and the enter hook, and the transition hook runs
    // between them.
    EXPECT_EQ(log, (std::vector<std::string>{"exit A", "enter B", "exit B:7", "transition B>A in B", "enter A:7"}));
}

TEST_F(VLStateMachine, QueuedInputsRunFirstInFirstOutAgainstTheCurrentState) {
    int entries = 0;
    (*states)["B"].onEnter = [&](const json&) {
        log.push_back("enter B");
        // Only the first entry queues inputs. The last of them enters B again, and without this
        // check each entry would queue three more without end.
        if (++entries == 1) {
            machine->transitionWithInput("back");  // B -> A
            machine->transitionWithInput("back");  // in A: ignored
            machine->transitionWithInput("go");    // A -> B
            // All three inputs wait because the enter hook is still running, yet the state already
            // reads B.
            EXPECT_EQ(machine->queuedInputs(), 3u);
            EXPECT_EQ(machine->state(), "B");
        }
    };
    build();
    machine->transitionWithInput("go");
    // The second "back" leaves no line: by the time it is taken from the queue the machine is in
    // A, which has no entry for it.
    EXPECT_EQ(log, (std::vector<std::string>{"exit A", "enter B", "exit B", "transition B>A in B", "enter A",
                                             "exit A", "enter B"}));
    EXPECT_EQ(machine->state(), "B");
}

TEST_F(VLStateMachine, SetStateToTheCurrentStateRunsItsHooksAgain) {
    build();
    // Being in A already is no reason to skip the hooks, so callers can use this to restart a
    // state.
    machine->setState("A");
    EXPECT_EQ(log, (std::vector<std::string>{"exit A", "enter A"}));
}

TEST_F(VLStateMachine, ResetStateUsesTheInitialParameters) {
    // These parameters are kept for resetState(). Building calls no hook, so they are not logged
    // at the start.
    build(std::make_shared<const json>(json{{"level", 1}}));
    machine->transitionWithInput("go");
    log.clear();
    // Both the exit of B and the enter of A receive the initial parameters when none are given.
    machine->resetState();
    EXPECT_EQ(log, (std::vector<std::string>{"exit B:{\"level\":1}", "enter A:{\"level\":1}"}));
    log.clear();
    // A given value takes the place of the initial parameters for this call. It is logged as JSON,
    // which is why the text keeps its quotes.
    machine->resetState(json("mine"));
    EXPECT_EQ(log, (std::vector<std::string>{"exit A:\"mine\"", "enter A:\"mine\""}));
}

TEST_F(VLStateMachine, StateWithoutTableIgnoresInputs) {
    build();
    // No table leads to Final, so it is set directly. It has neither an exit hook nor a table, and
    // the input must be ignored without touching either.
    machine->setState("Final");
    machine->transitionWithInput("go");
    EXPECT_EQ(machine->state(), "Final");
}

TEST_F(VLStateMachine, MissingTargetsAreErrorsAndTheMachineGoesOn) {
    (*states)["A"].transitionTable->emplace("nowhere", "Nowhere");
    (*states)["A"].transitionTable->emplace("nil", "");
    build();
    // The input is known but its target is not among the states, which throws, unlike an unknown
    // input.
    EXPECT_THROW(machine->transitionWithInput("nowhere"), vl::Error);
    try {
        machine->transitionWithInput("nil");
        FAIL();
    } catch (const vl::Error& error) {
        EXPECT_STREQ(error.what(), "ERROR : VLUtil :  loadMachineState - Attempt to transition to nil state.");
    }
    // A failed move must not leave the machine marked as busy. The state is still A as well, since
    // "go" works from there.
    EXPECT_FALSE(machine->machineIsOnTransition());
    machine->transitionWithInput("go");
    EXPECT_EQ(machine->state(), "B");
}
