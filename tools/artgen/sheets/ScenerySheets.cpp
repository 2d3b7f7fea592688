// ScenerySheets: the single pictures behind a run, each described as a
// one-frame sheet named after its file: the starry space that fades in near
// the top ("Space-sheet": bg_space.png) and the three swamp strips of
// reeds, trunks and mounds along the lake ("Swamp1-sheet" to "Swamp3-sheet":
// bg_swamp_00.png to bg_swamp_02.png).
#include <cmath>

#include "../SheetArt.h"

namespace artgen {

namespace {

using namespace paint;

void space(const Pen& pen, double w, double h) {
    shape(pen, {{-w / 2, -h / 2}, {w / 2, -h / 2}, {w / 2, h / 2}, {-w / 2, h / 2}}, hex(0x0b1030));
    oval(pen, 0, h * 0.55, w * 0.8, h * 0.35, withAlpha(hex(0x1c2f6b), 0.7f));
    // Stars on a fixed scatter, so every build draws the same sky.
    for (int i = 0; i < 90; ++i) {
        const double x = std::fmod(i * 137.508, w) - w / 2, y = std::fmod(i * 71.93, h) - h / 2;
        const double r = 0.8 + (i % 3) * 0.6;
        oval(pen, x, y, r, r, withAlpha(hex(0xffffff), 0.5f + 0.15f * static_cast<float>(i % 4)));
    }
    oval(pen, w * 0.3, -h * 0.2, 22, 22, hex(0xe9d9a6));  // a far planet
    oval(pen, w * 0.3 - 6, -h * 0.2 - 6, 7, 5, withAlpha(hex(0xfff6d8), 0.7f));
}

// A strip of swamp standing on its bottom edge; `variant` moves the reeds and trunks about.
void swamp(const Pen& pen, double w, double h, int variant) {
    const Color mound = hex(0x3f6b3a), dark = hex(0x2b4a2a), reed = hex(0x6d9a48);
    oval(pen, -w * 0.15, h * 0.45, w * 0.45, h * 0.12, dark);
    oval(pen, w * 0.2, h * 0.47, w * 0.4, h * 0.1, mound);
    const double trunkX = (variant - 1) * w * 0.22;
    shape(pen, {{trunkX - 14, h * 0.46}, {trunkX + 14, h * 0.46}, {trunkX + 8, -h * 0.2}, {trunkX - 8, -h * 0.2}},
          hex(0x5a4630), 2);
    oval(pen, trunkX, -h * 0.27, w * 0.2, h * 0.1, withAlpha(hex(0x4e7d3f), 0.95f), 2);
    for (int i = 0; i < 9; ++i) {
        const double x = -w * 0.45 + i * w * 0.11 + variant * 7, top = h * (0.1 + 0.06 * ((i + variant) % 4));
        line(pen, {{x, h * 0.48}, {x + 6, top}}, reed, 4);
        oval(pen, x + 6, top, 4, 12, hex(0x7a5230));
    }
}

}  // namespace

bool paintSceneryFrame(const Pen& pen, const std::string& frame, double w, double h, int) {
    if (frame == "bg_space") {
        space(pen, w, h);
        return true;
    }
    if (frame.rfind("bg_swamp_", 0) == 0) {
        swamp(pen, w, h, frame.back() - '0');
        return true;
    }
    return false;
}

}  // namespace artgen
