// Tests of the build settings record: its features, its version code and a
// missing or malformed file.
#include "vlplinthlibrary/core/VLBuildSettingsInfo.h"

#include <string>

#include "CoreFixture.h"

namespace {

// Adds nothing to the core fixture. It needs a name of its own because GoogleTest does not accept
// TEST and TEST_F in the same suite.
class VLBuildSettingsInfoFile : public coretest::CoreFixture {};

TEST(VLBuildSettingsInfo, FeaturesAndVersionCode) {
    std::string error;
    // The version code may be text or a number: "12" gives 12 and, further down, 7 gives 7. A
    // record without usesFeatures answers false when asked for a feature.
    auto info = vl::VLBuildSettingsInfo::fromText(R"({"appName":"A","versionCode":"12","usesFeatures":["icloud"]})", &error);
    EXPECT_TRUE(info.loaded);
    EXPECT_TRUE(info.usesFeature("icloud"));
    EXPECT_FALSE(info.usesFeature("push"));
    EXPECT_EQ(info.versionCodeNumber(), 12);
    auto bare = vl::VLBuildSettingsInfo::fromText(R"({"versionCode": 7})", &error);
    EXPECT_FALSE(bare.usesFeature("push"));
    EXPECT_EQ(bare.versionCodeNumber(), 7);
}

TEST_F(VLBuildSettingsInfoFile, MissingOrMalformedFileIsReportedAndGivesAnEmptyRecord) {
    auto reporter = coretest::installRecordingCrashReporter(context);
    EXPECT_FALSE(vl::VLBuildSettingsInfo::read(context).loaded);
    writeResource("VLBuildSettings.json", "{broken");
    EXPECT_FALSE(vl::VLBuildSettingsInfo::read(context).loaded);
    // One report for each failed read, in the order of the reads: first no file, then one that
    // cannot be parsed.
    ASSERT_EQ(reporter->reports.size(), 2u);
    EXPECT_NE(reporter->reports[0].find("is missing"), std::string::npos);
    EXPECT_NE(reporter->reports[1].find("is not JSON"), std::string::npos);
    // Each read goes to the file again, so the same context picks up the corrected contents.
    writeResource("VLBuildSettings.json", R"({"buildName": "B"})");
    EXPECT_EQ(vl::VLBuildSettingsInfo::read(context).buildName, "B");
}

}  // namespace
