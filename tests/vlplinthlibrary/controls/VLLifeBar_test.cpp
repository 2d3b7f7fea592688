/*
 * Checks how a segmented bar turns a value into fill positions, at once or animated over time. A
 * value fills whole segments in order and part of the next; an animated change works through the
 * segments one after another and then runs its callback, unless a newer value cancels it. Most
 * tests read the fills' positions back as fractions and move the simulated clock by hand. Later
 * ones cover a bar with a counting label, a rendered picture and the anchors.
 */
#include "vlplinthlibrary/controls/VLLifeBar.h"

#include <gtest/gtest.h>

#include "ControlsFixture.h"
#include "RectImagesStyle.h"
#include "vlplinthlibrary/core/VLModuleRegistry.h"
#include "vlplinthlibrary/core/VLPresentationContracts.h"
#include "platform/display/Shapes.h"
#include "platform/display/SoftwareRenderer.h"
#include "vlplinthlibrary/core/VLError.h"

namespace {

// Five segments of 10, each fill 100 wide: 0 % at x -100, 100 % at x 0.
struct VLLifeBar : ::testing::Test {
    testsupport::ControlsWorld world;
    VLLifeBar() { testsupport::RectImagesStyle::install(world.context); }

    std::shared_ptr<vl::VLLifeBar> make(std::function<void(vl::VLLifeBarParams&)> adjust = nullptr) {
        vl::VLLifeBarParams p;
        // No mask, so the tests deal with the fills alone.
        p.mask.reset();
        p.barValue = 10;
        for (int i = 0; i < 5; ++i) p.fillImages.push_back({{"width", 100}, {"height", 10}});
        p.speed = 0.5;  // a whole segment in 200 ms
        // Runs last, so a test can override anything set above, even clear the fills.
        if (adjust) adjust(p);
        return vl::VLLifeBar::create(world.context, p);
    }
    static std::vector<double> fractions(const vl::VLLifeBar& bar) {
        std::vector<double> f;
        // Turns a position back into a fraction: x = -50 gives 0.5. This holds only for fills 100
        // wide that move; the scaling and turning tests read other properties.
        for (const auto& fill : bar.fillImages()) f.push_back((fill->x() + 100) / 100);
        return f;
    }
};

TEST_F(VLLifeBar, ValuesPickTheirSegmentAndFraction) {
    struct Case {
        double value;
        std::vector<double> shown;
    };
    // 25 is two full segments of 10 and 5 / 10 of the third. 20 lies on a boundary: the second is
    // full and the third empty. 70 is above the total of 50 and fills everything.
    for (const Case& c : {Case{25, {1, 1, 0.5, 0, 0}}, Case{20, {1, 1, 0, 0, 0}}, Case{70, {1, 1, 1, 1, 1}},
                          Case{0, {0, 0, 0, 0, 0}}, Case{-5, {0, 0, 0, 0, 0}}}) {
        auto bar = make();
        bar->setValue(c.value);
        EXPECT_EQ(fractions(*bar), c.shown) << c.value;
        EXPECT_DOUBLE_EQ(bar->value(), c.value) << "stored unclamped";
    }
    // A segment size of 0 gives no fraction to work out; the bar stays empty for any value.
    auto unsized = make([](vl::VLLifeBarParams& p) { p.barValue = 0; });
    unsized->setValue(35);
    EXPECT_EQ(fractions(*unsized), (std::vector<double>{0, 0, 0, 0, 0}));
}

TEST_F(VLLifeBar, ChangesAnimateSegmentAfterSegmentInTheirDirection) {
    auto bar = make([](vl::VLLifeBarParams& p) { p.initialValue = 15; });
    bool done = false;
    bar->setValue(35, true, [&] { done = true; });
    EXPECT_EQ(fractions(*bar), (std::vector<double>{1, 0.5, 0, 0, 0})) << "segments above the target empty at once";
    // At 200 ms a segment, the half left in segment 2 takes 100 ms, so at 150 ms it is full and
    // segment 3 is under way.
    world.runtime.advance(150);
    EXPECT_DOUBLE_EQ(fractions(*bar)[1], 1);
    EXPECT_GT(fractions(*bar)[2], 0);
    EXPECT_FALSE(done);
    // The whole change needs 100 + 200 + 100 = 400 ms, and 550 have now passed.
    world.runtime.advance(400);
    EXPECT_EQ(fractions(*bar), (std::vector<double>{1, 1, 1, 0.5, 0}));
    EXPECT_TRUE(done);

    done = false;
    bar->setValue(15, true, [&] { done = true; });
    EXPECT_DOUBLE_EQ(fractions(*bar)[0], 1) << "segments below the target fill at once";
    world.runtime.advance(150);
    // Going down, the half in segment 4 takes the first 100 ms, then segment 3 starts to empty;
    // segment 2 has not begun.
    EXPECT_DOUBLE_EQ(fractions(*bar)[3], 0) << "segment 4 empties first";
    EXPECT_DOUBLE_EQ(fractions(*bar)[1], 1);
    world.runtime.advance(400);
    EXPECT_EQ(fractions(*bar), (std::vector<double>{1, 0.5, 0, 0, 0}));
    EXPECT_TRUE(done);
}

TEST_F(VLLifeBar, ANewValueCancelsTheRunningChain) {
    auto bar = make();
    int first = 0, second = 0;
    bar->setValue(50, true, [&] { ++first; });
    // Filling all five segments would take 1000 ms, so the first change is cut short in its first
    // segment.
    world.runtime.advance(100);
    bar->setValue(10, true, [&] { ++second; });
    world.runtime.advance(2000);
    // A cancelled change never runs its callback, so code that waits for it must allow for that.
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    bool atOnce = false;
    bar->setValue(30, false, [&] { atOnce = true; });
    EXPECT_TRUE(atOnce) << "not animated, the chain runs before setValue returns";
    EXPECT_EQ(fractions(*bar), (std::vector<double>{1, 1, 1, 0, 0}));
}

TEST_F(VLLifeBar, ScaleAndRotateAnimationsReachTheirTargets) {
    auto scaled = make([](vl::VLLifeBarParams& p) { p.animation = vl::kLifeBarAnimationScaleFill; });
    EXPECT_DOUBLE_EQ(scaled->fillImages()[0]->xScale(), 0.00001) << "a scale of 0 is kept just above it";
    EXPECT_DOUBLE_EQ(scaled->fillImages()[0]->yScale(), 1) << "the axis without orientation stays full";
    scaled->setValue(15);
    // 15 fills the first segment and half of the second.
    EXPECT_DOUBLE_EQ(scaled->fillImages()[1]->xScale(), 0.5);

    auto turned = make([](vl::VLLifeBarParams& p) {
        p.animation = vl::kLifeBarAnimationRotate;
        p.finalAngle = 90;
    });
    turned->setValue(5);
    // Half a segment gives half the final angle: 5 / 10 * 90 = 45.
    EXPECT_DOUBLE_EQ(turned->fillImages()[0]->rotation(), 45);
}

TEST_F(VLLifeBar, ZeroSpeedStepsLastTwoHundredMilliseconds) {
    auto bar = make([](vl::VLLifeBarParams& p) { p.speed = 0; });
    bool done = false;
    bar->setValue(5, true, [&] { done = true; });
    // Half a segment at the fixture's usual speed would be done after 100 ms. Here the step lasts
    // 200 whatever its length, so it is still running at 150.
    world.runtime.advance(150);
    EXPECT_FALSE(done);
    world.runtime.advance(100);
    EXPECT_TRUE(done);
}

TEST_F(VLLifeBar, FillAnimationsWithoutFillsAreRefused) {
    // The default animation works on the fills, so an empty list stops the construction.
    EXPECT_THROW(make([](vl::VLLifeBarParams& p) { p.fillImages.clear(); }), vl::Error);
    auto masked = make([](vl::VLLifeBarParams& p) {
        p.fillImages.clear();
        // This animation moves the mask of the fill group, so the bar can be built without fills.
        p.animation = vl::kLifeBarAnimationMoveMask;
    });
    masked->setValue(5);
    EXPECT_DOUBLE_EQ(masked->fillGroup()->maskX, 0) << "no fill: the ends coincide";
}

// A counting label that remembers what it was asked.
struct RecordingLabel : vl::contract::CountingLabel {
    std::string format;
    // Grows with each countTo(); the tests look at the last entry.
    std::vector<std::pair<double, double>> counts;  // (value, time)
    std::shared_ptr<platform::DisplayObject> displayObject() override { return object; }
    // The third argument is not recorded.
    void countTo(double value, double timeMs, double) override { counts.emplace_back(value, timeMs); }
    void pause() override {}
    void resume() override {}
    void stop() override {}
    std::shared_ptr<platform::Rect> object = platform::Rect::create(10, 10);
};

// Serves as style and as source of labels in one object. It hands out the same label each time, so
// a test can read what the bar asked of it, and it keeps the parameters of the latest request.
struct RecordingTexts : vl::contract::CountingTexts, testsupport::RectImagesStyle {
    std::shared_ptr<RecordingLabel> label = std::make_shared<RecordingLabel>();
    nlohmann::json params;
    std::shared_ptr<vl::contract::CountingLabel> newUpdatableText(const nlohmann::json& given) override {
        params = given;
        // Expects stringFormat to be present and to be text; otherwise the JSON library throws.
        label->format = params["stringFormat"].get<std::string>();
        return label;
    }
};

TEST_F(VLLifeBar, TheLabelledBarCountsItsValueOverTheTotal) {
    auto texts = std::make_shared<RecordingTexts>();
    // One object offers both facets. The casts pick the base class each facet needs and still
    // share ownership, so the object lives as long as any of these pointers.
    world.context.get<vl::VLModuleRegistry>().add("vlplinthlibrary.VLStyle", [texts](vl::ModuleLoad&) {
        return vl::Module::of(texts)
            .with<vl::contract::StyleFactories>(std::static_pointer_cast<testsupport::RectImagesStyle>(texts))
            .with<vl::contract::CountingTexts>(std::static_pointer_cast<vl::contract::CountingTexts>(texts));
    });
    vl::VLLifeBarParams p;
    p.barValue = 10, p.totalValue = 30, p.initialValue = 7;
    for (int i = 0; i < 3; ++i) p.fillImages.push_back({{"width", 100}, {"height", 10}});
    auto bar = vl::VLLifeBar::newLabeled(world.context, p, {});
    EXPECT_EQ(texts->label->format, "%d/30");
    // ASSERT, because back() on an empty list is undefined.
    ASSERT_FALSE(texts->label->counts.empty());
    // The starting value is shown at once, with a counting time of 0.
    EXPECT_EQ(texts->label->counts.back(), (std::pair<double, double>{7, 0}));
    // 7 / 10 * 100 - 100 = -30.
    EXPECT_DOUBLE_EQ(bar->fillImages()[0]->x(), -30) << "7 of 10 in the first segment";
    bar->setValue(22, true);
    // 15 more over a segment path of 100 per 10: 150 units at 1.5 units per ms.
    EXPECT_DOUBLE_EQ(texts->label->counts.back().second, 100);
}

TEST_F(VLLifeBar, PictureOfABarMidChange) {
    // Three green segments of 120 by 16 side by side, each clipped to its own slot.
    auto bar = make([](vl::VLLifeBarParams& p) {
        // make() has already added five fills; they go first so that three remain.
        p.fillImages.clear();
        // Three slots 124 apart and 120 wide, with a margin of 4 at both ends: 2 * 124 + 120 + 8 =
        // 376.
        p.backgroundImage = {{"width", 376}, {"height", 24}};
        p.animation = vl::kLifeBarAnimationScaleFill;
        for (int i = 0; i < 3; ++i) p.fillImages.push_back({{"width", 120}, {"height", 16}});
        p.x = 240, p.y = 160;
    });
    // The background is the first child. The cast is unchecked and relies on the style making its
    // images as shapes.
    static_cast<platform::Shape&>(*bar->children().front()).setFillColor(platform::Color{0.15f, 0.2f, 0.3f, 1});
    for (int i = 0; i < 3; ++i) {
        auto& fill = static_cast<platform::Shape&>(*bar->fillImages()[static_cast<size_t>(i)]);
        fill.setFillColor(platform::Color{0.3f, 0.85f, 0.35f, 1});
        // Anchored at the left middle, a fill grows to the right from its slot's edge; anchored at
        // its centre it would grow both ways.
        fill.setAnchor(0, 0.5);
        // The background begins at -188, so the first slot starts 4 further in, at -184, and the
        // third at 64.
        fill.setX(-184 + i * 124.0);
    }
    bar->setValue(25, true);
    world.runtime.advance(300);
    world.display.defaultLayer()->insert(bar);
    platform::SoftwareRenderer renderer(480, 320);
    world.display.render(renderer);
    // Only the saving is checked; the picture is not compared with another.
    EXPECT_TRUE(renderer.savePng(testsupport::ControlsWorld::pictureFolder() / "VLLifeBar-change.png"));
}

TEST_F(VLLifeBar, ReferencePointsWinOverTheAnchorsOfTheFillsAndOfTheLabel) {
    using platform::ReferencePoint;
    auto texts = std::make_shared<RecordingTexts>();
    world.context.get<vl::VLModuleRegistry>().add("vlplinthlibrary.VLStyle", [texts](vl::ModuleLoad&) {
        return vl::Module::of(texts)
            .with<vl::contract::StyleFactories>(std::static_pointer_cast<testsupport::RectImagesStyle>(texts))
            .with<vl::contract::CountingTexts>(std::static_pointer_cast<vl::contract::CountingTexts>(texts));
    });
    vl::VLLifeBarParams p;
    // One fill is needed, because the default animation refuses an empty list.
    p.fillImages.push_back({{"width", 100}, {"height", 10}});
    vl::VLLifeBarLabelParams label;
    label.anchorX = 0.1, label.anchorY = 0.9;
    vl::VLLifeBar::newLabeled(world.context, p, label);
    // No reference point is set yet, so the label's own anchors are passed on as given.
    EXPECT_EQ(texts->params["anchorX"], 0.1);
    EXPECT_EQ(texts->params["anchorY"], 0.9);
    label.labelReferencePoint = ReferencePoint::TopLeft;
    vl::VLLifeBar::newLabeled(world.context, p, label);
    // The top left point now replaces 0.1 and 0.9 with zeros, though both anchors are still set.
    EXPECT_EQ(texts->params["anchorX"], 0.0);
    EXPECT_EQ(texts->params["anchorY"], 0.0);

    auto anchored = make([](vl::VLLifeBarParams& q) { q.fillAnchorX = 0.2, q.fillAnchorY = 0.3; });
    // The value is set before the check, so the anchors must also survive a change of the fill.
    anchored->setValue(5);
    EXPECT_DOUBLE_EQ(anchored->fillImages()[0]->anchorX(), 0.2);
    EXPECT_DOUBLE_EQ(anchored->fillImages()[0]->anchorY(), 0.3);
    auto pointed = make([](vl::VLLifeBarParams& q) {
        q.fillAnchorX = 0.2, q.fillAnchorY = 0.3;
        q.fillReferencePoint = ReferencePoint::BottomRight;
    });
    pointed->setValue(5);
    // The bottom right point means 1 and 1, in place of 0.2 and 0.3.
    EXPECT_DOUBLE_EQ(pointed->fillImages()[0]->anchorX(), 1);
    EXPECT_DOUBLE_EQ(pointed->fillImages()[0]->anchorY(), 1);
}

}  // namespace

