// ModalLayer: the dimmed, touch-swallowing layer of dialogs (see the header).
#include "platform/native/ModalLayer.h"

#include "platform/display/Display.h"
#include "platform/display/Group.h"
#include "platform/display/Shapes.h"

namespace platform {

// Returns a new group on the display's top layer, holding one half-transparent black rectangle
// over the visible area; callers add their own content above it.
ModalLayer newModalLayer(Display& display, ModalPlace place) {
    const ContentScaling& scaling = display.scaling();
    // The origin can differ from zero: left -40 and width 560 centre the shade at -40 + 280 = 240.
    const double left = scaling.screenOriginX(), top = scaling.screenOriginY();
    const double width = scaling.actualContentWidth(), height = scaling.actualContentHeight();
    ModalLayer layer{display.newGroup(display.topLayer().get()), left + width / 2, top + height / 2, width, height};
    // Already the top layer's last child, the group moves to its first place, beneath open
    // dialogs.
    if (place == ModalPlace::BelowDialogs) display.topLayer()->insert(1, layer.group);
    auto shade = display.newRect(layer.group.get(), layer.centerX, layer.centerY, width, height);
    shade->setFillColor(Color{0, 0, 0, 0.5});
    shade->addTouchListener([](const TouchEvent&) { return true; });  // nothing below is touched
    return layer;
}

}  // namespace platform
