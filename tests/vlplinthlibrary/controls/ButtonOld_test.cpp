/*
 * Checks the older button kind, which is described by a style object and shows separate released
 * and pressed groups, with an overlay for what belongs to both. The fixture's style factories
 * supply rectangles and texts for the images and labels. Tests press, leave and release through
 * injected touches, then look at which group is visible and which parent each label or extra part
 * was given. The last one removes the style module and expects touches to go on working.
 */
#include "vlplinthlibrary/controls/ButtonOld.h"

#include <gtest/gtest.h>

#include "ButtonKindsFixture.h"
#include "platform/display/Text.h"
#include "vlplinthlibrary/core/VLRequire.h"

namespace {

struct ButtonOld : ::testing::Test {
    testsupport::ButtonKindsWorld world;
    std::vector<std::string> calls;

    vl::ButtonOldConfig twoFiles() {
        vl::ButtonOldConfig config;
        // The size stands in the style and not in the configuration's own width and height, so the
        // button has to take it from there.
        config.style = {{"defaultImage", "close.png"}, {"overImage", "close_over.png"}, {"width", 44}, {"height", 44}};
        config.label = "X";
        config.onRelease = [this](platform::Group&, const platform::TouchEvent&) { calls.push_back("release"); };
        config.onReleaseOutBounds = [this](platform::Group&, const platform::TouchEvent&) { calls.push_back("outside"); };
        return config;
    }
    // A 44 by 44 button centred at 240, 160 reaches x 262 and y 182. A release at 250, 170 is
    // therefore inside, and one at 400, 160 outside.
    std::shared_ptr<vl::ButtonBaseOld> place(vl::ButtonOldConfig config) {
        auto button = vl::ButtonOld::create(world.context, std::move(config));
        button->setPosition(240, 160);
        world.display.defaultLayer()->insert(button);
        return button;
    }
    static const platform::Text& text(const std::shared_ptr<platform::DisplayObject>& label) {
        // Casting to a reference throws std::bad_cast if the label is not a Text, which stops the
        // test at the cause.
        return dynamic_cast<const platform::Text&>(*label);
    }
};

TEST_F(ButtonOld, ATwoFileStyleGivesATouchAreaOfItsSizeAndTheLooksSwap) {
    int below = 0;
    // Covers the whole area behind the button, and is added first so that it lies below. It counts
    // the touches that the button lets through.
    auto under = world.display.newRect(nullptr, 240, 160, 480, 320);
    under->addTouchListener([&](const platform::TouchEvent&) { return ++below, true; });
    auto button = place(twoFiles());
    EXPECT_EQ(button->config->width, 44);
    EXPECT_EQ(button->config->height, 44);
    EXPECT_EQ(button->kindConfig().style["fontSize"], 12) << "the defaults are written into the style";

    world.began(240, 160);
    EXPECT_FALSE(button->released().isVisible());
    EXPECT_TRUE(button->pressed().isVisible());
    world.ended(250, 170);
    EXPECT_TRUE(button->released().isVisible());
    world.began(240, 160);
    world.moved(400, 160);
    EXPECT_TRUE(button->released().isVisible()) << "the released look returns when the finger leaves";
    world.ended(400, 160);
    // The first release was inside. The second came after the finger had left, so it calls
    // onReleaseOutBounds and not onRelease.
    EXPECT_EQ(calls, (std::vector<std::string>{"release", "outside"}));
    EXPECT_EQ(below, 0) << "onEvent always answers true";
}

TEST_F(ButtonOld, LabelsStayInTheOverlayOrSwapWithTheLookAndRelabelTogether) {
    auto single = place(twoFiles());
    ASSERT_TRUE(single->label("default"));
    // A single label sits in the overlay, which both looks share, so it need not change with them.
    EXPECT_EQ(single->label("default")->parent(), &single->overlay());
    EXPECT_FALSE(single->label("over"));

    auto config = twoFiles();
    // The second style has a colour of its own for the pressed look, and the button then makes two
    // labels, one inside each look's group.
    config.style["labelColor"] = {{"default", {0, 0, 0, 1}}, {"over", {1, 1, 1, 1}}};
    config.style["labelXOffset"] = 2;
    config.style["pressedLabelYOffset"] = 3;
    auto swapping = place(config);
    auto normal = swapping->label("default"), over = swapping->label("over");
    ASSERT_TRUE(normal && over);
    EXPECT_EQ(normal->parent(), &swapping->released());
    EXPECT_EQ(over->parent(), &swapping->pressed());
    // The style gives no pressed x offset, so labelXOffset, 2, is used; y has its own pressed
    // value, 3.
    EXPECT_DOUBLE_EQ(over->x(), 2) << "the pressed offset falls back to the released one";
    EXPECT_DOUBLE_EQ(over->y(), 3);
    EXPECT_FLOAT_EQ(text(over).color().r, 1);
    // A whole number is shown without decimals, and one call must update both labels or they would
    // differ during a press.
    swapping->setLabel(7.0);
    EXPECT_EQ(text(normal).text(), "7");
    EXPECT_EQ(text(over).text(), "7");
}

TEST_F(ButtonOld, ExtraContentShowsInBothLooksOrEachInItsOwn) {
    auto both = twoFiles();
    both.extraDefault = vl::ButtonOldPart{platform::Rect::create(5, 5), 1, 2};
    auto shared = place(both);
    // place works on a copy of the configuration, but the part's group is a shared pointer, so
    // this one is the object the button inserted.
    EXPECT_EQ(both.extraDefault->group->parent(), &shared->overlay());

    auto own = twoFiles();
    own.extraDefault = vl::ButtonOldPart{platform::Rect::create(5, 5), 0, 0};
    // Giving the pressed look a part of its own moves the default part out of the overlay and into
    // the released group.
    own.extraOver = vl::ButtonOldPart{platform::Rect::create(6, 6), 0, 0};
    auto split = place(own);
    EXPECT_EQ(own.extraDefault->group->parent(), &split->released());
    EXPECT_EQ(own.extraOver->group->parent(), &split->pressed());
}

TEST_F(ButtonOld, WithoutTheStyleModuleTheButtonStillTakesTouches) {
    // Takes the place of the fixture's loader and must come before the button is created, which is
    // when the style module is asked for.
    world.context.get<vl::VLModuleRegistry>().add("vlplinthlibrary.VLStyle", [](vl::ModuleLoad&) -> vl::Module {
        throw std::runtime_error("not built yet");
    });
    auto config = twoFiles();
    config.width = 44, config.height = 44;
    auto button = place(config);
    EXPECT_FALSE(button->label("default"));
    world.tap(240, 160);
    EXPECT_EQ(calls, (std::vector<std::string>{"release"}));
    // The failed load is remembered by VLRequire and does not reach the code that creates the
    // button.
    EXPECT_TRUE(world.context.get<vl::VLRequire>().rememberedFailure("vlplinthlibrary.VLStyle"));
}

}  // namespace
