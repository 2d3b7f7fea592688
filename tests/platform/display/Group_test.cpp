// Group: detaching and raising many children in one pass.
#include "platform/display/Group.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/display/Shapes.h"

namespace platform {
namespace {

// A group with children named "0".."n-1" from the bottom.
struct Children {
    std::shared_ptr<Group> group = Group::create();
    std::vector<std::shared_ptr<DisplayObject>> objects;
    explicit Children(int count) {
        for (int i = 0; i < count; ++i) {
            auto rect = Rect::create(1, 1);
            rect->name = std::to_string(i);
            group->insert(rect);
            objects.push_back(rect);
        }
    }
    std::string order() const {
        std::string names;
        for (const auto& child : group->children()) names += child->name;
        return names;
    }
};

TEST(Group, RemoveManyDetachesOnlyItsChildrenAndKeepsTheOrder) {
    Children children(6);
    auto stranger = Rect::create(1, 1);
    children.group->removeMany({children.objects[4].get(), stranger.get(), children.objects[1].get(), nullptr});
    EXPECT_EQ(children.order(), "0235");
    EXPECT_EQ(children.objects[4]->parent(), nullptr);
    EXPECT_EQ(children.objects[1]->parent(), nullptr);
    EXPECT_EQ(children.objects[0]->parent(), children.group.get());
}

TEST(Group, RaiseToTopMovesChildrenAboveTheOthersInTheGivenOrder) {
    struct Case {
        std::vector<int> raised;  // indexes into the children; -1 is an object from another group
        std::string order;
    };
    const Case cases[] = {
        {{1, 3}, "02413"},
        {{3, 1}, "02431"},
        {{4}, "01234"},
        {{-1, 0}, "1234x0"},
        {{1, 3, 1, -1, -1}, "02413x"},  // each once, at its first place
        {{}, "01234"},
    };
    for (const Case& c : cases) {
        Children children(5);
        Children other(1);
        other.objects[0]->name = "x";
        std::vector<DisplayObject*> raised;
        for (int index : c.raised) {
            raised.push_back(index < 0 ? other.objects[0].get() : children.objects[static_cast<size_t>(index)].get());
        }
        children.group->raiseToTop(raised);
        EXPECT_EQ(children.order(), c.order);
        for (const auto& object : raised) EXPECT_EQ(object->parent(), children.group.get());
        EXPECT_EQ(other.group->numChildren(), c.order.find('x') == std::string::npos ? 1 : 0);
    }
}

TEST(Group, PropertiesByNameAndByEnumAgree) {
    auto group = Group::create();
    auto circle = Circle::create(5);
    group->insert(circle);
    for (int i = 0; i <= static_cast<int>(Property::Radius); ++i) {
        const auto property = static_cast<Property>(i);
        EXPECT_EQ(propertyNamed(propertyName(property)), property);
    }
    EXPECT_FALSE(propertyNamed("colour").has_value());
    EXPECT_TRUE(group->setProperty("maskX", 12));
    EXPECT_EQ(group->readProperty(Property::MaskX), 12);
    EXPECT_TRUE(circle->writeProperty(Property::Radius, 7));
    EXPECT_EQ(circle->getProperty("radius"), 7);
    EXPECT_EQ(circle->getProperty("width"), 14);
    EXPECT_FALSE(circle->setProperty("contentWidth", 3)) << "read only";
    // A plain number's storage is the property; checked ones have none.
    *circle->valueSlot(Property::X) = 30;
    EXPECT_EQ(circle->x(), 30);
    EXPECT_EQ(circle->valueSlot(Property::Alpha), nullptr) << "alpha is clamped";
    EXPECT_EQ(group->valueSlot(Property::MaskY), &group->maskY);
}

}  // namespace
}  // namespace platform
