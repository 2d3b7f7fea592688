// Device: the description of the machine the game runs on. The desktop build
// describes itself as a device of its target store (Android for the Google
// build), not as the simulator, unless --simulator asks for it.
#pragma once

#include <string>
#include <string_view>

namespace platform {

class Files;
class Random;

enum class TargetStore { Apple, Google, Amazon, Microsoft };

struct DeviceOptions {
    TargetStore store = TargetStore::Google;
    bool simulator = false;
    int pixelWidth = 960;
    int pixelHeight = 640;
    // Draws the device identifier when none is kept yet; std::random_device
    // when null. Tests pass a seeded source.
    Random* random = nullptr;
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
    bool isMac = false;           // the simulator runs as "Mac OS X"
    bool isSimulator = false;
    bool isTablet = false;        // Android: a diagonal of 7 inches or more
    int approximateDpi = 0;       // pixels per inch the device reports
    std::string locale;           // "en_US"
    std::string language;         // "en"
    std::string country;          // "US"
    int pixelWidth = 0;
    int pixelHeight = 0;
    double contentScale = 1.0;    // content units per pixel
    std::string deviceId;         // kept in the documents directory: 32 hex digits
    std::string appVersion;
};

// Builds the description; reads (or makes and keeps) the device identifier in
// "device-id.txt" of the documents directory (an identifier that is not 32
// hexadecimal digits is damaged: kept aside as "device-id.txt.unreadable"
// with a warning, and replaced); locale from LC_ALL/LC_MESSAGES/LANG.
DeviceInfo describeDevice(const DeviceOptions& options, const Files& files);

struct LocaleParts {
    std::string locale;    // "pt_BR"
    std::string language;  // "pt"
    std::string country;   // "BR", empty when the setting names none
};
// Parses a POSIX locale setting ("pt_BR.UTF-8", "fr_FR@euro", "de"); nothing
// usable ("", "C", "POSIX", malformed) gives en_US.
LocaleParts parseLocale(std::string_view setting);
// The first non-empty of LC_ALL, LC_MESSAGES and LANG, parsed.
LocaleParts environmentLocale();

}  // namespace platform
