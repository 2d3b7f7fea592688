// Tests of the earlier versions' registration: each loads by its versioned
// name, and the current module of the same name stays what it was.
#include "vlplinthlibrary/old/VLOldModules.h"

#include <gtest/gtest.h>

#include "vlplinthlibrary/core/VLGlobals.h"
#include "vlplinthlibrary/core/VLRequire.h"
#include "vlplinthlibrary/economy/EconomyFixture.h"
#include "vlplinthlibrary/economy/VLProductsDB.h"
#include "vlplinthlibrary/old/VLAnalyticsV1.h"
#include "vlplinthlibrary/old/VLFBV1.h"
#include "vlplinthlibrary/old/VLFBV2.h"
#include "vlplinthlibrary/old/VLProductsDBV1.h"
#include "vlplinthlibrary/old/VLStyleV1.h"
#include "vlplinthlibrary/old/VLTransitionV1.h"
#include "vlplinthlibrary/old/VLTrialsManagerV1.h"
#include "vlplinthlibrary/old/VLTwitterV1.h"
#include "vlplinthlibrary/old/ExternalLibraries/TwitterV1.h"
#include "vlplinthlibrary/persistence/records/VLRecord.h"
#include "vlplinthlibrary/social/VLFB.h"

namespace {

// Adds nothing to the economy fixture; the class gives the suite its own name while each test
// still gets a fresh application context.
class VLOldModules : public economytest::EconomyFixture {};

// Loads the nine earlier versions through one loader, then checks the globals that loading bound,
// and last that the current modules still answer to their own types. The order matters: the
// current modules are required only after the earlier ones, so a version that took over an
// unversioned name would show here.
TEST_F(VLOldModules, EachVersionedNameLoadsItsEarlierVersion) {
    auto& loader = get<vl::VLRequire>();
    struct Case {
        // A plain function pointer is enough because the lambdas below capture nothing; one with a
        // capture would not convert.
        std::string name;
        bool (*isExpected)(const vl::Module&);
    };
    // Each check asks the module for one concrete type. The two VLFB versions have separate rows,
    // so a mix-up between them fails by name.
    const std::vector<Case> cases = {
        {"vlplinthlibrary.VLStyle-v1", [](const vl::Module& m) { return m.as<vl::VLStyleV1>() != nullptr; }},
        {"vlplinthlibrary.VLTransition-v1", [](const vl::Module& m) { return m.as<vl::VLTransitionV1>() != nullptr; }},
        {"vlplinthlibrary.VLAnalytics-v1", [](const vl::Module& m) { return m.as<vl::VLAnalyticsV1>() != nullptr; }},
        {"vlplinthlibrary.VLProductsDB-v1", [](const vl::Module& m) { return m.as<vl::VLProductsDBV1>() != nullptr; }},
        {"vlplinthlibrary.VLTwitter-v1", [](const vl::Module& m) { return m.as<vl::VLTwitterV1>() != nullptr; }},
        {"vlplinthlibrary.VLTrialsManager-v1",
         [](const vl::Module& m) { return m.as<vl::VLTrialsManagerV1>() != nullptr; }},
        {"vlplinthlibrary.VLFB-v1", [](const vl::Module& m) { return m.as<vl::VLFBV1>() != nullptr; }},
        {"vlplinthlibrary.VLFB-v2", [](const vl::Module& m) { return m.as<vl::VLFBV2>() != nullptr; }},
        {"vlplinthlibrary.old.ExternalLibraries.Twitter-v1",
         [](const vl::Module& m) { return m.as<vl::TwitterV1>() != nullptr; }},
    };
    // Keeping all of them until the end of the test also keeps alive what the globals and records
    // are asked for below.
    std::vector<vl::Module> kept;  // the loader's cache holds modules weakly
    for (const Case& c : cases) {
        kept.push_back(loader.require(c.name));
        EXPECT_TRUE(c.isExpected(kept.back())) << c.name;
    }
    // Loading binds the globals the earlier versions set.
    auto& globals = get<vl::VLGlobals>();
    // Two of the globals have short names, while the external Twitter library is bound under its
    // full versioned module name.
    EXPECT_TRUE(globals.as<vl::VLAnalyticsV1>("analytics"));
    EXPECT_TRUE(globals.as<vl::VLProductsDBV1>("VLProducts"));
    EXPECT_TRUE(globals.as<vl::TwitterV1>("vlplinthlibrary.old.ExternalLibraries.Twitter-v1"));
    // The current catalogue is untouched: its own service and record class.
    vl::Module current = loader.require("vlplinthlibrary.VLProductsDB");
    ASSERT_TRUE(current.as<vl::VLProductsDB>());
    // Both record classes have to be found in the same registry, so loading the earlier catalogue
    // may not remove the current class.
    EXPECT_TRUE(get<vl::VLRecords>().findClass(vl::VLProductsDB::kClassName));
    EXPECT_TRUE(get<vl::VLRecords>().findClass(vl::VLProductsDBV1::kClassName));
    // The current social client stays its own module.
    vl::Module currentFB = loader.require("vlplinthlibrary.VLFB");
    EXPECT_TRUE(currentFB.as<vl::VLFB>());
    // The negative check is what tells the two apart, because VLFB-v1 was loaded first and is
    // still held in kept.
    EXPECT_FALSE(currentFB.as<vl::VLFBV1>());
}

}  // namespace
