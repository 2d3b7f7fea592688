/*
 * Builds scroll lists from named rectangles and checks which items are made, where they lie and
 * which one has the focus. Each item reports gaining and losing the focus into a common record,
 * and names such as s1i3 carry the section and index it was made with, even after the list
 * renumbers it. Drags go through the display or, where exact times matter, straight to the touch
 * overlay. Gliding, momentum and removal then need the runtime advanced, while focusing or
 * inserting shows its effect at once.
 */
#include "vlplinthlibrary/controls/VLScrollList.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "ControlsFixture.h"
#include "vlplinthlibrary/core/VLError.h"
#include "vlplinthlibrary/core/VLScreenDimensions.h"

namespace {

struct VLScrollList : ::testing::Test {
    testsupport::ControlsWorld world;
    std::vector<std::string> focusEvents;  // "<name> <phase>"
    std::shared_ptr<vl::VLScrollList> list;

    // The screen's dimensions have to be computed before a list is made, since a lazy list decides
    // from them how many items it needs.
    VLScrollList() { world.context.get<vl::VLScreenDimensions>().recompute(); }

    std::shared_ptr<platform::DisplayObject> item(const std::string& name, double width, double height) {
        auto rect = platform::Rect::create(width, height);
        rect->name = name;
        rect->events().add("focus", platform::makeObjectEventFunction([this, name](const nlohmann::json& event) {
            focusEvents.push_back(name + " " + event["phase"].get<std::string>());
            return false;
        }));
        return rect;
    }
    // Gives the two things a list cannot do without, a count and a callback that makes an item for
    // an index and a section. Both numbers start at 1.
    vl::VLScrollListParams params(int count, double width, double height = 40) {
        vl::VLScrollListParams p;
        p.numItems = count;
        p.itemCallback = [this, width, height](int index, int section) {
            return item("s" + std::to_string(section) + "i" + std::to_string(index), width, height);
        };
        p.centerX = 240, p.centerY = 160;
        return p;
    }
    void show(std::shared_ptr<vl::VLScrollList> made) {
        list = std::move(made);
        world.display.defaultLayer()->insert(list);
    }
    std::vector<std::string> names() const {
        std::vector<std::string> result;
        for (const auto& view : list->getItems()) result.push_back(view->name);
        return result;
    }
    // Gives -1 for an item that has not been made, which no expected centre here equals.
    double centreOnScreen(const std::string& name) const {
        for (const auto& view : list->getItems()) {
            if (view->name == name) return view->localToContent(0, 0).x;
        }
        return -1;
    }
    // A horizontal drag on the list's row, `ms` from touch-down to release.
    void flick(double from, double to, double ms) {
        world.began(from, 160);
        world.runtime.advance(ms);
        world.moved(to, 160);
        world.ended(to, 160);
    }
};

TEST_F(VLScrollList, LazyListMakesWhatCoversTheScreenAroundTheInitialFocus) {
    auto p = params(10, 200);
    p.initialFocus = 5;
    show(vl::VLScrollList::newHorizontalScrollList(world.context, p));
    // Item 5 spans 140..340, so 4 to 6 already cover the screen's 0..480. Items 2, 3 and 7 lie
    // outside it and are made in advance.
    EXPECT_EQ(names(), (std::vector<std::string>{"s1i2", "s1i3", "s1i4", "s1i5", "s1i6", "s1i7"}));
    EXPECT_DOUBLE_EQ(centreOnScreen("s1i5"), 240);
    EXPECT_EQ(focusEvents, (std::vector<std::string>{"s1i5 got"}));
    // The number is the item's place in the whole list, not among the items made so far: the first
    // view present is item 2.
    EXPECT_EQ(list->indexOf(*list->getItems().front()), 2);

    list->focusOnItem(1);  // unmade: made first, then centred
    EXPECT_EQ(names().front(), "s1i1");
    EXPECT_DOUBLE_EQ(centreOnScreen("s1i1"), 240);
    EXPECT_EQ(focusEvents, (std::vector<std::string>{"s1i5 got", "s1i5 lost", "s1i1 got"}));
    list->focusOnItem(1);
    EXPECT_EQ(focusEvents.size(), 3u) << "focusing the focused item sends nothing";
    EXPECT_THROW(list->focusOnItem(11), vl::Error);
}

TEST_F(VLScrollList, ConstructionNeedsItsArgumentsAndAnEmptyListHasNoFocus) {
    vl::VLScrollListParams missing;
    // The count alone is not enough; without an item callback construction fails with this
    // message.
    missing.numItems = 3;
    try {
        vl::VLScrollList::newVerticalScrollList(world.context, missing);
        FAIL();
    } catch (const vl::Error& error) {
        EXPECT_STREQ(error.what(), "Error: missing input arguments!");
    }
    show(vl::VLScrollList::newHorizontalScrollList(world.context, params(0, 100)));
    EXPECT_TRUE(list->getItems().empty());
    EXPECT_EQ(list->getFocusedItem(), nullptr);
}

TEST_F(VLScrollList, QuickFlickAdvancesOneItemAndASlowOneGlidesBack) {
    // Both drags go 40 units left, less than half an item, so distance alone would return to item
    // 2. At 280 ms the flick carries on to item 3, at 580 ms it does not.
    for (auto [ms, settled] : {std::pair{280.0, "s1i3"}, {580.0, "s1i2"}}) {
        auto p = params(5, 100);
        p.disableLazy = true;
        p.initialFocus = 2;
        show(vl::VLScrollList::newHorizontalScrollList(world.context, p));
        focusEvents.clear();
        flick(300, 260, ms);
        world.runtime.advance(200);
        ASSERT_NE(list->getFocusedItem(), nullptr) << ms;
        EXPECT_EQ(list->getFocusedItem()->name, settled) << ms;
        EXPECT_NEAR(centreOnScreen(settled), 240, 1e-6) << ms;
        // The drag itself takes the focus away, so even a list that glides back to the same item
        // sends lost and then got.
        EXPECT_EQ(focusEvents, (std::vector<std::string>{"s1i2 lost", std::string(settled) + " got"})) << ms;
        // Takes the list off the display, so that the next round's touches reach only the new one.
        list->removeSelf();
    }
}

TEST_F(VLScrollList, SmallMovesAreTapsForTheItemUnderTheFinger) {
    auto p = params(5, 100);
    p.disableLazy = true;
    show(vl::VLScrollList::newHorizontalScrollList(world.context, p));
    std::vector<std::string> touched;
    for (const auto& view : list->getItems()) {
        view->addTouchListener([&touched, name = view->name](const platform::TouchEvent& event) {
            if (event.phase == platform::TouchPhase::Ended) touched.push_back(name);
            return false;
        });
    }
    const double before = list->itemsGroup().x();
    world.began(250, 160);
    // Eight units along the axis stay below the distance that starts a drag, so the group must not
    // move and the item under the finger, spanning 190..290, gets the touch.
    world.moved(258, 160);
    world.moved(250, 175);  // across the axis: never a drag
    world.ended(250, 175);
    EXPECT_DOUBLE_EQ(list->itemsGroup().x(), before);
    ASSERT_FALSE(touched.empty());
    // How often the release arrives is left open; what matters is that no other item receives it.
    for (const auto& name : touched) EXPECT_EQ(name, "s1i1");
}

TEST_F(VLScrollList, FreeModeMomentumDecaysByFrictionAndStopsAtTheBorder) {
    auto p = params(20, 100);
    p.disableFocus = true;
    p.disableLazy = true;
    p.leftBorder = 0, p.rightBorder = 480;
    show(vl::VLScrollList::newHorizontalScrollList(world.context, p));
    EXPECT_DOUBLE_EQ(list->itemsGroup().x(), 0) << "the first item's focus keeps the left border";

    // Dispatched directly for exact event times: 200 units in 0.2 s.
    platform::Rect& overlay = list->touchOverlay();
    auto touch = [&](platform::TouchPhase phase, double x, double time) {
        platform::TouchEvent event;
        // The event is filled in by hand, including the starting point, because it does not pass
        // through the display's touch handling.
        event.phase = phase, event.x = x, event.y = 160, event.xStart = 400, event.yStart = 160, event.time = time;
        overlay.dispatchTouch(event);
    };
    touch(platform::TouchPhase::Began, 400, 1000);
    touch(platform::TouchPhase::Moved, 200, 1100);
    touch(platform::TouchPhase::Ended, 200, 1200);
    ASSERT_TRUE(list->isMomentumRunning());
    std::vector<double> steps;
    for (int frame = 0; frame < 3; ++frame) {
        const double x = list->itemsGroup().x();
        world.runtime.advanceFrames(1);
        steps.push_back(list->itemsGroup().x() - x);
    }
    // Each step is nine tenths of the one before: 20, 18, 16.2. The steps are negative since the
    // finger moved left.
    EXPECT_NEAR(steps[0], -20, 1e-9);
    EXPECT_NEAR(steps[1], -18, 1e-9);
    EXPECT_NEAR(steps[2], -16.2, 1e-9);
    world.runtime.advanceFrames(120);
    EXPECT_FALSE(list->isMomentumRunning());

    // A release in the touch-down's own millisecond launches nothing.
    touch(platform::TouchPhase::Began, 400, 5000);
    touch(platform::TouchPhase::Moved, 380, 5000);
    touch(platform::TouchPhase::Ended, 380, 5000);
    EXPECT_FALSE(list->isMomentumRunning());
    // Together these ask for 10000 units on a list 2000 wide, so the border has to stop the later
    // ones.
    for (int i = 0; i < 20; ++i) list->moveGroup(-500, 0);
    EXPECT_NEAR(list->itemsGroup().contentBounds().xMax, 480, 1e-9) << "the far edge never comes inside the border";
}

TEST_F(VLScrollList, InsertingAndRemovingRenumberSlideAndKeepTheFocus) {
    auto p = params(5, 100);
    p.disableLazy = true;
    show(vl::VLScrollList::newHorizontalScrollList(world.context, p));
    // A copy of the views taken before the insertion, so items[2] goes on meaning the original
    // third item whatever its number becomes.
    auto items = list->getItems();
    const double oldThird = items[2]->x();
    auto added = item("new", 100, 40);
    list->addItemToList(3, 1, added);
    EXPECT_EQ(names(), (std::vector<std::string>{"s1i1", "s1i2", "new", "s1i3", "s1i4", "s1i5"}));
    // The new item takes the third one's place. That one and those after it move on by the new
    // width of 100 and go up by one number, the focus goes to the new item, and the overlay grows
    // to 6 * 100 so that it still covers the row.
    EXPECT_DOUBLE_EQ(added->x(), oldThird);
    EXPECT_DOUBLE_EQ(items[2]->x(), oldThird + 100);
    EXPECT_EQ(list->indexOf(*items[2]), 4);
    EXPECT_EQ(list->getFocusedItem(), added);
    EXPECT_DOUBLE_EQ(list->touchOverlay().width(), 600);

    list->removeItemFromList(2, 1, true);
    // An animated removal has two stages: by 260 ms the item has shrunk but may still be in the
    // list; only after the next wait are the rest closed up and renumbered.
    world.runtime.advance(260);
    EXPECT_NEAR(items[1]->xScale(), 0, 1e-9) << "shrunk before it goes";
    world.runtime.advance(300);
    EXPECT_EQ(names(), (std::vector<std::string>{"s1i1", "new", "s1i3", "s1i4", "s1i5"}));
    EXPECT_EQ(list->indexOf(*added), 2);
    EXPECT_DOUBLE_EQ(added->x(), oldThird - 100);
    // The stored positions count from 0, so entry 1 belongs to item 2. They have to follow the
    // views, or later placements would use outdated coordinates.
    EXPECT_DOUBLE_EQ(list->itemsXPositions()[1], oldThird - 100);
    world.runtime.advance(300);
    ASSERT_NE(list->getFocusedItem(), nullptr);
    EXPECT_NEAR(centreOnScreen(list->getFocusedItem()->name), 240, 1e-6);
    // Removal ignores a number that does not exist, whereas focusing on one throws.
    list->removeItemFromList(9);  // no such item: nothing happens
    EXPECT_EQ(list->getItems().size(), 5u);
}

TEST_F(VLScrollList, SectionsNumberWithinThemselvesAndHeadersFollowInsertions) {
    auto p = params(3, 50);
    p.disableLazy = true;
    p.sectionHeaderCallback = [](int section) {
        auto header = platform::Rect::create(30, 40);
        header->name = "h" + std::to_string(section);
        return header;
    };
    // With a size callback the count of 3 means sections, not items: 3 * 4 = 12 items. focusOnItem
    // counts across all sections, so 12 is the last valid number.
    p.sectionSizeCallback = [](int) { return 4; };
    show(vl::VLScrollList::newVerticalScrollList(world.context, p));
    EXPECT_NO_THROW(list->focusOnItem(12));
    EXPECT_THROW(list->focusOnItem(13), vl::Error);
    const auto items = list->getItems();
    // The fifth view is the first of section 2, since numbering starts again in each section.
    EXPECT_EQ(list->indexOf(*items[4]), 1);
    EXPECT_EQ(list->sectionOf(*items[4]), 2);

    std::vector<double> before;
    for (int s = 1; s <= 3; ++s) before.push_back(list->headerGroup().child(s)->localToContent(0, 0).y);
    list->addItemToList(2, 2, item("extra", 50, 40));
    // Positions are compared as differences because the insertion may also scroll the list.
    // Headers 1 and 2 lie before the new item and shift alike; header 3 lies after it and moves 40
    // further, the item's height.
    EXPECT_DOUBLE_EQ(list->headerGroup().child(1)->localToContent(0, 0).y - before[0],
                     list->headerGroup().child(2)->localToContent(0, 0).y - before[1]);
    EXPECT_DOUBLE_EQ(list->headerGroup().child(3)->localToContent(0, 0).y - list->headerGroup().child(2)->localToContent(0, 0).y,
                     before[2] - before[1] + 40);
    EXPECT_EQ(list->indexOf(*items[5]), 3) << "later items of the section renumber";
    EXPECT_EQ(list->indexOf(*items[8]), 1) << "other sections keep their numbers";
}

}  // namespace
