// Device: the description of the machine the game runs on. The desktop build
// describes itself as a device of its target store (Android for the Google
// build), not as the simulator, unless --simulator asks for it.
#pragma once

#include <string>

namespace platform {

class Files;

enum class TargetStore { Apple, Google, Amazon, Microsoft };

struct DeviceOptions {
    TargetStore store = TargetStore::Google;
    bool simulator = false;
    int pixelWidth = 960;
    int pixelHeight = 640;
};

struct DeviceInfo {
    std::string platformName;     // "Android", "iPhone OS", "WinPhone", "Mac OS X" (simulator)
    std::string model;
    std::string manufacturer;
    std::string environment;      // "device" or "simulator"
    std::string platformVersion;  // e.g. "4.4.2"
    int majorVersion = 0;
    bool isAndroid = false;
    bool isIos = false;
    bool isWinPhone = false;
    bool isSimulator = false;
    bool isTablet = false;
    std::string locale;           // "en_US"
    std::string language;         // "en"
    std::string country;          // "US"
    int pixelWidth = 0;
    int pixelHeight = 0;
    double contentScale = 1.0;    // content units per pixel
    std::string deviceId;         // kept in the documents directory
    std::string appVersion;
};

// Builds the description; reads (or makes and keeps) the device identifier in
// "device-id.txt" of the documents directory; locale from LC_ALL/LC_MESSAGES/LANG.
DeviceInfo describeDevice(const DeviceOptions& options, const Files& files);

}  // namespace platform
