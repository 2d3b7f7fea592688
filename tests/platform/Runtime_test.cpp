/*
 * Drives a Runtime by hand on virtual time, with advance() taking milliseconds and advanceFrames()
 * a number of frames. Callbacks write to local variables, and the tests then compare what ran, in
 * which order and how often. Covered are frame timing and phases, posted work, system events,
 * exceptions that leave a frame, and the stack of modal key handlers.
 */
#include "platform/Runtime.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string>
#include <vector>

using platform::Runtime;

TEST(Runtime, VirtualFramesHaveExactTimeStamps) {
    Runtime runtime;
    std::vector<double> stamps;
    runtime.addEnterFrameListener([&](const platform::FrameInfo& frame) { stamps.push_back(frame.timeMs); });
    runtime.advance(1000);
    // Sixty frames a second over 1000 ms gives 61 stamps, since both ends count. Frame 3 is due at
    // 3 * 1000 / 60 = 50 ms; steps rounded to 17 ms would give 51.
    ASSERT_EQ(stamps.size(), 61u);  // frames at 0, 16.67, ..., 1000
    EXPECT_DOUBLE_EQ(stamps[3], 50.0);
    EXPECT_DOUBLE_EQ(stamps.back(), 1000.0);
    EXPECT_DOUBLE_EQ(runtime.nowMs(), 1000.0);
}

TEST(Runtime, FramePhasesRunInOrder) {
    Runtime runtime;
    std::vector<std::string> order;
    // The hooks are added in the reverse of the order expected below, so the order has to come
    // from the phase and not from registration.
    runtime.addFrameHook(platform::FramePhase::Render, [&](const platform::FrameInfo&) { order.push_back("render"); });
    runtime.addFrameHook(platform::FramePhase::Physics, [&](const platform::FrameInfo&) { order.push_back("physics"); });
    runtime.addFrameHook(platform::FramePhase::Input, [&](const platform::FrameInfo&) { order.push_back("input"); });
    runtime.addEnterFrameListener([&](const platform::FrameInfo&) { order.push_back("enterFrame"); });
    runtime.performWithDelay(0, [&](const platform::TimerEvent&) { order.push_back("timer"); });
    runtime.advanceFrames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"input", "timer", "enterFrame", "physics", "render"}));
}

TEST(Runtime, EnterFrameListenerMayRemoveItselfAndAddOthers) {
    Runtime runtime;
    int first = 0, second = 0;
    platform::ListenerId self = 0;
    // The lambda reads self by reference, because the id is not known until this call returns. It
    // also goes on using its captures after removing itself, so the running callback must outlive
    // its own removal.
    self = runtime.addEnterFrameListener([&](const platform::FrameInfo&) {
        ++first;
        runtime.removeEnterFrameListener(self);
        runtime.addEnterFrameListener([&](const platform::FrameInfo&) { ++second; });
    });
    runtime.advanceFrames(3);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);  // joined from the next frame on
}

TEST(Runtime, PostedWorkRunsOnTheNextFrame) {
    Runtime runtime;
    int ran = 0;
    runtime.post([&] { ++ran; });
    EXPECT_EQ(ran, 0);
    runtime.advanceFrames(1);
    EXPECT_EQ(ran, 1);
}

TEST(Runtime, SystemEventsCarryTheirType) {
    Runtime runtime;
    std::string seen, url;
    runtime.events().addListener("system", [&](const platform::Event& event) {
        // On a const json, operator[] needs the key to exist, so the type must have been added to
        // the payload. value() copes with events that bring no url.
        seen = event.data["type"];
        url = event.data.value("url", "");
    });
    runtime.dispatchSystemEvent(platform::system_event::kOpen, nlohmann::json{{"url", "pondvault://x"}});
    EXPECT_EQ(seen, "applicationOpen");
    EXPECT_EQ(url, "pondvault://x");
}

TEST(Runtime, AThrowingListenerLeavesTheNextFrameIntact) {
    Runtime runtime;
    int calls = 0, later = 0;
    runtime.addEnterFrameListener([&](const platform::FrameInfo&) {
        if (++calls == 1) throw std::runtime_error("boom");
    });
    runtime.events().addListener("tick", [&](const platform::Event&) { throw std::runtime_error("boom"); });
    runtime.post([] { throw std::runtime_error("first task"); });
    runtime.post([&] { ++later; });
    EXPECT_THROW(runtime.advanceFrames(1), std::runtime_error);  // the failing task
    EXPECT_THROW(runtime.advanceFrames(1), std::runtime_error);  // the failing listener
    runtime.advanceFrames(2);
    // The first frame stops at the failing task before it reaches this listener. The second frame
    // makes call 1, which throws, and the last two make calls 2 and 3, so the listener stayed
    // registered.
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(later, 1);  // the task behind the failing one still ran
    EXPECT_THROW(runtime.events().dispatch("tick"), std::runtime_error);
    EXPECT_THROW(runtime.events().dispatch("tick"), std::runtime_error);  // still delivered
}

// Native screens over the game take keys newest first: the one shown last
// lies on top. A screen that closes on the key may drop its grab (and
// another's) while it runs; what none takes goes to the game.
TEST(Runtime, ModalKeyHandlersAreAskedNewestFirstBeforeTheGame) {
    Runtime runtime;
    std::vector<std::string> seen;
    runtime.events().addListener("key", [&](const platform::Event&) { seen.push_back("game"); });
    platform::ModalKeyGrab ad(runtime), dialog(runtime);
    ad.take([&](const nlohmann::json&) {
        seen.push_back("ad");
        // Releases the grab from inside its own handler, so the dispatch must cope with the
        // handler list shrinking while it walks it.
        ad.release();
        return true;
    });
    dialog.take([&](const nlohmann::json& key) {
        seen.push_back("dialog");
        return key.value("keyName", "") == "back";
    });
    dialog.take([&](const nlohmann::json&) { return false; });  // keeps the first
    const nlohmann::json back{{"phase", "up"}, {"keyName", "back"}}, space{{"phase", "up"}, {"keyName", "space"}};
    EXPECT_TRUE(runtime.dispatchKey(back));
    EXPECT_TRUE(runtime.dispatchKey(space));  // the dialog passes it on, the ad takes it and goes
    dialog.release();
    EXPECT_FALSE(runtime.dispatchKey(back));
    // The first back stops at the dialog. Space passes the dialog and stops at the ad. The second
    // back finds no grab left, reaches the game and makes dispatchKey answer false.
    EXPECT_EQ(seen, (std::vector<std::string>{"dialog", "dialog", "ad", "game"}));
    EXPECT_FALSE(ad.held());
}
