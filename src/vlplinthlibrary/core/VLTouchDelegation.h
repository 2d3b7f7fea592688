// VLTouchDelegation: the hand-off of a touch from a list item to its
// scrolling container, and the deprecated release of a held button. A list item's touch handler passes the touch on once
// it has moved 8 content units or more from where it began: the item gets a
// cancelled copy of the event, the container the event itself.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/display/DisplayObject.h"

namespace vl {

class Context;

// True for a moved touch 8 units or more from its start on either axis.
bool isOutOfBoundsForScroll(const platform::TouchEvent& event);

// Dispatches a cancelled copy of `event` to its current target, then a copy
// aimed at `newTarget` to `newTarget`; answers the first dispatch's result.
bool delegateTouchToNewTarget(const platform::TouchEvent& event, platform::DisplayObject& newTarget);

// A touch listener for list items: hands the touch to `scrollTarget` once it
// is out of bounds, else calls `listener`. The container is held weakly; once
// it is gone the item keeps its touches.
platform::TouchListener newTouchEventListenerForScrollListObjects(
    const std::shared_ptr<platform::DisplayObject>& scrollTarget, platform::TouchListener listener);

// The objects that take the touches of an object passed to depressButton as
// a button. The controls fill it in once they make a button whose touches
// land elsewhere than on the object a caller holds (a touch area inside the
// group, a state button's own buttons). Unset, or answering nothing, the
// object itself is let go of.
struct VLButtonTouchReceivers {
    explicit VLButtonTouchReceivers(Context&) {}
    std::function<std::vector<std::shared_ptr<platform::DisplayObject>>(platform::DisplayObject& button)> receiversOf;
};

// Deprecated (a button's loseFocus does this): prints the deprecation
// warning, then sends every object that takes the button's touches a touch
// in `phase` at x 0, a screen height below that object's on-screen bottom
// (so it lets go), and releases the touch focus the stage holds for it.
void depressButton(Context& context, platform::DisplayObject& button,
                   platform::TouchPhase phase = platform::TouchPhase::Moved);

}  // namespace vl
