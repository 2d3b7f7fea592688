/*
 * Drives the snapping controller with simulated touches and checks where the content comes to
 * rest. make() builds five items of 100 along x and starts the container; item n is in focus when
 * the content's x is -100(n-1). A touch only sets things going, so tests advance the virtual
 * runtime to let a snap finish before they read the focus or offset.
 */
#include "vlplinthlibrary/controls/LineSnapScroll.h"

#include <gtest/gtest.h>

#include "ScrollPagesFixture.h"

namespace {

struct LineSnapScroll : ::testing::Test {
    testsupport::ScrollPagesWorld world;
    std::shared_ptr<vl::ScrollPages> pages;
    std::shared_ptr<vl::LineSnapScroll> controller;

    // The scroll size is always 100, equal to the item length, whatever the config says; other
    // settings pass through.
    void make(vl::ScrollControllerConfig config = {}) {
        config.scrollSize = 100;
        pages = world.container(world.horizontalModel(), [&](vl::ScrollPages& container) {
            controller = vl::LineSnapScroll::create(container, config);
            return controller;
        });
        world.addHorizontalBuilders(*pages, 5, 100);
        pages->gameObject().start();
    }
    double offset() const { return pages->content().x(); }
    // Drags through the midpoint and releases at the end point without advancing time, so the snap
    // has yet to run when this returns.
    void swipe(double from, double to) {
        world.began(from, 40);
        world.moved((from + to) / 2, 40);
        world.moved(to, 40);
        world.ended(to, 40);
    }
};

TEST_F(LineSnapScroll, ASwipeLongerThanFiftyMovesTheFocusByOneItem) {
    vl::ScrollControllerConfig config;
    config.focusedIndex = 3;
    make(config);
    EXPECT_DOUBLE_EQ(offset(), -200) << "starts at the focused item, without a move";
    swipe(20, 80);
    world.runtime.advance(1000);
    EXPECT_EQ(controller->focusedIndex(), 2) << "toward larger coordinates: the previous item";
    EXPECT_DOUBLE_EQ(offset(), -100);
    swipe(90, 10);
    world.runtime.advance(1000);
    EXPECT_EQ(controller->focusedIndex(), 3) << "however long, one item";
    // Exactly 50 is still too short, since the length must exceed 50; the 60 unit swipe above was
    // enough.
    swipe(20, 70);
    world.runtime.advance(1000);
    EXPECT_EQ(controller->focusedIndex(), 3) << "50 units snap back to the same item";
    EXPECT_DOUBLE_EQ(offset(), -200);
}

TEST_F(LineSnapScroll, DuringASnapTheAreaIsLockedAndDeaf) {
    make();
    swipe(90, 10);
    // Makes sure something lies under the touch point before the snap starts, so the touches sent
    // below do have a target.
    ASSERT_TRUE(world.display.touch().hitTest(50, 40).size() > 0);
    world.runtime.advanceFrames(1);
    ASSERT_TRUE(controller->isAnimatingContent());
    const double during = offset();
    world.began(50, 40);
    world.moved(10, 40);
    world.ended(10, 40);
    world.runtime.advance(1000);
    EXPECT_EQ(controller->focusedIndex(), 2) << "the swipe during the snap was swallowed";
    // The offset read during the snap differs from the final one, which proves the content was
    // still moving when the touches arrived.
    EXPECT_NE(during, offset());
    swipe(90, 10);
    world.runtime.advance(1000);
    EXPECT_EQ(controller->focusedIndex(), 3) << "listening again after the snap";
}

TEST_F(LineSnapScroll, ElasticEndsReturnFromThePastStartWithOutQuint) {
    vl::ScrollControllerConfig config;
    config.elasticOnBorders = true;
    make(config);
    world.began(10, 40);
    world.moved(110, 40);
    EXPECT_DOUBLE_EQ(offset(), 20) << "100 past the start shows 20";
    world.ended(110, 40);
    world.runtime.advanceFrames(1);
    world.runtime.advance(100);  // half of the 200 ms return
    // Out-quint leaves 0.5 to the fifth power, 1/32, of the distance at half time: about 0.6 of
    // the 20 units, well under the limit of 2.
    EXPECT_LT(offset(), 20 * (1 - 0.9)) << "an out-quint return has covered most of the way at half time";
    world.runtime.advance(1000);
    EXPECT_DOUBLE_EQ(offset(), 0);

    controller->focusOnItem(5);
    world.runtime.advance(1000);
    world.began(90, 40);
    world.moved(-10, 40);
    // Item 5 rests at -400, and the same fifth of a 100 unit drag is added beyond it. Half of the
    // way back from -420 is -410.
    EXPECT_DOUBLE_EQ(offset(), -400 - 20);
    world.ended(-10, 40);
    world.runtime.advanceFrames(1);
    world.runtime.advance(100);
    EXPECT_NEAR(offset(), -410, 5) << "past the end the return eases in and out: about half way at half time";
}

}  // namespace
