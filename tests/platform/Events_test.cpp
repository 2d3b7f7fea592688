/*
 * Checks which listeners a dispatch reaches when the list changes while it runs, which answer it
 * returns, and that a scoped listener leaves with its block. Listeners record their calls in
 * locals captured by reference, so the order can be compared afterwards.
 */
#include "platform/Events.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

using platform::Event;
using platform::EventDispatcher;

TEST(Events, ListenersMayRemoveThemselvesAndOthersDuringDispatch) {
    EventDispatcher events;
    std::vector<std::string> calls;
    // Declared before the listeners because the first one captures a and b by reference and reads
    // them during the dispatch, once both have been assigned.
    platform::ListenerId a = 0, b = 0, c = 0;
    a = events.addListener("tick", [&](const Event&) {
        calls.push_back("a");
        events.removeListener(a);
        events.removeListener(b);
    });
    b = events.addListener("tick", [&](const Event&) { calls.push_back("b"); });
    c = events.addListener("tick", [&](const Event&) {
        calls.push_back("c");
        events.addListener("tick", [&](const Event&) { calls.push_back("late"); });
    });
    events.dispatch("tick");
    // Listener b was registered when the dispatch began but is removed before its turn, so it is
    // skipped. The "late" one, added meanwhile, waits for the next dispatch.
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "c"}));
    calls.clear();
    events.removeListener(c);
    events.dispatch("tick");
    EXPECT_EQ(calls, (std::vector<std::string>{"late"}));
    EXPECT_FALSE(events.removeListener(a));
}

TEST(Events, DispatchAnswersTheFirstAnswer) {
    EventDispatcher events;
    events.addListener("ask", [](const Event&) {});
    // The first listener leaves the answer null and is passed over; this one gives 21 * 2 = 42,
    // and the -1 after it does not replace that.
    events.addListener("ask", [](const Event& event) { event.answer = event.data["n"].get<int>() * 2; });
    events.addListener("ask", [](const Event& event) { event.answer = -1; });
    EXPECT_EQ(events.dispatch("ask", nlohmann::json{{"n", 21}}), 42);
    EXPECT_TRUE(events.dispatch("nobody").is_null());
}

TEST(Events, ScopedListenerRemovesOnDestruction) {
    EventDispatcher events;
    int calls = 0;
    {
        platform::ScopedListener scoped(events, events.addListener("e", [&](const Event&) { ++calls; }));
        events.dispatch("e");
    }
    events.dispatch("e");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(events.listenerCount("e"), 0u);
}
