/*
 * Checks a vertical line scroller that comes to rest with an item's centre at the origin. A
 * release leads into a glide whose velocity decays; once the content is at rest, a snap moves it
 * to the centre of the line at the origin, and that item takes the focus. Past the ends the
 * content gives elastically and returns. The fixture's make builds the container and controller
 * but does not start them, since some tests set a position first. Offsets are the content's y, so
 * scrolling forward makes them more negative.
 */
#include "vlplinthlibrary/controls/LineMosaicSnapScroll.h"

#include <cmath>

#include <gtest/gtest.h>

#include "ScrollPagesFixture.h"
#include "vlplinthlibrary/core/VLModuleRegistry.h"
#include "vlplinthlibrary/core/VLStartupContracts.h"

namespace {

struct LineMosaicSnapScroll : ::testing::Test {
    testsupport::ScrollPagesWorld world;
    std::shared_ptr<vl::ScrollPages> pages;
    std::shared_ptr<vl::LineMosaicSnapScroll> controller;
    std::vector<double> positions;  // scroll positions reported after each update

    // Can be called twice in a test: pages and controller are then replaced by the new pair.
    // firstSize changes only the first item, which sets its length apart from the others' 24.
    void make(int count, vl::ScrollControllerConfig config = {}, double firstSize = 24) {
        vl::LineMosaicConfig model;
        model.scrollableCoord = vl::ScrollAxis::Y, model.limitedCoord = vl::ScrollAxis::X;
        model.maxLimitedSize = 80, model.maxScrollableSize = 100;
        config.scrollSize = 100;
        // Replaces any onEnterFrame that the test put in its configuration.
        config.onEnterFrame = [this](vl::ScrollControllerBase&, double current, double) { positions.push_back(current); };
        pages = world.container(model, [&](vl::ScrollPages& container) {
            controller = vl::LineMosaicSnapScroll::create(container, config);
            return controller;
        });
        // Each item is 80 wide, the full limited size, so every line holds one item and line and
        // item numbers agree.
        for (int i = 1; i <= count; ++i) pages->model().insertBuilder(world.builder(80, i == 1 ? firstSize : 24, i));
        pages->setPosition(100, 100);
    }
    double offset() const { return pages->content().y(); }
    // A drag on the scroll area (container at 100, 100), one move per frame.
    void drag(std::vector<double> ys) {
        world.began(140, ys.front());
        for (size_t i = 1; i < ys.size(); ++i) world.moved(140, ys[i]);
    }
};

TEST_F(LineMosaicSnapScroll, ARelaseGlidesWithDecayingVelocityThenSnaps) {
    vl::ScrollControllerConfig config;
    // Half way down 2400 units of content, so neither end disturbs the glide.
    config.startPosition = 1200;
    make(100, config);
    pages->gameObject().start();
    EXPECT_DOUBLE_EQ(offset(), -1200);
    // Both moves cover 20 units in one frame, so the release starts from a velocity of -20 per
    // frame.
    drag({150, 130, 110});
    positions.clear();
    double previous = offset();
    world.ended(140, 110);  // the glide's first step runs in this frame
    int moves = 0;
    std::vector<double> steps;
    // The bound of 40 frames ends the loop even if a snap never begins. Each pass records the
    // movement of the frame before it, so the first pass picks up the release frame.
    for (int frame = 0; frame < 40 && !controller->isSnapping(); ++frame) {
        if (offset() != previous) steps.push_back(offset() - previous), previous = offset();
        world.runtime.advanceFrames(1);
        ++moves;
    }
    EXPECT_EQ(moves, 31) << "counting the release frame, the 32nd finds the content at rest";
    ASSERT_GE(steps.size(), 2u);
    // The decay applies before the first step: 20 x 0.92 = 18.4, and the next step is 0.92 of
    // that, 16.928.
    EXPECT_NEAR(steps[0], -18.4, 1e-9);
    EXPECT_NEAR(steps[1], -18.4 * 0.92, 1e-9);
    EXPECT_EQ(steps.size(), 31u) << "31 frames of glide, then the content rests and snaps";
    EXPECT_TRUE(controller->isSnapping());
    EXPECT_DOUBLE_EQ(controller->velocity(), 0);
}

TEST_F(LineMosaicSnapScroll, EndsGiveElasticallyAndARelaseThereSnapsBack) {
    make(10);
    pages->gameObject().start();
    world.runtime.advance(1000);  // the first item is brought to the origin
    const double rest = offset();
    // Items are 24 long, so the first one's centre lies 12 into the content.
    EXPECT_DOUBLE_EQ(rest, -12);
    // The give is twice the square root of the pull: 100 shows as 20 and 25 as 10.
    for (auto [pull, shown] : {std::pair{100.0, 20.0}, {25.0, 10.0}}) {
        // From rest at -12, a pull of 100 moves the finger by 112, which puts the raw target at
        // +100.
        drag({150, 150 - rest + pull});  // from the rest: the raw target lies `pull` past the start
        EXPECT_NEAR(offset(), shown, 1e-9);
        world.ended(140, 250);
        world.runtime.advance(1000);
        EXPECT_DOUBLE_EQ(offset(), -12) << "back to the first focusable item";
        EXPECT_EQ(controller->getFocusedIndex(), 1);
    }
}

TEST_F(LineMosaicSnapScroll, AtRestTheLineAtTheOriginSnapsThere) {
    make(10);
    pages->gameObject().start();
    world.runtime.advance(1000);
    // Position 40 lies in the second line, which runs from 24 to 48 and has its centre at 36. The
    // snap therefore goes back by 4 instead of on to the next line.
    controller->setScrollPosition(40);
    EXPECT_DOUBLE_EQ(offset(), -40);
    world.runtime.advanceFrames(1);
    ASSERT_TRUE(controller->isSnapping());
    // Half way through the 200 ms of the snap the content must be strictly between the two
    // positions.
    world.runtime.advance(100);
    EXPECT_GT(offset(), -40);
    EXPECT_LT(offset(), -36);
    world.runtime.advance(120);
    EXPECT_DOUBLE_EQ(offset(), -36) << "the second line's centre, in 200 ms";
    EXPECT_EQ(controller->getFocusedIndex(), 2);
    EXPECT_FALSE(controller->isSnapping());
}

// Keeps the names of the sounds played, in order; stopSound is there because the contract asks for
// it.
struct RecordingPlayer : vl::contract::SoundPlayer {
    void playSound(std::string_view name) override { played.emplace_back(name); }
    void stopSound(std::string_view) override {}
    std::vector<std::string> played;
};

TEST_F(LineMosaicSnapScroll, ASnapPlaysItsSoundThroughTheSoundPlayer) {
    auto player = std::make_shared<RecordingPlayer>();
    // Registered before the controller is made, under the name by which the controls look for the
    // sound player.
    world.context.get<vl::VLModuleRegistry>().add("vlplinthlibrary.VLAudio", [player](vl::ModuleLoad&) {
        return vl::Module::of(player).with<vl::contract::SoundPlayer>(player);
    });
    vl::ScrollControllerConfig config;
    config.snapSound = "kSFXSnap";
    make(10, config);
    pages->gameObject().start();
    world.runtime.advance(500);
    // Bringing the first item to the origin after the start is itself a snap. The sound is heard
    // once, so resting there does not snap again.
    EXPECT_EQ(player->played, (std::vector<std::string>{"kSFXSnap"}));
}

TEST_F(LineMosaicSnapScroll, FocusIsClampedIntoTheListAndItsFocusableRange) {
    make(6);
    pages->gameObject().start();
    world.runtime.advance(1000);
    controller->focusOnItem(11);
    world.runtime.advance(1000);
    EXPECT_EQ(controller->getFocusedIndex(), 6);
    // Item 11 becomes item 6, the last, whose centre lies behind five items of 24 and half of its
    // own: 132.
    EXPECT_DOUBLE_EQ(offset(), -(5 * 24 + 12));
    controller->focusOnItem(0);
    world.runtime.advance(1000);
    EXPECT_EQ(controller->getFocusedIndex(), 1);

    vl::ScrollControllerConfig offsets;
    // One item at each end is kept from the focus, which leaves items 2 to 5 of the 6.
    offsets.leftFocusOffset = offsets.rightFocusOffset = 1;
    make(6, offsets);
    pages->gameObject().start();
    world.runtime.advance(1000);
    EXPECT_EQ(controller->getFocusedIndex(), 2) << "the first builder never takes the focus";
    controller->focusOnItem(6);
    world.runtime.advance(1000);
    EXPECT_EQ(controller->getFocusedIndex(), 5);
}

// The free range starts after the first item, at 50, and ends at 170 - 24 = 146. Positions outside
// it are accepted but give elastically, by twice the square root of the excess.
TEST_F(LineMosaicSnapScroll, TheStartBoundLeavesOutTheLeadingBuildersAndTheEndTheTrailingOnes) {
    vl::ScrollControllerConfig offsets;
    offsets.leftFocusOffset = offsets.rightFocusOffset = 1;
    make(6, offsets, 50);  // a first builder of 50, then 24s: total 170
    pages->gameObject().start();
    controller->setScrollPosition(30);
    // 30 is 20 short of the bound, so the offset is -50 + 2 x 4.47, about -41.06, and not -30.
    EXPECT_NEAR(offset(), -50 + 2 * std::sqrt(20.0), 1e-9) << "30 lies before the free range, which starts at 50";
    controller->setScrollPosition(140);
    EXPECT_NEAR(offset(), -140, 1e-9) << "within the range, which ends 24 before the total";
    controller->setScrollPosition(150);
    // 150 is 4 past the bound, and twice the square root of 4 is again 4, so the offset comes to
    // -150.
    EXPECT_NEAR(offset(), -146 - 2 * std::sqrt(4.0), 1e-9);
}

TEST_F(LineMosaicSnapScroll, ConstructionRefusesDifferentFocusOffsets) {
    vl::ScrollControllerConfig config;
    // Only the left offset is set, so the two differ and the exception comes out of make.
    config.leftFocusOffset = 1;
    EXPECT_THROW(make(3, config), vl::Error);
}

TEST_F(LineMosaicSnapScroll, APositionSetBeforeTheStartAppliesAtTheStart) {
    make(10);
    // The controller holds the position until the start, so the content has not moved yet.
    controller->setScrollPosition(60);
    EXPECT_DOUBLE_EQ(offset(), 0);
    pages->gameObject().start();
    EXPECT_DOUBLE_EQ(offset(), -60);
    // No frame has been run since the start, so this report came from the start itself.
    EXPECT_FALSE(positions.empty());
}

TEST_F(LineMosaicSnapScroll, StoppedDuringASnapItTakesTouchesAndSnapsAgainWhenRestarted) {
    make(10);
    pages->gameObject().start();
    controller->setScrollPosition(40);
    // One frame begins the snap and the second moves it, so the stop falls in the middle of it.
    world.runtime.advanceFrames(2);
    ASSERT_TRUE(controller->isSnapping());
    pages->gameObject().stop();
    // A stop must clear the snap, or the restarted controller would still count as snapping.
    EXPECT_FALSE(controller->isSnapping());
    pages->gameObject().start();
    drag({150, 100});
    world.ended(140, 100);
    world.runtime.advance(2000);
    EXPECT_FALSE(controller->isSnapping());
    // Centres lie at 12, 36, 60 and so on. Taking off 12 must leave a whole multiple of 24,
    // whichever line the glide reached.
    EXPECT_EQ(std::fmod(-offset() - 12, 24.0), 0) << "resting on a line's centre";
}

TEST_F(LineMosaicSnapScroll, ADragThatStartsOnAnObjectInAPageScrollsWithoutAJump) {
    make(10);
    pages->gameObject().start();
    world.runtime.advance(1000);
    std::vector<platform::TouchPhase> objectPhases;
    // Wraps an object's own touch handler so that the controller sees the touch too and can take
    // it over once it becomes a scroll.
    auto method = controller->newTouchListenerForObjects([&](platform::DisplayObject&, const platform::TouchEvent& e) {
        objectPhases.push_back(e.phase);
        return true;
    });
    auto button = world.display.newRect(nullptr, 140, 150, 40, 20);
    button->addTouchListener([&](const platform::TouchEvent& e) { return method(*button, e); });
    world.began(140, 150);
    world.moved(140, 145);
    EXPECT_DOUBLE_EQ(offset(), -12) << "short moves stay with the object";
    // This move is 10 from where the touch began. The scroll takes over here: the object receives
    // Cancelled, and the content has yet to move.
    world.moved(140, 140);
    world.moved(140, 130);
    using P = platform::TouchPhase;
    // Began at 150, Moved at 145, Cancelled at 140. The move to 130 no longer reaches the object.
    EXPECT_EQ(objectPhases, (std::vector<P>{P::Began, P::Moved, P::Cancelled}));
    // Counted from 140, the last move is 10. Counting from the start of the touch would have made
    // the content jump by 20.
    EXPECT_DOUBLE_EQ(offset(), -12 - 10) << "the content follows from where the scroll took over";
}

}  // namespace
