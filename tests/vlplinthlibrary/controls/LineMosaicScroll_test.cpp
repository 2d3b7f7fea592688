/*
 * Checks scrolling along a line of pages whose ends are hard, so that the content cannot be pulled
 * past them. The fixture builds a horizontal container with a scroll area of 100 and pages 30
 * long, then starts it. Tests move the content by drags, by set positions and by timed moves, and
 * read the result from the content's x, which is zero or negative. The last test removes a page
 * and times the others moving up.
 */
#include "vlplinthlibrary/controls/LineMosaicScroll.h"

#include <gtest/gtest.h>

#include "ScrollPagesFixture.h"

namespace {

struct LineMosaicScroll : ::testing::Test {
    testsupport::ScrollPagesWorld world;
    std::shared_ptr<vl::ScrollPages> pages;
    std::shared_ptr<vl::LineMosaicScroll> controller;

    // The pages are added before the start. With 10 of them the content is 300 long, so the lowest
    // offset is 100 - 300 = -200.
    void make(int count, vl::ScrollControllerConfig config = {}) {
        config.scrollSize = 100;
        pages = world.container(world.horizontalModel(), [&](vl::ScrollPages& container) {
            controller = vl::LineMosaicScroll::create(container, config);
            return controller;
        });
        world.addHorizontalBuilders(*pages, count, 30);
        pages->gameObject().start();
    }
    double offset() const { return pages->content().x(); }
    // Leaves the finger down at to, so the caller can check the offset before it sends the
    // release.
    void drag(double from, double to) {
        world.began(from, 40);
        world.moved(to, 40);
    }
};

TEST_F(LineMosaicScroll, HardEndsStopTheContentAtTheFarEndOfTheArea) {
    make(10);  // 300 long in a 100 area: offsets from -200 to 0
    drag(50, 90);
    EXPECT_DOUBLE_EQ(offset(), 0) << "no give past the start";
    world.ended(90, 40);
    drag(90, 5);
    world.ended(5, 40);
    world.runtime.advance(2000);
    EXPECT_GE(offset(), -200);
    // Scroll positions are positive where offsets are negative: 500 asks for an offset of -500,
    // which is held at -200.
    controller->setScrollPosition(500);
    EXPECT_DOUBLE_EQ(offset(), -200);
    EXPECT_DOUBLE_EQ(controller->getScrollPosition(), 200);
}

TEST_F(LineMosaicScroll, ContentShorterThanTheAreaCannotMove) {
    // Two pages are 60 long, less than the area's 100, which leaves no distance to scroll.
    make(2);
    drag(20, 70);
    world.ended(70, 40);
    world.runtime.advance(500);
    EXPECT_DOUBLE_EQ(offset(), 0);
}

TEST_F(LineMosaicScroll, MovesTakeTheirTimeFromTheDistanceWithinTheirLimits) {
    // 3000 long, so even the longest move, to -2000, stays clear of the far end.
    make(100);
    // 1000 units in 500 ms is half a millisecond per unit. At that rate 100 units would take 50 ms
    // and 2000 would take 1000, so the 200 and 800 expected are the limits.
    for (auto [distance, ms] : {std::pair{100.0, 200.0}, {1000.0, 500.0}, {2000.0, 800.0}}) {
        controller->setScrollPosition(0);
        bool done = false;
        vl::ScrollMoveParams move;
        // Unlike setScrollPosition, this takes the content's offset, hence the minus sign.
        move.pos = -distance;
        move.onComplete = [&] { done = true; };
        controller->moveToPosition(move);
        // Checks 30 ms before the expected end and 30 ms after it, which leaves room for whole
        // frames.
        world.runtime.advance(ms - 30);
        EXPECT_FALSE(done) << distance;
        world.runtime.advance(60);
        EXPECT_TRUE(done) << distance;
        EXPECT_DOUBLE_EQ(offset(), -distance);
    }
}

TEST_F(LineMosaicScroll, RemovingPagesMovesTheRestToTheirPlacesOneStepApart) {
    make(3);
    const auto first = pages->model().builders()[0];
    std::vector<std::string> started;
    bool completed = false;
    vl::PageTransitionParams params;
    params.transitionTime = 100, params.delayStep = 50;
    params.onStartPageTransition = [&](platform::DisplayObject& page) { started.push_back(page.name); };
    params.onComplete = [&] { completed = true; };
    // Both remaining pages move. The whole transition takes 2 x 50 + 100 = 200 ms, so it is still
    // running at 180 and done by 220.
    controller->removePages({first}, params, std::nullopt, 300.0);
    EXPECT_EQ(world.loaded(*pages), (std::vector<std::string>{"page2", "page3"}));
    world.runtime.advance(180);
    EXPECT_FALSE(completed) << "2 pages: 2 x 50 + 100 ms";
    world.runtime.advance(40);
    EXPECT_TRUE(completed);
    EXPECT_EQ(started, (std::vector<std::string>{"page2", "page3"}));
    // The centre of the first 30-long place, where page1 stood before.
    EXPECT_DOUBLE_EQ(pages->content().child(1)->x(), 15);
    EXPECT_DOUBLE_EQ(pages->content().child(2)->y(), 40);
}

}  // namespace
