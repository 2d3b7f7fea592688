// Tests of the store selector: the build's store and its entries of a table.
#include "vlplinthlibrary/core/VLConfigSelectorByStore.h"

#include <nlohmann/json.hpp>

#include "CoreFixture.h"
#include "vlplinthlibrary/core/VLConfigRoot.h"
#include "vlplinthlibrary/core/VLErrorAnalytics.h"
#include "vlplinthlibrary/core/VLModuleRegistry.h"

namespace {

using Flags = std::map<std::string, bool, std::less<>>;

// A flag set to false counts as not set, and a second store among the set flags is reported as
// multiple. The dummystore flag set beside apple changes neither result. The order that decides
// belongs to the selector and not to the map, which sorts its keys by name.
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
    // Asserted first because the next line dereferences the result.
    ASSERT_TRUE(microsoft.indexTable(table, &gtm));
    EXPECT_EQ(*microsoft.indexTable(table, &gtm), "ms");
    // The mapping leads apple to the key "appleId"; the table has no "apple" entry that could
    // answer instead.
    EXPECT_EQ(*apple.indexTable(table, &gtm), "a-id");
    EXPECT_EQ(*google.indexTable(table), "g");
    // The same store and table give another entry when a mapping is passed: "urlAndroid" with the
    // ads mapping, but "google" without one.
    EXPECT_EQ(*google.indexTable(table, &google.defaultMappings().ads), "u");
    // With no flag set there is no store to look up, so the result is null even though the table
    // has entries.
    EXPECT_EQ(none.indexTable(table), nullptr);
}

}  // namespace
