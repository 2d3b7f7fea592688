/*
 * Checks a button that shows a disabled state for a set time while a fill image slides into place.
 * The fixture registers a style module that supplies state buttons and rectangle images, and
 * make() creates the button from valid parameters that a test may alter. Simulated time is then
 * advanced around delay(), pause(), stop() and restore(), with state() reading "1" when enabled
 * and "2" when disabled.
 */
#include "vlplinthlibrary/controls/VLTimedButton.h"

#include <gtest/gtest.h>

#include "ControlsFixture.h"
#include "RectImagesStyle.h"
#include "StyleButtonsStub.h"
#include "vlplinthlibrary/controls/VLStateButton.h"
#include "vlplinthlibrary/core/VLError.h"

namespace {

// State buttons of the widget kit and rectangle images; the fill is 40 by 20.
struct VLTimedButton : ::testing::Test {
    testsupport::ControlsWorld world;
    std::vector<std::string> log;
    std::shared_ptr<testsupport::StyleButtonsStub> buttons = std::make_shared<testsupport::StyleButtonsStub>();
    std::shared_ptr<testsupport::RectImagesStyle> images = std::make_shared<testsupport::RectImagesStyle>();

    VLTimedButton() {
        buttons->kit = &world.kit, buttons->log = &log;
        // One module answers for two contracts, with a different object behind each.
        world.context.get<vl::VLModuleRegistry>().add("vlplinthlibrary.VLStyle", [this](vl::ModuleLoad&) {
            return vl::Module::of(buttons)
                .with<vl::contract::StyleStateButtons>(buttons)
                .with<vl::contract::StyleFactories>(images);
        });
    }
    std::shared_ptr<vl::VLTimedButton> make(std::function<void(vl::VLTimedButtonParams&)> adjust = nullptr) {
        vl::VLTimedButtonParams p;
        p.enabledButtonParams = {{"label", "Go"}};
        p.disabledButtonParams = {{"label", "Wait"}};
        p.fillImage = {{"width", 40}, {"height", 20}};
        p.fillMask = "Sprites/mask.png";
        if (adjust) adjust(p);
        return vl::VLTimedButton::create(world.context, p);
    }
    // Child 1 is the enabled look and 2 the disabled one. The reference cast throws if the inner
    // button is not a state button.
    static int shown(const vl::VLTimedButton& b) {
        return dynamic_cast<vl::VLStateButton&>(*b.button()).currentStateIndex();
    }
};

TEST_F(VLTimedButton, ADelayShowsTheDisabledStateForItsTime) {
    auto button = make();
    EXPECT_EQ(shown(*button), 1);
    EXPECT_FALSE(button->fillGroup()->isVisible());
    EXPECT_DOUBLE_EQ(button->initialY, -50 + 20) << "one fill height below its offset";
    button->delay();
    EXPECT_EQ(shown(*button), 2);
    EXPECT_TRUE(button->fillGroup()->isVisible());
    world.runtime.advance(500);
    // The fill slides from -30 to -50 in about a second, so halfway it is near -40.
    EXPECT_NEAR(button->fillImage()->y(), -40, 1);
    button->delay();  // ignored while disabled: the slide is not restarted
    // Now 1020 ms have passed since the first delay; a restart at 500 would have kept it disabled
    // until about 1500.
    world.runtime.advance(520);
    EXPECT_EQ(button->state(), "1");
    EXPECT_EQ(shown(*button), 1);
    EXPECT_FALSE(button->fillGroup()->isVisible());
}

TEST_F(VLTimedButton, PauseStretchesTheDelay) {
    auto button = make();
    button->delay();
    world.runtime.advance(400);
    button->pause();
    world.runtime.advance(1000);
    EXPECT_EQ(button->state(), "2");
    button->resume();
    // The paused second does not count: 400 + 650 = 1050 ms of running time complete the delay.
    world.runtime.advance(650);
    EXPECT_EQ(button->state(), "1");

    button->delay();
    button->stop();
    world.runtime.advance(2000);
    EXPECT_EQ(button->state(), "2") << "stopped, it waits for restore";
    button->restore();
    EXPECT_EQ(button->state(), "1");
    // Restoring an enabled button changes nothing.
    button->restore();
    EXPECT_EQ(button->state(), "1");
}

TEST_F(VLTimedButton, RestoringEndsTheSlideSoALaterDelayRunsWhole) {
    auto button = make();
    button->delay();
    world.runtime.advance(600);
    button->restore();
    button->delay();
    // 1200 ms after the first delay began, its slide would have ended, but the second has run for
    // only 600.
    world.runtime.advance(600);
    EXPECT_EQ(button->state(), "2") << "the first slide's end does not cut the second delay short";
    world.runtime.advance(450);
    EXPECT_EQ(button->state(), "1");
}

TEST_F(VLTimedButton, OrientationAndRequiredParameters) {
    auto sideways = make([](vl::VLTimedButtonParams& p) { p.orientationX = 1; });
    // The fill starts one width of 40 to the left, while its vertical start stays at -30 as in the
    // default.
    EXPECT_DOUBLE_EQ(sideways->initialX, -40);
    EXPECT_DOUBLE_EQ(sideways->initialY, -30);
    // An empty mask name and null parameters for the disabled look both make creation throw.
    EXPECT_THROW(make([](vl::VLTimedButtonParams& p) { p.fillMask.clear(); }), vl::Error);
    EXPECT_THROW(make([](vl::VLTimedButtonParams& p) { p.disabledButtonParams = nullptr; }), vl::Error);
}

}  // namespace
