/*
 * Drives a touch control with scripted fingers and compares the "touchControl" events it raises
 * with an expected list. The fixture's listener turns each event into a short string in one shared
 * stream, which the tests empty with take() between steps. Touches go in through the world's
 * helpers, or straight into onTouch when an end without a beginning is needed.
 */
#include "vlplinthlibrary/controls/VLTouchControl.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "ControlsFixture.h"

namespace {

struct VLTouchControl : ::testing::Test {
    testsupport::ControlsWorld world;
    std::shared_ptr<platform::Group> group = world.display.newGroup();
    std::vector<std::string> stream;  // "phase@x,y"
    vl::VLTouchControl control{world.context, {group}};
    platform::ListenerId listener = world.runtime.events().addListener(
        "touchControl", [this](const platform::Event& event) {
            const auto& e = event.data;
            // An event without x is written as "nil", which is how the end raised by deactivate
            // shows up; y is not recorded.
            std::string where = e.contains("x") ? std::to_string(e["x"].get<int>()) : "nil";
            stream.push_back(e["phase"].get<std::string>() + "@" + where);
        });

    VLTouchControl() {
        // Centred on (240, 160), it covers x 0 to 480 and y 0 to 320, so the touch points below
        // land on the group.
        world.display.newRect(group.get(), 240, 160, 480, 320);
        control.activate();
    }
    std::vector<std::string> take() { return std::exchange(stream, {}); }
};

using Stream = std::vector<std::string>;

TEST_F(VLTouchControl, OneFingerStreamsItsWholeTouch) {
    world.began(100, 100);
    world.moved(110, 100);
    world.moved(120, 100);
    world.ended(120, 100);
    EXPECT_EQ(take(), (Stream{"began@100", "moved@110", "moved@120", "ended@120"}));
}

TEST_F(VLTouchControl, TheLatestFingerLeadsAndHandsBackWhereThePreviousOneBegan) {
    world.began(100, 100, 1);
    // Finger 2 takes over the running stream without a second "began", and finger 1's move to 110
    // is then dropped.
    world.began(200, 100, 2);
    world.moved(110, 100, 1);
    world.moved(210, 100, 2);
    // The leading finger ends while finger 1 is still down, so the lead changes hands and no
    // "ended" is raised.
    world.ended(210, 100, 2);
    EXPECT_EQ(control.x(), 100) << "A's starting point";
    world.moved(130, 100, 1);
    world.ended(130, 100, 1);
    EXPECT_EQ(take(), (Stream{"began@100", "moved@210", "moved@130", "ended@130"}));

    world.began(100, 100, 1);
    world.began(200, 100, 2);
    world.ended(100, 100, 1);
    world.moved(220, 100, 2);
    world.ended(220, 100, 2);
    EXPECT_EQ(take(), (Stream{"began@100", "moved@220", "ended@220"})) << "a lifted idle finger changes nothing";
}

TEST_F(VLTouchControl, AnEndOfATouchNeverHeldOnlyEndsAnIdleStream) {
    world.began(100, 100, 1);
    control.onTouch(platform::TouchEvent{platform::TouchPhase::Ended, 300, 100, 300, 100, 0, 7});
    EXPECT_EQ(control.touchIds(), (std::vector<int>{1}));
    world.ended(100, 100, 1);
    // Drops the earlier events so that the next check sees only the stray end, now sent while no
    // touch is held.
    take();
    control.onTouch(platform::TouchEvent{platform::TouchPhase::Ended, 300, 100, 300, 100, 0, 7});
    EXPECT_EQ(take(), (Stream{"ended@300"}));
}

TEST_F(VLTouchControl, DeactivateEndsTheStreamAndStopsListening) {
    control.initialize();
    control.deactivate();
    EXPECT_EQ(take(), (Stream{"ended@nil"}));
    world.began(100, 100);
    EXPECT_TRUE(take().empty());
}

}  // namespace
