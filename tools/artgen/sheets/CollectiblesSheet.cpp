// CollectiblesSheet: fireflies (yellow, blue, red) with a soft halo, the
// faceted gem bug, the power-up bugs carrying their power's icon (a bubble, a
// puff of turbo, a magnet), the pick-up and high-score sparks, the radar
// pointer and the coin icon. Frames "...00" and "...01" are the two steps of
// each bug's wing beat.
#include <cmath>

#include "../SheetArt.h"
#include "ScreenArt.h"

namespace artgen {

namespace {

using namespace paint;

using screen::startsWith;

// A small bug seen from the side: wings (up or down with the beat), body, head, eye.
void bug(const Pen& pen, double cx, double cy, double s, Color body, bool wingsUp) {
    // Never thinner than 1, so a tiny bug keeps its outline: s = 5 would give only 0.6.
    const double outline = std::max(1.0, s * 0.12);
    const double wingY = wingsUp ? -s * 0.55 : -s * 0.25;
    // The wing is painted before the body, which hides its root. A raised wing is both higher and
    // tilted more.
    oval(pen, cx - s * 0.15, cy + wingY, s * 0.35, s * 0.22, withAlpha(hex(0xeaf6ff), 0.85f), outline * 0.5,
         wingsUp ? -30 : -10);
    oval(pen, cx, cy, s * 0.55, s * 0.38, body, outline);
    oval(pen, cx - s * 0.15, cy - s * 0.12, s * 0.2, s * 0.1, withAlpha(shade(body, 1.5f), 0.7f));
    // The head sits at the right end, so the bug faces right.
    oval(pen, cx + s * 0.52, cy - s * 0.08, s * 0.26, s * 0.26, shade(body, 0.6f), outline * 0.6);
    oval(pen, cx + s * 0.6, cy - s * 0.12, s * 0.09, s * 0.09, hex(0xffffff));
}

// The glow is three discs, smaller and stronger towards the tail at the lower left, with the bug
// on top. One flag widens the halo, lightens the tail and raises the wings, so light and wing beat
// change together.
void firefly(const Pen& pen, double w, double h, Color glow, bool bright) {
    const double s = std::min(w, h) / 2;
    oval(pen, 0, 0, s * (bright ? 0.98 : 0.8), s * (bright ? 0.98 : 0.8), withAlpha(glow, 0.25f));
    oval(pen, -s * 0.2, s * 0.15, s * 0.5, s * 0.5, withAlpha(glow, 0.5f));
    oval(pen, -s * 0.25, s * 0.2, s * 0.32, s * 0.3, shade(glow, bright ? 1.3f : 1.0f), 1);
    bug(pen, s * 0.12, -s * 0.12, s * 0.5, hex(0x5a4630), bright);
}

// Legs and wing go first so that the body covers where they join. The facets then share the point
// (0, -0.05 h); the parts they leave open keep the plain gem colour.
void gemBug(const Pen& pen, double w, double h, bool wingsUp) {
    const Color gem = hex(0xb05cff), facet = hex(0x4de3c1);
    const double outline = outlineWidth(w, h);
    for (double x : {-0.2, 0.0, 0.2}) line(pen, {{x * w, h * 0.2}, {x * w - 0.06 * w, h * 0.44}}, hex(0x3a1f5a), outline);
    oval(pen, -w * 0.1, -h * (wingsUp ? 0.32 : 0.22), w * 0.28, h * 0.14, withAlpha(hex(0xeaf6ff), 0.85f), outline * 0.5,
         wingsUp ? -25 : -5);
    const std::vector<Point> body{{-w * 0.42, 0}, {-w * 0.2, -h * 0.26}, {w * 0.2, -h * 0.26}, {w * 0.36, 0},
                                  {w * 0.2, h * 0.24}, {-w * 0.2, h * 0.24}};
    shape(pen, body, gem, outline);
    shape(pen, {{-w * 0.2, -h * 0.26}, {0, -h * 0.05}, {-w * 0.42, 0}}, shade(gem, 1.35f));
    shape(pen, {{0, -h * 0.05}, {w * 0.2, -h * 0.26}, {w * 0.36, 0}}, facet);
    shape(pen, {{0, -h * 0.05}, {w * 0.36, 0}, {w * 0.2, h * 0.24}}, shade(gem, 0.75f));
    oval(pen, w * 0.38, -h * 0.08, w * 0.1, w * 0.1, shade(gem, 0.6f), outline * 0.6);
    oval(pen, w * 0.4, -h * 0.1, w * 0.035, w * 0.035, hex(0xffffff));
}

// The star's eight points alternate between tips at distance s and inner corners at 0.22 s on both
// axes, which gives four thin rays over a soft disc.
void sparkle(const Pen& pen, double w, double h, Color color) {
    const double s = std::min(w, h) / 2;
    oval(pen, 0, 0, s * 0.9, s * 0.9, withAlpha(color, 0.35f));
    shape(pen, {{0, -s}, {s * 0.22, -s * 0.22}, {s, 0}, {s * 0.22, s * 0.22}, {0, s}, {-s * 0.22, s * 0.22}, {-s, 0},
                {-s * 0.22, -s * 0.22}},
          color);
}

}  // namespace

bool paintCollectiblesFrame(const Pen& pen, const std::string& frame, double w, double h, int) {
    // Only the last character tells the two wing steps apart. The empty check comes first because
    // back() on an empty string is undefined.
    const bool second = !frame.empty() && frame.back() == '1';
    const double s = std::min(w, h) / 2;
    // Fireflies get the flag inverted: "00" is the bright step with raised wings, while the other
    // bugs raise theirs in "01".
    if (startsWith(frame, "fireflyA")) firefly(pen, w, h, hex(0xffd93b), !second);
    else if (startsWith(frame, "fireflyB")) firefly(pen, w, h, hex(0x58c7ff), !second);
    else if (startsWith(frame, "fireflyC")) firefly(pen, w, h, hex(0xff5a5a), !second);
    else if (startsWith(frame, "gembug")) gemBug(pen, w, h, second);
    else if (startsWith(frame, "bubble")) {
        bug(pen, 0, h * 0.05, s * 0.55, hex(0x4aa3df), second);
        // Painted over the bug, so the bug is seen through the film; the highlight follows on top.
        oval(pen, 0, 0, s * 0.95, s * 0.95, withAlpha(hex(0xbfeaff), 0.35f), 1);
        oval(pen, -s * 0.4, -s * 0.45, s * 0.2, s * 0.12, withAlpha(hex(0xffffff), 0.8f), 0, -30);
    } else if (startsWith(frame, "farty")) {
        // The puffs trail away to the lower left and shrink, from 0.3 s at -0.3 w to 0.2 s at
        // -0.42 w. The bug is drawn afterwards and stays in front.
        for (int i = 0; i < 3; ++i) oval(pen, -w * (0.3 + 0.06 * i), h * (0.1 + 0.1 * i), s * (0.3 - 0.05 * i), s * (0.3 - 0.05 * i),
                                         withAlpha(hex(0x9ed36a), 0.85f), 1);
        bug(pen, w * 0.1, -h * 0.05, s * 0.55, hex(0x6b8e23), second);
    } else if (startsWith(frame, "magnet")) {
        bug(pen, -w * 0.05, -h * 0.12, s * 0.5, hex(0x8d6e63), second);
        const double y = h * 0.12, r = s * 0.42, t = s * 0.16;
        std::vector<Point> horseshoe;
        // Runs along the outer half circle, then back along the inner one, so the 26 points form
        // one closed outline. As y grows downward, angles 0 to pi bend below y and the horseshoe
        // opens upward.
        for (int i = 0; i <= 12; ++i) horseshoe.push_back({r * std::cos(M_PI * i / 12), y + r * std::sin(M_PI * i / 12)});
        for (int i = 12; i >= 0; --i) horseshoe.push_back({(r - t) * std::cos(M_PI * i / 12), y + (r - t) * std::sin(M_PI * i / 12)});
        shape(pen, horseshoe, hex(0xe8453c), 1);
        // The grey poles stand on the two open ends and rise by t, the thickness of the arc.
        shape(pen, {{r, y}, {r - t, y}, {r - t, y - t}, {r, y - t}}, hex(0xdddddd), 1);
        shape(pen, {{-r, y}, {-r + t, y}, {-r + t, y - t}, {-r, y - t}}, hex(0xdddddd), 1);
    } else if (frame == "pickup_particle") sparkle(pen, w, h, hex(0xffffff));
    else if (frame == "highscore_particle") {
        oval(pen, 0, 0, s * 0.95, s * 0.95, withAlpha(hex(0xfff3a0), 0.3f));
        oval(pen, 0, 0, s * 0.5, s * 0.5, hex(0xfffbe0));
    } else if (frame == "radar") {
        // Narrows to a single point at the bottom, 0.48 h below the centre, which makes it a
        // pointer.
        shape(pen, {{0, h * 0.48}, {-w * 0.44, -h * 0.05}, {-w * 0.3, -h * 0.38}, {0, -h * 0.48}, {w * 0.3, -h * 0.38},
                    {w * 0.44, -h * 0.05}},
              hex(0xfff3d6), outlineWidth(w, h));
        oval(pen, 0, -h * 0.12, w * 0.28, w * 0.28, hex(0x4a90d9));
    } else if (frame == "reward_fly") firefly(pen, w, h, hex(0xffcc33), true);
    else return false;
    return true;
}

}  // namespace artgen
