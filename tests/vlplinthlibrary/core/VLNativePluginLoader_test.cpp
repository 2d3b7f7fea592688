// Tests of the plug-in loader and its substitutes.
#include "vlplinthlibrary/core/VLNativePluginLoader.h"

#include "CoreFixture.h"
#include "platform/Plugins.h"
#include "vlplinthlibrary/core/VLDevices.h"
#include "vlplinthlibrary/core/VLErrorAnalytics.h"
#include "vlplinthlibrary/core/VLModuleRegistry.h"

namespace {

struct FakePlugin : platform::Plugin {
    std::string name() const override { return "plugin.fake"; }
};

// Gives the tests a loader whose lookup knows a single plug-in; a null answer from the lookup
// stands for a missing module. Crash reports go to a recorder, so a test can count what would have
// been sent.
class VLNativePluginLoader : public coretest::CoreFixture {
protected:
    VLNativePluginLoader() {
        reporter = coretest::installRecordingCrashReporter(context);
        loader().setLookup([](std::string_view name) -> std::shared_ptr<platform::Plugin> {
            if (name == "plugin.fake") return std::make_shared<FakePlugin>();
            return nullptr;
        });
    }
    vl::VLNativePluginLoader& loader() { return context.get<vl::VLNativePluginLoader>(); }
    // Replaces the device description in the context. It has to run before loadPlugin for the load
    // to see a simulator.
    void onSimulator() {
        context.set(std::make_shared<vl::VLDevices>(
            vl::VLDevices::describe({"Mac OS X", "Mac", "simulator", "10", std::nullopt, std::nullopt})));
    }
    std::shared_ptr<coretest::RecordingCrashReporter> reporter;
};

TEST_F(VLNativePluginLoader, PresentPluginIsAnsweredAsItself) {
    vl::LoadedPlugin loaded = loader().loadPlugin({"plugin.fake", {"init"}, false, false});
    EXPECT_FALSE(loaded.isSubstitute());
    EXPECT_EQ(loaded.plugin->name(), "plugin.fake");
    EXPECT_TRUE(reporter->reports.empty());
}

TEST_F(VLNativePluginLoader, MissingPluginIsReportedAndSubstitutedWithPrintingFunctions) {
    vl::LoadedPlugin loaded = loader().loadPlugin({"plugin.absent", {"init", "show"}, false, false});
    ASSERT_TRUE(loaded.isSubstitute());
    EXPECT_EQ(reporter->reports, std::vector<std::string>{"Error loading 'plugin.absent': module not found"});
    // The substitute offers just the function names listed in the request, so a name left out,
    // such as hide, is unknown to it.
    EXPECT_TRUE(loaded.substitute->has("show"));
    EXPECT_FALSE(loaded.substitute->has("hide"));
    loaded.substitute->call("show", {"1", "two"});
    EXPECT_TRUE(consoleHas("plugin.absent: Calling method 'show': 1\ttwo"));

    // A quiet load is an absence the caller expects: a console line in
    // every build, never a report.
    for (const bool debug : {false, true}) {
        // Cleared in both rounds, so that a line printed by an earlier load cannot satisfy the
        // check below.
        console.clear();
        context.get<vl::VLLogger>().setDebug(debug);
        vl::LoadedPlugin quiet = loader().loadPlugin({"plugin.quiet", {"init"}, true, true});
        quiet.substitute->call("init");
        // The single report is the one from the plugin.absent load above; the quiet loads must not
        // add to it.
        EXPECT_EQ(reporter->reports.size(), 1u);
        EXPECT_TRUE(consoleHas("Error loading 'plugin.quiet'"));
        EXPECT_FALSE(consoleHas("Calling method"));
    }
}

TEST_F(VLNativePluginLoader, OnTheSimulatorNothingIsPrintedOrSent) {
    onSimulator();
    vl::LoadedPlugin loaded = loader().loadPlugin({"plugin.absent", {"a", "b"}, false, false});
    EXPECT_TRUE(loaded.isSubstitute());
    // Callers can still use the listed functions, since silence on the simulator does not make the
    // substitute any smaller.
    EXPECT_TRUE(loaded.substitute->has("a"));
    EXPECT_TRUE(loaded.substitute->has("b"));
    EXPECT_TRUE(reporter->reports.empty());
    EXPECT_TRUE(console.empty());
}

}  // namespace
