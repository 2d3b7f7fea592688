// ScreenArt: shared drawing of the screens' sheets (see the header).
#include "ScreenArt.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace artgen::screen {

using namespace paint;

// Matches frame names against prefixes, suffixes and parts, and draws the menu pieces as stacks of
// flat shapes on the caller's pen. Later shapes cover earlier ones, so the order of the drawing
// calls is part of each picture. Panels, buttons and several glyphs go through roundedBox, which
// turns a size and radius into a point outline for shape. Both button functions return the height
// of their face, to be passed on as a glyph's centre so that it sinks with a pressed button.
// Coordinates have y growing downwards, and panels and buttons are centred on the origin.
bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }
bool endsWith(const std::string& text, const char* suffix) {
    const std::string tail(suffix);
    // The length test must come first: a text of 4 characters against a suffix of 8 would wrap the
    // unsigned subtraction, and compare would throw for a start beyond the end.
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}
bool contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

Color cream() { return hex(0xfff3d6); }
Color brown() { return hex(0x8a5a2b); }
Color green() { return hex(0x4caf50); }
Color orange() { return hex(0xff9f1c); }
Color red() { return hex(0xe5534b); }
Color blue() { return hex(0x3fa7e0); }
Color coinGold() { return hex(0xffcc33); }
Color tokenPurple() { return hex(0xb05cff); }

// Each layer is drawn for all puffs before the next begins. A puff's fill therefore hides the rims
// of its neighbours inside the cloud, and the edge colour survives only around the joint
// silhouette. Drawing puff by puff would leave rims running through the middle.
void cloud(const Pen& pen, const std::vector<Puff>& puffs, double rim, float haze) {
    const Color sky = hex(0x5a96d4);
    auto hazed = [&](std::uint32_t rgb) { return mix(hex(rgb), sky, haze); };
    const Color edge = hazed(0x6c84a8), underside = hazed(0x8ea4c4), body = hazed(0xa4b8d4), lit = hazed(0xd3deec);
    for (const Puff& p : puffs) oval(pen, p.x, p.y, p.rx + rim, p.ry + rim, edge);
    for (const Puff& p : puffs) oval(pen, p.x, p.y, p.rx, p.ry, underside);
    // Lit tops: the body, drawn a little lower, leaves a thin crescent of light.
    for (const Puff& p : puffs) oval(pen, p.x, p.y - p.ry * 0.1, p.rx * 0.9, p.ry * 0.84, lit);
    // For a puff with ry 100 the lit oval reaches 94 above the centre and the body 82, which
    // leaves 12 units of light. Below, the body ends at 78, so 22 units of the underside show.
    for (const Puff& p : puffs) oval(pen, p.x, p.y - p.ry * 0.02, p.rx * 0.88, p.ry * 0.8, body);
}

namespace {

// The outline of a rounded rectangle, corners drawn as quarter circles.
std::vector<Point> roundedOutline(double cx, double cy, double w, double h, double radius) {
    // A radius above half the shorter side would make opposite corners overlap, so it is cut
    // there: a 40 x 20 box gets at most 10. Width and height must not be negative, or the clamp's
    // upper bound would fall below its lower one.
    radius = std::clamp(radius, 0.0, std::min(w, h) / 2);
    std::vector<Point> points;
    const double left = cx - w / 2 + radius, right = cx + w / 2 - radius;
    const double top = cy - h / 2 + radius, bottom = cy + h / 2 - radius;
    // These are the arc centres with their starting angles in degrees, in clockwise order on
    // screen. Each arc ends where a straight side begins, so joining the points in this order also
    // draws the sides; another order would make the outline cross itself.
    const struct { double x, y, start; } corners[] = {{right, top, -90}, {right, bottom, 0}, {left, bottom, 90},
                                                      {left, top, 180}};
    for (const auto& corner : corners) {
        // Seven points, 15 degrees apart, span the quarter circle with both ends included. The top
        // right corner runs from -90 (straight up) to 0 (right).
        for (int step = 0; step <= 6; ++step) {
            const double angle = (corner.start + step * 15) * std::numbers::pi / 180;
            points.push_back({corner.x + radius * std::cos(angle), corner.y + radius * std::sin(angle)});
        }
    }
    return points;
}

}  // namespace

