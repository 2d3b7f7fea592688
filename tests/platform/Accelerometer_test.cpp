// Accelerometer: injected readings through rewriting listeners, orientation
// changes, and the arrow-key tilt sampled at the sampling rate.
#include "platform/Accelerometer.h"

#include <gtest/gtest.h>

#include "platform/Runtime.h"

namespace platform {
namespace {

TEST(Accelerometer, ListenersSeeTheReadingAsEarlierListenersLeftIt) {
    Runtime runtime;
    ::platform::Accelerometer accelerometer(runtime);
    std::vector<double> seen;
    accelerometer.addListener([&](nlohmann::json& reading) { reading["xGravity"] = 0.75; });
    const ListenerId second = accelerometer.addListener([&](nlohmann::json& reading) {
        seen.push_back(reading["xGravity"].get<double>());
        seen.push_back(reading["yInstant"].get<double>());
    });
    // The reading names xGravity alone. The first listener turns its 0.25 into 0.75 in place
    // before the second one reads it, and yInstant still reads 0, so fields left out are filled in
    // before the listeners run.
    accelerometer.inject({{"xGravity", 0.25}});
    EXPECT_EQ(seen, (std::vector<double>{0.75, 0}));
    EXPECT_TRUE(accelerometer.removeListener(second));
    // The rewriting listener still runs here, but the removed one adds nothing to the two values
    // already seen.
    accelerometer.inject({});
    EXPECT_EQ(seen.size(), 2u);

    std::vector<std::string> orientations;
    accelerometer.addOrientationListener([&](const std::string& name) { orientations.push_back(name); });
    accelerometer.setOrientation("landscapeLeft");
    // Setting the orientation the device already has announces nothing, so two calls leave one
    // name.
    accelerometer.setOrientation("landscapeLeft");
    EXPECT_EQ(orientations, std::vector<std::string>{"landscapeLeft"});
}

TEST(Accelerometer, ArrowKeysTiltTheDeviceAtTheSamplingRate) {
    Runtime runtime;
    ::platform::Accelerometer accelerometer(runtime);
    std::vector<double> gravity;
    std::vector<double> times;
    accelerometer.addListener([&](nlohmann::json& reading) {
        gravity.push_back(reading["xGravity"].get<double>());
        times.push_back(runtime.nowMs());
    });
    runtime.advance(500);
    EXPECT_TRUE(gravity.empty()) << "a level device at rest reads nothing";
    runtime.events().dispatch("key", {{"phase", "down"}, {"keyName", "right"}});
    runtime.advance(1000);
    // An ASSERT, because the checks below index as far as gravity[4] and must not run with fewer
    // readings.
    ASSERT_NEAR(static_cast<double>(gravity.size()), 10, 1) << "10 readings a second";
    // Counted before the key goes up, so that the readings on the way back to level can be told
    // apart from those while it was held.
    const size_t held = gravity.size();
    EXPECT_NEAR(times[1] - times[0], 100, 17);
    EXPECT_DOUBLE_EQ(gravity[4], ::platform::Accelerometer::kKeyTilt);
    runtime.events().dispatch("key", {{"phase", "up"}, {"keyName", "right"}});
    runtime.advance(1000);
    EXPECT_DOUBLE_EQ(gravity.back(), 0);
    EXPECT_EQ(gravity.size(), held + 5) << "back to level in five readings, then silent";
}

}  // namespace
}  // namespace platform
