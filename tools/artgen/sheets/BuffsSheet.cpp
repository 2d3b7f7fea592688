// BuffsSheet: the boosts overlay: the tall boost box (raised and pressed)
// and the four boost icons (red and blue flies, the lily-pad row, the radar).
#include <algorithm>

#include "../FrameArt.h"
#include "../SheetArt.h"
#include "ScreenArt.h"

namespace artgen {

namespace {

using namespace paint;
using namespace screen;

// Draws one boost frame, chosen by its name, and returns false for a name it does not know.
// Positions are measured from the frame's centre with y growing downward, and most sizes are
// fractions of w and h. The fly icons share the firefly art, which gets its 0 to 255 channels as
// fractions, so 235 becomes about 0.92.
void fly(const Pen& pen, double w, double h, int red, int green, int blue) {
    drawArt(pen.display, pen.box, artFor("firefly", {{"color", {red / 255.0, green / 255.0, blue / 255.0}}}), w, h);
}

}  // namespace

bool paintBuffsFrame(const Pen& pen, const std::string& frame, double w, double h, int) {
    if (startsWith(frame, "boostbox")) {
        const bool pressed = endsWith(frame, "_pressed");
        raisedButton(pen, w, h, pressed ? hex(0xf5d9a0) : cream(), pressed, 12);
        // Sits 3 units lower when pressed. Both sides come from w, so the plate keeps its 7 to 6
        // shape in a tall box.
        roundedBox(pen, 0, -h * 0.18 + (pressed ? 3 : 0), w * 0.7, w * 0.6, 10, withAlpha(brown(), 0.12f), 0);
    } else if (frame == "icon_boost_redfly") {
        fly(pen, w, h, 235, 70, 60);
    } else if (frame == "icon_boost_bluefly") {
        fly(pen, w, h, 70, 150, 255);
    } else if (frame == "icon_boost_lilypads") {
        for (double x : {-0.3, 0.0, 0.3}) {
            oval(pen, x * w, 0, w * 0.15, h * 0.36, hex(0x4caf50), 1.5);
            // Drawn over the pad with its tip at the centre, so the darker wedge reads as the
            // leaf's notch.
            shape(pen, {{x * w, 0}, {x * w + w * 0.15, -h * 0.1}, {x * w + w * 0.15, h * 0.1}}, hex(0x2f7a33));
        }
    } else if (frame == "icon_boost_radar") {
        const double r = std::min(w, h) * 0.45;
        oval(pen, 0, 0, r, r, hex(0x2f6f4f), outlineWidth(w, h));
        for (double f : {0.66, 0.33}) line(pen, ellipsePoints(0, 0, r * f, r * f, 28), hex(0x8cf5b0), 1.5);
        shape(pen, {{0, 0}, {r * 0.9, -r * 0.35}, {r * 0.6, -r * 0.8}}, withAlpha(hex(0x8cf5b0), 0.7f));
        oval(pen, r * 0.35, r * 0.3, r * 0.1, r * 0.1, coinGold());
    } else {
        return false;
    }
    return true;
}

}  // namespace artgen
