/*
 * Drives the scroll view with synthetic touches and a clock advanced by hand, checking its offset,
 * glide, spring-back, option parsing and drawing. The main fixture registers the control modules,
 * obtains a view through the kit's module and inserts it in the display, so that touches given to
 * the world reach it by position. Content offsets run from 0 down to window size minus content
 * size, so scrolling right or down gives negative numbers. How long a finger rests before its
 * release decides whether a glide follows, so the time steps matter as much as the positions.
 */
#include "vlplinthlibrary/controls/WidgetScrollView.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "ControlsFixture.h"
#include "platform/display/Shapes.h"
#include "platform/display/SoftwareRenderer.h"
#include "vlplinthlibrary/controls/VLControlsModules.h"
#include "vlplinthlibrary/core/VLConfigRoot.h"
#include "vlplinthlibrary/presentation/PresentationFixture.h"
#include "vlplinthlibrary/core/VLControlsContracts.h"
#include "vlplinthlibrary/core/VLRequire.h"
#include "vlplinthlibrary/old/VLStyleV1.h"
#include "vlplinthlibrary/presentation/VLStyle.h"

namespace {

using nlohmann::json;

struct WidgetScrollView : ::testing::Test {
    testsupport::ControlsWorld world;

    WidgetScrollView() { vl::registerControlsModules(world.context.get<vl::VLModuleRegistry>()); }

