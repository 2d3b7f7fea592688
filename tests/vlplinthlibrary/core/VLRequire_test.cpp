// Tests of the library's module loader: versions, redirects, reports, cache.
#include "vlplinthlibrary/core/VLRequire.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "CoreFixture.h"
#include "vlplinthlibrary/core/VLErrorAnalytics.h"
#include "vlplinthlibrary/core/VLGlobals.h"
#include "vlplinthlibrary/core/VLCoreModules.h"
#include "vlplinthlibrary/core/VLModuleRegistry.h"
#include "vlplinthlibrary/core/VLUnrequire.h"

namespace {

struct Named {
    std::string name;
};

struct RecordingReporter : vl::CrashReporter {
    std::vector<std::string> reports;
    void logVeskException(const std::string& description, const std::string&) override {
        reports.push_back(description);
    }
};

class VLRequireRun : public coretest::CoreFixture {
protected:
    VLRequireRun() {
        reporter = std::make_shared<RecordingReporter>();
        registry().add("vlplinthlibrary.VLErrorAnalytics", [](vl::ModuleLoad&) { return vl::Module::marker("ea"); });
        registry().add("vlplinthlibrary.VLCrashlytics",
                       [this](vl::ModuleLoad&) { return vl::Module::of(reporter).with<vl::CrashReporter>(reporter); });
        context.get<vl::VLErrorAnalytics>().init();
    }
    vl::VLModuleRegistry& registry() { return context.get<vl::VLModuleRegistry>(); }
    vl::VLRequire& loader() { return context.get<vl::VLRequire>(); }
    void addNamed(const std::string& path) {
        registry().add(path, [path](vl::ModuleLoad& load) {
            return vl::Module::of(std::make_shared<Named>(Named{path + " as " + load.path}));
        });
    }
    std::string nameOf(const vl::Module& module) {
        auto named = module.as<Named>();
        return named ? named->name : "<absent>";
    }

