/*
 * Checks whether a request for the activity indicator goes to the progress dialog plug-in or to
 * the built-in native one. make() sets up a device and a plug-in lookup in the shared context and
 * then builds the indicator. The plug-in records its calls and the scripted native UI reports
 * visibility, so each test can see which way a request went.
 */
#include "vlplinthlibrary/controls/VLActivityIndicator.h"

#include <gtest/gtest.h>

#include "platform/Files.h"
#include "platform/Runtime.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLDevices.h"
#include "PvBuildPaths.h"

namespace {

struct ProgressDialog : vl::VLProgressDialogPlugin {
    std::string name() const override { return vl::VLActivityIndicator::kDefaultPluginName; }
    void setActivityIndicator(bool status) override { calls.push_back(status); }
    std::vector<bool> calls;
};

struct VLActivityIndicator : ::testing::Test {
    // Runtime, directory and files come before the context and the UI because those are
    // constructed from them; the member order matters.
    platform::Runtime runtime{platform::ClockMode::Virtual};
    platform::TemporaryDataDir dir;
    platform::Files files{platform::Files::layoutFor(dir.path(), PV_SOURCE_ASSETS_DIR)};
    vl::Context context{vl::ContextPlatform{&runtime}};
    platform::NativeUi& ui = context.set(std::make_shared<platform::NativeUi>(
        runtime, files, platform::NativeUiParams{platform::NativeMode::Scripted}));
    std::shared_ptr<ProgressDialog> plugin = std::make_shared<ProgressDialog>();

    std::unique_ptr<vl::VLActivityIndicator> make(bool android, int majorVersion, bool withPlugin) {
        vl::VLDevices& device = context.set(std::make_shared<vl::VLDevices>());
        device.android = android, device.ios = !android, device.majorVersion = majorVersion;
        // The lookup ignores the requested name: it answers with the one recording plug-in or with
        // null, as on a device without it.
        context.get<vl::VLNativePluginLoader>().setLookup([this, withPlugin](std::string_view) {
            return withPlugin ? std::shared_ptr<platform::Plugin>(plugin) : nullptr;
        });
        return std::make_unique<vl::VLActivityIndicator>(context);
    }
};

TEST_F(VLActivityIndicator, OnlyAndroidFiveAndLaterWithThePlugInUseIt) {
    struct Case {
        bool android;
        int version;
        bool withPlugin, reachesPlugin;
    };
    // The first two cases meet all conditions. Each of the others breaks one: version 4, no
    // plug-in, and not Android despite version 9.
    for (const Case& c : {Case{true, 5, true, true}, Case{true, 7, true, true}, Case{true, 4, true, false},
                          Case{true, 5, false, false}, Case{false, 9, true, false}}) {
        plugin->calls.clear();
        // The UI and the plug-in are shared by all cases. Without this reset, an indicator left
        // visible by the third case would let the fourth and fifth pass without showing anything.
        ui.setBuiltinActivityIndicator(false);
        auto indicator = make(c.android, c.version, c.withPlugin);
        indicator->setActivityIndicator(true);
        EXPECT_EQ(plugin->calls.size(), c.reachesPlugin ? 1u : 0u) << c.version << c.withPlugin;
        EXPECT_EQ(ui.activityIndicatorVisible(), !c.reachesPlugin) << c.version << c.withPlugin;
    }
}

TEST_F(VLActivityIndicator, ReplacingTheNativeFunctionRoutesDirectCallsHereOnce) {
    auto indicator = make(true, 4, true);
    indicator->replaceNative();
    // The second call must change nothing. If it took the already replaced function for the native
    // one, the direct call below could come back to the indicator without end.
    indicator->replaceNative();
    ui.setActivityIndicator(true);
    EXPECT_TRUE(ui.activityIndicatorVisible());
    ui.setActivityIndicator(false);
    EXPECT_FALSE(ui.activityIndicatorVisible());
    // The plug-in is available but the device is Android 4, so the redirected calls still end at
    // the built-in indicator.
    EXPECT_TRUE(plugin->calls.empty());
}

}  // namespace
