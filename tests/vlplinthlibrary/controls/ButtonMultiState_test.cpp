/*
 * Checks how a button with several named states passes touches, looks and its life cycle to the
 * state that is current. States come from builder functions in the configuration, and tinted
 * supplies simple ones that log their callbacks in calls and keep their rectangles in faces. The
 * tests switch state in the middle of a press, compare whose onEvent is called, refuse a state
 * that is already a complete button, and follow a start from the button down to a skeleton.
 */
#include "vlplinthlibrary/controls/ButtonMultiState.h"

#include <gtest/gtest.h>

#include "ButtonKindsFixture.h"
#include "vlplinthlibrary/controls/ButtonBasic.h"
#include "vlplinthlibrary/controls/ButtonBaseSkeleton.h"

namespace {

struct ButtonMultiState : ::testing::Test {
    testsupport::ButtonKindsWorld world;
    std::vector<std::string> calls;
    std::map<std::string, std::shared_ptr<platform::Rect>> faces;

    // Returns a builder, not a button, so nothing exists until the multi-state button asks for the
    // state. It uses ButtonBaseBasic because a state must be the bare base kind; ButtonBasic would
    // be refused.
    std::function<std::shared_ptr<vl::VLButtonGroup>(vl::ButtonMultiState&)> tinted(const std::string& name) {
        return [this, name](vl::ButtonMultiState&) {
            vl::ButtonBasicConfig c;
            c.contents = [this, name](vl::VLButtonGroup&) { return faces[name] = platform::Rect::create(60, 30); };
            c.onRelease = [this, name](platform::Group&, const platform::TouchEvent&) { calls.push_back(name); };
            // The ":own" suffix tells a state's onEvent from its onRelease, and from an onEvent
            // set on the multi-state button.
            c.onEvent = [this, name](platform::Group&, const platform::TouchEvent&) { calls.push_back(name + ":own"); return true; };
            return vl::ButtonBaseBasic::create(c);
        };
    }
    std::shared_ptr<vl::ButtonMultiState> make(vl::ButtonMultiStateConfig config) {
        // Replaces any size in the configuration, so a touch at 240, 160 falls inside the button.
        config.width = 60, config.height = 30;
        if (config.initialState.empty()) config.initialState = "a";
        auto button = vl::ButtonMultiState::create(world.context, config);
        button->setPosition(240, 160);
        world.display.defaultLayer()->insert(button);
        return button;
    }
};

TEST_F(ButtonMultiState, AStateSetWhileHeldInsideShowsPressedAndTakesTheRelease) {
    vl::ButtonMultiStateConfig config;
    config.stateBuilders = {{"a", tinted("a")}, {"b", tinted("b")}};
    auto button = make(config);
    world.began(240, 160);
    EXPECT_FLOAT_EQ(faces["a"]->fillColor().r, 0.75f);
    // The finger is still down inside the button, so the new state has to take over the press
    // without a began of its own.
    button->setState("b");
    EXPECT_EQ(button->currentState(), "b");
    EXPECT_FALSE(faces["a"]->parent()) << "the old state left the display";
    EXPECT_FLOAT_EQ(faces["b"]->fillColor().r, 0.75f) << "the new state shows pressed";
    world.ended(240, 160);
    // The press reached a and logged "a:own". The release goes to b alone, whose onRelease runs
    // before its onEvent.
    EXPECT_EQ(calls, (std::vector<std::string>{"a:own", "b", "b:own"}));
    EXPECT_FLOAT_EQ(faces["b"]->fillColor().r, 1);
}

TEST_F(ButtonMultiState, TintedStatesCallTheMultiStateOnEvent) {
    vl::ButtonMultiStateConfig config;
    config.stateBuilders = {{"a", tinted("a")}};
    config.onEvent = [this](platform::Group&, const platform::TouchEvent&) { calls.push_back("multi"); return true; };
    make(config);
    world.tap(240, 160);
    // One "multi" for the press, then the state's release and "multi" again. No "a:own" appears,
    // because the multi-state onEvent takes the place of the state's own.
    EXPECT_EQ(calls, (std::vector<std::string>{"multi", "a", "multi"}));
}

TEST_F(ButtonMultiState, AWrappedButtonAsAStateIsRefused) {
    vl::ButtonMultiStateConfig config;
    // ButtonBasic::create gives a finished button with its own vlbutton, where a state must be a
    // base button.
    config.stateBuilders = {{"a", [this](vl::ButtonMultiState&) -> std::shared_ptr<vl::VLButtonGroup> {
                                 vl::ButtonBasicConfig c;
                                 c.contents = [](vl::VLButtonGroup&) { return platform::Rect::create(10, 10); };
                                 return vl::ButtonBasic::create(world.context, c);
                             }}};
    try {
        make(config);
        FAIL() << "no error";
    } catch (const vl::Error& error) {
        // The message names the state, so a wrong builder can be found among several.
        EXPECT_STREQ(error.what(),
                     "ERROR : VLWidget.ButtonMultiState : button state \"a\" has a vlbutton field. Did you call i.e. "
                     "ButtonSkeleton.new() instead of ButtonBaseSkeleton.new() ?");
    }
}

TEST_F(ButtonMultiState, ASkeletonStateRunsOnlyWhileTheButtonIsStarted) {
    vl::ButtonMultiStateConfig config;
    config.initialState = "s";
    config.stateBuilders = {{"s", [this](vl::ButtonMultiState&) -> std::shared_ptr<vl::VLButtonGroup> {
                                 vl::ButtonSkeletonConfig c;
                                 return vl::ButtonBaseSkeleton::create(world.context, c);
                             }}};
    auto button = make(config);
    auto state = button->current();
    ASSERT_TRUE(state->gameObject);
    // Building a state does not start it: its game object stays dead until the button's own
    // starts.
    EXPECT_TRUE(state->gameObject->isDead());
    button->gameObject->start();
    EXPECT_TRUE(state->gameObject->isAlive());
    // The start travels two levels, from the button to its state and from there to the skeleton's
    // object.
    EXPECT_TRUE(world.skeletons->last->object->isAlive());
}

}  // namespace
