/*
 * Drives a loading bar made of plain sized rectangles and reads the fill image's position, scale
 * or anchor back after each new value. The helper builds a bar with one fill 100 units wide and
 * lets a test adjust the parameters before creation. Values set without animation are checked at
 * once, while animated ones progress only as the test advances the world's clock.
 */
#include "vlplinthlibrary/controls/VLLoadingBar.h"

#include <gtest/gtest.h>

#include "ControlsFixture.h"
#include "RectImagesStyle.h"

namespace {

struct VLLoadingBar : ::testing::Test {
    testsupport::ControlsWorld world;
    VLLoadingBar() { testsupport::RectImagesStyle::install(world.context); }

    // The adjustment runs last, so it can override the defaults set here or append further fills
    // beside the first.
    std::shared_ptr<vl::VLLoadingBar> make(std::function<void(vl::VLLoadingBarParams&)> adjust = nullptr) {
        vl::VLLoadingBarParams p;
        p.x = 0, p.y = 0;
        vl::VLLoadingFillEntry fill;
        fill.image = {{"width", 100}, {"height", 10}};
        p.fillImages = {fill};
        if (adjust) adjust(p);
        return vl::VLLoadingBar::create(world.context, p);
    }
};

TEST_F(VLLoadingBar, TheFractionIsTheDistanceFromTheMinimumAndOverfillsPastTheMaximum) {
    // Moving fill 100 wide: 0 % at x -100, 100 % at x 0.
    struct Case {
        double min, max, value, percent;
    };
    // The fraction is |value - min| / |max - min|, without sign or upper limit. From 100 down to
    // 0, value 25 gives 75 / 100 = 0.75 and x -25; value -50 on 0 to 100 is also 50 away from the
    // minimum, so it fills half.
    for (const Case& c : {Case{0, 100, 50, 0.5}, Case{100, 0, 25, 0.75}, Case{0, 100, -50, 0.5},
                          Case{0, 100, 150, 1.5}, Case{100, 0, -20, 1.2}}) {
        auto ranged = make([&](vl::VLLoadingBarParams& p) { p.minValue = c.min, p.maxValue = c.max; });
        ranged->setValue(c.value);
        EXPECT_DOUBLE_EQ(ranged->percent(), c.percent) << c.value;
        EXPECT_DOUBLE_EQ(ranged->fills()[0].image->x(), -100 + 100 * c.percent) << c.value;
    }
    bool completed = false;
    // With equal limits there is no distance to divide by. The bar ignores the value, stays at 0
    // and drops the completion callback, so a caller must not wait for it here.
    auto flat = make([](vl::VLLoadingBarParams& p) { p.minValue = p.maxValue = 10; });
    flat->setValue(7, false, [&] { completed = true; });
    EXPECT_DOUBLE_EQ(flat->value(), 0);
    EXPECT_DOUBLE_EQ(flat->fills()[0].image->x(), -100);
    EXPECT_FALSE(completed);
}

TEST_F(VLLoadingBar, ScaleFillsRunBetweenTheirScalesByOrientation) {
    // A scaled fill rests at 0.001, not at 0. Orientation -1 swaps the two ends, and 0 keeps the
    // full width at both.
    for (auto [orientation, atZero, atFull] : {std::tuple{1.0, 0.001, 1.0}, {-1.0, 1.0, 0.001}, {0.0, 1.0, 1.0}}) {
        auto bar = make([o = orientation](vl::VLLoadingBarParams& p) {
            p.animation = vl::kLoadingBarAnimationScale;
            p.orientationX = o;
        });
        EXPECT_DOUBLE_EQ(bar->fills()[0].image->xScale(), atZero) << orientation;
        bar->setValue(100);
        EXPECT_DOUBLE_EQ(bar->fills()[0].image->xScale(), atFull) << orientation;
    }
    // Past the maximum a growing fill grows beyond its full scale.
    auto over = make([](vl::VLLoadingBarParams& p) { p.animation = vl::kLoadingBarAnimationScale; });
    over->setValue(150);
    EXPECT_DOUBLE_EQ(over->fills()[0].image->xScale(), 0.001 + 1.5 * (1 - 0.001));
}

TEST_F(VLLoadingBar, AnimatedFillsReportOnceAfterTheSlowest) {
    auto bar = make([](vl::VLLoadingBarParams& p) {
        vl::VLLoadingFillEntry fast, odd;
        fast.image = {{"width", 100}, {"height", 10}};
        fast.speed = 1;  // 100 units in 100 ms
        odd.image = fast.image;
        odd.animationName = "sideways";
        p.fillImages.push_back(fast);
        p.fillImages.push_back(odd);
    });
    int completions = 0;
    // One callback serves all three fills: the fast one arrives after 100 ms, the default one
    // after 200 ms, so 150 ms is too early and 250 ms is enough.
    bar->setValue(100, true, [&] { ++completions; });
    world.runtime.advance(150);
    EXPECT_EQ(completions, 0) << "the fill without a speed takes 200 ms";
    world.runtime.advance(100);
    EXPECT_EQ(completions, 1);
    EXPECT_DOUBLE_EQ(bar->fills()[2].image->x(), 0) << "an unknown animation leaves the fill";

    // The stop comes before any frame has run, and 500 ms is well past the 200 ms the slowest fill
    // needs, so a callback that survived would be counted.
    bar->setValue(0, true, [&] { ++completions; });
    bar->stop();
    world.runtime.advance(500);
    EXPECT_EQ(completions, 1) << "stopped fills never report";
}

}  // namespace

TEST_F(VLLoadingBar, AFillReferencePointWinsOverTheFillAnchor) {
    auto anchored = make([](vl::VLLoadingBarParams& p) { p.fillAnchorX = 0.2, p.fillAnchorY = 0.3; });
    EXPECT_DOUBLE_EQ(anchored->fills()[0].image->anchorX(), 0.2);
    EXPECT_DOUBLE_EQ(anchored->fills()[0].image->anchorY(), 0.3);
    auto pointed = make([](vl::VLLoadingBarParams& p) {
        p.fillAnchorX = 0.2, p.fillAnchorY = 0.3;
        p.fillReferencePoint = platform::ReferencePoint::TopRight;
    });
    // TopRight means anchor (1, 0) and replaces both fill anchors; setting a value afterwards must
    // not bring 0.2 and 0.3 back.
    pointed->setValue(40);
    EXPECT_DOUBLE_EQ(pointed->fills()[0].image->anchorX(), 1);
    EXPECT_DOUBLE_EQ(pointed->fills()[0].image->anchorY(), 0);
}