void roundedBox(const Pen& pen, double cx, double cy, double w, double h, double radius, Color fill,
                double outline) {
    shape(pen, roundedOutline(cx, cy, w, h, radius), fill, outline);
}

void panel(const Pen& pen, double w, double h, Color fill) {
    const double outline = std::max(1.5, outlineWidth(w, h) * 0.6);
    roundedBox(pen, 0, 0, w - outline, h - outline, 6, fill, outline);
    // The white gloss is a strip near the top edge: at a height of 100 it runs from 42 to 30 above
    // the centre.
    roundedBox(pen, 0, -h * 0.5 + h * 0.14, w - outline * 4, h * 0.12, 4, withAlpha(hex(0xffffff), 0.35f), 0);
}

// Draws a dark base, then the face over its upper part, then a highlight that moves with the face.
// With h 100 and an outline of 2, depth is 8 and the base spans -42 to 48. The raised face spans
// -48 to 40 and leaves 8 units of base visible below; pressed, it spans -42 to 46 and leaves 2.
double raisedButton(const Pen& pen, double w, double h, Color color, bool pressed, double radius) {
    const double outline = std::max(1.5, outlineWidth(w, h) * 0.8);
    const double depth = std::max(2.0, h * 0.08);
    // Zero, the default, asks for a radius in proportion to the button. One given by the caller is
    // still limited in roundedOutline, separately for the base, the face and the highlight.
    if (radius <= 0) radius = std::min(w, h) * 0.22;
    const double faceH = h - depth - outline;
    // The face sinks by three quarters of the depth, not all of it, so a pressed button keeps a
    // thin lip of base. faceY thus goes from -depth / 2 to +depth / 4.
    const double drop = pressed ? depth * 0.75 : 0;
    roundedBox(pen, 0, (h - faceH - outline) / 2 - outline / 2, w - outline, faceH, radius, shade(color, 0.6f),
               outline);
    const double faceY = -depth / 2 + drop;
    const Color face = pressed ? shade(color, 0.88f) : color;
    roundedBox(pen, 0, faceY, w - outline * 2, faceH - outline, radius, face, 0);
    roundedBox(pen, 0, faceY - faceH * 0.22, w - outline * 5, faceH * 0.3, radius * 0.6,
               withAlpha(hex(0xffffff), pressed ? 0.15f : 0.3f), 0);
    return faceY;
}

double roundButton(const Pen& pen, double w, double h, Color color, bool pressed) {
    // The shorter side sets the radius, so in an oblong frame the button stays a circle in the
    // middle.
    const double r = std::min(w, h) / 2;
    const double outline = std::max(1.5, outlineWidth(w, h) * 0.8);
    const double depth = std::max(2.0, r * 0.12);
    const double drop = pressed ? depth * 0.75 : 0;
    // Half the depth is taken off the radius because the base is also shifted down by that much.
    // With r 50, outline 2 and depth 6 it has radius 46 around y 3 and ends at 49, leaving 1 for
    // half the outline.
    oval(pen, 0, depth / 2, r - outline / 2 - depth / 2, r - outline / 2 - depth / 2, shade(color, 0.6f), outline);
    const double faceY = -depth / 2 + drop;
    oval(pen, 0, faceY, r - outline - depth / 2, r - outline - depth / 2, pressed ? shade(color, 0.88f) : color);
    oval(pen, 0, faceY - r * 0.35, r * 0.55, r * 0.22, withAlpha(hex(0xffffff), pressed ? 0.15f : 0.3f));
    return faceY;
}

namespace {

// Ten points 36 degrees apart alternate between the tips and the notches at 0.45 of the radius.
// Starting at -90 puts the first tip straight up.
void star(const Pen& pen, double cx, double cy, double r, Color color) {
    std::vector<Point> points;
    for (int i = 0; i < 10; ++i) {
        const double angle = (-90 + i * 36) * std::numbers::pi / 180;
        const double radius = i % 2 == 0 ? r : r * 0.45;
        points.push_back({cx + radius * std::cos(angle), cy + radius * std::sin(angle)});
    }
    shape(pen, points, color, std::max(1.0, r * 0.12));
}

}  // namespace

