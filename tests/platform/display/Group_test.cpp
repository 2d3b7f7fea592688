// Group: detaching and raising many children in one pass.
#include "platform/display/Group.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/display/Shapes.h"

namespace platform {
namespace {

// A group with children named "0".."n-1" from the bottom.
struct Children {
    std::shared_ptr<Group> group = Group::create();
    // Holding the objects here as well keeps them alive after the group drops them, so a test can
    // still ask a removed child for its parent.
    std::vector<std::shared_ptr<DisplayObject>> objects;
    explicit Children(int count) {
        for (int i = 0; i < count; ++i) {
            auto rect = Rect::create(1, 1);
            rect->name = std::to_string(i);
            group->insert(rect);
            objects.push_back(rect);
        }
    }
    // Joins the names from the bottom up. The result is unambiguous only while each name is one
    // character, so callers keep to ten children or fewer.
    std::string order() const {
        std::string names;
        for (const auto& child : group->children()) names += child->name;
        return names;
    }
};

TEST(Group, RemoveManyDetachesOnlyItsChildrenAndKeepsTheOrder) {
    Children children(6);
    auto stranger = Rect::create(1, 1);
    // The batch names children out of stacking order and mixes in a rect without a parent and a
    // null, both of which must be passed over. Taking 4 and 1 out of 012345 leaves 0235.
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
    // Expected orders read from the bottom. For {3, 1} the others keep their order as 024, then 3
    // and 1 follow as listed, giving 02431. For {-1, 0} the foreign object joins above 1234 and
    // child 0 lands above it.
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
        // Without the new name this object would also be called "0" and could not be told from the
        // tested group's own lowest child.
        other.objects[0]->name = "x";
        std::vector<DisplayObject*> raised;
        for (int index : c.raised) {
            raised.push_back(index < 0 ? other.objects[0].get() : children.objects[static_cast<size_t>(index)].get());
        }
        children.group->raiseToTop(raised);
        EXPECT_EQ(children.order(), c.order);
        for (const auto& object : raised) EXPECT_EQ(object->parent(), children.group.get());
        // An x in the expected order means the foreign object changed groups, so the group it came
        // from must be empty; otherwise it must still hold it.
        EXPECT_EQ(other.group->numChildren(), c.order.find('x') == std::string::npos ? 1 : 0);
    }
}

// Every change of the children, in random order, beside a plain vector of
// the same objects: raising the lowest children leaves a gap below the
// first child, which no reader of the group may see.
TEST(Group, ChildrenMatchAPlainListThroughRaisesRemovalsAndMoves) {
    // The fixed seed gives the same sequence on each run, so the step number printed by a failure
    // leads back to the same operation.
    std::mt19937 random(5);
    auto group = Group::create();
    // The pool owns all 40 objects throughout, which keeps raw pointers valid while objects are
    // outside the group. The model lists the current children from the bottom, at index 0.
    std::vector<std::shared_ptr<DisplayObject>> pool, model;
    for (int i = 0; i < 40; ++i) pool.push_back(Rect::create(1, 1));
    // An empty range yields 0 instead of dividing by zero, so callers that index with the result
    // must make sure the list has something in it.
    auto pick = [&](size_t size) { return static_cast<size_t>(random() % std::max<size_t>(size, 1)); };
    // Gives end() for an object that is not a child. Erasing end() is undefined, so each caller
    // checks membership first.
    auto positionOf = [&](const DisplayObject* object) {
        return std::find_if(model.begin(), model.end(), [&](const auto& item) { return item.get() == object; });
    };
    for (int step = 0; step < 4000; ++step) {
        const auto& object = pool[pick(pool.size())];
        // Read before the operation, because afterwards the parent no longer tells whether the
        // model held the object.
        const bool isChild = object->parent() == group.get();
        switch (random() % 7) {
            case 0: {  // insert at an index, moving it when it is a child already
                if (isChild) model.erase(positionOf(object.get()));
                // With the moved object already out of the model, the index counts among the other
                // children. Positions start at 1, so the range 0 to size + 1 covers each valid
                // place and one value below them.
                const int index = static_cast<int>(pick(model.size() + 2));
                group->insert(index, object);
                // Turns the 1-based position into a vector offset. With three other children, 0
                // and 1 both give offset 0, and 4 gives offset 3, the top.
                const auto at = static_cast<long>(std::clamp(index, 1, static_cast<int>(model.size()) + 1) - 1);
                model.insert(model.begin() + at, object);
                break;
            }
            case 1:
                group->remove(object.get());
                if (isChild) model.erase(positionOf(object.get()));
                break;
            case 2:
            case 3: {  // raise the lowest few, as births do, or any few
                std::vector<DisplayObject*> raised;
                const size_t count = pick(6);
                for (size_t i = 0; i < count && !model.empty(); ++i) {
                    // Half the picks take the i-th lowest child, capped at the last one when the
                    // model is short. The rest come from the whole pool and may be repeats or
                    // objects outside the group.
                    raised.push_back(random() % 2 ? model[std::min(i, model.size() - 1)].get()
                                                  : pool[pick(pool.size())].get());
                }
                group->raiseToTop(raised);
                std::vector<DisplayObject*> once;  // each at its first place
                for (DisplayObject* each : raised) {
                    if (std::find(once.begin(), once.end(), each) == once.end()) once.push_back(each);
                }
                // Moving them one at a time to the end gives the batch result: raising a and c in
                // abcd goes through bcda to bdac.
                for (DisplayObject* each : once) {
                    const auto at = positionOf(each);
                    // A copy of the pointer, taken before the erase invalidates the iterator. An
                    // object outside the group has no entry to copy, so it supplies its own shared
                    // pointer.
                    const auto held = at != model.end() ? *at : each->shared_from_this();
                    if (at != model.end()) model.erase(at);
                    model.push_back(held);
                }
                break;
            }
            case 4:
            case 5: {  // to the back or the front
                // An object outside the group has no place in the model to move, so this step only
                // repeats the checks below.
                if (!isChild) break;
                const bool front = random() % 2 == 0;
                front ? object->toFront() : object->toBack();
                // The erase has to come before begin() and end() are read for the insert, since it
                // invalidates iterators from the erased place onward.
                model.erase(positionOf(object.get()));
                model.insert(front ? model.end() : model.begin(), object);
                break;
            }
            default: {
                // Both picks may be the same object, or objects outside the group. The second
                // lookup then finds nothing and the model stays as it is.
                std::vector<DisplayObject*> removed{object.get(), pool[pick(pool.size())].get()};
                group->removeMany(removed);
                for (DisplayObject* each : removed) {
                    if (const auto at = positionOf(each); at != model.end()) model.erase(at);
                }
                break;
            }
        }
        // Asserts rather than expects: once group and model differ, later steps would only report
        // consequences of the first difference.
        ASSERT_EQ(group->numChildren(), static_cast<int>(model.size())) << "step " << step;
        const std::vector<std::shared_ptr<DisplayObject>> seen(group->children().begin(), group->children().end());
        ASSERT_EQ(seen, model) << "step " << step;
        // Lookup by position and by object must agree with iteration, with positions running from
        // 1 to the number of children.
        for (size_t i = 0; i < model.size(); ++i) {
            ASSERT_EQ(group->child(static_cast<int>(i) + 1), model[i]);
            ASSERT_EQ(group->indexOf(model[i].get()), static_cast<int>(i) + 1);
            ASSERT_EQ(model[i]->parent(), group.get());
        }
    }
    const GroupChildren snapshot = group->children();
    group->removeAll();
    EXPECT_EQ(group->numChildren(), 0);
    EXPECT_EQ(snapshot.size(), model.size()) << "a copy keeps the children it had";
}

// Batches of hundreds, shuffled, with repeats, and with or without a
// stranger: each child is found among many others placed by address.
TEST(Group, LargeBatchesRaiseAndRemoveEachNamedChildOnce) {
    for (const bool withStranger : {true, false}) {
        SCOPED_TRACE(withStranger ? "with a stranger" : "children only");
        Children children(700);
        std::mt19937 random(11);
        std::vector<DisplayObject*> batch;
        // The 350 even-numbered children form the batch and the odd ones stay behind. The 60
        // repeats bring it to 410 entries before shuffling.
        for (size_t i = 0; i < children.objects.size(); i += 2) batch.push_back(children.objects[i].get());
        for (size_t i = 0; i < 60; ++i) batch.push_back(batch[random() % batch.size()]);  // named again
        std::shuffle(batch.begin(), batch.end(), random);
        Children strangers(5);
        // Placed at index 7, so that children come both before and after the stranger in the
        // batch.
        if (withStranger) batch.insert(batch.begin() + 7, strangers.objects[0].get());

        std::vector<const DisplayObject*> expected;  // the others, then the raised at their first places
        for (size_t i = 1; i < children.objects.size(); i += 2) expected.push_back(children.objects[i].get());
        // Since the batch holds no odd-numbered child, the search only drops repeats, which leaves
        // each raised object at its first place in the shuffled batch.
        for (DisplayObject* each : batch) {
            if (std::find(expected.begin(), expected.end(), each) == expected.end()) expected.push_back(each);
        }
        children.group->raiseToTop(batch);
        std::vector<const DisplayObject*> seen;
        for (const auto& child : children.group->children()) seen.push_back(child.get());
        ASSERT_EQ(seen, expected);
        EXPECT_EQ(strangers.group->numChildren(), withStranger ? 4 : 5) << "a stranger moves over";

        // The raise made the stranger a child here, so the same batch now takes it out too, and
        // both passes must end with just the odd-numbered children.
        children.group->removeMany(batch);
        seen.clear();
        for (const auto& child : children.group->children()) seen.push_back(child.get());
        std::vector<const DisplayObject*> left;
        for (size_t i = 1; i < children.objects.size(); i += 2) left.push_back(children.objects[i].get());
        EXPECT_EQ(seen, left);
        for (size_t i = 0; i < children.objects.size(); i += 2) EXPECT_EQ(children.objects[i]->parent(), nullptr);
    }
}

TEST(Group, CountsEveryChildThatLeavesItButNotRaises) {
    struct Case {
        const char* operation;
        std::function<void(Children&, Group& other)> run;
        std::uint64_t left;
    };
    // Inserting a child again in its own group counts as one departure although it ends up there
    // again, while raising and moving to the front count none.
    const std::vector<Case> cases{
        {"remove", [](Children& c, Group&) { c.group->remove(c.objects[1].get()); }, 1},
        {"remove self", [](Children& c, Group&) { c.objects[2]->removeSelf(); }, 1},
        {"move to another group", [](Children& c, Group& other) { other.insert(c.objects[0]); }, 1},
        {"move within", [](Children& c, Group&) { c.group->insert(1, c.objects[3]); }, 1},
        {"remove many", [](Children& c, Group&) { c.group->removeMany({c.objects[0].get(), c.objects[3].get()}); }, 2},
        {"remove all", [](Children& c, Group&) { c.group->removeAll(); }, 4},
        {"raise", [](Children& c, Group&) { c.group->raiseToTop({c.objects[0].get(), c.objects[1].get()}); }, 0},
        {"to front", [](Children& c, Group&) { c.group->toFront(c.objects[0].get()); }, 0},
        {"remove a stranger", [](Children& c, Group& other) { c.group->remove(&other); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        Children children(4);
        auto other = Group::create();
        // Taken after the children are inserted, so that only the operation itself is measured.
        const std::uint64_t before = children.group->childRemovals();
        c.run(children, *other);
        EXPECT_EQ(children.group->childRemovals() - before, c.left);
        // Receiving a child from elsewhere is not a departure, so the second group's own count
        // stays at zero even in the case that moves one into it.
        EXPECT_EQ(other->childRemovals(), 0u);
    }
}

TEST(Group, PropertiesByNameAndByEnumAgree) {
    auto group = Group::create();
    auto circle = Circle::create(5);
    group->insert(circle);
    // Walks the enum by number up to and including Radius, so a property with a higher value would
    // not be covered by this round trip.
    for (int i = 0; i <= static_cast<int>(Property::Radius); ++i) {
        const auto property = static_cast<Property>(i);
        EXPECT_EQ(propertyNamed(propertyName(property)), property);
    }
    EXPECT_FALSE(propertyNamed("colour").has_value());
    EXPECT_TRUE(group->setProperty("maskX", 12));
    EXPECT_EQ(group->readProperty(Property::MaskX), 12);
    // Writes through the enum and reads through the name, to show both reach the same value. The
    // width follows from it: a radius of 7 gives 14.
    EXPECT_TRUE(circle->writeProperty(Property::Radius, 7));
    EXPECT_EQ(circle->getProperty("radius"), 7);
    EXPECT_EQ(circle->getProperty("width"), 14);
    EXPECT_FALSE(circle->setProperty("contentWidth", 3)) << "read only";
    // A plain number's storage is the property; checked ones have none.
    *circle->valueSlot(Property::X) = 30;
    // The write went straight to storage with no setter call, and the getter must see it.
    EXPECT_EQ(circle->x(), 30);
    EXPECT_EQ(circle->valueSlot(Property::Alpha), nullptr) << "alpha is clamped";
    EXPECT_EQ(group->valueSlot(Property::MaskY), &group->maskY);
}

}  // namespace
}  // namespace platform
