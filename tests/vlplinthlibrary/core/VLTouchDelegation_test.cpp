// Tests of the scroll hand-off of list items' touches.
#include "vlplinthlibrary/core/VLTouchDelegation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Files.h"
#include "platform/Runtime.h"
#include "platform/display/Display.h"
#include "platform/display/Shapes.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLLogger.h"
#include "vlplinthlibrary/core/VLScreenDimensions.h"

using namespace vl;
using platform::TouchEvent;
using platform::TouchPhase;

// Checks how a list item's touch listener shares touches with the list around it, and how a held
// button is made to let go. The tests build touch events by hand and dispatch them to the item,
// whose wrapped listener either runs the item's own handler or passes the touch on to the list.
// Logs and counters then show who was called and in which order.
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

    // An x of 7.9 is still a short move and stays with the item. The x of 8 set below is already
    // handed over, so the limit itself counts as out of bounds.
    TouchEvent event{TouchPhase::Moved, 7.9, 0, 0, 0, 0, 1, item.get(), false};
    EXPECT_TRUE(item->dispatchTouch(event));
    event.x = 8;
    EXPECT_TRUE(item->dispatchTouch(event));
    // The second dispatch makes two entries. The item is told its touch is cancelled before the
    // list gets the move, and the event the list sees has the list as its target, which is what
    // adds " aimed".
    EXPECT_EQ(log, (std::vector<std::string>{"item moved", "item cancelled", "list moved aimed"}));

    // The phase counts as well as the distance: a touch that begins at 100, 100 is no scroll. The
    // -8 below shows that vertical moves count too and that the sign does not matter.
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
    // A move of 50 is far past the limit of 8, so it would go to the list if that still existed.
    // The item's handler gets it instead, once.
    EXPECT_TRUE(item->dispatchTouch(TouchEvent{TouchPhase::Moved, 50, 0, 0, 0, 0, 1, item.get(), false}));
    EXPECT_EQ(itemTouches, 1);
}

// A held button lets go: it gets a touch far below itself, loses the stage's
// focus, and the deprecation is printed.
TEST(VLTouchDelegation, DepressButtonReleasesAHeldButton) {
    platform::Runtime runtime;
    vl::Context context{vl::ContextPlatform{&runtime}};
    auto& display = context.set(std::make_shared<platform::Display>(runtime, platform::Files::defaultResourceDir()));
    std::vector<std::string> console;
    context.get<vl::VLLogger>().setConsole([&](std::string_view text, bool) { console.emplace_back(text); });
    auto button = display.newRect(nullptr, 100, 50, 40, 20);
    std::vector<TouchEvent> received;
    button->addTouchListener([&](const TouchEvent& event) {
        received.push_back(event);
        return true;
    });
    display.touch().setFocus(button);
    // Focus is set once without a touch id and once for touch 2, so releasing only one of them
    // would leave the button held.
    display.touch().setFocus(button, 2);

    vl::depressButton(context, *button);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].phase, TouchPhase::Moved);
    EXPECT_EQ(received[0].x, 0);
    // The button sits at y 50 with height 20, so its lower edge is 50 + 20 / 2 = 60. Adding the
    // screen height puts the touch well clear of it.
    EXPECT_EQ(received[0].y, 60 + context.get<vl::VLScreenDimensions>().geometry().screenHeight);
    EXPECT_EQ(display.touch().focus(1), nullptr);
    EXPECT_EQ(display.touch().focus(2), nullptr);
    EXPECT_EQ(console, std::vector<std::string>{
                           "WARNING : VLUtil : depressButton - depressButton is deprecated, use button:loseFocus() instead"});

    // The call above sent Moved without being given a phase. A phase passed in takes its place.
    vl::depressButton(context, *button, TouchPhase::Ended);
    EXPECT_EQ(received.back().phase, TouchPhase::Ended);
}
