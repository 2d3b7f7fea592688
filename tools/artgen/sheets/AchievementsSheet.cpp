// AchievementsSheet: the missions screen: the all-missions-done plate, the
// mission cell, the unlock buttons (a padlock on green, and the darker
// alternative), the completed check band, the mission icons (altitude,
// distance, eating, generic, sticking) and the two reward icons.
#include <algorithm>
#include <cmath>

#include "../FrameArt.h"
#include "../SheetArt.h"
#include "ScreenArt.h"

namespace artgen {

namespace {

using namespace paint;
using namespace screen;

constexpr double kCheckedBandWidth = 256;
constexpr double kCheckedBandHeight = 32;

void padlock(const Pen& pen, double cx, double cy, double s) {
    line(pen, ellipsePoints(cx, cy - s * 0.22, s * 0.24, s * 0.28, 24), hex(0xffffff), std::max(2.0, s * 0.1));
    roundedBox(pen, cx, cy + s * 0.12, s * 0.7, s * 0.5, 4, hex(0xffffff), 0);
    oval(pen, cx, cy + s * 0.1, s * 0.07, s * 0.07, shade(green(), 0.6f));
}

void badge(const Pen& pen, double w, double h, Color color) {
    const double r = std::min(w, h) * 0.46;
    oval(pen, 0, 0, r, r, color, outlineWidth(w, h));
}

}  // namespace

bool paintAchievementsFrame(const Pen& pen, const std::string& frame, double w, double h, int) {
    if (frame == "allmissions") {
        panel(pen, w, h, cream());
        glyph(pen, Glyph::Trophy, 0, -h * 0.05, h * 0.55);
        for (double x : {-0.32, 0.32}) glyph(pen, Glyph::Check, x * w, h * 0.28, h * 0.18);
    } else if (frame == "bg_cell_achiev") {
        panel(pen, w, h, hex(0xfde7b8));
        oval(pen, -w / 2 + h * 0.55, 0, h * 0.38, h * 0.38, withAlpha(brown(), 0.18f));
    } else if (startsWith(frame, "bt_unlock")) {
        const bool pressed = contains(frame, "_pressed");
        const Color color = contains(frame, "_ALT") ? hex(0x3d8c40) : green();
        padlock(pen, 0, raisedButton(pen, w, h, color, pressed), h * 0.55);
    } else if (frame == "checked") {
        // Narrower than its frame, so that it also fits the results' smaller cells.
        // A light band, so the mission's words read through it; the tick over the icon's end.
        roundedBox(pen, 0, 0, kCheckedBandWidth, kCheckedBandHeight, 8, withAlpha(green(), 0.4f), 1.5);
        const double tickX = -kCheckedBandWidth / 2 + kCheckedBandHeight * 0.55;
        oval(pen, tickX, 0, kCheckedBandHeight * 0.48, kCheckedBandHeight * 0.48, green(), 1.5);
        glyph(pen, Glyph::Check, tickX, 0, kCheckedBandHeight * 0.62);
    } else if (frame == "icon_mission_altitude") {
        badge(pen, w, h, blue());
        shape(pen, {{0, -h * 0.35}, {w * 0.22, -h * 0.05}, {w * 0.08, -h * 0.05}, {w * 0.08, h * 0.3}, {-w * 0.08, h * 0.3},
                    {-w * 0.08, -h * 0.05}, {-w * 0.22, -h * 0.05}},
              hex(0xffffff), 1);
    } else if (frame == "icon_mission_distance") {
        badge(pen, w, h, orange());
        line(pen, {{-w * 0.3, h * 0.2}, {w * 0.3, h * 0.2}}, hex(0xffffff), 3);
        shape(pen, {{-w * 0.12, -h * 0.3}, {w * 0.25, -h * 0.18}, {-w * 0.12, -h * 0.05}}, red(), 1);
        line(pen, {{-w * 0.12, -h * 0.3}, {-w * 0.12, h * 0.2}}, hex(0xffffff), 2);
    } else if (frame == "icon_mission_eat") {
        badge(pen, w, h, green());
        drawArt(pen.display, pen.box, artFor("firefly", nlohmann::json()), w * 0.7, h * 0.7);
    } else if (frame == "icon_mission_generic") {
        badge(pen, w, h, tokenPurple());
        glyph(pen, Glyph::Question, 0, 0, h * 0.55);
    } else if (frame == "icon_mission_stickto") {
        badge(pen, w, h, hex(0xd94f8a));
        line(pen, {{-w * 0.3, h * 0.25}, {w * 0.2, -h * 0.2}}, hex(0xff8fb0), 4);
        oval(pen, w * 0.22, -h * 0.22, w * 0.1, w * 0.1, hex(0xffffff));
    } else if (frame == "reward_fly") {
        drawArt(pen.display, pen.box, artFor("firefly", nlohmann::json()), w, h);
    } else if (frame == "reward_gembug") {
        drawArt(pen.display, pen.box, artFor("gem", {{"color", {0.69, 0.36, 1.0}}}), w, h);
    } else {
        return false;
    }
    return true;
}

}  // namespace artgen
