// Tests of save-data versions: first install, same build, update, migration
// steps and their failures.
#include <gtest/gtest.h>

#include "vlplinthlibrary/core/VLError.h"
#include "vlplinthlibrary/core/VLModuleRegistry.h"
#include "vlplinthlibrary/core/VLStartupContracts.h"
#include "vlplinthlibrary/persistence/VLPersistenceAnalytics.h"
#include "vlplinthlibrary/persistence/VLSettingsFile.h"
#include "vlplinthlibrary/persistence/VLVersion.h"
#include "PersistenceFixture.h"

using nlohmann::json;
using testsupport::PersistenceRun;
using testsupport::TempDir;

namespace {

// Replays app launches against one save directory to check what a version object stores, reports
// and migrates. A new run over the same TempDir acts as the next launch, since the settings
// written by an earlier run are still there. Tests build the version object with a build string
// and a configuration, call init(), then compare its result with the captured analytics hits and
// the stored settings. init() returns false for a first install and true once a version number is
// stored.
struct VersionRun : PersistenceRun {
    std::vector<std::string> hits;
    explicit VersionRun(const TempDir& dir) : PersistenceRun(dir) {
        // The lambda captures this, so the run must stay in place while its context can still send
        // events. A missing label becomes an empty text and the numeric value is dropped, giving
        // entries such as "VL-General|Install|1.0".
        context.get<vl::VLPersistenceAnalytics>().sendEventHit =
            [this](const std::string& category, const std::string& action, const std::optional<std::string>& label,
                   const std::optional<double>&) { hits.push_back(category + "|" + action + "|" + label.value_or("")); };
    }
    // The configuration is taken by value, so changing a test's config afterwards does not reach a
    // version object already built; build another one to apply the change.
    vl::VLVersion& version(std::string build, vl::VLVersionConfig config = {}) {
        return context.set(std::make_shared<vl::VLVersion>(context, vl::VLVersionParams{config, build}));
    }
    vl::VLSettingsFile& settings() { return context.get<vl::VLSettingsFile>(); }
};

}  // namespace

TEST(VLVersion, InstallThenSameBuildThenUpdate) {
    TempDir dir;
    {
        // The block ends this run before the next one opens the same directory, leaving the
        // settings on disk as the link between them.
        VersionRun run(dir);
        int setups = 0;
        vl::VLVersionConfig config;
        config.initialSetup = {[&] { ++setups; }};
        auto& version = run.version("1.0", config);
        EXPECT_FALSE(version.init());
        EXPECT_TRUE(version.isFirstSession());
        EXPECT_EQ(setups, 1);
        EXPECT_EQ(run.hits, std::vector<std::string>{"VL-General|Install|1.0"});
        // The configuration sets no version, so the number stored at install is the default, 1.
        EXPECT_EQ(run.settings().read("VLVersionNumber"), 1);
        EXPECT_TRUE(version.getInstallTime().is_number_integer());
        EXPECT_EQ(version.getInstallLocalDateTime().get<std::string>().size() >= 19, true);
    }
    {
        VersionRun run(dir);
        auto& version = run.version("1.0");
        EXPECT_TRUE(version.init());
        EXPECT_FALSE(version.isFirstSession());
        EXPECT_TRUE(run.hits.empty());
    }
    VersionRun run(dir);
    // The stored build is "1.0" from the first run, so "1.1" differs from it and gives one Update
    // hit.
    EXPECT_TRUE(run.version("1.1").init());
    EXPECT_EQ(run.hits, std::vector<std::string>{"VL-General|Update|1.1"});
    EXPECT_EQ(run.settings().read("kLoggedVersion"), "1.1");
}

TEST(VLVersion, StoredVersionWithoutLoggedBuildCountsAsUpdate) {
    TempDir dir;
    VersionRun run(dir);
    // With a version number but no kLoggedVersion there is no build to compare with, which counts
    // as an update and not as an install.
    run.settings().write("VLVersionNumber", 1);
    auto& version = run.version("2.0");
    EXPECT_TRUE(version.init());
    EXPECT_FALSE(version.isFirstSession());
    EXPECT_EQ(run.hits, std::vector<std::string>{"VL-General|Update|2.0"});
}

