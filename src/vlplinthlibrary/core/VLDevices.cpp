// VLDevices: the device description from the system information.
#include "vlplinthlibrary/core/VLDevices.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/Device.h"

namespace vl {

// Derives device flags from the platform's report in two steps: from copies the system's strings,
// then describe compares them with known names. An unknown platform name leaves the platform flags
// unset by any match. The display inches are not filled by from, so a caller who needs Android
// tablets recognised must set them before describe.
DeviceSystemInfo DeviceSystemInfo::from(const platform::DeviceInfo& info) {
    DeviceSystemInfo system;
    system.platformName = info.platformName;
    system.model = info.model;
    system.environment = info.environment;
    system.platformVersion = info.platformVersion;
    return system;
}

// "14.2.1" gives 14, while an empty text or one that starts with a letter gives 0.
int VLDevices::leadingNumber(const std::string& text) {
    int number = 0;
    for (char c : text) {
        // The cast matters because isdigit is undefined for negative char values.
        if (!std::isdigit(static_cast<unsigned char>(c))) break;
        number = number * 10 + (c - '0');
    }
    return number;
}

VLDevices VLDevices::describe(const DeviceSystemInfo& system) {
    VLDevices device;
    device.name = system.platformName;
    std::transform(device.name.begin(), device.name.end(), device.name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    device.android = device.name == "android";
    device.ios = device.name == "iphone os";
    device.tvOS = device.name == "tvos";
    device.win = device.name == "win";
    device.mac = device.name == "mac os x";
    device.winphone = device.name == "winphone";
    device.model = system.model;
    device.iPad = system.model == "iPad" || system.model == "iPad Simulator";
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    device.kindle = system.model.rfind("KF", 0) == 0 || system.model == "Kindle Fire";
    if (device.android) {
        // Missing sizes count as 1 inch, a diagonal of about 1.41, so the device is no tablet.
        const double width = system.displayWidthInches.value_or(1.0);
        const double height = system.displayHeightInches.value_or(1.0);
        // A 6 by 4 inch display has a diagonal of about 7.2 and counts as a tablet; 5 by 3 gives
        // 5.8 and does not.
        device.tablet = std::sqrt(width * width + height * height) >= 7.0;
    } else {
        device.tablet = device.iPad;
    }
    device.simulator = system.environment == "simulator";
    device.majorVersion = leadingNumber(system.platformVersion);
    return device;
}

}  // namespace vl
