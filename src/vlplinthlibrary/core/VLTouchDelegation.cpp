// VLTouchDelegation: scroll hand-off of list items' touches.
#include "vlplinthlibrary/core/VLTouchDelegation.h"

#include "vlplinthlibrary/core/VLHelpers.h"

namespace vl {

bool isOutOfBoundsForScroll(const platform::TouchEvent& event) {
    return isOutOfBoundsForScroll(platform::touchPhaseName(event.phase), event.x, event.y, event.xStart,
                                  event.yStart);
}

bool delegateTouchToNewTarget(const platform::TouchEvent& event, platform::DisplayObject& newTarget) {
    bool handled = false;
    if (event.target != nullptr) {
        platform::TouchEvent cancelled = event;
        cancelled.phase = platform::TouchPhase::Cancelled;
        handled = event.target->dispatchTouch(cancelled);
    }
    platform::TouchEvent handedOver = event;
    handedOver.target = &newTarget;
    newTarget.dispatchTouch(handedOver);
    return handled;
}

platform::TouchListener newTouchEventListenerForScrollListObjects(
    const std::shared_ptr<platform::DisplayObject>& scrollTarget, platform::TouchListener listener) {
    std::weak_ptr<platform::DisplayObject> weakTarget = scrollTarget;
    return [weakTarget, listener = std::move(listener)](const platform::TouchEvent& event) {
        if (isOutOfBoundsForScroll(event)) {
            if (auto target = weakTarget.lock()) return delegateTouchToNewTarget(event, *target);
        }
        return listener ? listener(event) : false;
    };
}

}  // namespace vl