TEST(VLVersion, MigrationStepsRunInOrderAndStopAtAFailure) {
    TempDir dir;
    VersionRun run(dir);
    run.settings().write("VLVersionNumber", 1);
    std::vector<json> seen;
    vl::VLVersionConfig config;
    config.version = 3;
    // Steps are keyed by the version they lead to. Step 2 still reads 1, because the number is
    // raised only after a step succeeds.
    config.fixtures[2] = [&] {
        seen.push_back(run.settings().read("VLVersionNumber"));
        return true;
    };
    run.version("1", config).init();
    EXPECT_EQ(seen, std::vector<json>{1});
    // There is no step for 3, and the number moves on to 3 all the same.
    EXPECT_EQ(run.settings().read("VLVersionNumber"), 3);

    // The number is set back so that the step to 2 is due again, this time failing.
    run.settings().write("VLVersionNumber", 1);
    config.fixtures[2] = [] { return false; };
    auto& failing = run.version("1", config);
    failing.forwardToVersion(3);
    // A step returning false ends in a warning, not an exception, and the number stays at 1.
    EXPECT_EQ(run.prints.back(),
              "WARNING : VLVersion : forwardToVersion - failed when running fixture #2! (current version: 1)");
    EXPECT_EQ(failing.getVersion(), 1);
    // The failed attempt does not rule out another one; 4 is refused, being above the configured
    // version 3.
    EXPECT_TRUE(failing.canForwardToVersion(3));
    EXPECT_FALSE(failing.canForwardToVersion(4));

    // A target below the stored number changes nothing: 5 stays 5 when 3 is asked for.
    run.settings().write("VLVersionNumber", 5);
    failing.forwardToVersion(3);
    EXPECT_EQ(run.prints.back(),
              "WARNING : VLVersion : forwardToVersion - update version is older that current version!");
    EXPECT_EQ(failing.getVersion(), 5);
}

TEST(VLVersion, MissingConfigurationIsABrokenPrecondition) {
    TempDir dir;
    PersistenceRun run(dir);
    // Constructing without parameters succeeds; the missing configuration is noticed only in
    // init().
    vl::VLVersion version(run.context);
    EXPECT_THROW(version.init(), vl::Error);
}

TEST(VLVersion, ConfiguredStepsRunTheFunctionsTheirModulesName) {
    TempDir dir;
    testsupport::writeResource(dir, "VLConfig/VLVersionConfig.json",
                               R"({"version": 3,
                                   "fixtures": {"2": {"module": "game.Migrations", "load": "toTwo"},
                                                "3": {"module": "game.Migrations", "load": "toThree"}},
                                   "initialSetup": [{"module": "game.Migrations", "init": "seed"}]})");
    std::vector<std::string> calls;
    struct Migrations : vl::contract::NamedFunctions {
        std::vector<std::string>* calls;
        std::function<json()> find(const std::string& name) override {
            // toThree is left out on purpose, so the lookup for step 3 gets an empty function.
            if (name != "toTwo" && name != "seed") return nullptr;
            return [this, name] {
                calls->push_back(name);
                return json(true);
            };
        }
    };
    auto migrations = std::make_shared<Migrations>();
    migrations->calls = &calls;
    VersionRun run(dir);
    run.context.get<vl::VLModuleRegistry>().add("game.Migrations", [migrations](vl::ModuleLoad&) {
        return vl::Module::marker("migrations").with<vl::contract::NamedFunctions>(migrations);
    });
    auto& version = run.context.set(std::make_shared<vl::VLVersion>(run.context));
    // A first install runs the setup and skips the steps, so only "seed" is called and the number
    // goes straight to 3.
    EXPECT_FALSE(version.init());
    EXPECT_EQ(calls, std::vector<std::string>{"seed"});
    EXPECT_EQ(run.settings().read("VLVersionNumber"), 3);

    run.settings().write("VLVersionNumber", 1);
    try {
        // From 1, toTwo runs and 2 is stored; then the lookup of toThree throws before 3 can be
        // stored.
        version.forwardToVersion(3);
        FAIL() << "a step naming no function of its module stops the migration";
    } catch (const vl::Error& error) {
        EXPECT_STREQ(error.what(), "ERROR : VLVersion : loadFixture - load method toThree not found!");
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"seed", "toTwo"}));
    EXPECT_EQ(run.settings().read("VLVersionNumber"), 2) << "the step done is kept";
}
