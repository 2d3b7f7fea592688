/*
 * Checks that a button drawn by a skeletal animation turns its looks into animation calls. The
 * recording skeleton logs these calls, and the tests compare the log after a start, a press and a
 * release. Without a skeleton runtime the button must still be created.
 */
#include "vlplinthlibrary/controls/ButtonSkeleton.h"

#include <gtest/gtest.h>

#include "ButtonKindsFixture.h"

namespace {

struct ButtonSkeleton : ::testing::Test {
    testsupport::ButtonKindsWorld world;
};

TEST_F(ButtonSkeleton, LooksPlayTheAnimationsAndTheButtonStartsReleased) {
    bool ownPressed = false;
    vl::ButtonSkeletonConfig config;
    config.graphics.pressed = [&](platform::Group&, const platform::TouchEvent&) { ownPressed = true; };
    config.dontLoopReleased = true;
    auto button = vl::ButtonSkeleton::create(world.context, config);
    button->setPosition(240, 160);
    world.display.defaultLayer()->insert(button);
    auto& skeleton = *world.skeletons->last;
    // The configuration gives no size, so it comes from the skeleton's authored 400 by 160.
    EXPECT_EQ(button->config->width, 100) << "a quarter of the authored size";
    EXPECT_EQ(button->config->height, 40);
    button->gameObject->start();
    // dontLoopReleased shows in the missing *: the start plays the released look once.
    EXPECT_EQ(skeleton.played, (std::vector<std::string>{"released"})) << "started: the released look";
    skeleton.played.clear();
    world.began(240, 160);
    world.ended(240, 160);
    // Each change plays a transition at once and queues the looped look behind it.
    EXPECT_EQ(skeleton.played, (std::vector<std::string>{"pressing", "+pressed*", "releasing", "+released*"}));
    EXPECT_FALSE(ownPressed) << "pressing is played by the skeleton; the own pressed hook is kept for it";
    EXPECT_TRUE(button->config->graphics.pressed);
    // The touches did not call the caller's hook, so it is called by hand to show that the
    // configuration still holds it.
    button->config->graphics.pressed(*button, {});
    EXPECT_TRUE(ownPressed);
}

TEST_F(ButtonSkeleton, WithoutARuntimeTheButtonIsAnEmptyGroup) {
    world.context.get<vl::VLModuleRegistry>().add("vlplinthlibrary.VLSkeleton",
                                                  [](vl::ModuleLoad&) -> vl::Module { throw std::runtime_error("none"); });
    vl::ButtonSkeletonConfig config;
    // There is no skeleton to measure, so the size of the touch area is given here.
    config.width = 20, config.height = 20;
    auto button = vl::ButtonSkeleton::create(world.context, config);
    EXPECT_FALSE(button->skeleton());
    EXPECT_EQ(button->numChildren(), 1) << "only the touch area";
}

}  // namespace
