// Tests of the scroll hand-off of list items' touches.
#include "vlplinthlibrary/core/VLTouchDelegation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/display/Shapes.h"

using namespace vl;
using platform::TouchEvent;
using platform::TouchPhase;

TEST(VLTouchDelegation, ItemsKeepShortMovesAndHandLongOnesToTheContainer) {
    auto item = platform::Rect::create(10, 10);
    auto list = platform::Rect::create(100, 100);
    std::vector<std::string> log;
    list->addTouchListener([&](const TouchEvent& event) {
        log.push_back(std::string("list ") + platform::touchPhaseName(event.phase) +
                      (event.target == list.get() ? " aimed" : ""));
        return true;
    });
    item->addTouchListener(newTouchEventListenerForScrollListObjects(list, [&](const TouchEvent& event) {
        log.push_back(std::string("item ") + platform::touchPhaseName(event.phase));
        return true;
    }));

    TouchEvent event{TouchPhase::Moved, 7.9, 0, 0, 0, 0, 1, item.get(), false};
    EXPECT_TRUE(item->dispatchTouch(event));
    event.x = 8;
    EXPECT_TRUE(item->dispatchTouch(event));
    EXPECT_EQ(log, (std::vector<std::string>{"item moved", "item cancelled", "list moved aimed"}));

    EXPECT_FALSE(isOutOfBoundsForScroll(TouchEvent{TouchPhase::Began, 100, 100, 0, 0, 0, 1, nullptr, false}));
    EXPECT_TRUE(isOutOfBoundsForScroll(TouchEvent{TouchPhase::Moved, 0, -8, 0, 0, 0, 1, nullptr, false}));
}

TEST(VLTouchDelegation, AGoneContainerLeavesTheTouchToTheItem) {
    auto item = platform::Rect::create(10, 10);
    int itemTouches = 0;
    {
        auto list = platform::Rect::create(100, 100);
        item->addTouchListener(newTouchEventListenerForScrollListObjects(list, [&](const TouchEvent&) {
            ++itemTouches;
            return true;
        }));
    }
    EXPECT_TRUE(item->dispatchTouch(TouchEvent{TouchPhase::Moved, 50, 0, 0, 0, 0, 1, item.get(), false}));
    EXPECT_EQ(itemTouches, 1);
}
