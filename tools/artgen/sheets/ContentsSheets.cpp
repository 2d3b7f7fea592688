// ContentsSheets: the library's standard contents' own frames: the year
// picker's wheel (its base, its see-through top with the selection band and
// its small arrows), the wheel's mask (white shows the turning years), the
// web view's close button and the rating box's top edge pieces. Their other
// frames (buttons, logo) take the generic art of their "art" records.
#include <algorithm>

#include "../SheetArt.h"
#include "ScreenArt.h"

namespace artgen {

namespace {

using namespace paint;
using namespace screen;

void wheelBase(const Pen& pen, double w, double h) {
    roundedBox(pen, 0, 0, w - 2, h - 2, 12, hex(0x2a5d8f), 1.5);
    roundedBox(pen, 0, 0, w - 14, h - 12, 8, hex(0xf4f1e6), 0);
}

// See-through in the middle: shading at both ends and the band of the focused year.
void wheelTop(const Pen& pen, double w, double h) {
    const double inner = w - 14;
    for (int i = 0; i < 4; ++i) {
        const float fade = 0.35f - i * 0.08f;
        pen.display.newRect(&pen.box, 0, -h / 2 + 9 + i * 6, inner, 6)->setFillColor(withAlpha(hex(0x1b3a5a), fade));
        pen.display.newRect(&pen.box, 0, h / 2 - 9 - i * 6, inner, 6)->setFillColor(withAlpha(hex(0x1b3a5a), fade));
    }
    line(pen, {{-inner / 2, -12}, {inner / 2, -12}}, hex(0xf29a1f), 2);
    line(pen, {{-inner / 2, 12}, {inner / 2, 12}}, hex(0xf29a1f), 2);
}

void arrow(const Pen& pen, double w, double h, bool pressed) {
    const Color color = pressed ? shade(orange(), 0.75f) : orange();
    shape(pen, {{0, -h / 2 + 3}, {w / 2 - 2, h / 2 - 3}, {-w / 2 + 2, h / 2 - 3}}, color, outlineWidth(w, h));
}

void closeButton(const Pen& pen, double w, double h) {
    oval(pen, 0, 0, w / 2 - 3, h / 2 - 3, red(), outlineWidth(w, h));
    const double arm = std::min(w, h) * 0.2;
    line(pen, {{-arm, -arm}, {arm, arm}}, hex(0xffffff), 3.5);
    line(pen, {{-arm, arm}, {arm, -arm}}, hex(0xffffff), 3.5);
}

// White shows: the window of the wheel, inside a black margin.
void wheelMask(const Pen& pen, double w, double h) {
    pen.display.newRect(&pen.box, 0, 0, w, h)->setFillColor(hex(0x000000));
    pen.display.newRect(&pen.box, 0, 0, w - 40, h - 64)->setFillColor(hex(0xffffff));
}

}  // namespace

bool paintContentsFrame(const Pen& pen, const std::string& frame, double w, double h, int) {
    if (frame == "wheel_base") wheelBase(pen, w, h);
    else if (frame == "wheel_top") wheelTop(pen, w, h);
    else if (startsWith(frame, "bt_miniarrow")) arrow(pen, w, h, endsWith(frame, "_pressed"));
    else if (frame == "close") closeButton(pen, w, h);
    else if (frame == "wheel_mask") wheelMask(pen, w, h);
    else if (frame == "box_velmosimple_center") {
        pen.display.newRect(&pen.box, 0, 0, w, h)->setFillColor(cream());
        pen.display.newRect(&pen.box, 0, -h / 2 + 3, w, 6)->setFillColor(orange());
    } else if (frame == "box_velmosimple_left") {
        roundedBox(pen, w / 2, 0, w * 2 - 4, h - 2, 14, cream(), 1.5);
        pen.display.newRect(&pen.box, w / 4, -h / 2 + 4, w / 2 + 2, 6)->setFillColor(orange());
    } else return false;
    return true;
}

}  // namespace artgen
