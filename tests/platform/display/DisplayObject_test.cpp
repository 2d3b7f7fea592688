// Tests of placing display objects by reference points: the object stays
// where it is on the screen and its x and y come to denote the new point.
#include "platform/display/DisplayObject.h"

#include <gtest/gtest.h>

#include "platform/display/Group.h"
#include "platform/display/Shapes.h"

namespace {

using platform::ReferencePoint;

struct PointCase {
    ReferencePoint point;
    double x, y;  // where that point of a 40 x 20 rectangle centred on (100, 50) lies
};

const PointCase kPoints[] = {
    {ReferencePoint::Center, 100, 50},      {ReferencePoint::TopLeft, 80, 40},     {ReferencePoint::TopCenter, 100, 40},
    {ReferencePoint::TopRight, 120, 40},    {ReferencePoint::CenterLeft, 80, 50},  {ReferencePoint::CenterRight, 120, 50},
    {ReferencePoint::BottomLeft, 80, 60},   {ReferencePoint::BottomCenter, 100, 60}, {ReferencePoint::BottomRight, 120, 60},
};

TEST(DisplayObject, SettingAReferencePointKeepsTheObjectInPlaceAndMovesItsPosition) {
    for (const auto& expected : kPoints) {
        auto rect = platform::Rect::create(40, 20);
        rect->setPosition(100, 50);
        rect->setReferencePoint(expected.point);
        EXPECT_DOUBLE_EQ(rect->x(), expected.x) << static_cast<int>(expected.point);
        EXPECT_DOUBLE_EQ(rect->y(), expected.y) << static_cast<int>(expected.point);
        const platform::Bounds onScreen = rect->contentBounds();
        EXPECT_DOUBLE_EQ(onScreen.xMin, 80);
        EXPECT_DOUBLE_EQ(onScreen.yMin, 40);
    }
}

TEST(DisplayObject, AScaledObjectAndAGroupKeepTheirPlaceToo) {
    auto rect = platform::Rect::create(40, 20);
    rect->setScale(2, 2);
    rect->setPosition(100, 50);
    rect->setReferencePoint(ReferencePoint::BottomRight);
    EXPECT_DOUBLE_EQ(rect->x(), 140);
    EXPECT_DOUBLE_EQ(rect->y(), 70);

    // Children from x 0 to 30: the group's centre-right is at x 30 plus the group's x.
    auto group = platform::Group::create();
    auto child = platform::Rect::create(30, 10);
    child->setPosition(15, 5);
    group->insert(child);
    group->setPosition(10, 0);
    group->setReferencePoint(ReferencePoint::CenterRight);
    EXPECT_DOUBLE_EQ(group->x(), 40);
    EXPECT_DOUBLE_EQ(group->y(), 5);
    EXPECT_DOUBLE_EQ(child->contentBounds().xMin, 10);
    group->setPosition(0, 0);  // now the right edge goes to 0
    EXPECT_DOUBLE_EQ(child->contentBounds().xMax, 0);
}

}  // namespace
