// Tests of the run's event channel: order, listeners that come and go while
// an event is delivered, and a post that allocates nothing.
#include "pondvault/screens/ScreenGame/RunEvents.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/Allocations.h"

using pv::RunEvent;
using pv::RunEvents;
using pv::RunPhase;

// Listeners append what they hear to one shared list, so comparing it checks delivery and order
// together. A listener stays subscribed through the handle that listen returns, and resetting the
// handle ends it.
TEST(RunEvents, TheLatestListenerHearsFirstAndAStoppedOneNoMore) {
    RunEvents events;
    std::vector<std::string> heard;
    auto first = events.listen([&](const RunEvent& event) { heard.push_back("first " + std::to_string(event.score)); });
    auto second = events.listen([&](const RunEvent& event) { heard.push_back("second " + std::to_string(event.score)); });
    events.post(RunEvent::scoreChanged(1));
    second.reset();
    events.post(RunEvent::scoreChanged(2));
    EXPECT_EQ(heard, (std::vector<std::string>{"second 1", "first 1", "first 2"}));
}

TEST(RunEvents, ListenersMayStopStartAndPostWhileAnEventIsDelivered) {
    RunEvents events;
    std::vector<std::string> heard;
    // Declared ahead of the listen calls so that the callback below can capture its own handle and
    // the others by reference.
    RunEvents::Subscription late, earlier, self;
    earlier = events.listen([&](const RunEvent& event) { heard.push_back("earlier " + std::string(pv::name(event.phase))); });
    self = events.listen([&](const RunEvent& event) {
        heard.push_back("self " + std::string(pv::name(event.phase)));
        if (event.phase != RunPhase::gameOver) return;
        // The callback goes on using its captures after this reset, so the channel must keep a
        // running callback alive until it returns.
        self.reset();     // stops itself while running
        earlier.reset();  // and one not yet called
        late = events.listen([&](const RunEvent& later) { heard.push_back("late " + std::string(pv::name(later.phase))); });
        // Nobody hears this nested post: two listeners have stopped, and the one just added joins
        // only once the outer delivery is over.
        events.post(RunEvent::reachedHighScore());
    });
    events.post(RunEvent::gameOver(1, 1, 0, 0));
    events.post(RunEvent::characterDeath(1));
    EXPECT_EQ(heard, (std::vector<std::string>{"self gameOver", "late characterDeath"}));
}

TEST(RunEvents, ASubscriptionMayOutliveItsChannel) {
    RunEvents::Subscription kept;
    {
        RunEvents events;
        kept = events.listen([](const RunEvent&) {});
        EXPECT_TRUE(kept);
    }
    // The channel is already destroyed here, so the reset has to work without it.
    kept.reset();
    EXPECT_FALSE(kept);
}

TEST(RunEvents, APostAllocatesNothing) {
    RunEvents events;
    long total = 0;
    auto subscription = events.listen([&](const RunEvent& event) { total += event.score; });
    // Counted after listen, so only the posts are measured.
    const long before = testsupport::allocations();
    for (long score = 0; score < 100; ++score) events.post(RunEvent::scoreChanged(score));
    EXPECT_EQ(testsupport::allocations(), before);
    // 0 + 1 + ... + 99 = 4950 shows that every post was delivered, not merely free of allocations.
    EXPECT_EQ(total, 4950);
}
