/*
 * Exercises the widget module the way its callers reach it, by module name and through the
 * contract, with options given as JSON. Buttons and state buttons come back as plain groups, which
 * the tests cast to the concrete classes to inspect them. The last test covers colour parsing on
 * its own.
 */
#include "vlplinthlibrary/controls/WidgetKit.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "ControlsFixture.h"
#include "vlplinthlibrary/controls/VLControlsModules.h"
#include "vlplinthlibrary/controls/VLStateButton.h"
#include "vlplinthlibrary/core/VLControlsContracts.h"
#include "vlplinthlibrary/core/VLRequire.h"

namespace {

struct WidgetKit : ::testing::Test {
    testsupport::ControlsWorld world;
    std::shared_ptr<vl::contract::WidgetButtons> buttons;

    WidgetKit() {
        // Registration has to come first, because the require call below finds the module by its
        // registered name.
        vl::registerControlsModules(world.context.get<vl::VLModuleRegistry>());
        buttons = world.context.get<vl::VLRequire>().require<vl::contract::WidgetButtons>(
            "vlplinthlibrary.widgetLibrary.widget");
    }
};

TEST_F(WidgetKit, ButtonsFromOptionsByNameWorkForCallersOfTheContract) {
    ASSERT_TRUE(buttons);
    int releases = 0;
    vl::contract::WidgetButtonRequest request;
    // Numbers are accepted as a label (120 becomes "120"), a one-value colour is a grey, and the
    // number given for style does not stop the build.
    request.options = {{"shape", "rect"}, {"width", 100}, {"height", 40}, {"x", 240}, {"y", 160}, {"label", 120},
                       {"labelColor", {{"default", {1, 0, 0}}, {"over", {0.5}}}}, {"style", 7}};
    request.onRelease = [&](const platform::TouchEvent&) { ++releases; };
    auto group = buttons->newButton(request);
    world.display.defaultLayer()->insert(group);
    auto& button = dynamic_cast<vl::WidgetButton&>(*group);
    EXPECT_EQ(button.kind(), vl::WidgetButton::Kind::Shape);
    EXPECT_EQ(button.getLabel(), "120");
    EXPECT_FLOAT_EQ(button.label()->color().r, 1);
    world.began(240, 160);
    EXPECT_FLOAT_EQ(button.label()->color().g, 0.5f) << "a grey pressed colour";
    world.ended(240, 160);
    EXPECT_EQ(releases, 1);

    // Bad options raise the widget error through the contract too: a pressed frame without a
    // default one.
    request.options = {{"overFrame", 2}};
    EXPECT_THROW(buttons->newButton(request), vl::WidgetError);
}

TEST_F(WidgetKit, StateButtonsFromRequestsStartOnTheNamedState) {
    vl::contract::WidgetStateRequest on{true, {}}, off{false, {}};
    on.button.options = off.button.options = {{"shape", "rect"}};
    auto group = buttons->newStateButton({on, off}, false);
    auto& toggle = dynamic_cast<vl::VLStateButton&>(*group);
    // State indices count from 1, and false is the name of the second request.
    EXPECT_EQ(toggle.currentStateIndex(), 2);
    EXPECT_EQ(toggle.currentState(), vl::VLStateName{false});
    EXPECT_EQ(dynamic_cast<vl::VLStateButton&>(*buttons->newStateButton({on, off}, 1)).currentStateIndex(), 1);
}

TEST_F(WidgetKit, ColoursTakeOneToFourChannels) {
    using nlohmann::json;
    // One value is a grey, two a grey with alpha, three an opaque colour and four a colour with
    // alpha. Braces build a JSON array here, so json{0.2} is a list of one.
    EXPECT_FLOAT_EQ(vl::WidgetKit::colorFrom(json{0.2})->b, 0.2f);
    EXPECT_FLOAT_EQ(vl::WidgetKit::colorFrom(json{0.2, 0.5})->a, 0.5f);
    EXPECT_FLOAT_EQ(vl::WidgetKit::colorFrom(json{0.1, 0.2, 0.3})->a, 1);
    EXPECT_FLOAT_EQ(vl::WidgetKit::colorFrom(json{0.1, 0.2, 0.3, 0.4})->a, 0.4f);
    // No channels, five channels or a text in the list give no colour instead of throwing.
    EXPECT_FALSE(vl::WidgetKit::colorFrom(json::array()));
    EXPECT_FALSE(vl::WidgetKit::colorFrom(json{1, 2, 3, 4, 5}));
    EXPECT_FALSE(vl::WidgetKit::colorFrom(json{"red"}));
}

}  // namespace
