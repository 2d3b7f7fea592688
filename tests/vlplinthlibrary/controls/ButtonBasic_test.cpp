/*
 * Checks the look of a plain button through one press and release, using touches injected into a
 * controls world. The contents builder keeps the rectangle in face, so the test can read the tint
 * and scale that the button applies to it.
 */
#include "vlplinthlibrary/controls/ButtonBasic.h"

#include <gtest/gtest.h>

#include "ControlsFixture.h"

namespace {

struct ButtonBasic : ::testing::Test {
    testsupport::ControlsWorld world;
    std::shared_ptr<platform::Rect> face;

    vl::ButtonBasicConfig config() {
        vl::ButtonBasicConfig c;
        c.contents = [this](vl::VLButtonGroup&) {
            face = platform::Rect::create(60, 30);
            face->setFillColor(platform::Color{0.2f, 0.4f, 0.6f, 1});
            // A scale other than 1 shows two things: the button measures 60 x 1.5 = 90, and the
            // looks set the scale outright, to 0.9 and then 1, instead of multiplying 1.5.
            face->setScale(1.5, 1.5);
            return face;
        };
        return c;
    }
};

TEST_F(ButtonBasic, APressTintsAndShrinksAndTheReleaseSetsTheReleasedLook) {
    bool released = false;
    auto c = config();
    c.onRelease = [&](platform::Group&, const platform::TouchEvent&) { released = true; };
    auto button = vl::ButtonBasic::create(world.context, c);
    button->setPosition(240, 160);
    world.display.defaultLayer()->insert(button);
    EXPECT_DOUBLE_EQ(face->xScale(), 1.5) << "no look at construction";
    EXPECT_EQ(button->config->width, 90) << "the contents' size on screen";
    world.began(240, 160);
    EXPECT_FLOAT_EQ(face->fillColor().r, 0.75f);
    EXPECT_DOUBLE_EQ(face->xScale(), 0.9);
    world.ended(240, 160);
    EXPECT_TRUE(released);
    EXPECT_FLOAT_EQ(face->fillColor().r, 1);
    EXPECT_DOUBLE_EQ(face->xScale(), 1);
}

}  // namespace
