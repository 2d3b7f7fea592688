/*
 * Checks that swipes are recognised either from the speed at release or, with a limit set, while
 * the finger is still moving. The listener is attached to `pad`, whose "swipe" handler records
 * direction and target for the tests to compare.
 */
#include "vlplinthlibrary/controls/VLSwipe.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "ControlsFixture.h"

namespace {

struct VLSwipe : ::testing::Test {
    testsupport::ControlsWorld world;
    // This reference is taken from `world`, so `world` has to be declared before it.
    vl::VLSwipe& swipes = world.context.get<vl::VLSwipe>();
    std::shared_ptr<platform::Rect> pad = platform::Rect::create(400, 300);
    std::vector<std::string> directions;
    std::vector<std::uintptr_t> targets;

    VLSwipe() {
        pad->setPosition(240, 160);
        pad->events().add("swipe", platform::makeObjectEventFunction([this](const nlohmann::json& event) {
            directions.push_back(event["direction"].get<std::string>());
            targets.push_back(event.value("target", std::uintptr_t{0}));
            return false;
        }));
        world.display.defaultLayer()->insert(pad);
    }
    // A straight touch from (200, 160) by (dx, dy), released `ms` after it began.
    void stroke(double dx, double dy, double ms) {
        world.began(200, 160);
        // Two 60 Hz frames are held back for the move and the release that follow, so `ms` has to
        // exceed about 33.
        world.runtime.advance(ms - 2 * 1000.0 / 60);
        world.moved(200 + dx, 160 + dy);
        world.ended(200 + dx, 160 + dy);
    }
};

TEST_F(VLSwipe, ReleaseSpeedDecidesWithTheDefaults) {
    swipes.addSwipeEventListener(pad);
    stroke(-60, 0, 500);  // about 120 per second
    stroke(40, 0, 500);   // about 80 per second
    // With equal travel on both axes the vertical direction wins.
    stroke(50, -50, 200);
    EXPECT_EQ(directions, (std::vector<std::string>{"left", "right", "up"}));
    EXPECT_EQ(targets, std::vector<std::uintptr_t>(3, reinterpret_cast<std::uintptr_t>(pad.get())))
        << "the swipe names the object the touch reached";
}

TEST_F(VLSwipe, ALimitSwipesOnTheMoveAndIgnoresTheRestOfTheTouch) {
    vl::VLSwipeParams params;
    params.xLimit = 30;
    swipes.addSwipeEventListener(pad, params);
    swipes.addSwipeEventListener(pad, {});  // the first listener stays
    world.began(200, 160);
    // 35 units pass the limit of 30, so the swipe arrives before the release.
    world.moved(235, 160);
    EXPECT_EQ(directions, (std::vector<std::string>{"right"}));
    world.moved(150, 160);
    world.ended(150, 160);
    EXPECT_EQ(directions.size(), 1u);

    swipes.removeSwipeEventListener(*pad);
    // At 1000 units per second this stroke is far faster than those that swiped by default.
    stroke(-100, 0, 100);
    EXPECT_EQ(directions.size(), 1u) << "removed";
}

}  // namespace
