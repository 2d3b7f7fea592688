// Device: describes the desktop as a phone of the build's target store (or as
// the simulator), reads the locale from the environment and keeps a device
// identifier in the documents directory.
#include "platform/Device.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>

#include "platform/Files.h"
#include "platform/Random.h"

namespace platform {

namespace {

constexpr std::string_view kDeviceIdFile = "device-id.txt";
constexpr double kTabletDiagonalInches = 7.0;
// The letterboxed content area, landscape: 480 by 320 content units.
constexpr double kContentLongSide = 480.0;
constexpr double kContentShortSide = 320.0;

// What each store's build claims to run on.
struct DeviceProfile {
    const char* platformName;
    const char* model;
    const char* manufacturer;
    const char* platformVersion;
    int approximateDpi;
};

DeviceProfile profileFor(TargetStore store) {
    switch (store) {
        case TargetStore::Apple: return {"iPhone OS", "iPhone", "Apple", "7.1", 326};
        case TargetStore::Amazon: return {"Android", "KFTHWI", "Amazon", "4.4.3", 160};
        case TargetStore::Microsoft: return {"WinPhone", "Lumia 920", "NOKIA", "8.0", 332};
        case TargetStore::Google: break;
    }
    return {"Android", "Nexus 5", "LGE", "4.4.2", 240};
}

// The digits before the first other character; 0 when there are none.
int leadingNumber(std::string_view text) {
    int value = 0;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c)) || value > 100000) break;
        value = value * 10 + (c - '0');
    }
    return value;
}

bool allLetters(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isalpha(c) != 0; });
}

bool allDigits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

std::string lower(std::string_view text) {
    std::string result(text);
    for (char& c : result) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return result;
}

std::string upper(std::string_view text) {
    std::string result(text);
    for (char& c : result) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return result;
}

std::string hex64(std::uint64_t value) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

std::string makeDeviceId(Random* random) {
    if (random != nullptr) return hex64(random->engine()()) + hex64(random->engine()());
    std::random_device device;
    auto draw64 = [&device] { return (static_cast<std::uint64_t>(device()) << 32) | device(); };
    return hex64(draw64()) + hex64(draw64());
}

