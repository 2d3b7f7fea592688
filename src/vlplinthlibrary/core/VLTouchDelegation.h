// VLTouchDelegation: the hand-off of a touch from a list item to its
// scrolling container, and the deprecated release of a held button. A list item's touch handler passes the touch on once
// it has moved 8 content units or more from where it began: the item gets a
// cancelled copy of the event, the container the event itself.
#pragma once

#include <memory>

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

// Deprecated (a button's loseFocus does this): prints the deprecation
// warning, sends the button a touch in `phase` at x 0, a screen height below
// its on-screen bottom (so it lets go), and releases the touch focus the
// stage holds for it.
void depressButton(Context& context, platform::DisplayObject& button,
                   platform::TouchPhase phase = platform::TouchPhase::Moved);

}  // namespace vl