// Points are given as fractions of h, half the glyph's box, so each picture scales with s. The
// switch has no default: a new Glyph value draws nothing until it gets a case here.
void glyph(const Pen& pen, Glyph kind, double cx, double cy, double s) {
    const Color white = hex(0xffffff);
    const double h = s / 2;
    // The floor keeps strokes visible in small glyphs: a size of 10 would give 1.4 and gets 1.5,
    // while 20 gives 2.8.
    const double stroke = std::max(1.5, s * 0.14);
    switch (kind) {
    case Glyph::Play:
        shape(pen, {{cx - h * 0.6, cy - h * 0.8}, {cx + h * 0.85, cy}, {cx - h * 0.6, cy + h * 0.8}}, white,
              stroke * 0.5);
        break;
    case Glyph::Pause:
        roundedBox(pen, cx - h * 0.35, cy, h * 0.4, s * 0.8, 2, white, 0);
        roundedBox(pen, cx + h * 0.35, cy, h * 0.4, s * 0.8, 2, white, 0);
        break;
    case Glyph::Gear: {
        std::vector<Point> points;
        for (int i = 0; i < 32; ++i) {
            const double angle = i * std::numbers::pi / 16;
            // Points go in pairs, two on the outer radius and two on the inner, which gives
            // flat-topped teeth. 32 points in groups of four make 8 teeth.
            const double radius = (i / 2) % 2 == 0 ? h : h * 0.72;
            points.push_back({cx + radius * std::cos(angle), cy + radius * std::sin(angle)});
        }
        shape(pen, points, white, stroke * 0.4);
        // The hub is a darker disc painted on top, not a hole, so the button's colour does not
        // show through it.
        oval(pen, cx, cy, h * 0.3, h * 0.3, shade(white, 0.55f));
        break;
    }
    case Glyph::Question:
        line(pen, {{cx - h * 0.45, cy - h * 0.35}, {cx - h * 0.3, cy - h * 0.75}, {cx + h * 0.2, cy - h * 0.85},
                   {cx + h * 0.5, cy - h * 0.5}, {cx + h * 0.3, cy - h * 0.1}, {cx, cy + h * 0.1}, {cx, cy + h * 0.35}},
             white, stroke);
        oval(pen, cx, cy + h * 0.75, stroke * 0.7, stroke * 0.7, white);
        break;
    case Glyph::Trophy:
        shape(pen, {{cx - h * 0.7, cy - h * 0.8}, {cx + h * 0.7, cy - h * 0.8}, {cx + h * 0.5, cy}, {cx + h * 0.15, cy + h * 0.25},
                    {cx + h * 0.15, cy + h * 0.55}, {cx + h * 0.5, cy + h * 0.8}, {cx - h * 0.5, cy + h * 0.8},
                    {cx - h * 0.15, cy + h * 0.55}, {cx - h * 0.15, cy + h * 0.25}, {cx - h * 0.5, cy}},
              coinGold(), stroke * 0.4);
        star(pen, cx, cy - h * 0.38, h * 0.3, white);
        break;
    case Glyph::Share:
        for (const Point& end : {Point{cx + h * 0.6, cy - h * 0.6}, Point{cx + h * 0.6, cy + h * 0.6}}) {
            line(pen, {{cx - h * 0.55, cy}, end}, white, stroke * 0.7);
            oval(pen, end.x, end.y, h * 0.3, h * 0.3, white);
        }
        // The dot where both lines start is drawn after the loop, so that it covers the ends of
        // both.
        oval(pen, cx - h * 0.55, cy, h * 0.3, h * 0.3, white);
        break;
    case Glyph::Back:
        shape(pen, {{cx - h * 0.85, cy}, {cx - h * 0.05, cy - h * 0.75}, {cx - h * 0.05, cy - h * 0.3}, {cx + h * 0.8, cy - h * 0.3},
                    {cx + h * 0.8, cy + h * 0.3}, {cx - h * 0.05, cy + h * 0.3}, {cx - h * 0.05, cy + h * 0.75}},
              white, stroke * 0.4);
        break;
    case Glyph::Check:
        line(pen, {{cx - h * 0.7, cy}, {cx - h * 0.15, cy + h * 0.55}, {cx + h * 0.75, cy - h * 0.6}}, white, stroke * 1.2);
        break;
    case Glyph::Plus:
        roundedBox(pen, cx, cy, s * 0.85, s * 0.28, 2, white, 0);
        roundedBox(pen, cx, cy, s * 0.28, s * 0.85, 2, white, 0);
        break;
    case Glyph::Refresh:
        line(pen, paint::ellipsePoints(cx, cy, h * 0.65, h * 0.65, 24), white, stroke);
        shape(pen, {{cx + h * 0.35, cy - h * 0.95}, {cx + h * 0.95, cy - h * 0.55}, {cx + h * 0.3, cy - h * 0.3}}, white);
        break;
    case Glyph::Cart:
        shape(pen, {{cx - h * 0.8, cy - h * 0.6}, {cx + h * 0.85, cy - h * 0.45}, {cx + h * 0.6, cy + h * 0.3},
                    {cx - h * 0.55, cy + h * 0.3}},
              white, stroke * 0.3);
        oval(pen, cx - h * 0.35, cy + h * 0.65, h * 0.2, h * 0.2, white);
        oval(pen, cx + h * 0.4, cy + h * 0.65, h * 0.2, h * 0.2, white);
        break;
    case Glyph::Coin:
        oval(pen, cx, cy, h, h, coinGold(), std::max(1.0, s * 0.08));
        oval(pen, cx, cy, h * 0.62, h * 0.62, shade(coinGold(), 1.15f), std::max(0.8, s * 0.04));
        oval(pen, cx - h * 0.25, cy - h * 0.3, h * 0.2, h * 0.14, withAlpha(white, 0.8f));
        break;
    case Glyph::Gem:
        shape(pen, {{cx - h * 0.85, cy - h * 0.25}, {cx - h * 0.45, cy - h * 0.75}, {cx + h * 0.45, cy - h * 0.75},
                    {cx + h * 0.85, cy - h * 0.25}, {cx, cy + h * 0.85}},
              tokenPurple(), std::max(1.0, s * 0.08));
        // The two facets meet at the middle and have their other corners on the gem's outline.
        // They take no outline of their own and must follow the body, which would otherwise hide
        // them.
        shape(pen, {{cx - h * 0.45, cy - h * 0.75}, {cx, cy - h * 0.25}, {cx - h * 0.85, cy - h * 0.25}}, shade(tokenPurple(), 1.35f));
        shape(pen, {{cx, cy - h * 0.25}, {cx + h * 0.45, cy - h * 0.75}, {cx + h * 0.85, cy - h * 0.25}}, hex(0x4de3c1));
        break;
    case Glyph::Frog:
        oval(pen, cx, cy + h * 0.15, h * 0.9, h * 0.62, hex(0x5cc043), std::max(1.0, s * 0.07));
        for (double side : {-1.0, 1.0}) {
            oval(pen, cx + side * h * 0.45, cy - h * 0.4, h * 0.32, h * 0.32, hex(0x5cc043), std::max(1.0, s * 0.06));
            oval(pen, cx + side * h * 0.45, cy - h * 0.4, h * 0.18, h * 0.18, white);
            // The pupils sit at 0.42 where the eyes sit at 0.45, so both look slightly towards the
            // middle.
            oval(pen, cx + side * h * 0.42, cy - h * 0.38, h * 0.09, h * 0.09, hex(0x222222));
        }
        line(pen, {{cx - h * 0.4, cy + h * 0.3}, {cx, cy + h * 0.45}, {cx + h * 0.4, cy + h * 0.3}}, shade(hex(0x5cc043), 0.5f),
             std::max(1.0, s * 0.06));
        break;
    }
}

}  // namespace artgen::screen