// The form makeDeviceId writes: 32 hexadecimal digits. Anything else (a
// file cut short, another program's text) is damaged.
constexpr std::size_t kDeviceIdDigits = 32;
bool isUsableDeviceId(std::string_view id) {
    return id.size() == kDeviceIdDigits &&
           std::all_of(id.begin(), id.end(), [](unsigned char c) { return std::isxdigit(c) != 0; });
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

// Moves a damaged identifier file to "<name>.unreadable" (or "-2", ...), so
// that the new identifier does not destroy it. False when it stays in place.
bool keepDamagedIdAside(const Files& files) {
    std::string base = std::string(kDeviceIdFile) + ".unreadable";
    std::string recovery = base;
    for (int index = 2; files.exists(recovery); ++index) recovery = base + "-" + std::to_string(index);
    std::error_code code;
    std::filesystem::rename(files.pathFor(kDeviceIdFile), files.pathFor(recovery), code);
    if (code) {
        std::fprintf(stderr, "WARNING : Device : %s is damaged and cannot be kept aside (%s)\n",
                     std::string(kDeviceIdFile).c_str(), code.message().c_str());
        return false;
    }
    std::fprintf(stderr, "WARNING : Device : %s is damaged; kept aside as %s and replaced\n",
                 std::string(kDeviceIdFile).c_str(), recovery.c_str());
    return true;
}

// The kept identifier, or a new one written for the next launch. An
// unreadable or damaged file is never overwritten: a damaged one is kept
// aside first, and while that fails the session runs on an identifier of
// its own and the file is left for the player to look at.
std::string loadOrMakeDeviceId(const Files& files, Random* random) {
    ReadResult kept = files.read(kDeviceIdFile);
    if (kept.ok()) {
        std::string_view id = trimmed(kept.contents);
        if (isUsableDeviceId(id)) return std::string(id);
        if (!keepDamagedIdAside(files)) return makeDeviceId(random);
    }
    std::string id = makeDeviceId(random);
    if (kept.status == ReadResult::Status::Unreadable) {
        std::fprintf(stderr, "WARNING : Device : %s is unreadable (%s); using an identifier for this session\n",
                     std::string(kDeviceIdFile).c_str(), kept.error.c_str());
        return id;
    }
    std::string error;
    if (!files.write(kDeviceIdFile, id + "\n", Directory::Documents, &error)) {
        std::fprintf(stderr, "WARNING : Device : cannot keep the device identifier: %s\n", error.c_str());
    }
    return id;
}

void setPlatformFlags(DeviceInfo& info) {
    std::string name = lower(info.platformName);
    info.isAndroid = name == "android";
    info.isIos = name == "iphone os";
    info.isWinPhone = name == "winphone";
    info.isMac = name == "mac os x";
}

void setDisplay(DeviceInfo& info, const DeviceOptions& options, int approximateDpi) {
    info.pixelWidth = std::max(1, options.pixelWidth);
    info.pixelHeight = std::max(1, options.pixelHeight);
    bool landscape = info.pixelWidth >= info.pixelHeight;
    double contentWidth = landscape ? kContentLongSide : kContentShortSide;
    double contentHeight = landscape ? kContentShortSide : kContentLongSide;
    // Letterbox: the whole content area fits, so the tighter side decides.
    info.contentScale = std::max(contentWidth / info.pixelWidth, contentHeight / info.pixelHeight);
    info.approximateDpi = approximateDpi;
    double diagonalInches = std::hypot(info.pixelWidth, info.pixelHeight) / approximateDpi;
    info.isTablet = info.isAndroid ? diagonalInches >= kTabletDiagonalInches : info.model.rfind("iPad", 0) == 0;
}

}  // namespace

LocaleParts parseLocale(std::string_view setting) {
    std::string_view name = setting.substr(0, setting.find_first_of(".@"));
    std::string_view language = name.substr(0, name.find('_'));
    std::string_view country =
        name.find('_') == std::string_view::npos ? std::string_view{} : name.substr(name.find('_') + 1);
    bool languageOk = language.size() >= 2 && language.size() <= 3 && allLetters(language);
    bool countryOk = country.empty() || (country.size() == 2 && allLetters(country)) ||
                     (country.size() == 3 && allDigits(country));
    if (!languageOk || !countryOk || (country.empty() && name.find('_') != std::string_view::npos)) {
        return {"en_US", "en", "US"};
    }
    LocaleParts parts;
    parts.language = lower(language);
    parts.country = upper(country);
    parts.locale = parts.country.empty() ? parts.language : parts.language + "_" + parts.country;
    return parts;
}

LocaleParts environmentLocale() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') return parseLocale(value);
    }
    return parseLocale("");
}

DeviceInfo describeDevice(const DeviceOptions& options, const Files& files) {
    DeviceProfile profile = profileFor(options.store);
    DeviceInfo info;
    info.model = profile.model;
    info.manufacturer = profile.manufacturer;
    info.isSimulator = options.simulator;
    info.environment = options.simulator ? "simulator" : "device";
    info.platformName = options.simulator ? "Mac OS X" : profile.platformName;
    info.platformVersion = options.simulator ? "10.9.2" : profile.platformVersion;
    info.majorVersion = leadingNumber(info.platformVersion);
    setPlatformFlags(info);
    setDisplay(info, options, profile.approximateDpi);

    LocaleParts locale = environmentLocale();
    info.locale = locale.locale;
    info.language = locale.language;
    info.country = locale.country;
    info.deviceId = loadOrMakeDeviceId(files, options.random);
#ifdef PV_VERSION
    info.appVersion = PV_VERSION;
#endif
    return info;
}

}  // namespace platform
