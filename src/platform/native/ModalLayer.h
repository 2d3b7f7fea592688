// ModalLayer: the dimmed layer that the window's native dialogs and screens
// draw on, over every scene: it covers the visible area and swallows touches.
#pragma once

#include <memory>

#include "platform/display/Geometry.h"

namespace platform {

// The palette of the window's native dialogs (alerts, the game network's panels).
inline const Color kDialogPanelColor{0.96f, 0.94f, 0.86f, 1};
inline const Color kDialogButtonColor{0.2f, 0.55f, 0.3f, 1};
inline const Color kDialogInkColor{0.15f, 0.15f, 0.15f, 1};

class Display;
class Group;

struct ModalLayer {
    std::shared_ptr<Group> group;  // on the display's top layer
    double centerX = 0, centerY = 0;  // centre of the visible area, content units
    double width = 0, height = 0;     // size of the visible area, content units
};

// Where a new layer goes among the others: a dialog above everything, the
// busy indicator below every dialog, so a dialog that opens while it turns
// (the store's confirmation, asked for after the shop showed it) takes touches.
enum class ModalPlace { Top, BelowDialogs };

ModalLayer newModalLayer(Display& display, ModalPlace place = ModalPlace::Top);

}  // namespace platform
