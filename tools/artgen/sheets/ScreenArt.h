// ScreenArt: the pieces the screens' sheets share: rounded panels and
// buttons (a raised face over a darker base; the pressed look sits lower),
// and the small white glyphs buttons carry (play, gear, question mark,
// trophy, share, back arrow, check, plus, coin, gem), and the run's clouds.
#pragma once

#include <string>
#include <vector>

#include "../Paint.h"

namespace artgen::screen {

using paint::Color;
using paint::Pen;

bool startsWith(const std::string& text, const char* prefix);
bool endsWith(const std::string& text, const char* suffix);
bool contains(const std::string& text, const char* part);

// A rounded rectangle centred at (cx, cy) with an outline in a darker shade.
void roundedBox(const Pen& pen, double cx, double cy, double w, double h, double radius, Color fill,
                double outline);
// A cream panel with a brown outline, the boxes and cells of the menus.
void panel(const Pen& pen, double w, double h, Color fill);
// A raised button filling the frame; `pressed` draws the face pushed down.
// Answers the face's centre offset, where a glyph goes.
double raisedButton(const Pen& pen, double w, double h, Color color, bool pressed, double radius = 0);
// A round raised button.
double roundButton(const Pen& pen, double w, double h, Color color, bool pressed);

enum class Glyph { Play, Gear, Question, Trophy, Share, Back, Check, Plus, Coin, Gem, Pause, Refresh, Cart, Frog };
// A glyph of size `s` (its box) centred at (cx, cy).
void glyph(const Pen& pen, Glyph kind, double cx, double cy, double s);

// One round puff of a cloud: its centre and radii, in frame units.
struct Puff {
    double x, y, rx, ry;
};
// An opaque cloud of overlapping puffs: a darker rim around the whole, a
// shaded underside, a soft blue-grey body and thin lit tops; `haze` (0 to 1)
// fades its colours towards the sky's blue, for a far cloud. The body stays
// that dark so the run's white, cyan and yellow display texts read over it.
void cloud(const Pen& pen, const std::vector<Puff>& puffs, double rim, float haze = 0);

// The palette of the menus.
Color cream();
Color brown();
Color green();
Color orange();
Color red();
Color blue();
Color coinGold();
Color tokenPurple();

}  // namespace artgen::screen