    std::shared_ptr<RecordingReporter> reporter;
};

TEST(VLRequire, SplitsPathsIntoFolderNameAndVersion) {
    struct Case {
        const char* path;
        const char* folder;
        const char* name;
        const char* version;
    } cases[] = {
        {"vlplinthlibrary.VLStyle", "vlplinthlibrary.", "VLStyle", ""},
        {"a.b.X-beta", "a.b.", "X", "beta"},
        {"a-b-c", "", "a", "b-c"},
        {"X-", "", "X", ""},
        {"Single", "", "Single", ""},
    };
    for (const Case& c : cases) {
        vl::ModulePath parts = vl::VLRequire::splitPath(c.path);
        EXPECT_EQ(parts.folder, c.folder) << c.path;
        EXPECT_EQ(parts.name, c.name) << c.path;
        EXPECT_EQ(parts.version, c.version) << c.path;
    }
}

TEST(VLRequire, StringSplitKeepsMiddleEmptyPiecesOnly) {
    using V = std::vector<std::string>;
    EXPECT_EQ(vl::stringSplit(".a.b", "\\."), (V{"a", "b"}));
    EXPECT_EQ(vl::stringSplit("a..b", "\\."), (V{"a", "", "b"}));
    EXPECT_EQ(vl::stringSplit("a.b.", "\\."), (V{"a", "b"}));
    EXPECT_EQ(vl::stringSplit("", "\\."), V{});
    EXPECT_EQ(vl::stringSplit("a, b,c", ", ?"), (V{"a", "b", "c"}));
}

TEST_F(VLRequireRun, VersionedNameFallsBackFromOldFolderToRequestedToPlain) {
    addNamed("vlplinthlibrary.VLStyle");
    EXPECT_EQ(nameOf(loader().require("vlplinthlibrary.VLStyle-v1")),
              "vlplinthlibrary.VLStyle as vlplinthlibrary.VLStyle");

    addNamed("vlplinthlibrary.VLWidget-v2");
    EXPECT_EQ(nameOf(loader().require("vlplinthlibrary.VLWidget-v2")),
              "vlplinthlibrary.VLWidget-v2 as vlplinthlibrary.VLWidget-v2");

    addNamed("vlplinthlibrary.old.VLStyle-v1");
    EXPECT_EQ(nameOf(loader().requireUncached("vlplinthlibrary.VLStyle-v1")),
              "vlplinthlibrary.old.VLStyle-v1 as vlplinthlibrary.old.VLStyle-v1");
    // Only "not found" failures happened: nothing was reported.
    EXPECT_TRUE(reporter->reports.empty());
}

TEST_F(VLRequireRun, GameRedirectLoadsTheTargetUnderItsFolder) {
    root().requireConfig["widget"] = "vlplinthlibrary.widgetLibrary.widget";
    addNamed("vlplinthlibrary.widgetLibrary.widget");
    EXPECT_EQ(nameOf(loader().require("widget")),
              "vlplinthlibrary.widgetLibrary.widget as vlplinthlibrary.widgetLibrary.widget");
    // The lookup is by name alone.
    EXPECT_EQ(nameOf(loader().require("some.folder.widget")),
              "vlplinthlibrary.widgetLibrary.widget as vlplinthlibrary.widgetLibrary.widget");
}

TEST_F(VLRequireRun, BuiltInRedirectSendsTheSceneManagerToExternalLibraries) {
    addNamed("vlplinthlibrary.ExternalLibraries.scenemanager");
    EXPECT_NE(nameOf(loader().require("scenemanager")), "<absent>");
}

TEST_F(VLRequireRun, SkeletonForwardsToTheModuleBesideTheLibrary) {
    vl::registerCoreModules(registry(), "vlplinthlibrary.");
    addNamed("vlspine.VLSkeleton");
    EXPECT_EQ(nameOf(loader().require("vlplinthlibrary.VLSkeleton")), "vlspine.VLSkeleton as vlspine.VLSkeleton");
}

TEST_F(VLRequireRun, ModuleRaisingAtLoadReportsFirstMessageThenLoopOrPreviousError) {
    registry().add("vlplinthlibrary.Broken", [](vl::ModuleLoad&) -> vl::Module { throw std::runtime_error("boom"); });
    EXPECT_FALSE(loader().require("vlplinthlibrary.Broken"));
    EXPECT_FALSE(loader().require("vlplinthlibrary.Broken"));
    ASSERT_EQ(reporter->reports.size(), 2u);
    EXPECT_EQ(reporter->reports[0], "VLRequire: require for 'vlplinthlibrary.Broken' failed with message: boom");
    EXPECT_EQ(reporter->reports[1],
              "VLRequire: require for 'vlplinthlibrary.Broken' failed with message: (loop or previous error) boom");
}

TEST_F(VLRequireRun, ModuleAskedForWhileLoadingGetsLoopMessage) {
    registry().add("vlplinthlibrary.Loop", [this](vl::ModuleLoad&) {
        loader().require("vlplinthlibrary.Loop");
        return vl::Module::marker("loop");
    });
    EXPECT_TRUE(loader().require("vlplinthlibrary.Loop"));
    ASSERT_EQ(reporter->reports.size(), 1u);
    EXPECT_NE(reporter->reports[0].find("loop or previous error loading module"), std::string::npos);
}

TEST_F(VLRequireRun, MissingModuleIsNotReportedNorCachedAndIsLoggedOnceInDebug) {
    setDebug(true);
    EXPECT_FALSE(loader().require("vlplinthlibrary.VLMissing"));
    EXPECT_FALSE(loader().require("vlplinthlibrary.VLMissing"));
    EXPECT_TRUE(reporter->reports.empty());
    EXPECT_EQ(loader().missingModules(), std::vector<std::string>{"vlplinthlibrary.VLMissing"});
    // Registered later, it loads: the failure was not cached.
    addNamed("vlplinthlibrary.VLMissing");
    EXPECT_TRUE(loader().require("vlplinthlibrary.VLMissing"));
}

TEST_F(VLRequireRun, CacheAnswersTheSameModuleAndKeepsNothingAlive) {
    addNamed("vlplinthlibrary.VLOne");
    vl::Module first = loader().require("vlplinthlibrary.VLOne");
    EXPECT_TRUE(loader().require("vlplinthlibrary.VLOne").sameValue(first));
    std::weak_ptr<Named> weak = first.as<Named>();
    first = {};
    vl::unrequire(context, "vlplinthlibrary.VLOne");
    EXPECT_TRUE(weak.expired());
}

TEST_F(VLRequireRun, ConfigurationModulesAreJsonFilesOfTheResources) {
    writeResource("VLConfig/VLAudioConfig.json", R"({"volume": 0.5})");
    writeResource("VLConfig/VLBad.json", "{not json");
    vl::Module audio = loader().require("VLConfig.VLAudioConfig");
    ASSERT_TRUE(audio && audio.json());
    EXPECT_EQ((*audio.json())["volume"], 0.5);
    EXPECT_FALSE(loader().require("VLConfig.VLBad"));
    ASSERT_EQ(reporter->reports.size(), 1u);
    EXPECT_NE(reporter->reports[0].find("is not JSON"), std::string::npos);
    EXPECT_FALSE(loader().require("VLConfig.../secret"));
}

TEST_F(VLRequireRun, UnrequireForgetsModuleGlobalAndOneNativeLibrary) {
    int loads = 0;
    registry().add("VLCounter", [&loads](vl::ModuleLoad&) {
        ++loads;
        return vl::Module::marker("counter");
    });
    context.get<vl::VLGlobals>().set("VLCounter", loader().require("VLCounter"));
    registry().nativeLibraries()["LOADLIB: /lib/libVLCounter.so"] = std::make_shared<int>(1);
    EXPECT_TRUE(vl::unrequire(context, "VLCounter").ok);
    EXPECT_FALSE(context.get<vl::VLGlobals>().has("VLCounter"));
    EXPECT_TRUE(registry().nativeLibraries().empty());
    loader().requireUncached("VLCounter");
    EXPECT_EQ(loads, 2);

    registry().nativeLibraries()["LOADLIB: /a/plugin_x.so"] = std::make_shared<int>(1);
    registry().nativeLibraries()["LOADLIB: /b/pluginYx.so"] = std::make_shared<int>(1);
    vl::UnrequireResult result = vl::unrequire(context, "plugin.x");
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message, "More than one possible key for module 'plugin.x'. Can't decide which one to erase.");
}

}  // namespace
