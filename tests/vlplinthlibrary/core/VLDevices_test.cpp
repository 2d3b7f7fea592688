// Tests of the device description: platform flags, tablets and versions.
#include "vlplinthlibrary/core/VLDevices.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// Checks how describe() turns raw system values into platform flags, a lower-case name, a tablet
// flag and a major version number.
TEST(VLDevices, DescribesPlatformTabletAndVersion) {
    vl::DeviceSystemInfo android{"Android", "Nexus", "device", "10.2", 4.0, 6.5};
    vl::VLDevices device = vl::VLDevices::describe(android);
    EXPECT_TRUE(device.android);
    EXPECT_FALSE(device.ios);
    EXPECT_EQ(device.name, "android");
    EXPECT_TRUE(device.tablet);
    EXPECT_EQ(device.majorVersion, 10);

    // Without sizes this Android device is not taken for a tablet, and a version text without a
    // number gives 0.
    vl::DeviceSystemInfo unsized{"Android", "KFOT", "simulator", "beta", std::nullopt, std::nullopt};
    device = vl::VLDevices::describe(unsized);
    EXPECT_FALSE(device.tablet);
    EXPECT_TRUE(device.kindle);
    EXPECT_TRUE(device.simulator);
    EXPECT_EQ(device.majorVersion, 0);

    // Here the tablet flag is set although the sizes are absent.
    device = vl::VLDevices::describe({"iPhone OS", "iPad", "device", "4.3", std::nullopt, std::nullopt});
    EXPECT_TRUE(device.ios);
    EXPECT_TRUE(device.tablet);
    EXPECT_EQ(device.majorVersion, 4);
}

}  // namespace
