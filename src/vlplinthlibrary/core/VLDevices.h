// VLDevices: the device description `platform` (operating system, tablet,
// simulator, major version), built once from the system information.
#pragma once

#include <optional>
#include <string>

namespace platform {
struct DeviceInfo;
}

namespace vl {

// What the description is made from.
struct DeviceSystemInfo {
    std::string platformName;  // "Android", "iPhone OS", "WinPhone", "Mac OS X", ...
    std::string model;
    std::string environment;   // "device" or "simulator"
    std::string platformVersion;
    // Display size in inches as the system reports it (Android); absent counts as 1.
    std::optional<double> displayWidthInches;
    std::optional<double> displayHeightInches;

    static DeviceSystemInfo from(const platform::DeviceInfo& info);
};

struct VLDevices {
    bool android = false;
    bool ios = false;
    bool tvOS = false;
    bool win = false;
    bool mac = false;
    bool winphone = false;
    std::string name;  // platform name in lower case
    std::string model;
    bool iPad = false;
    bool kindle = false;
    bool tablet = false;
    bool simulator = false;
    int majorVersion = 0;

    static VLDevices describe(const DeviceSystemInfo& system);
    // The leading number of a version text; 0 without leading digits.
    static int leadingNumber(const std::string& text);
};

}  // namespace vl
