/*
 * Drives a button with simulated fingers and checks exactly which hooks run, and in what order.
 * The fixture's hooks all write their names into one list, and take() hands that list over and
 * empties it, so an expectation sees just the calls since the last take(). A screen-wide rectangle
 * under the button counts the presses that reach it, which tells a touch the button kept from one
 * it let through. The button covers x 190 to 290 and y 140 to 180 unless a test scales, turns or
 * rebuilds it.
 */
#include "vlplinthlibrary/controls/VLButton.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ControlsFixture.h"
#include <nlohmann/json.hpp>

#include "vlplinthlibrary/core/VLTouchDelegation.h"
#include "vlplinthlibrary/objects/VLBackKeyListeners.h"

namespace {

using Calls = std::vector<std::string>;

struct VLButton : ::testing::Test {
    testsupport::ControlsWorld world;
    Calls calls;
    // Presses that got past the button to the rectangle beneath it.
    int below = 0;
    std::shared_ptr<platform::Group> group = world.display.newGroup();
    std::shared_ptr<vl::VLButtonConfig> config = std::make_shared<vl::VLButtonConfig>();
    std::shared_ptr<vl::VLButton> button;

    VLButton() {
        auto under = world.display.newRect(nullptr, 240, 160, 480, 320);
        under->addTouchListener([this](const platform::TouchEvent& e) {
            // Only the start of a touch counts, so a tap that falls through adds one, not two.
            if (e.phase == platform::TouchPhase::Began) ++below;
            return true;
        });
        // The group was made by its member initialiser, before this rectangle, so it has to be
        // raised to get touches first.
        group->platform::DisplayObject::toFront();
        group->setPosition(240, 160);
        config->width = 100, config->height = 40;
        // Builds a hook that logs its own name. The names are string literals, which live as long
        // as the program, so keeping the bare pointer is enough.
        auto record = [this](const char* name) {
            return [this, name](platform::Group&, const platform::TouchEvent&) { calls.push_back(name); };
        };
        config->graphics.pressing = record("pressing");
        config->graphics.releasing = record("releasing");
        config->action.onPress = record("onPress");
        config->action.onDrag = record("onDrag");
        config->action.onCrossToInBounds = record("onCrossToInBounds");
        config->action.onCrossToOutBounds = record("onCrossToOutBounds");
        config->action.onReleaseInBounds = record("onReleaseInBounds");
        config->action.onReleaseOutBounds = record("onReleaseOutBounds");
        config->action.onCancel = record("onCancel");
        // This hook returns a bool, so record(), whose hooks return nothing, cannot make it.
        config->action.onEvent = [this](platform::Group&, const platform::TouchEvent&) {
            calls.push_back("onEvent");
            return true;
        };
        button = vl::VLButton::addFeaturesTo(world.context, group, config);
    }
    // Leaves an empty list behind; without that, later expectations would also see earlier hooks.
    Calls take() { return std::exchange(calls, {}); }
};

TEST_F(VLButton, HooksRunInOrderThroughPressMoveOutMoveBackAndRelease) {
    world.began(240, 160);
    EXPECT_EQ(take(), (Calls{"pressing", "onPress", "onEvent"}));
    // 400 is past the right edge at 290. Crossing out restores the look and takes the place of
    // onDrag for this event; the next move, still outside, is a plain drag.
    world.moved(400, 160);
    EXPECT_EQ(take(), (Calls{"releasing", "onCrossToOutBounds", "onEvent"}));
    world.moved(400, 170);
    EXPECT_EQ(take(), (Calls{"onDrag", "onEvent"}));
    world.moved(250, 160);
    EXPECT_EQ(take(), (Calls{"pressing", "onCrossToInBounds", "onEvent"}));
    // On release the action runs before the look changes, the reverse of the press, where the look
    // comes first.
    world.ended(250, 160);
    EXPECT_EQ(take(), (Calls{"onReleaseInBounds", "releasing", "onEvent"}));
    EXPECT_FALSE(button->getTouchState());

    world.began(240, 160);
    world.moved(400, 160);
    take();
    world.ended(400, 160);
    EXPECT_EQ(take(), (Calls{"onReleaseOutBounds", "onEvent"})) << "the look came back when the finger left";
    // Both presses began on the button, so the rectangle saw neither, even while the finger was
    // outside.
    EXPECT_EQ(below, 0);
}

TEST_F(VLButton, BoundsIncludeTheirEdgesAndFollowTheGroup) {
    // The corner itself counts: 240 + 100 / 2 = 290 and 160 + 40 / 2 = 180.
    EXPECT_TRUE(button->isInBounds(290, 180));
    EXPECT_FALSE(button->isInBounds(290.5, 160));
    group->setScale(2, 2);
    // Doubled, the half width is 100, so the right edge moves from 290 to 340.
    EXPECT_TRUE(button->isInBounds(330, 160));
    group->setScale(1, 1);
    // After a quarter turn the area reaches 50 up and down but 20 sideways: 45 below the centre is
    // inside, 45 to the right is outside.
    group->setRotation(90);
    EXPECT_TRUE(button->isInBounds(240, 205)) << "rotated: the long side is vertical";
    EXPECT_FALSE(button->isInBounds(285, 160));
}

TEST_F(VLButton, AFingerSlidingOntoAnIdleButtonCapturesAndPressesIt) {
    world.began(20, 20);
    EXPECT_EQ(below, 1);
    world.moved(240, 160);
    // One move does two things: the idle button first takes it as a press, then handles it as a
    // drag, so onEvent appears twice.
    EXPECT_EQ(take(), (Calls{"pressing", "onPress", "onEvent", "onDrag", "onEvent"}));
    EXPECT_EQ(button->capturedTouch(), 1);
}

TEST_F(VLButton, ASecondFingerIsIgnoredAndReachesWhatLiesBelow) {
    world.began(240, 160, 1);
    take();
    // The second finger lands inside the button, yet the held first touch keeps the button to
    // itself.
    world.began(250, 160, 2);
    world.ended(250, 160, 2);
    EXPECT_TRUE(take().empty());
    EXPECT_EQ(below, 1);
    // The first finger still gets its full release, so the second one left the button's state
    // alone.
    world.ended(240, 160, 1);
    EXPECT_EQ(take(), (Calls{"onReleaseInBounds", "releasing", "onEvent"}));
}

TEST_F(VLButton, CancelTouchOnIdleAndPressedButtonsAndForAnotherTouch) {
    button->cancelTouch();
    EXPECT_EQ(take(), (Calls{"onCancel", "onEvent"})) << "idle: no look change";

    auto& keys = world.context.get<vl::VLBackKeyListeners>();
    world.began(240, 160, 3);
    take();
    EXPECT_TRUE(keys.isLocked()) << "a held button locks the back key";
    platform::TouchEvent other;
    other.id = 4;
    button->cancelTouch(other);
    EXPECT_TRUE(take().empty()) << "another touch's cancel does nothing";
    button->cancelTouch();
    EXPECT_EQ(take(), (Calls{"onCancel", "releasing", "onEvent"}));
    EXPECT_FALSE(keys.isLocked());
    // Cancelling also gives up the touch focus, although finger 3 has not been lifted.
    EXPECT_EQ(world.display.touch().focus(3), nullptr);
}

TEST_F(VLButton, TheBackKeyIsLockedOnlyWhileATouchIsHeld) {
    int backs = 0;
    auto& keys = world.context.get<vl::VLBackKeyListeners>();
    // The listener refers to the local counter, so it must not be called after this test returns.
    keys.addBackKeyListener(vl::makeBackKeyListener([&] { ++backs; }));
    auto back = [&] { keys.getSharedInstance().backKeyListener(nlohmann::json{{"phase", "up"}, {"keyName", "back"}}); };
    world.began(240, 160);
    back();
    EXPECT_EQ(backs, 0);
    world.ended(240, 160);
    back();
    // One, not two: the key pressed during the hold was dropped, not kept for later.
    EXPECT_EQ(backs, 1);
}

TEST_F(VLButton, AddingTwiceKeepsTheFirstConfigurationAndInactiveButtonsLetTouchesThrough) {
    auto other = std::make_shared<vl::VLButtonConfig>();
    // The group already has a button, so the same one comes back and the new configuration is
    // ignored.
    EXPECT_EQ(vl::VLButton::addFeaturesTo(world.context, group, other), button);
    EXPECT_EQ(button->config(), config);
    button->setActive(false);
    world.tap(240, 160);
    EXPECT_TRUE(take().empty());
    EXPECT_EQ(below, 1);
    button->setActive(true);
    world.tap(240, 160);
    EXPECT_FALSE(take().empty());
}

TEST_F(VLButton, DefaultLooksContinueToPressedAndReleasedAndRebuildingResizesTheArea) {
    Calls looks;
    // With the pressing and releasing hooks cleared, the button's own handling goes on to the
    // pressed and released hooks. The button shares this configuration object, so the change works
    // without a rebuild.
    config->graphics = {};
    config->graphics.pressed = [&](platform::Group&, const platform::TouchEvent&) { looks.push_back("pressed"); };
    config->graphics.released = [&](platform::Group&, const platform::TouchEvent&) { looks.push_back("released"); };
    world.tap(240, 160);
    EXPECT_EQ(looks, (Calls{"pressed", "released"}));
    config->width = 300;
    // At a width of 300 the right edge would be 390, but the area still ends at 290, so 370 misses
    // it.
    world.tap(370, 160);
    EXPECT_EQ(below, 1) << "the area takes a new size only when rebuilt";
    button->setupInteraction();
    // Children count from 1, so this is the last and topmost child: a rebuild puts the new area
    // back on top.
    EXPECT_EQ(group->child(group->numChildren()), button->touchArea());
    world.tap(370, 160);
    // Still one: the rebuilt area now takes the tap at 370.
    EXPECT_EQ(below, 1);
}

}  // namespace

// A caller holds the group; the touch and the focus are on its touch area.
TEST_F(VLButton, DepressButtonGivenTheGroupLetsGoOfTheTouchItsAreaHolds) {
    struct Case {
        platform::TouchPhase phase;
        Calls calls;
    };
    // The phase passed in picks the way out: Moved acts as a finger leaving the bounds, Cancelled
    // as a cancelled touch.
    const std::vector<Case> cases = {
        {platform::TouchPhase::Moved, {"releasing", "onCrossToOutBounds", "onEvent"}},
        {platform::TouchPhase::Cancelled, {"onCancel", "releasing", "onEvent"}},
    };
    for (const auto& test : cases) {
        world.began(240, 160);
        take();
        vl::depressButton(world.context, *group, test.phase);
        EXPECT_EQ(take(), test.calls) << platform::touchPhaseName(test.phase);
        EXPECT_EQ(world.display.touch().focus(1), nullptr) << platform::touchPhaseName(test.phase);
        // The simulated finger is still down after the button lets go. Lifting it and dropping
        // whatever was logged gives the next case a fresh start.
        world.ended(240, 160);
        take();
    }
}
