/*
 * Exercises a group of three radio buttons in which releasing one selects it and deselects the one
 * selected before. A stub registered as the style module serves the state buttons, and the group's
 * callbacks and the looks' own handlers write to a shared log, so the tests can compare both which
 * calls came and their order. Buttons are numbered from 1 in calls and callbacks, while the
 * buttons() container counts from 0.
 */
#include "vlplinthlibrary/controls/VLRadioButtons.h"

#include <gtest/gtest.h>

#include "ControlsFixture.h"
#include "StyleButtonsStub.h"
#include "vlplinthlibrary/controls/VLStateButton.h"
#include "vlplinthlibrary/core/VLModuleRegistry.h"
#include "vlplinthlibrary/core/VLTouchDelegation.h"

namespace {

struct VLRadioButtons : ::testing::Test {
    testsupport::ControlsWorld world;
    std::vector<std::string> log;
    std::vector<platform::TouchEvent> ownTouches;
    std::shared_ptr<testsupport::StyleButtonsStub> style = std::make_shared<testsupport::StyleButtonsStub>();
    std::shared_ptr<vl::VLRadioButtons> radio;

    VLRadioButtons() {
        style->kit = &world.kit, style->log = &log;
        // Registered ahead of create, so that the style is available by the time the group builds
        // its buttons.
        world.context.get<vl::VLModuleRegistry>().add("vlplinthlibrary.VLStyle", [this](vl::ModuleLoad&) {
            return vl::Module::of(style).with<vl::contract::StyleStateButtons>(style);
        });
        vl::VLRadioButtonsParams p;
        for (int i = 0; i < 3; ++i) {
            // Only the selected look has a handler of its own. It tells a release on an already
            // selected button, which changes nothing, from one that moves the selection.
            vl::VLRadioLook selected{{{"width", 60}}, [this, i](const platform::TouchEvent& touch) {
                log.push_back("own selected " + std::to_string(i + 1));
                ownTouches.push_back(touch);
            }};
            vl::VLRadioLook deselected{{{"width", 60}}, nullptr};
            p.buttonsParams.push_back({selected, deselected});
        }
        p.onSelectButton = [this](vl::VLStateButton&, int index) { log.push_back("select " + std::to_string(index)); };
        p.onDeselectButton = [this](vl::VLStateButton&, int index) { log.push_back("deselect " + std::to_string(index)); };
        radio = vl::VLRadioButtons::create(world.context, p);
        radio->setPosition(100, 160);
        world.display.defaultLayer()->insert(radio);
    }
    // Uses content bounds, since the group is placed at (100, 160) and a tap needs coordinates of
    // the whole display.
    platform::Point centreOf(int index) const {
        const platform::Bounds b = radio->buttons()[static_cast<size_t>(index - 1)]->contentBounds();
        return {(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
    }
    void release(int index) {
        const platform::Point at = centreOf(index);
        world.tap(at.x, at.y);
    }
};

TEST_F(VLRadioButtons, ReleasingSelectsOneAndTheSelectedOneStays) {
    EXPECT_EQ(radio->selectedButtonsCount(), 1);
    // State 1 is the selected look, and the first button starts in it. That initial selection
    // calls no callback: the log compared below holds only what the release caused.
    EXPECT_EQ(radio->buttons()[0]->currentStateIndex(), 1);
    release(3);
    // The old button is let go before the new one is reported, so a callback never sees its own
    // deselection after another's selection.
    EXPECT_EQ(log, (std::vector<std::string>{"deselect 1", "select 3"}));
    EXPECT_EQ(radio->buttons()[2]->currentStateIndex(), 1);
    log.clear();
    release(3);
    EXPECT_EQ(log, (std::vector<std::string>{"own selected 3"})) << "the last selected button stays";
    ASSERT_EQ(ownTouches.size(), 1u);
    EXPECT_EQ(ownTouches[0].phase, platform::TouchPhase::Ended) << "the caller's handler gets the release itself";
    EXPECT_DOUBLE_EQ(ownTouches[0].x, centreOf(3).x);
    EXPECT_EQ(radio->selectedButtonsCount(), 1);
    // A release cannot empty the group, but this call can.
    radio->deselectAllButtons();
    EXPECT_EQ(radio->selectedButtonsCount(), 0);
    // With three buttons, index 7 is ignored without an error and without changing the selection.
    radio->selectButton(7);  // out of range
    EXPECT_EQ(radio->selectedButtonsCount(), 0);
}

TEST_F(VLRadioButtons, AButtonIsNamedByItsIndexOrByItself) {
    vl::VLStateButton& second = *radio->buttons()[1];
    radio->selectButton(second);
    EXPECT_EQ(log, (std::vector<std::string>{"deselect 1", "select 2"}));
    EXPECT_EQ(second.currentStateIndex(), 1);
    log.clear();
    // Refused without a callback, because it would leave the group with nothing selected; the
    // force flag below lifts that rule.
    radio->deselectButton(second);
    EXPECT_EQ(second.currentStateIndex(), 1) << "without force the only selected one stays";
    radio->deselectButton(second, true);
    EXPECT_EQ(log, (std::vector<std::string>{"deselect 2"}));
    EXPECT_EQ(radio->selectedButtonsCount(), 0);
    auto stranger = radio->buttons()[0];
    // A group without buttons is valid. Given a button of another group it does nothing, and the
    // first group's selection stays empty too.
    auto other = vl::VLRadioButtons::create(world.context, {});
    other->selectButton(*stranger);  // not in that group
    EXPECT_EQ(radio->selectedButtonsCount(), 0);
}

// Letting go of the collection lets go of the button held in it.
TEST_F(VLRadioButtons, DepressButtonLetsGoOfTheHeldButton) {
    const platform::Bounds b = radio->buttons()[1]->contentBounds();
    world.began((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
    ASSERT_NE(world.display.touch().focus(1), nullptr);
    // Keeps whatever is printed during the call out of the test's output; the capture is closed
    // before the checks, so their messages still appear.
    testing::internal::CaptureStdout();
    vl::depressButton(world.context, *radio, platform::TouchPhase::Ended);
    testing::internal::GetCapturedStdout();
    // The touch is no longer held by the button, and it ended without counting as a release on it,
    // which would have logged a deselection and a selection.
    EXPECT_EQ(world.display.touch().focus(1), nullptr);
    EXPECT_TRUE(log.empty()) << "let go far below: nothing selected";
}

}  // namespace
