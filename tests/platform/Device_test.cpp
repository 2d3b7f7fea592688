/*
 * Checks how a device description is put together from the options, the environment and a data
 * folder. The identifier tests share state through device-id.txt: the first description of a
 * folder writes it and later ones read it back, so the order of calls within a test matters. The
 * store and scale tests change one options object step by step, and each description reflects the
 * options as they stand at that call. The locale tests cover the parser by itself first, then the
 * order in which the environment variables are consulted.
 */
#include "platform/Device.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "platform/Files.h"
#include "platform/Random.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

namespace {

// The temporary folder itself is the data folder, so a file a test writes there by name is the one
// describeDevice finds. The TempDir has to outlive the Files made from it.
platform::Files filesIn(const testsupport::TempDir& dir) {
    return platform::Files(platform::Files::layoutFor(dir.path(), dir.path() / "assets"));
}

using testsupport::ScopedEnv;

}  // namespace

TEST(Device, DeviceIdIsKeptAcrossDescriptions) {
    testsupport::TempDir dir;
    auto files = filesIn(dir);
    auto first = platform::describeDevice({}, files);
    EXPECT_EQ(first.deviceId.size(), 32u);
    EXPECT_EQ(first.deviceId.find_first_not_of("0123456789abcdef"), std::string::npos) << first.deviceId;
    EXPECT_TRUE(files.exists("device-id.txt"));
    auto second = platform::describeDevice({}, files);
    EXPECT_EQ(second.deviceId, first.deviceId);

    // The identifier belongs to the data folder: a second, empty folder gets one of its own.
    testsupport::TempDir other;
    EXPECT_NE(platform::describeDevice({}, filesIn(other)).deviceId, first.deviceId);
}

TEST(Device, SeededRandomSourceGivesRepeatableIds) {
    testsupport::TempDir a;
    // Two folders are needed. In a shared one the second description would read back the first
    // one's stored identifier, and the two would match even if the seed were ignored.
    testsupport::TempDir b;
    platform::Random randomA(42);
    platform::Random randomB(42);
    platform::DeviceOptions optionsA;
    // The options hold a plain pointer, so the generator must live until describeDevice has
    // returned.
    optionsA.random = &randomA;
    platform::DeviceOptions optionsB;
    optionsB.random = &randomB;
    EXPECT_EQ(platform::describeDevice(optionsA, filesIn(a)).deviceId,
              platform::describeDevice(optionsB, filesIn(b)).deviceId);
}

TEST(Device, BadOrUnreadableIdFile) {
    testsupport::TempDir dir;
    auto files = filesIn(dir);
    // Space around the identifier is trimmed, but its letters keep their case; upper-case hex
    // digits are accepted and not rewritten.
    ASSERT_TRUE(files.write("device-id.txt", "  0123456789ABCDEF0123456789abcdef\n"));
    EXPECT_EQ(platform::describeDevice({}, files).deviceId, "0123456789ABCDEF0123456789abcdef");

    // An identifier of another form (cut short, or another program's text) is kept aside with a warning.
    int aside = 0;
    // In turn: 16 digits, which is too short; characters that are not hex digits; and 33
    // characters, one too many.
    for (const char* malformed : {"0123456789abcdef", "kept-id_1", "0123456789abcdef0123456789abcdefg"}) {
        ASSERT_TRUE(files.write("device-id.txt", std::string(malformed) + "\n"));
        testing::internal::CaptureStderr();
        const auto replaced = platform::describeDevice({}, files).deviceId;
        const std::string warning = testing::internal::GetCapturedStderr();
        EXPECT_NE(warning.find("device-id.txt is damaged; kept aside"), std::string::npos) << malformed << warning;
        EXPECT_EQ(replaced.size(), 32u) << malformed;
        // Names of kept files count upwards without overwriting earlier ones. The first round
        // gives no suffix and leaves aside at 1; the second raises it to 2 before it is printed,
        // giving "-2", and the third gives "-3".
        const std::string kept = "device-id.txt.unreadable" + (aside++ == 0 ? std::string() : "-" + std::to_string(aside));
        EXPECT_EQ(files.read(kept).contents, std::string(malformed) + "\n") << kept;
    }
    // Clears the kept files so that the next damaged one gets the plain ".unreadable" name again.
    for (const char* name : {"device-id.txt.unreadable", "device-id.txt.unreadable-2", "device-id.txt.unreadable-3"}) {
        ASSERT_TRUE(files.remove(name));
    }

    // Junk is kept aside, then replaced by a fresh identifier that is then kept.
    const std::string junk("\x01\x02 junk", 7);
    ASSERT_TRUE(files.write("device-id.txt", junk));
    auto fresh = platform::describeDevice({}, files).deviceId;
    EXPECT_EQ(fresh.size(), 32u);
    EXPECT_EQ(platform::describeDevice({}, files).deviceId, fresh);
    EXPECT_EQ(files.read("device-id.txt.unreadable").contents, junk);

    // A file that cannot be read is left alone.
    ASSERT_TRUE(files.remove("device-id.txt"));
    // A directory under the file's name exists but cannot be read as a file. The description still
    // gets an identifier of 32 characters, and the directory is neither moved aside nor replaced.
    std::filesystem::create_directory(files.pathFor("device-id.txt"));
    EXPECT_EQ(platform::describeDevice({}, files).deviceId.size(), 32u);
    EXPECT_TRUE(std::filesystem::is_directory(files.pathFor("device-id.txt")));
}

