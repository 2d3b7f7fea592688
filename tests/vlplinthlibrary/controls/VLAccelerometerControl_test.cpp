/*
 * Feeds sensor readings to the control and checks the point it derives inside a rectangle. An
 * injected reading reaches the active controls, which update their fields and send an event that
 * the fixture collects. The neutral attitude gives the centre, 200 by 100, and the point is held
 * to the rectangle's edges.
 */
#include "vlplinthlibrary/controls/VLAccelerometerControl.h"

#include <gtest/gtest.h>

#include "ControlsFixture.h"
#include "platform/Accelerometer.h"
#include "platform/Runtime.h"

namespace {

// The rectangle 0..400 by 0..200; readings through the platform's sensor.
struct VLAccelerometerControl : ::testing::Test {
    testsupport::ControlsWorld world;
    // Registers the sensor in the context before any control is made, and keeps a reference so
    // tests can inject readings.
    platform::Accelerometer& sensor = world.context.set(std::make_shared<platform::Accelerometer>(world.runtime));
    std::vector<nlohmann::json> events;
    // Declared after `events` and `world`: members are destroyed in reverse, so the listener goes
    // before the vector it writes to and the runtime it listens on.
    platform::ScopedListener listener{world.runtime.events(),
                                      world.runtime.events().addListener(vl::kAccelerometerControlEvent,
                                                                         [this](const platform::Event& event) {
                                                                             events.push_back(event.data);
                                                                         })};

    // `adjust` runs after the rectangle is filled in and before construction, so it can override
    // any parameter. The control comes back already active.
    std::unique_ptr<vl::VLAccelerometerControl> make(std::function<void(vl::VLAccelerometerControlParams&)> adjust = {}) {
        vl::VLAccelerometerControlParams p;
        p.xMin = 0, p.xMax = 400, p.yMin = 0, p.yMax = 200;
        if (adjust) adjust(p);
        auto control = std::make_unique<vl::VLAccelerometerControl>(world.context, p);
        control->activate();
        return control;
    }
};

TEST_F(VLAccelerometerControl, TiltMovesThePointByOrientation) {
    struct Case {
        const char* orientation;
        nlohmann::json reading;
        double x, y;
    };
    // In portrait 0.25 moves x by 0.25 * 2 * 200 = 100, from 200 to 300, and upside down by the
    // same amount to 100. On y a positive reading lowers the value: 100 - 0.25 * 2 * 100 = 50. The
    // last case overshoots on both axes and stops at the edges.
    for (const Case& c : {Case{"portrait", {{"xGravity", 0.25}}, 300, 100},
                          Case{"portraitUpsideDown", {{"xGravity", 0.25}}, 100, 100},
                          Case{"portrait", {{"yGravity", 0.25}}, 200, 50},
                          Case{"portrait", {{"xGravity", 0.9}, {"yGravity", -2.0}}, 400, 200}}) {
        // The orientation is set before the control is made, so each control starts in the one
        // under test.
        sensor.setOrientation(c.orientation);
        auto control = make();
        sensor.inject(c.reading);
        EXPECT_DOUBLE_EQ(control->x, c.x) << c.orientation << c.reading;
        EXPECT_DOUBLE_EQ(control->y, c.y) << c.orientation << c.reading;
    }
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back()["name"], vl::kAccelerometerControlEvent);
    EXPECT_DOUBLE_EQ(events.back()["x"].get<double>(), 400);
}

TEST_F(VLAccelerometerControl, InstantValuesAndTotalsAreNotClamped) {
    auto control = make([](vl::VLAccelerometerControlParams& p) { p.xGravityScale = 4; });
    sensor.inject({{"xGravity", 0.25}, {"xInstant", 3.0}});
    EXPECT_DOUBLE_EQ(control->x, 400) << "scale 4 reaches the edge at 0.25";
    // 0.3 * 4 = 1.2 would put x at 440, so the edge holds it at 400, while the instant value keeps
    // its full 3.
    sensor.inject({{"xGravity", 0.3}, {"xInstant", 3.0}});
    EXPECT_DOUBLE_EQ(control->x, 400);
    EXPECT_DOUBLE_EQ(control->xInstant, 3);
    EXPECT_DOUBLE_EQ(control->xGravityTotal, 6);
}

TEST_F(VLAccelerometerControl, CalibrationMakesThePresentAttitudeNeutral) {
    auto control = make();
    sensor.inject({{"xGravity", 0.2}, {"yGravity", -0.1}});
    control->calibrate();
    // Repeats the calibrated reading. Without calibration x would be 200 + 0.2 * 2 * 200 = 280.
    sensor.inject({{"xGravity", 0.2}, {"yGravity", -0.1}});
    EXPECT_DOUBLE_EQ(control->x, 200);
    EXPECT_DOUBLE_EQ(control->y, 100);
}

TEST_F(VLAccelerometerControl, OrientationListsAreCompletedAndFollowed) {
    auto landscape = make([](vl::VLAccelerometerControlParams& p) { p.suportedOrientations = {"landscapeLeft"}; });
    // A list with one entry gains a second, and an empty one becomes the two portrait
    // orientations.
    EXPECT_EQ(landscape->supportedOrientations(), (std::vector<std::string>{"landscapeLeft", "portraitUpsideDown"}));
    EXPECT_EQ(landscape->horizontalAxis, "y") << "the present portrait is not followed: the list's first entry";
    sensor.setOrientation("landscapeRight");
    EXPECT_EQ(landscape->xOrientation, 1) << "an orientation outside the list changes nothing";
    sensor.setOrientation("portraitUpsideDown");
    EXPECT_EQ(landscape->horizontalAxis, "x");
    EXPECT_EQ(landscape->xOrientation, -1);
    auto empty = make([](vl::VLAccelerometerControlParams& p) { p.suportedOrientations.clear(); });
    EXPECT_EQ(empty->supportedOrientations(), (std::vector<std::string>{"portrait", "portraitUpsideDown"}));
}

// The controls share one event, and the one activated first handles it first. It turns 0.25 into
// -0.25 and writes that back. The second has its sign reversed by yAcceleration, so -0.25 stays
// -0.25; from the raw reading it would have got +0.25.
TEST_F(VLAccelerometerControl, TheSecondControlReadsWhatTheFirstWrote) {
    auto first = make();
    auto second = make([](vl::VLAccelerometerControlParams& p) { p.yAcceleration = -1; });
    sensor.inject({{"yGravity", 0.25}});
    EXPECT_DOUBLE_EQ(first->yGravity, -0.25);
    EXPECT_DOUBLE_EQ(second->yGravity, -0.25) << "the first control's result, negated again";
}

TEST_F(VLAccelerometerControl, ArrowKeysReachTheControlAtTenReadingsASecond) {
    auto control = make();
    // No "up" is ever sent, so the key still counts as held at the end, and the silence after
    // deactivate() comes from the control being off.
    world.runtime.events().dispatch("key", {{"phase", "down"}, {"keyName", "left"}});
    world.runtime.advance(1000);
    EXPECT_NEAR(static_cast<double>(events.size()), 10, 1);
    EXPECT_DOUBLE_EQ(control->x, 0) << "full tilt left";
    control->deactivate();
    const size_t seen = events.size();
    world.runtime.advance(500);
    EXPECT_EQ(events.size(), seen);
}

}  // namespace
