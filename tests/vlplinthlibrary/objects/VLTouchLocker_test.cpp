/*
 * Tests rectangles that cover a group and swallow touches and taps. The fixture puts a large
 * touchable rectangle into the group and counts what gets through to it, so a working lock leaves
 * both counters at 0. A lock made by a lock call is remembered for its group and found again by
 * the unlock; a locker made on its own is not.
 */
#include "vlplinthlibrary/objects/VLTouchLocker.h"

#include <gtest/gtest.h>

#include "ObjectsFixture.h"

using platform::TouchPhase;

namespace {

// The fixture has the same name as the tested class, so the tests write that class with its vl
// prefix. The world comes first because the locker and the group are initialised from it.
struct VLTouchLocker : ::testing::Test {
    testsupport::DisplayWorld world;
    vl::VLTouchLocker& locker = world.context.get<vl::VLTouchLocker>();
    std::shared_ptr<platform::Group> group = world.display.newGroup();
    int belowTouches = 0, belowTaps = 0;

    VLTouchLocker() {
        // Something touchable under the whole screen and beyond it.
        auto below = world.display.newRect(group.get(), 240, 160, 1000, 1000);
        below->addTouchListener([this](const platform::TouchEvent&) { return ++belowTouches, true; });
        below->addTapListener([this](const platform::TapEvent&) { return ++belowTaps, true; });
    }
    // Beginning and ending at the same spot makes a tap as well as a touch.
    void touchAt(double x, double y) {
        world.display.touch().dispatch(1, TouchPhase::Began, x, y);
        world.display.touch().dispatch(1, TouchPhase::Ended, x, y);
    }
};

TEST_F(VLTouchLocker, AGlobalLockSwallowsTouchesAndTapsWithinItsMargins) {
    locker.lockGlobalTouch(*group, 8);
    auto lock = locker.touchLock(*group);
    ASSERT_TRUE(lock);
    // Children are numbered from 1, so this is the topmost one; the lock must lie above what it
    // covers.
    EXPECT_EQ(group->child(group->numChildren()), lock);
    const platform::Bounds area = lock->contentBounds();
    EXPECT_DOUBLE_EQ(area.xMin, -8);
    EXPECT_DOUBLE_EQ(area.yMin, -8);
    EXPECT_DOUBLE_EQ(area.xMax, 488);
    EXPECT_DOUBLE_EQ(area.yMax, 328);

    for (auto [x, y] : {std::pair{0.0, 0.0}, {240.0, 160.0}, {-7.5, 327.5}, {487.0, -7.0}}) touchAt(x, y);
    EXPECT_EQ(belowTouches, 0);
    EXPECT_EQ(belowTaps, 0);
    touchAt(-9, 160);  // outside the margin
    EXPECT_GT(belowTouches, 0);
}

TEST_F(VLTouchLocker, LockingTwiceLeavesOneRectangleAndOneUnlockFreesTheGroup) {
    const int before = group->numChildren();
    locker.lockGlobalTouch(*group, 8);
    locker.lockGlobalTouch(*group, 4);
    // The second lock takes the place of the first instead of adding to it, otherwise one unlock
    // would leave a rectangle behind.
    EXPECT_EQ(group->numChildren(), before + 1);
    locker.unlockTouch(*group);
    EXPECT_EQ(group->numChildren(), before);
    EXPECT_FALSE(locker.touchLock(*group));
    // Unlocking a group that has no lock must change nothing.
    locker.unlockTouch(*group);
    touchAt(240, 160);
    EXPECT_GT(belowTouches, 0);
}

TEST_F(VLTouchLocker, CornerRule) {
    // Rounds to the nearest whole number with halves going up, but a value a hair below the half
    // already goes up: 10.49999 gives 11, 10.4999 gives 10.
    EXPECT_EQ(vl::VLTouchLocker::roundCorner(10.49999), 11);
    EXPECT_EQ(vl::VLTouchLocker::roundCorner(10.4999), 10);
    EXPECT_EQ(vl::VLTouchLocker::roundCorner(-0.5), 0);
}

TEST_F(VLTouchLocker, ALocalLockCoversTheGroupsContentPlusItsMargin) {
    auto local = world.display.newGroup();
    world.display.newRect(local.get(), 150, 100, 100, 100);  // content from (100, 50) to (200, 150)
    locker.lockLocalTouch(*local, 4);
    const platform::Bounds area = locker.touchLock(*local)->contentBounds();
    EXPECT_DOUBLE_EQ(area.xMin, 96);
    EXPECT_DOUBLE_EQ(area.yMin, 46);
    EXPECT_DOUBLE_EQ(area.xMax, 204);
    EXPECT_DOUBLE_EQ(area.yMax, 154);
}

TEST_F(VLTouchLocker, NewLockersLeaveTheTouchLockAlone) {
    auto rect = locker.newGlobalLocker(8);
    // The caller inserts this rectangle itself, so the locker has no record of it: the unlock
    // leaves it in place and it goes on swallowing touches.
    group->insert(rect);
    EXPECT_FALSE(locker.touchLock(*group));
    locker.unlockTouch(*group);
    EXPECT_EQ(rect->parent(), group.get());
    touchAt(240, 160);
    EXPECT_EQ(belowTouches, 0);
}

}  // namespace
