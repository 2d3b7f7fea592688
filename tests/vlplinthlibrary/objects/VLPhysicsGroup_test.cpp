/*
 * Tests a group that keeps two positions: setting x or y shifts its children by the change, while
 * the real position is the origin they are drawn from. The shift must reach nested groups, drawn
 * bounds and touch hits alike, and must be counted once.
 */
#include "vlplinthlibrary/objects/VLPhysicsGroup.h"

#include <gtest/gtest.h>

#include "ObjectsFixture.h"
#include "platform/display/Shapes.h"

TEST(VLPhysicsGroup, MovingTheGroupMovesItsChildrenNotItsDrawing) {
    auto group = vl::VLPhysicsGroup::newGroup();
    group->setRealPosition(100, 50);
    auto a = platform::Rect::create(2, 2);
    auto b = platform::Rect::create(2, 2);
    a->setX(10);
    b->setX(20);
    group->insert(a);
    group->insert(b);
    EXPECT_DOUBLE_EQ(group->x(), 0);

    // Children move by the difference from the last x: 0 to 5 adds 5, then 5 to 2 takes 3 away, so
    // a goes 10, 15, 12.
    group->setX(5);
    EXPECT_DOUBLE_EQ(a->x(), 15);
    EXPECT_DOUBLE_EQ(b->x(), 25);
    group->setX(2);
    EXPECT_DOUBLE_EQ(a->x(), 12);
    EXPECT_DOUBLE_EQ(b->x(), 22);
    EXPECT_DOUBLE_EQ(group->x(), 2);
    EXPECT_DOUBLE_EQ(group->realX(), 100);
    // Drawn where the children say, from the group's real position.
    EXPECT_DOUBLE_EQ(a->contentBounds().xMin, 100 + 12 - 1);
    EXPECT_DOUBLE_EQ(group->contentBounds().xMin, 100 + 12 - 1);

    auto late = platform::Rect::create(2, 2);
    late->setX(7);
    group->insert(late);
    // A late child is not shifted by the x of 2 the group already has. Later changes do reach it:
    // x from 2 to 4 takes it from 7 to 9.
    EXPECT_DOUBLE_EQ(late->x(), 7);
    group->setY(3);
    EXPECT_DOUBLE_EQ(late->y(), 3);
    // By name, as tweens move it.
    group->setProperty("x", 4);
    EXPECT_DOUBLE_EQ(late->x(), 9);
}

TEST(VLPhysicsGroup, ANestedPhysicsGroupPassesTheShiftOn) {
    auto outer = vl::VLPhysicsGroup::newGroup();
    auto inner = vl::VLPhysicsGroup::newGroup();
    auto leaf = platform::Rect::create(2, 2);
    inner->insert(leaf);
    outer->insert(inner);
    outer->setX(10);
    EXPECT_DOUBLE_EQ(inner->x(), 10);
    EXPECT_DOUBLE_EQ(leaf->x(), 10);
    // The leaf's left edge is 10 - 1 = 9. Were the shift also applied to the drawing of a group,
    // it would be counted again.
    EXPECT_DOUBLE_EQ(leaf->contentBounds().xMin, 9);
}

TEST(VLPhysicsGroup, TouchesHitTheChildrenWhereTheyAreDrawn) {
    testsupport::DisplayWorld world;
    auto group = vl::VLPhysicsGroup::newGroup();
    world.display.defaultLayer()->insert(group);
    auto leaf = platform::Rect::create(20, 20);
    group->insert(leaf);
    int hits = 0;
    leaf->addTouchListener([&](const platform::TouchEvent&) { return ++hits, true; });
    group->setX(200);
    // The leaf now covers 190 to 210, so this touch hits it and the next one, at its old place,
    // misses.
    world.display.touch().dispatch(1, platform::TouchPhase::Began, 200, 0);
    world.display.touch().dispatch(1, platform::TouchPhase::Began, 0, 0);
    EXPECT_EQ(hits, 1);
}