    // A 200 x 100 window at (40, 20) over 600 x 400 of content, on stage.
    std::shared_ptr<vl::WidgetScrollView> make(json options = json::object()) {
        // The caller's keys replace these through update, so a test names only what differs. The
        // defaults leave a range of 200 - 600 = -400 sideways and 100 - 400 = -300 downwards.
        json all{{"left", 40}, {"top", 20}, {"width", 200}, {"height", 100}, {"scrollWidth", 600}, {"scrollHeight", 400}};
        all.update(options);
        auto views = world.context.get<vl::VLRequire>().require<vl::contract::WidgetScrollViews>(
            "vlplinthlibrary.widgetLibrary.widget");
        EXPECT_TRUE(views) << "the kit offers its scroll view";
        // EXPECT_TRUE does not leave the function, and ASSERT_TRUE cannot be used in one that
        // returns a value, so the null case has to return by hand before views is dereferenced.
        if (!views) return nullptr;
        auto view = std::dynamic_pointer_cast<vl::WidgetScrollView>(views->newScrollView(all));
        EXPECT_TRUE(view);
        if (view) world.display.defaultLayer()->insert(view);
        return view;
    }
    // Moves in equal steps and advances the clock before each one, so that the moves carry a
    // speed. No time passes between the last move and the release, which leaves that speed for a
    // glide. For example, 60 points in 3 steps of 16 ms is 20 points a step, or 1.25 points per
    // ms.
    void drag(double x0, double y0, double x1, double y1, int steps = 4, double stepMs = 16) {
        world.began(x0, y0);
        for (int i = 1; i <= steps; ++i) {
            world.runtime.advance(stepMs);
            world.moved(x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps);
        }
        world.ended(x1, y1);
    }
};

// The library's modules as the game registers them, the kit reached by its plain name.
struct WidgetScrollViewStyles : presentationtest::PresentationFixture {
    WidgetScrollViewStyles() {
        auto root = std::make_shared<vl::VLConfigRoot>();
        root->requireConfig["widget"] = "vlplinthlibrary.widgetLibrary.widget";
        context.set(root);
    }
};

TEST_F(WidgetScrollViewStyles, BothStyleFactoriesMakeTheKitsScrollView) {
    // Neither parameter table below names a style, so hideBackground and bgColor have to come from
    // the sheet's entry "1", while sizes and position come from the parameters.
    const json sheet{{"scrollView", {{"1", {{"hideBackground", true}, {"bgColor", {0.2, 0.4, 0.6}}}}}}};
    auto style = context.get<vl::VLRequire>().require<vl::VLStyle>("vlplinthlibrary.VLStyle");
    ASSERT_TRUE(style);
    style->configureDefaultStyleSheet(sheet);
    json params{{"top", 10}, {"left", 5}, {"width", 300}, {"height", 150}, {"scrollHeight", 900}};
    auto made = std::dynamic_pointer_cast<vl::WidgetScrollView>(style->newScrollView(params));
    ASSERT_TRUE(made);
    EXPECT_TRUE(made->options().hideBackground);
    EXPECT_EQ(made->options().width, 300);
    EXPECT_EQ(made->options().scrollHeight, 900);
    EXPECT_FALSE(made->options().scrollWidth);
    EXPECT_EQ(made->x(), 5);
    EXPECT_EQ(made->y(), 10);

    auto older = context.get<vl::VLRequire>().require<vl::VLStyleV1>("vlplinthlibrary.old.VLStyle-v1");
    ASSERT_TRUE(older);
    older->configureDefaultStyleSheet(sheet);
    json oldParams{{"width", 120}, {"height", 80}};
    auto old = std::dynamic_pointer_cast<vl::WidgetScrollView>(older->newScrollView(oldParams));
    ASSERT_TRUE(old);
    EXPECT_TRUE(old->options().hideBackground);
    EXPECT_FLOAT_EQ(old->options().bgColor.b, 0.6f);
    EXPECT_EQ(old->options().height, 80);
}

// Each bad value falls back on its own: a text width gives 0, the number 1 does not count as true,
// and a colour given as text stays opaque white. The height has the right type but is raised from
// -5 to 0. An array in place of the options table gives the defaults instead of throwing.
TEST_F(WidgetScrollView, OptionsOfTheWrongTypeKeepTheirDefaults) {
    const auto options = vl::WidgetScrollViewOptions::from(
        json{{"width", "wide"}, {"height", -5}, {"hideBackground", 1}, {"bgColor", "red"}, {"maskFile", 3}});
    EXPECT_EQ(options.width, 0);
    EXPECT_EQ(options.height, 0) << "no negative window";
    EXPECT_FALSE(options.hideBackground);
    EXPECT_EQ(options.bgColor, (platform::Color{1, 1, 1, 1}));
    EXPECT_TRUE(options.maskFile.empty());
    EXPECT_EQ(vl::WidgetScrollViewOptions::from(json::array()).width, 0);
}

TEST_F(WidgetScrollView, DraggingMovesTheContentWithinItsEdges) {
    auto view = make();
    world.began(200, 100);
    world.moved(160, 80);
    world.moved(120, 60);
    world.runtime.advance(200);  // the finger rests: no glide after the release
    world.ended(120, 60);
    // The finger went from (200, 100) to (120, 60), and inside the limits the content follows one
    // to one: 80 left and 40 up.
    EXPECT_DOUBLE_EQ(view->contentPosition().x, -80);
    EXPECT_DOUBLE_EQ(view->contentPosition().y, -40);
    EXPECT_FALSE(view->isGliding());

    // The axes are clamped separately: x stops at its far limit, while a y of 50 would open a gap
    // above the content and is brought back to 0.
    view->scrollToPosition(-1000, 50);
    EXPECT_DOUBLE_EQ(view->contentPosition().x, -400) << "600 wide content in a 200 wide window";
    EXPECT_DOUBLE_EQ(view->contentPosition().y, 0);
}

TEST_F(WidgetScrollView, AFlickGlidesOnSlowsAndStopsAtTheEdge) {
    auto view = make(json{{"scrollWidth", 200}});  // scrolls only vertically
    // 60 points upwards in 48 ms, released without a rest, so the content keeps moving afterwards.
    drag(100, 110, 100, 50, 3, 16);
    const double released = view->contentPosition().y;
    EXPECT_TRUE(view->isGliding());
    EXPECT_DOUBLE_EQ(view->contentPosition().x, 0) << "a view as wide as its content does not scroll sideways";
    world.runtime.advanceFrames(5);
    const double later = view->contentPosition().y;
    EXPECT_LT(later, released);
    world.runtime.advanceFrames(5);
    // Compares the distance covered in two equal spans of five frames. Offsets fall as the content
    // moves up, so each difference is taken as earlier minus later to be positive.
    EXPECT_LT(later - view->contentPosition().y, released - later) << "slowing down";
    // Far more frames than the glide needs. The offset may reach the limit of 100 - 400 = -300 but
    // must not end beyond it.
    world.runtime.advanceFrames(600);
    EXPECT_FALSE(view->isGliding());
    EXPECT_GE(view->contentPosition().y, -300);

    drag(100, 50, 100, 45, 1, 16);
    world.runtime.advance(50);
    world.began(100, 60);
    EXPECT_FALSE(view->isGliding()) << "a new touch stops the glide";
    world.ended(100, 60);
}

TEST_F(WidgetScrollView, ContentPulledPastAnEdgeFollowsAtHalfSpeedAndSpringsBack) {
    auto view = make();
    world.began(100, 50);
    // The rests before the move and before the release keep the finger's speed out of the result,
    // so that only the spring-back moves the content after the release.
    world.runtime.advance(200);
    world.moved(100, 90);
    // The content starts at its upper limit of 0, so the whole pull from 50 to 90 lies past the
    // edge.
    EXPECT_DOUBLE_EQ(view->contentPosition().y, 20) << "half of the 40 pulled";
    world.runtime.advance(200);
    world.ended(100, 90);
    // The extra 50 ms leaves room for the frame on which the spring-back ends.
    world.runtime.advance(vl::WidgetScrollView::kSpringBackMs + 50);
    EXPECT_NEAR(view->contentPosition().y, 0, 1e-9);
}

TEST_F(WidgetScrollView, AButtonInsideHandsADragOverAndLosesItsPressedLook) {
    auto view = make();
    int releases = 0;
    vl::WidgetButtonOptions options;
    options.shape = "rect";
    options.width = 80, options.height = 40;
    options.left = 10, options.top = 10;
    options.onRelease = [&](const vl::WidgetButtonEvent&) { ++releases; };
    auto button = world.kit.newButton(options);
    view->content()->insert(button);
    // The bounds are read after the insertion, so that they include the position the button gets
    // from the view around it.
    const platform::Bounds bounds = button->contentBounds();
    const double x = (bounds.xMin + bounds.xMax) / 2, y = (bounds.yMin + bounds.yMax) / 2;

    world.tap(x, y);
    EXPECT_EQ(releases, 1) << "a tap still presses the button";

    world.began(x, y);
    EXPECT_TRUE(button->hasFocus());
    world.runtime.advance(100);
    // 3 points is too short a move for the view to take the touch over; the later move of 30 and
    // 20 points is long enough.
    world.moved(x, y - 3);
    EXPECT_TRUE(button->hasFocus()) << "a small move stays with the button";
    world.runtime.advance(100);
    world.moved(x - 30, y - 20);
    EXPECT_FALSE(button->hasFocus());
    // The offset is the full distance from the touch-down point. The part of the movement made
    // while the button still held the touch is therefore not lost.
    EXPECT_DOUBLE_EQ(view->contentPosition().x, -30);
    EXPECT_DOUBLE_EQ(view->contentPosition().y, -20) << "followed from where the finger began";
    world.runtime.advance(200);
    world.ended(x - 30, y - 20);
    EXPECT_EQ(releases, 1) << "the drag released no button";
}

// Only the writing of the PNG is asserted, so a change in how the view looks does not fail this
// test; the picture has to be looked at.
TEST_F(WidgetScrollView, PictureOfAScrolledView) {
    auto view = make(json{{"bgColor", {0.85, 0.95, 0.85}}});
    for (int row = 0; row < 8; ++row) {
        for (int column = 0; column < 12; ++column) {
            auto tile = platform::Rect::create(44, 44);
            tile->setFillColor(platform::Color{0.2f + 0.06f * column, 0.5f, 0.9f - 0.1f * row, 1});
            // The tiles have a pitch of 50, so 12 columns by 8 rows span the 600 x 400 scroll
            // area, and a size of 44 leaves gaps of 6 between them.
            tile->setPosition(25 + 50 * column, 25 + 50 * row);
            view->content()->insert(tile);
        }
    }
    // The offsets are not multiples of the 50-point pitch, so the grid does not line up with the
    // window's edges and the clipping shows in the picture.
    view->scrollToPosition(-70, -35);
    platform::SoftwareRenderer renderer(480, 320);
    world.display.render(renderer);
    EXPECT_TRUE(renderer.savePng(testsupport::ControlsWorld::pictureFolder() / "WidgetScrollView.png"));
}

}  // namespace
