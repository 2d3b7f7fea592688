// Tests of the store selector and the build settings record.
#include "vlplinthlibrary/core/VLConfigSelectorByStore.h"

#include <nlohmann/json.hpp>

#include "CoreFixture.h"
#include "vlplinthlibrary/core/VLBuildSettingsInfo.h"
#include "vlplinthlibrary/core/VLConfigRoot.h"
#include "vlplinthlibrary/core/VLErrorAnalytics.h"
#include "vlplinthlibrary/core/VLModuleRegistry.h"

namespace {

using Flags = std::map<std::string, bool, std::less<>>;

TEST(VLConfigSelectorByStore, LastSetFlagInStoreOrderWins) {
    struct Case {
        Flags flags;
        std::optional<std::string> store;
        bool multiple;
    } cases[] = {
        {{}, std::nullopt, false},
        {{{"google", true}}, "google", false},
        {{{"apple", true}, {"google", true}}, "google", true},
        {{{"apple", true}, {"dummystore", true}, {"google", false}}, "apple", false},
        {{{"microsoft", true}, {"amazon", true}}, "microsoft", true},
    };
    for (const Case& c : cases) {
        vl::VLConfigSelectorByStore selector(vl::VLStoreFlags{c.flags});
        EXPECT_EQ(selector.getCurrentStore(), c.store);
        EXPECT_EQ(selector.getMultipleStoresDetected(), c.multiple);
    }
}

TEST(VLConfigSelectorByStore, IndexTableUsesTheMappingOrTheStoreName) {
    const nlohmann::json table = {{"microsoft", "ms"}, {"appleId", "a-id"}, {"google", "g"}, {"urlAndroid", "u"}};
    vl::VLConfigSelectorByStore microsoft(vl::VLStoreFlags{{{"microsoft", true}}});
    vl::VLConfigSelectorByStore apple(vl::VLStoreFlags{{{"apple", true}}});
    vl::VLConfigSelectorByStore google(vl::VLStoreFlags{{{"google", true}}});
    vl::VLConfigSelectorByStore none(vl::VLStoreFlags{});
    const auto& gtm = microsoft.defaultMappings().gtm;
    ASSERT_TRUE(microsoft.indexTable(table, &gtm));
    EXPECT_EQ(*microsoft.indexTable(table, &gtm), "ms");
    EXPECT_EQ(*apple.indexTable(table, &gtm), "a-id");
    EXPECT_EQ(*google.indexTable(table), "g");
    EXPECT_EQ(*google.indexTable(table, &google.defaultMappings().ads), "u");
    EXPECT_EQ(none.indexTable(table), nullptr);
}

TEST(VLBuildSettingsInfo, FeaturesAndVersionCode) {
    std::string error;
    auto info = vl::VLBuildSettingsInfo::fromText(R"({"appName":"A","versionCode":"12","usesFeatures":["icloud"]})", &error);
    EXPECT_TRUE(info.loaded);
    EXPECT_TRUE(info.usesFeature("icloud"));
    EXPECT_FALSE(info.usesFeature("push"));
    EXPECT_EQ(info.versionCodeNumber(), 12);
    auto bare = vl::VLBuildSettingsInfo::fromText(R"({"versionCode": 7})", &error);
    EXPECT_FALSE(bare.usesFeature("push"));
    EXPECT_EQ(bare.versionCodeNumber(), 7);
}

class VLBuildSettingsInfoFile : public coretest::CoreFixture {};

TEST_F(VLBuildSettingsInfoFile, MissingOrMalformedFileIsReportedAndGivesAnEmptyRecord) {
    auto reporter = coretest::installRecordingCrashReporter(context);
    EXPECT_FALSE(vl::VLBuildSettingsInfo::read(context).loaded);
    writeResource("VLBuildSettings.json", "{broken");
    EXPECT_FALSE(vl::VLBuildSettingsInfo::read(context).loaded);
    ASSERT_EQ(reporter->reports.size(), 2u);
    EXPECT_NE(reporter->reports[0].find("is missing"), std::string::npos);
    EXPECT_NE(reporter->reports[1].find("is not JSON"), std::string::npos);
    writeResource("VLBuildSettings.json", R"({"buildName": "B"})");
    EXPECT_EQ(vl::VLBuildSettingsInfo::read(context).buildName, "B");
}

}  // namespace
