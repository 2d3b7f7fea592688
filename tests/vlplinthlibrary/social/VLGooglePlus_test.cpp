// Tests of the +1 button: the variant each build gets, the placeholder's
// place and size, and the native button's anchor in device units.
#include "vlplinthlibrary/social/VLGooglePlus.h"

#include "platform/display/Display.h"
#include "platform/display/Shapes.h"
#include "platform/native/RecorderPlugin.h"
#include "vlplinthlibrary/core/VLNativeInfo.h"
#include "vlplinthlibrary/social/SocialFixture.h"

namespace {

using socialtest::SocialRun;
using json = nlohmann::json;
using Variant = vl::VLGooglePlus::Variant;

// Plugin double that records each call as a JSON array, name first and arguments after it, so a
// test can compare a whole call, and the position of that call, with one equality check.
class FakeGooglePlus : public vl::VLNGooglePlusPlugin {
public:
    void init(const std::string& bundle) override { calls.push_back({"init", bundle}); }
    json createPlusOneButton(double x, double y, int size, int annotation) override {
        calls.push_back({"create", x, y, size, annotation});
        // A recognisable answer, so a test can tell that the button's caller receives the plugin's
        // own return value.
        return "native button";
    }
    void removePlusOneButton() override { calls.push_back({"remove"}); }
    std::vector<json> calls;
};

TEST(VLGooglePlus, EachBuildGetsItsVariant) {
    struct Case {
        const char* store;
        bool debug;
        bool android;
        bool plugin;
        Variant variant;
    };
    // The rows show which input decides. An apple store gives NoOp even with the plugin
    // registered, in debug or not. Without the plugin the other stores get Placeholder, and debug
    // does not change that (the amazon row). With the plugin, debug alone turns Native into
    // Combined.
    for (const Case& c : {Case{"apple", false, true, true, Variant::NoOp}, Case{"apple", true, false, true, Variant::NoOp},
                          Case{"google", false, true, false, Variant::Placeholder},
                          Case{"google", false, true, true, Variant::Native},
                          Case{"google", true, true, true, Variant::Combined},
                          Case{"amazon", true, true, false, Variant::Placeholder}}) {
        testsupport::TempDir dir;
        // Each row builds its own run, so a plugin registered for one row is not there for the
        // next.
        SocialRun run(dir);
        // Store, debug flag, device and plugin are all in place before the button is constructed
        // and loaded, so either step sees the row's values.
        run.context.find<vl::VLConfigRoot>()->store = vl::VLStoreFlags{{{c.store, true}}};
        run.context.find<vl::VLConfigRoot>()->configVL.debug = c.debug;
        run.context.find<vl::VLDevices>()->android = c.android;
        if (c.plugin) run.plugins.registerInstance("VLNGooglePlus", std::make_shared<FakeGooglePlus>());
        vl::VLGooglePlus plus(run.context);
        plus.load();
        EXPECT_EQ(plus.variant(), c.variant) << c.store << c.debug << c.android << c.plugin;
        EXPECT_EQ(plus.isVisible(), c.variant != Variant::NoOp);
        if (!c.plugin) {
            EXPECT_TRUE(run.printed("Plinth Enterprise: VLNGooglePlus missing.")) << "in every build";
        }
        if (c.variant == Variant::Placeholder) {
            EXPECT_TRUE(run.printed("VLGooglePlus: using DummyModule"));
        }
        if (c.variant == Variant::Native) {
            // The expected text stops at the opening quote, so the bundle name after it is not
            // pinned here.
            EXPECT_TRUE(run.printed("VLGooglePlus: using NativeModule with bundle '"));
        }
    }
}

TEST(VLGooglePlus, ThePlaceholderIsARedRectangleThatASecondButtonReplaces) {
    testsupport::TempDir dir;
    SocialRun run(dir);
    auto& display = run.context.set(std::make_shared<platform::Display>(run.runtime, dir / "resources"));
    vl::VLGooglePlus plus(run.context);
    plus.load();
    ASSERT_EQ(plus.variant(), Variant::Placeholder);
    // The baseline is taken after load, so that only what the button calls add or remove is
    // counted.
    const int before = display.stage().numChildren();
    const auto [scaleX, scaleY] = run.context.get<vl::VLNativeInfo>().calculatePlinthToNativeScale();
    plus.newPlusOneButton(100, 50, vl::VLGooglePlus::ButtonSizeStandard, vl::VLGooglePlus::AnnotationTypeBubble, 1, 0);
    auto first = plus.placeholder();
    ASSERT_TRUE(first);
    // The anchor argument 1 moves the rectangle left by its full width, 106 times scaleX; with a
    // scaleX of 0.5 that would be 100 - 53 = 47. The anchor 0 leaves y at 50.
    EXPECT_DOUBLE_EQ(first->x(), 100 - 106 * scaleX);
    EXPECT_DOUBLE_EQ(first->y(), 50);
    plus.newPlusOneButton(10, 10);
    EXPECT_NE(plus.placeholder(), first);
    // One child more than the baseline, not two, although two buttons were made.
    EXPECT_EQ(display.stage().numChildren(), before + 1) << "the first rectangle is gone";
    plus.removePlusOneButton();
    EXPECT_EQ(display.stage().numChildren(), before);
}

TEST(VLGooglePlus, TheNativeButtonIsAnchoredInDeviceUnits) {
    testsupport::TempDir dir;
    SocialRun run(dir);
    run.device.approximateDpi = 320;
    auto fake = std::make_shared<FakeGooglePlus>();
    run.plugins.registerInstance("VLNGooglePlus", fake);
    vl::VLGooglePlus plus(run.context);
    plus.load();
    ASSERT_EQ(plus.variant(), Variant::Native);
    EXPECT_EQ(plus.newPlusOneButton(200, 100, vl::VLGooglePlus::ButtonSizeStandard, vl::VLGooglePlus::AnnotationTypeNone,
                                    0.5, 0),
              "native button");
    const auto [nativeX, nativeY] = run.context.get<vl::VLNativeInfo>().convertPlinthPointToNative(200, 100);
    // One call is recorded during load, so the creation is entry 1. The assertion stops the test
    // before that entry is read if it does not exist.
    ASSERT_EQ(fake->calls.size(), 2u);
    // The anchor 0.5 puts the button 38 units left of the converted point, and the anchor 0 keeps
    // nativeY. The 3 and the 0 are the values the plugin receives for the standard size and for no
    // annotation.
    EXPECT_EQ(fake->calls[1], json({"create", nativeX - 38, nativeY, 3, 0}));
}

}  // namespace
