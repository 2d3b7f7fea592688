/*
 * Checks a button that holds one child button per state and shows the one for the current state.
 * The fixture builds states whose release handlers push their label into `releases`, and toggle()
 * puts an on/off button at (240, 160), the point the tests tap. State changes are read back
 * through child visibility and the 1-based state index. The image cycle, which advances on
 * release, and letting go of a held button are covered towards the end.
 */
#include "vlplinthlibrary/controls/VLStateButton.h"

#include <gtest/gtest.h>

#include "ControlsFixture.h"
#include "vlplinthlibrary/controls/VLUI.h"
#include "vlplinthlibrary/core/VLError.h"
#include "vlplinthlibrary/core/VLTouchDelegation.h"

namespace {

using vl::VLStateName;

struct VLStateButton : ::testing::Test {
    testsupport::ControlsWorld world;
    std::vector<std::string> releases;

    vl::VLStateButtonState state(std::optional<VLStateName> name, const std::string& label) {
        vl::VLStateButtonState s;
        s.state = std::move(name);
        s.button.shape = "rect";
        s.button.label = label;
        // The label is captured by value because the reference parameter is gone by the time a
        // release arrives.
        s.button.onRelease = [this, label](const vl::WidgetButtonEvent&) { releases.push_back(label); };
        return s;
    }
    std::shared_ptr<vl::VLStateButton> toggle() {
        vl::VLStateButtonParams params;
        params.states = {state(VLStateName{true}, "on"), state(VLStateName{false}, "off")};
        params.initialState = VLStateName{true};
        auto button = vl::VLStateButton::newButton(world.kit, params);
        button->setPosition(240, 160);
        world.display.defaultLayer()->insert(button);
        return button;
    }
    // Gives the 1-based number of the visible child when exactly one is visible, otherwise minus
    // the visible count. Two visible children give -2 and none gives 0, so a wrong count cannot
    // pass for a state number.
    static int shown(const vl::VLStateButton& button) {
        int visible = 0, index = 0;
        for (size_t i = 0; i < button.buttons().size(); ++i) {
            if (button.buttons()[i]->isVisible()) ++visible, index = static_cast<int>(i) + 1;
        }
        return visible == 1 ? index : -visible;
    }
};

TEST_F(VLStateButton, AToggleStepsThroughItsStatesBothWays) {
    auto button = toggle();
    EXPECT_EQ(shown(*button), 1);
    EXPECT_EQ(button->currentState(), VLStateName{true});
    button->goToNextState();
    EXPECT_EQ(shown(*button), 2);
    EXPECT_EQ(button->currentState(), VLStateName{false});
    // From 2, the last state, a step forward wraps to 1; the step back from 1 then wraps to 2.
    button->goToNextState();
    EXPECT_EQ(button->currentStateIndex(), 1);
    button->goToPreviousState();
    EXPECT_EQ(button->currentStateIndex(), 2) << "before the first comes the last";
}

TEST_F(VLStateButton, UnknownStatesChangeNothing) {
    auto button = toggle();
    // Starting from state 2 rather than the initial 1 means that a fallback to the initial state
    // would be noticed too. The numbers 0 and 3 lie just outside the valid range 1 to 2.
    button->setState(2);
    for (auto change : std::vector<std::function<void()>>{[&] { button->setState(0); }, [&] { button->setState(3); },
                                                          [&] { button->setState(VLStateName{std::string("x")}); }}) {
        change();
        EXPECT_EQ(shown(*button), 2);
        EXPECT_EQ(button->currentState(), VLStateName{false});
    }
    EXPECT_EQ(button->getButtonForState(VLStateName{std::string("x")}), nullptr);
    EXPECT_EQ(button->getButtonForState(VLStateName{true}), button->buttons()[0]);
}

TEST_F(VLStateButton, AStateWithoutANameIsReachedByNumberAndPressingDoesNotChangeState) {
    vl::VLStateButtonParams params;
    // The first state has no name and no initial state is given, so the button starts at number 1
    // while currentState() is empty.
    params.states = {state(std::nullopt, "a"), state(VLStateName{std::string("b")}, "b")};
    auto button = vl::VLStateButton::newButton(world.kit, params);
    button->setPosition(240, 160);
    world.display.defaultLayer()->insert(button);
    EXPECT_EQ(button->currentStateIndex(), 1);
    EXPECT_FALSE(button->currentState());
    world.tap(240, 160);
    EXPECT_EQ(releases, (std::vector<std::string>{"a"}));
    EXPECT_EQ(button->currentStateIndex(), 1);
    button->setState(VLStateName{std::string("b")});
    world.tap(240, 160);
    EXPECT_EQ(releases, (std::vector<std::string>{"a", "b"}));
    // Without its touch listeners the button stays on the stage, but a third tap adds nothing to
    // the two logged releases.
    button->removeTouchListeners();
    world.tap(240, 160);
    EXPECT_EQ(releases.size(), 2u);
}

TEST_F(VLStateButton, AnInitialStateNamingNoStateShowsEveryButton) {
    vl::VLStateButtonParams params;
    params.states = {state(VLStateName{true}, "on"), state(VLStateName{false}, "off")};
    params.initialState = VLStateName{std::string("missing")};
    auto button = vl::VLStateButton::newButton(world.kit, params);
    EXPECT_EQ(shown(*button), -2);
    button->goToNextState();
    EXPECT_EQ(shown(*button), -2) << "stepping needs a current state";
}

TEST_F(VLStateButton, AnOlderImageCycleButtonShowsTheNextImageOnEachRelease) {
    vl::VLImageCycleParams params;
    std::vector<int> released;
    for (int i = 0; i < 3; ++i) {
        // Three images, three pressed images and three callbacks go in step, one of each per cycle
        // position.
        params.buttons.push_back(platform::Rect::create(60, 30));
        params.buttonsOver.push_back(platform::Rect::create(60, 30));
        params.onReleaseArray.push_back([&released, i] { released.push_back(i + 1); });
    }
    // Starting at image 2, a release runs the callback of the image on show and then leaves the
    // next one visible. Four taps release 2, 3, 1, 2 and show 3, 1, 2, 3, wrapping after the third
    // image.
    params.defaultVisible = 2;
    auto& ui = world.context.get<vl::VLUI>();
    auto cycle = vl::VLStateButton::newImageCycle(ui, params);
    cycle->setPosition(240, 160);
    world.display.defaultLayer()->insert(cycle);
    std::vector<int> shown;
    for (int tap = 0; tap < 4; ++tap) {
        world.tap(240, 160);
        for (int i = 1; i <= 3; ++i) {
            if (cycle->child(i)->isVisible()) shown.push_back(i);
        }
    }
    EXPECT_EQ(shown, (std::vector<int>{3, 1, 2, 3}));
    EXPECT_EQ(released, (std::vector<int>{2, 3, 1, 2}));
    // This leaves one image against three pressed images and three callbacks, which the factory
    // refuses by throwing.
    params.buttons.resize(1);
    EXPECT_THROW(vl::VLStateButton::newImageCycle(ui, params), vl::Error);
}

}  // namespace

// Each of the state button's own buttons is let go of.
TEST_F(VLStateButton, DepressButtonLetsGoOfTheHeldStateAndItStaysUsable) {
    auto button = toggle();
    // A touch that begins without ending keeps the button focused, which the next assertion
    // requires before depressButton has anything to let go of.
    world.began(240, 160);
    ASSERT_NE(world.display.touch().focus(1), nullptr);
    vl::depressButton(world.context, *button, platform::TouchPhase::Ended);
    EXPECT_EQ(world.display.touch().focus(1), nullptr);
    EXPECT_TRUE(releases.empty()) << "let go far below: no release inside";
    world.tap(240, 160);
    EXPECT_EQ(releases, std::vector<std::string>{"on"});
}
