// Tests of a display object's named-event listener lists.
#include "platform/display/ObjectEvents.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

using namespace platform;

namespace {

// Writes each delivery to the shared log and answers false, so a true result from a dispatch must
// come from another listener. It holds the log by reference, so the log has to outlive it.
struct Recorder : ObjectEventListener {
    explicit Recorder(std::vector<std::string>& log) : log(log) {}
    bool handleObjectEvent(const std::string& name, const nlohmann::json& event) override {
        log.push_back("object " + name + " " + event.dump());
        return false;
    }
    std::vector<std::string>& log;
};

}  // namespace

TEST(ObjectEvents, FunctionsThenObjectsEachOnceWithTheAnswerOfAny) {
    ObjectEvents events;
    std::vector<std::string> log;
    auto function = makeObjectEventFunction([&](const nlohmann::json& event) {
        log.push_back("function " + event.dump());
        return true;
    });
    auto object = std::make_shared<Recorder>(log);
    // The object is added before the function, yet the log below shows the function first:
    // delivery goes by kind of listener, not by order of adding.
    events.add("hit", object);
    events.add("hit", function);
    events.add("hit", function);  // once only
    // The function's true survives the object's later false, and both listeners are still called.
    EXPECT_TRUE(events.dispatch("hit", 7));
    EXPECT_EQ(log, (std::vector<std::string>{"function 7", "object hit 7"}));
    EXPECT_FALSE(events.dispatch("miss", 7));
    EXPECT_TRUE(events.remove("hit", function));
    EXPECT_FALSE(events.remove("hit", function));
    // Only the object listener is left, and it answers false.
    EXPECT_FALSE(events.dispatch("hit", 8));
}

// A listener that removes itself and adds another while an event is
// delivered: this delivery reaches the lists as they were, the next one the new lists.
TEST(ObjectEvents, ListsMayChangeDuringDelivery) {
    ObjectEvents events;
    std::vector<std::string> log;
    auto late = makeObjectEventFunction([&](const nlohmann::json&) {
        log.push_back("late");
        return false;
    });
    // Declared before it is assigned, so that the function can capture the variable by reference
    // and remove itself through it.
    ObjectEventFunctionPtr once;
    once = makeObjectEventFunction([&](const nlohmann::json&) {
        log.push_back("once");
        events.remove("tick", once);
        events.add("tick", late);
        return false;
    });
    auto steady = makeObjectEventFunction([&](const nlohmann::json&) {
        log.push_back("steady");
        return false;
    });
    events.add("tick", once);
    events.add("tick", steady);
    events.dispatch("tick", nullptr);
    events.dispatch("tick", nullptr);
    // The first delivery runs once and steady, leaving out late although it was added meanwhile.
    // The second runs steady and then late, which joined at the end.
    EXPECT_EQ(log, (std::vector<std::string>{"once", "steady", "steady", "late"}));
}