TEST(Device, StoreDecidesThePlatform) {
    testsupport::TempDir dir;
    auto files = filesIn(dir);
    platform::DeviceOptions options;
    auto google = platform::describeDevice(options, files);
    EXPECT_EQ(google.platformName, "Android");
    EXPECT_TRUE(google.isAndroid);
    EXPECT_FALSE(google.isIos || google.isWinPhone || google.isSimulator || google.isTablet);
    EXPECT_EQ(google.environment, "device");
    EXPECT_EQ(google.majorVersion, 4);
    EXPECT_EQ(google.pixelWidth, 960);
    EXPECT_DOUBLE_EQ(google.contentScale, 0.5);
    EXPECT_FALSE(google.appVersion.empty());

    options.store = platform::TargetStore::Apple;
    auto apple = platform::describeDevice(options, files);
    EXPECT_TRUE(apple.isIos);
    EXPECT_EQ(apple.platformName, "iPhone OS");
    EXPECT_EQ(apple.majorVersion, 7);

    options.store = platform::TargetStore::Amazon;
    auto amazon = platform::describeDevice(options, files);
    EXPECT_TRUE(amazon.isAndroid);
    // rfind with position 0 can match at the start alone, so this is a test for the prefix.
    EXPECT_EQ(amazon.model.rfind("KF", 0), 0u);
    EXPECT_TRUE(amazon.isTablet);

    options.store = platform::TargetStore::Microsoft;
    EXPECT_TRUE(platform::describeDevice(options, files).isWinPhone);

    // The store is still Microsoft here, yet the simulator setting wins: isWinPhone turns false
    // and the platform is the Mac.
    options.simulator = true;
    auto simulator = platform::describeDevice(options, files);
    EXPECT_TRUE(simulator.isSimulator);
    EXPECT_TRUE(simulator.isMac);
    EXPECT_FALSE(simulator.isWinPhone);
    EXPECT_EQ(simulator.environment, "simulator");
    EXPECT_EQ(simulator.platformName, "Mac OS X");
}

TEST(Device, ContentScaleLetterboxesTheContentArea) {
    testsupport::TempDir dir;
    auto files = filesIn(dir);
    platform::DeviceOptions options;
    options.pixelWidth = 1920;
    options.pixelHeight = 1080;  // wider than 3:2: the height decides
    // With 320 units on 1080 pixels the scale is about 0.296 units a pixel. A 3:2 area is then 480
    // units or 1620 pixels wide, which leaves 150 pixels free on either side of the 1920.
    EXPECT_DOUBLE_EQ(platform::describeDevice(options, files).contentScale, 320.0 / 1080.0);
    options.pixelWidth = 640;
    options.pixelHeight = 960;  // portrait
    // The area turns with the screen: 320 units on 640 pixels and 480 on 960 both give 0.5.
    EXPECT_DOUBLE_EQ(platform::describeDevice(options, files).contentScale, 0.5);
}

TEST(Device, LocaleParsing) {
    struct Case {
        const char* setting;
        const char* locale;
        const char* language;
        const char* country;
    };
    // Whatever follows a dot or an at sign is dropped, and case is put right, so "EN_gb" becomes
    // "en_GB". A language alone is valid and leaves the country empty. "C", "POSIX", an empty text
    // and malformed ones fall back to en_US as a whole; "en_" does not keep half of itself.
    const Case cases[] = {
        {"pt_BR.UTF-8", "pt_BR", "pt", "BR"}, {"fr_FR@euro", "fr_FR", "fr", "FR"}, {"de", "de", "de", ""},
        {"es_419", "es_419", "es", "419"},    {"EN_gb", "en_GB", "en", "GB"},     {"C", "en_US", "en", "US"},
        {"C.UTF-8", "en_US", "en", "US"},     {"POSIX", "en_US", "en", "US"},    {"", "en_US", "en", "US"},
        {"en_", "en_US", "en", "US"},         {"../x", "en_US", "en", "US"},
    };
    for (const auto& c : cases) {
        auto parts = platform::parseLocale(c.setting);
        EXPECT_EQ(parts.locale, c.locale) << c.setting;
        EXPECT_EQ(parts.language, c.language) << c.setting;
        EXPECT_EQ(parts.country, c.country) << c.setting;
    }
}

TEST(Device, LocaleComesFromTheEnvironmentInOrder) {
    testsupport::TempDir dir;
    auto files = filesIn(dir);
    // LC_ALL outranks the other two, so a value set on the machine running the test would hide
    // them.
    ScopedEnv all("LC_ALL", nullptr);
    ScopedEnv messages("LC_MESSAGES", "it_IT.UTF-8");
    ScopedEnv lang("LANG", "ja_JP.UTF-8");
    auto info = platform::describeDevice({}, files);
    EXPECT_EQ(info.locale, "it_IT");
    EXPECT_EQ(info.language, "it");
    EXPECT_EQ(info.country, "IT");
    {
        // Lives in its own block so that LC_ALL is out of the way again for the checks that
        // follow.
        ScopedEnv override("LC_ALL", "nl_BE");
        EXPECT_EQ(platform::describeDevice({}, files).locale, "nl_BE");
    }
    // A variable set to an empty text counts as not set, and the search moves on to LANG.
    ScopedEnv noMessages("LC_MESSAGES", "");
    EXPECT_EQ(platform::describeDevice({}, files).locale, "ja_JP");
    ScopedEnv noLang("LANG", nullptr);
    EXPECT_EQ(platform::describeDevice({}, files).locale, "en_US");
}
