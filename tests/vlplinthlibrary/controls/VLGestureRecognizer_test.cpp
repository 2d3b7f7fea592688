/*
 * Moves one or two simulated fingers over a rectangle and checks which gesture is reported, when,
 * and for how many fingers. The recogniser follows each finger's travel from where it began: a
 * swipe is reported during the move that completes it, a tap once the last finger is gone. The
 * fixture logs the name and finger count of each report.
 */
#include "vlplinthlibrary/controls/VLGestureRecognizer.h"

#include <gtest/gtest.h>

#include "ControlsFixture.h"
#include "platform/display/Shapes.h"

namespace {

// The area: a 100 by 100 rectangle at (200, 150) that also takes the touches;
// its area test accepts (100..300, 50..250).
struct VLGestureRecognizer : ::testing::Test {
    testsupport::ControlsWorld world;
    std::shared_ptr<platform::Rect> area = world.display.newRect(nullptr, 200, 150, 100, 100);
    std::vector<std::pair<std::string, int>> reports;
    std::unique_ptr<vl::VLGestureRecognizer> recognizer;

    VLGestureRecognizer() {
        area->setHitTestable(true);
        vl::VLGestureRecognizerParams p;
        p.group = area;
        // The same object takes the touches and sets the area; the last test splits the two roles.
        p.parentGroup = area;
        p.callback = [this](const std::string& gesture, int fingers, const vl::VLGestureTouches&) {
            reports.emplace_back(gesture, fingers);
        };
        recognizer = std::make_unique<vl::VLGestureRecognizer>(world.context, p);
        recognizer->start();
    }
    // Moves finger `id` from (x, y) by (dx, dy) in `steps` equal moves.
    void track(int id, double x, double y, double dx, double dy, int steps = 5) {
        // The product with s is a double, so the division keeps its fraction, and the last step
        // lands exactly on the full distance.
        for (int s = 1; s <= steps; ++s) world.moved(x + dx * s / steps, y + dy * s / steps, id);
    }
};

TEST_F(VLGestureRecognizer, ClassifiesEachFingersTravel) {
    struct Case {
        double dx, dy;
        const char* gesture;
    };
    // Negative dy is up. A travel of 30 is enough for a swipe, and 20 across still counts as
    // straight. With 35 and 25 the second axis is too large for a straight swipe and too small for
    // a diagonal, so there is no gesture.
    for (const Case& c : {Case{35, 10, vl::kGestureSwipeRight}, Case{35, 25, ""}, Case{35, 35, vl::kGestureSwipeBottomRight},
                          Case{-40, -30, vl::kGestureSwipeUpperLeft}, Case{0, -30, vl::kGestureSwipeUp},
                          Case{-20, 31, vl::kGestureSwipeDown}, Case{-30, 0, vl::kGestureSwipeLeft},
                          Case{31, -31, vl::kGestureSwipeUpperRight}, Case{-31, 31, vl::kGestureSwipeBottomLeft}}) {
        EXPECT_EQ(recognizer->classify(c.dx, c.dy), c.gesture) << c.dx << "," << c.dy;
    }
}

TEST_F(VLGestureRecognizer, ASwipeIsReportedAtTheFirstMoveThatShowsIt) {
    world.began(200, 150);
    // 20 to the right is too short; the next move makes it 35 with 10 across, which is a swipe.
    world.moved(220, 155);
    EXPECT_TRUE(reports.empty());
    world.moved(235, 160);
    EXPECT_EQ(reports, (std::vector<std::pair<std::string, int>>{{vl::kGestureSwipeRight, 1}}));
    world.moved(260, 160);
    world.ended(260, 160);
    EXPECT_EQ(reports.size(), 1u) << "later moves and the end are ignored until a new touch";
}

TEST_F(VLGestureRecognizer, EveryFingerMustShowTheGesture) {
    world.began(180, 150, 1);
    world.began(220, 150, 2);
    // Finger 1 alone has gone 40 up. The report waits for finger 2 to do the same and then counts
    // both.
    track(1, 180, 150, 0, -40);
    EXPECT_TRUE(reports.empty()) << "one finger up, the other resting";
    track(2, 220, 150, 0, -40);
    EXPECT_EQ(reports, (std::vector<std::pair<std::string, int>>{{vl::kGestureSwipeUp, 2}}));
    world.ended(180, 110, 1);
    world.ended(220, 110, 2);
}

TEST_F(VLGestureRecognizer, TapsNeedEveryFingerToStayWithinTenUnits) {
    world.began(180, 150, 1);
    world.began(220, 150, 2);
    // Travel of (2, 1) keeps the tap possible, but nothing is reported while finger 2 is down.
    world.ended(182, 151, 1);
    EXPECT_TRUE(reports.empty());
    world.cancelled(225, 150, 2);  // a cancelled finger that stayed put taps too
    EXPECT_EQ(reports, (std::vector<std::pair<std::string, int>>{{vl::kGestureTap, 2}}));

    reports.clear();
    world.began(180, 150, 1);
    world.began(220, 150, 2);
    // 20 is too far for a tap and too short for a swipe, so this finger spoils the gesture for
    // both.
    world.moved(240, 150, 2);
    world.ended(180, 150, 1);
    world.ended(240, 150, 2);
    EXPECT_TRUE(reports.empty());
    // Even without a report the state is cleared once both fingers are up, ready for a new touch.
    EXPECT_FALSE(recognizer->startRecognizing);
    EXPECT_TRUE(recognizer->touches().empty());
}

TEST_F(VLGestureRecognizer, TouchesOutsideTheAreaStartNothing) {
    auto wide = world.display.newRect(nullptr, 240, 160, 480, 320);  // behind: takes touches outside the area
    wide->setHitTestable(true);
    wide->toBack();
    // Both recognisers would write to the same list; stopping the first leaves the reports to the
    // second.
    recognizer->stop();
    vl::VLGestureRecognizerParams p;
    p.group = area;
    p.parentGroup = wide;
    p.callback = [this](const std::string& gesture, int fingers, const vl::VLGestureTouches&) {
        reports.emplace_back(gesture, fingers);
    };
    vl::VLGestureRecognizer outer(world.context, p);
    outer.start();
    world.began(20, 20);
    // 60 downwards would be a swipe if the finger had begun inside the area.
    world.moved(20, 80);
    EXPECT_FALSE(outer.startRecognizing);
    EXPECT_TRUE(reports.empty());
    world.ended(20, 80);
    EXPECT_EQ(world.display.touch().focus(1), nullptr) << "lifting releases the capture";
}

}  // namespace
