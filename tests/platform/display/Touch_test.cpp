// Touch: hit testing from the topmost object down, listeners that stop the
// event, focus for all touches and per touch id, invisible hit-testable
// objects, taps, and the queued injector.
#include "platform/display/Display.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/Files.h"
#include "platform/Runtime.h"

namespace platform {
namespace {

// Two overlapping rectangles, placed by their centres: bottom spans x 50 to 150 and top x 70 to
// 170. So (130, 100) hits both, (60, 100) hits bottom alone and (400, 300) hits neither; the tests
// choose their points by this. Each listener writes to log, whose order shows who heard an event
// and when.
class Touch : public ::testing::Test {
protected:
    Touch() {
        bottom = display.newRect(nullptr, 100, 100, 100, 100);
        top = display.newRect(nullptr, 120, 100, 100, 100);
        // The answer is read at delivery, so a test can change bottomAnswer or topAnswer between
        // two dispatches.
        bottom->addTouchListener([this](const TouchEvent& event) {
            log.push_back(std::string("bottom:") + touchPhaseName(event.phase));
            return bottomAnswer;
        });
        top->addTouchListener([this](const TouchEvent& event) {
            log.push_back(std::string("top:") + touchPhaseName(event.phase) + ":" + std::to_string(event.id));
            return topAnswer;
        });
        // Hears an event that no object has claimed, so "global" in the log means each listener
        // before it answered false or none was hit.
        display.touch().addListener([this](const TouchEvent&) {
            log.push_back("global");
            return false;
        });
    }
    // A left-button press or release, or a motion, at window pixel (x, y).
    static SDL_Event mouse(Uint32 type, int x, int y) {
        // SDL_Event is a union: type decides whether motion or button is the valid member, so each
        // branch fills just its own. The rest stays zero.
        SDL_Event event{};
        event.type = type;
        if (type == SDL_MOUSEMOTION) {
            event.motion.x = x, event.motion.y = y;
        } else {
            event.button.button = SDL_BUTTON_LEFT;
            event.button.x = x, event.button.y = y;
        }
        return event;
    }
    Runtime runtime;
    ::platform::Display display{runtime, Files::defaultResourceDir()};
    std::shared_ptr<Rect> bottom, top;
    bool bottomAnswer = true, topAnswer = false;
    std::vector<std::string> log;
};

TEST_F(Touch, TopmostFirstAndATrueAnswerStops) {
    // top answers false here, so the event goes on to bottom, whose true answer keeps it from the
    // global listener.
    display.touch().dispatch(1, TouchPhase::Began, 130, 100);
    EXPECT_EQ(log, (std::vector<std::string>{"top:began:1", "bottom:began"}));
    log.clear();
    topAnswer = true;
    display.touch().dispatch(1, TouchPhase::Ended, 130, 100);
    EXPECT_EQ(log, (std::vector<std::string>{"top:ended:1"}));
    log.clear();
    display.touch().dispatch(1, TouchPhase::Began, 400, 300);
    EXPECT_EQ(log, (std::vector<std::string>{"global"}));
}

TEST_F(Touch, HitTestListsGroupsAfterTheirChildren) {
    auto group = display.newGroup();
    auto inside = display.newRect(group.get(), 300, 200, 20, 20);
    const auto hits = display.touch().hitTest(300, 200);
    ASSERT_EQ(hits.size(), 3u) << "the default layer holds both";
    // A child comes before its group, so it gets the first chance to claim a touch.
    EXPECT_EQ(hits[0], inside);
    EXPECT_EQ(hits[1], group);
}

TEST_F(Touch, FocusSendsEveryPhaseToTheFocusedObject) {
    // Without an id the focus holds for all touches: bottom hears one at (400, 300), far outside
    // it, and top is passed over at (130, 100).
    display.touch().setFocus(bottom);
    display.touch().dispatch(1, TouchPhase::Began, 400, 300);
    display.touch().dispatch(1, TouchPhase::Moved, 130, 100);
    EXPECT_EQ(log, (std::vector<std::string>{"bottom:began", "bottom:moved"}));
    log.clear();
    // A null focus clears it, and hit testing decides again.
    display.touch().setFocus(nullptr);
    display.touch().dispatch(1, TouchPhase::Ended, 130, 100);
    EXPECT_EQ(log, (std::vector<std::string>{"top:ended:1", "bottom:ended"}));
}

TEST_F(Touch, FocusPerIdLeavesOtherTouchesAlone) {
    topAnswer = true;
    // Only touch 2 is bound to top, so it arrives from (10, 10), where neither rectangle lies.
    // Touch 3 is hit tested as usual and finds bottom.
    display.touch().setFocus(top, 2);
    display.touch().dispatch(2, TouchPhase::Moved, 10, 10);
    display.touch().dispatch(3, TouchPhase::Began, 60, 100);
    EXPECT_EQ(log, (std::vector<std::string>{"top:moved:2", "bottom:began"}));
    EXPECT_EQ(display.touch().focus(2), top.get());
    EXPECT_EQ(display.touch().focus(3), nullptr);
    // A focused object that leaves the stage loses the focus.
    top->removeSelf();
    EXPECT_EQ(display.touch().focus(2), nullptr);
}

TEST_F(Touch, InvisibleObjectsAreMissedUnlessHitTestable) {
    top->setVisible(false);
    display.touch().dispatch(1, TouchPhase::Began, 130, 100);
    EXPECT_EQ(log, (std::vector<std::string>{"bottom:began"}));
    log.clear();
    // Being hit-testable brings the still invisible object back in front of bottom.
    top->setHitTestable(true);
    topAnswer = true;
    display.touch().dispatch(1, TouchPhase::Began, 130, 100);
    EXPECT_EQ(log, (std::vector<std::string>{"top:began:1"}));
}

TEST_F(Touch, MaskedGroupsMissTouchesOutsideTheirMask) {
    auto group = display.newGroup();
    group->setPosition(400, 250);
    auto big = display.newRect(group.get(), 0, 0, 120, 120);
    group->setMask(display.newMask("Sprites/mask.png"));
    EXPECT_FALSE(display.touch().hitTest(400, 250).empty());
    // The rectangle spans x 340 to 460, so 450 is inside it and the miss comes from the mask.
    // Switching isHitTestMasked off below makes the same point hit again.
    EXPECT_TRUE(display.touch().hitTest(450, 250).empty());
    group->isHitTestMasked = false;
    EXPECT_FALSE(display.touch().hitTest(450, 250).empty());
}

TEST_F(Touch, InjectedTouchesArriveOnTheNextFrameWithStartAndTaps) {
    std::vector<TouchEvent> events;
    std::vector<int> taps;
    auto pad = display.newRect(nullptr, 400, 50, 60, 60);
    pad->addTouchListener([&](const TouchEvent& event) {
        events.push_back(event);
        return true;
    });
    pad->addTapListener([&](const TapEvent& event) {
        taps.push_back(event.numTaps);
        return true;
    });
    // began() queues the touch, so no listener runs until the next frame.
    display.touch().began(7, 400, 50);
    EXPECT_TRUE(events.empty());
    runtime.advanceFrames(1);
    display.touch().moved(7, 405, 52);
    display.touch().ended(7, 405, 52);
    runtime.advanceFrames(1);
    // The press came in the first frame; the move and the release, queued together, both came in
    // the second and were not merged.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[2].phase, TouchPhase::Ended);
    EXPECT_EQ(events[2].id, 7);
    // The start stays where the press was, although the touch ended at (405, 52).
    EXPECT_DOUBLE_EQ(events[2].xStart, 400);
    EXPECT_DOUBLE_EQ(events[2].yStart, 50);
    // A press and release within one frame still make a tap. Following closely on the first at the
    // same place, it reports numTaps 2; the first counted as a tap despite its 5 units of
    // movement.
    display.touch().began(7, 405, 52);
    display.touch().ended(7, 405, 52);
    runtime.advanceFrames(1);
    EXPECT_EQ(taps, (std::vector<int>{1, 2}));
}

TEST_F(Touch, TheMouseIsTouchOneInContentUnits) {
    display.resize(1280, 640);  // scale 2, 80 units of margin on each side
    std::vector<TouchEvent> events;
    display.touch().addListener([&](const TouchEvent& event) { return events.push_back(event), true; });
    const SDL_Event press = mouse(SDL_MOUSEBUTTONDOWN, 640, 320), motion = mouse(SDL_MOUSEMOTION, 0, 0);
    const SDL_Event release = mouse(SDL_MOUSEBUTTONUP, 640, 320);
    // Four events go in and three come out, because the first motion arrives with no button held.
    for (const SDL_Event& event : {motion, press, motion, release}) {
        display.touch().handleSdlEvent(event, display.scaling(), 1);
    }
    runtime.advanceFrames(1);
    ASSERT_EQ(events.size(), 3u) << "no motion before the press";
    EXPECT_EQ(events[0].id, 1);
    // Window x 640 divided by the scale is 320, less the margin of 80 is 240. Window x 0 becomes
    // -80, so touches in the margin have coordinates outside the content.
    EXPECT_DOUBLE_EQ(events[0].x, 240);
    EXPECT_DOUBLE_EQ(events[0].y, 160);
    EXPECT_DOUBLE_EQ(events[1].x, -80);
    EXPECT_EQ(events[2].phase, TouchPhase::Ended);
}

TEST_F(Touch, AltWithTheMouseMakesASecondFingerMirroredAboutTheCentre) {
    std::vector<TouchEvent> events;
    display.touch().addListener([&](const TouchEvent& event) { return events.push_back(event), true; });
    const SDL_Event press = mouse(SDL_MOUSEBUTTONDOWN, 200, 100), motion = mouse(SDL_MOUSEMOTION, 20, 300);
    const SDL_Event release = mouse(SDL_MOUSEBUTTONUP, 200, 100);
    // The modifier state is global to SDL, so it must be cleared again or it would leak into later
    // events and tests.
    SDL_SetModState(KMOD_LALT);
    for (const SDL_Event& event : {press, motion}) display.touch().handleSdlEvent(event, display.scaling(), 1);
    SDL_SetModState(KMOD_NONE);  // letting go of Alt mid-drag keeps the second finger
    display.touch().handleSdlEvent(release, display.scaling(), 1);
    runtime.advanceFrames(1);
    // Each of the three mouse events yields two touches, the mouse's own and then the mirrored
    // one, so odd indices belong to the second finger.
    ASSERT_EQ(events.size(), 6u);
    // Fully qualified because plain Touch names the fixture here.
    const int second = ::platform::Touch::kMirroredFingerId;
    EXPECT_EQ(events[1].id, second);
    EXPECT_DOUBLE_EQ(events[1].x, 280);  // the window's centre is (240, 160)
    EXPECT_DOUBLE_EQ(events[1].y, 220);
    // The mirror of (20, 300) is (480 - 20, 320 - 300), which is (460, 20).
    EXPECT_DOUBLE_EQ(events[3].x, 460);
    EXPECT_DOUBLE_EQ(events[3].y, 20);
    EXPECT_EQ(events[5].phase, TouchPhase::Ended);
    EXPECT_EQ(events[5].id, second);

    events.clear();
    display.touch().handleSdlEvent(press, display.scaling(), 1);
    display.touch().handleSdlEvent(release, display.scaling(), 1);
    runtime.advanceFrames(1);
    EXPECT_EQ(events.size(), 2u) << "without the modifier the mouse is one finger";
}

TEST_F(Touch, AListenerRemovedByAnotherDuringDeliveryIsNotCalled) {
    auto target = display.newRect(nullptr, 300, 200, 50, 50);
    // The first listener captures this by reference, so it sees the id assigned after it was
    // added.
    ListenerId second = 0;
    target->addTouchListener([&](const TouchEvent&) {
        log.push_back("first");
        target->removeListener(second);  // e.g. closing the panel the next listener belongs to
        return false;
    });
    second = target->addTouchListener([&](const TouchEvent&) {
        log.push_back("second");
        return false;
    });
    display.touch().dispatch(1, TouchPhase::Began, 300, 200);
    // The first listener answers false, so the event travels on; it skips the removed listener and
    // ends at the global one.
    EXPECT_EQ(log, (std::vector<std::string>{"first", "global"}));
}

}  // namespace
}  // namespace platform
