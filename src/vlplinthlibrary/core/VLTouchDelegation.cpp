// VLTouchDelegation: scroll hand-off of list items' touches.
#include "vlplinthlibrary/core/VLTouchDelegation.h"

#include "platform/Runtime.h"
#include "platform/display/Display.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLHelpers.h"
#include "vlplinthlibrary/core/VLLogger.h"
#include "vlplinthlibrary/core/VLScreenDimensions.h"

namespace vl {

// Touches are redirected by sending altered copies of an event, so the caller's event stays as it
// was. The list item's listener checks the distance on every event and either hands the touch to
// the container or lets the item's own listener answer. Letting go of a button uses the same
// dispatch, with a touch built from scratch for each receiver.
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
    // A strong capture could form a cycle, with the container owning the item, the item its
    // listener and the listener the container.
    std::weak_ptr<platform::DisplayObject> weakTarget = scrollTarget;
    return [weakTarget, listener = std::move(listener)](const platform::TouchEvent& event) {
        if (isOutOfBoundsForScroll(event)) {
            // When the container is gone, control falls through to the item's own listener.
            if (auto target = weakTarget.lock()) return delegateTouchToNewTarget(event, *target);
        }
        return listener ? listener(event) : false;
    };
}

namespace {

void letGoOfButton(Context& context, platform::DisplayObject& receiver, platform::TouchPhase phase) {
    platform::TouchEvent release;
    release.phase = phase;
    release.x = 0;
    release.y = receiver.contentBounds().yMax + context.get<VLScreenDimensions>().geometry().screenHeight;
    // Start and position are equal, so the touch shows no movement and does not count as a scroll.
    // With yMax 400 and a screen height of 1000, both y values are 1400.
    release.xStart = release.x;
    release.yStart = release.y;
    release.time = context.runtime().nowMs();
    release.target = &receiver;
    receiver.dispatchTouch(release);
    if (auto* display = context.find<platform::Display>()) display->touch().releaseFocusOf(&receiver);
}

}  // namespace

void depressButton(Context& context, platform::DisplayObject& button, platform::TouchPhase phase) {
    context.get<VLLogger>().printLine(
        "WARNING : VLUtil : depressButton - depressButton is deprecated, use button:loseFocus() instead");
    std::vector<std::shared_ptr<platform::DisplayObject>> receivers;
    // Both the facet and its function may be unset; the list then stays empty and the button
    // itself is let go of.
    if (const auto* known = context.find<VLButtonTouchReceivers>(); known != nullptr && known->receiversOf) {
        receivers = known->receiversOf(button);
    }
    if (receivers.empty()) {
        letGoOfButton(context, button, phase);
        return;
    }
    for (const auto& receiver : receivers) letGoOfButton(context, *receiver, phase);
}

}  // namespace vl
