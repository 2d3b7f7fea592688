// RunSceneSheets: the scenery and effect sheets of a run: "Game-sheet" (sky
// clouds, pause button, bubble and magnet effects, the turbo puff, the
// new-high-score sign, the radar pointer, the revive countdown and rays),
// "GameTile-sheet" (the lake's water and the high-score bar) and
// "Piranha-sheet" (the piranha's bite and the splash).
#include <array>
#include <cmath>

#include "../SheetArt.h"
#include "ScreenArt.h"

namespace artgen {

namespace {

using namespace paint;

using screen::startsWith;
// Reads one character and does not check it, so the name must end in a digit, and a two-digit
// number counts by its last digit alone: "10" gives 0.
int lastDigit(const std::string& text) { return text.back() - '0'; }

void skyClouds(const Pen& pen, double w, double h, float haze) {
    // Middle x, middle y and radius as fractions of the frame; the radius is stretched 2.2 times
    // in height. The base added after the loop reaches down to 0.44 h, lower than each puff, and
    // so evens out their undersides.
    const double puffs[][3] = {{-0.36, 0.2, 0.1}, {-0.2, 0.1, 0.14}, {0.0, 0.15, 0.12}, {0.18, 0.05, 0.15}, {0.36, 0.18, 0.1}};
    std::vector<screen::Puff> cloud;
    for (const auto& p : puffs) cloud.push_back({p[0] * w, p[1] * h, p[2] * w, p[2] * h * 2.2});
    cloud.push_back({0, h * 0.3, w * 0.46, h * 0.14});  // the flat base
    screen::cloud(pen, cloud, outlineWidth(w, h) * 0.5, haze);
}

// The value must be 0 to 5, as the table has six entries. The caller keeps "revive_bgrays" away
// from here, because its last letter would give 's' - '0' = 67.
void digit(const Pen& pen, double w, double h, int value) {
    // Seven segments, white with a dark edge.
    static constexpr unsigned char kSegments[] = {0x3f, 0x06, 0x5b, 0x4f, 0x66, 0x6d};
    const double sx = w * 0.34, sy = h * 0.38, t = w * 0.16;
    // Row s belongs to bit s of the table, so the order is fixed: top, upper right, lower right,
    // bottom, lower left, upper left, middle.
    const double ends[7][4] = {{-sx, -sy, sx, -sy}, {sx, -sy, sx, 0}, {sx, 0, sx, sy}, {-sx, sy, sx, sy},
                               {-sx, 0, -sx, sy},   {-sx, -sy, -sx, 0}, {-sx, 0, sx, 0}};
    for (int s = 0; s < 7; ++s) {
        if (!(kSegments[value] & (1 << s))) continue;
        // The brown stroke is 3 wider than the white one laid on it, which leaves an edge of 1.5
        // on each side.
        line(pen, {{ends[s][0], ends[s][1]}, {ends[s][2], ends[s][3]}}, hex(0x8a5a2b), t + 3);
        line(pen, {{ends[s][0], ends[s][1]}, {ends[s][2], ends[s][3]}}, hex(0xffffff), t);
    }
}

void piranha(const Pen& pen, double w, double h, int step) {
    const Color body = hex(0x7a4fb5);
    // Step 0 is almost shut and step 1 half open; every other step gets the widest bite.
    const double o = outlineWidth(w, h), open = step == 0 ? 0.1 : step == 1 ? 0.5 : 0.9;
    shape(pen, {{-w * 0.3, 0}, {-w * 0.48, -h * 0.3}, {-w * 0.44, h * 0.3}}, shade(body, 0.8f), o);  // tail
    oval(pen, 0, 0, w * 0.34, h * 0.34, body, o);
    oval(pen, -w * 0.08, -h * 0.12, w * 0.14, h * 0.08, withAlpha(shade(body, 1.4f), 0.6f));
    shape(pen, {{-w * 0.05, -h * 0.3}, {w * 0.1, -h * 0.48}, {w * 0.15, -h * 0.28}}, shade(body, 0.8f), o);  // fin
    // The mouth is a wedge from its corner at 0.12 w to the body's right end at 0.34 w, and this
    // is half its height there.
    const double mouth = h * 0.22 * open;
    shape(pen, {{w * 0.34, -mouth}, {w * 0.12, 0}, {w * 0.34, mouth}}, hex(0x3a0d2a));
    // The teeth's roots scale with the distance from the frame's middle, not from the mouth's
    // corner, so they sit a little outside the wedge. With h = 100 at step 2 the mouth is 19.8:
    // the tooth at 0.3 w is rooted at 17.5, where the wedge's edge is at 16.2.
    for (int i = 0; i < 3; ++i) {
        const double x = w * (0.18 + 0.06 * i);
        shape(pen, {{x - 4, -mouth * (x / (w * 0.34))}, {x + 4, -mouth * (x / (w * 0.34))}, {x, -mouth * (x / (w * 0.34)) + 8}}, hex(0xffffff));
        shape(pen, {{x - 4, mouth * (x / (w * 0.34))}, {x + 4, mouth * (x / (w * 0.34))}, {x, mouth * (x / (w * 0.34)) - 8}}, hex(0xffffff));
    }
    oval(pen, w * 0.16, -h * 0.16, w * 0.06, w * 0.06, hex(0xffffff), 1);
    oval(pen, w * 0.18, -h * 0.15, w * 0.025, w * 0.025, hex(0x1b1b2a));
    line(pen, {{w * 0.1, -h * 0.25}, {w * 0.22, -h * 0.2}}, hex(0x2a1440), 3);  // the angry brow
}

void splash(const Pen& pen, double w, double h, int step) {
    // The jets rise and fall along half a sine wave: about 0.38 at step 0, full height at step 3,
    // 0.38 again at step 6 and flat at step 7.
    const double rise = std::sin(M_PI * (step + 1) / 8);
    const Color water = hex(0x4fa3b8), foam = hex(0xe6f7fb);
    oval(pen, 0, h * 0.4, w * 0.45, h * 0.08, withAlpha(water, 0.8f), 1);
    for (int i = -2; i <= 2; ++i) {
        // Jets get a quarter shorter with each place from the middle. At full rise with h = 100
        // the tops lie at -35, -16.25 and 2.5, above a waterline at 40.
        const double x = i * w * 0.16, top = h * 0.4 - h * 0.75 * rise * (1 - std::abs(i) * 0.25);
        shape(pen, {{x - w * 0.07, h * 0.4}, {x + w * 0.07, h * 0.4}, {x, top}}, water, 1);
        oval(pen, x, top, w * 0.05, w * 0.05, foam);
    }
}

}  // namespace

// Returns false for a name it does not know, without drawing.
bool paintGameFrame(const Pen& pen, const std::string& frame, double w, double h, int) {
    if (frame == "bg_sky_00") skyClouds(pen, w, h, 0);
    else if (frame == "bg_sky_01") skyClouds(pen, w, h, 0.4f);
    else if (startsWith(frame, "bt_pause")) {
        const bool pressed = frame == "bt_pause_pressed";
        oval(pen, 0, pressed ? 1 : 0, w * 0.46, h * 0.46, pressed ? hex(0xe08a10) : hex(0xff9f1c), 2);
        for (double x : {-0.12, 0.12}) shape(pen, {{x * w - 3, -h * 0.2}, {x * w + 3, -h * 0.2}, {x * w + 3, h * 0.2}, {x * w - 3, h * 0.2}}, hex(0xffffff));
    } else if (frame == "effect_bubble") {
        oval(pen, 0, 0, w * 0.47, h * 0.47, withAlpha(hex(0xbfeaff), 0.3f), 3);
        oval(pen, -w * 0.22, -h * 0.24, w * 0.12, h * 0.06, withAlpha(hex(0xffffff), 0.8f), 0, -40);
        oval(pen, w * 0.25, h * 0.22, w * 0.05, h * 0.05, withAlpha(hex(0xffffff), 0.6f));
    } else if (frame == "effect_fart_particle") {
        // The first entry names its type because the loop deduces the element type from it; the
        // plain braced lists are then converted to it.
        for (const auto& p : {std::array<double, 3>{-0.15, 0.05, 0.3}, {0.15, -0.05, 0.32}, {0.0, 0.15, 0.28}})
            oval(pen, p[0] * w, p[1] * h, p[2] * w, p[2] * h, withAlpha(hex(0x9ed36a), 0.9f), 1);
    } else if (frame == "effect_magnet") {
        for (double r : {0.46, 0.34, 0.22}) oval(pen, 0, 0, w * r, h * r, withAlpha(hex(0xff5a5a), 0.0f), 3);
        // The fill is fully transparent, so the rings stay open; their colour is set on the
        // returned shape, as the call itself passes only a fill.
        for (double r : {0.46, 0.34, 0.22}) {
            auto ring = oval(pen, 0, 0, w * r, h * r, withAlpha(hex(0xffffff), 0.0f));
            ring->setStrokeColor(withAlpha(hex(0xff7a7a), 0.8f));
            ring->setStrokeWidth(3);
        }
    } else if (frame == "highscore_particle") oval(pen, 0, 0, w * 0.4, h * 0.4, hex(0xfffbe0));
    else if (frame == "highscore_text") {
        shape(pen, {{-w * 0.48, -h * 0.4}, {w * 0.48, -h * 0.4}, {w * 0.44, h * 0.4}, {-w * 0.44, h * 0.4}}, hex(0xffcc33), 2);
        // Three diamonds 0.3 w apart about the middle: with w = 200 they stand at -60, 0 and 60.
        for (int i = 0; i < 3; ++i) shape(pen, {{-w * 0.3 + i * w * 0.3 - 8, 0}, {-w * 0.3 + i * w * 0.3, -12}, {-w * 0.3 + i * w * 0.3 + 8, 0}, {-w * 0.3 + i * w * 0.3, 12}}, hex(0xffffff));
    } else if (frame == "radar") {
        shape(pen, {{0, h * 0.48}, {-w * 0.44, -h * 0.05}, {-w * 0.3, -h * 0.38}, {0, -h * 0.48}, {w * 0.3, -h * 0.38}, {w * 0.44, -h * 0.05}},
              hex(0xfff3d6), outlineWidth(w, h));
    } else if (startsWith(frame, "revive_") && frame != "revive_bgrays") digit(pen, w, h, lastDigit(frame));
    else if (frame == "revive_bgrays") {
        // Twelve wedges start 30 degrees apart and are about 13 degrees wide, which leaves gaps of
        // about 17. Width and height scale separately, so the rays end on an ellipse that touches
        // the frame's sides.
        for (int i = 0; i < 12; ++i) {
            const double a0 = i * M_PI / 6, a1 = a0 + M_PI / 14;
            shape(pen, {{0, 0}, {w * 0.5 * std::cos(a0), h * 0.5 * std::sin(a0)}, {w * 0.5 * std::cos(a1), h * 0.5 * std::sin(a1)}},
                  withAlpha(hex(0xfff3a0), 0.5f));
        }
    } else if (frame == "reward_fly") {
        // The pale halo goes first, so that the solid disc stays clear on top of it.
        oval(pen, 0, 0, w * 0.45, h * 0.45, withAlpha(hex(0xffcc33), 0.35f));
        oval(pen, 0, 0, w * 0.3, h * 0.3, hex(0xffcc33), 1.5);
    } else return false;
    return true;
}

bool paintGameTileFrame(const Pen& pen, const std::string& frame, double w, double h, int) {
    if (frame == "water") {
        shape(pen, {{-w / 2, -h * 0.3}, {w / 2, -h * 0.3}, {w / 2, h / 2}, {-w / 2, h / 2}}, hex(0x1f6f8b));
        std::vector<Point> crest;
        // Eight samples make one wave, so the 32 steps hold four whole waves. The crest has the
        // same height at both ends, and tiles laid side by side join without a step.
        for (int i = 0; i <= 32; ++i) crest.push_back({-w / 2 + w * i / 32, -h * 0.3 - 4 * std::sin(i * M_PI / 4)});
        crest.push_back({w / 2, -h * 0.2});
        crest.push_back({-w / 2, -h * 0.2});
        shape(pen, crest, hex(0x4fa3b8));
        // Each dash fills 0.4 of its eighth of the width and odd ones lie 10 lower. With w = 320
        // the first runs from -152 to -136, so no dash touches the tile's edge.
        for (int i = 0; i < 8; ++i) line(pen, {{-w / 2 + w * (i + 0.2) / 8, h * 0.1 + (i % 2) * 10}, {-w / 2 + w * (i + 0.6) / 8, h * 0.1 + (i % 2) * 10}}, hex(0x4fa3b8), 2);
    } else if (frame == "highscorebar") {
        shape(pen, {{-w * 0.2, -h / 2}, {w * 0.2, -h / 2}, {w * 0.2, h / 2}, {-w * 0.2, h / 2}}, withAlpha(hex(0xfff3a0), 0.6f));
    } else return false;
    return true;
}

// Both kinds of frame take their step from the name's last character, so a matching prefix must
// come with a closing digit.
bool paintPiranhaFrame(const Pen& pen, const std::string& frame, double w, double h, int) {
    if (startsWith(frame, "piranha")) piranha(pen, w, h, lastDigit(frame));
    else if (startsWith(frame, "splash")) splash(pen, w, h, lastDigit(frame));
    else return false;
    return true;
}

}  // namespace artgen
