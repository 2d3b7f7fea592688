// Paint: the drawing vocabulary of the art generator's sheets: colours from
// hex values, lighter and darker shades, outlined polygons and ovals placed
// by absolute frame coordinates (the frame's centre is (0, 0)), lines, and
// the outline width that art direction asks for.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/Display.h"

namespace artgen::paint {

using platform::Color;
using platform::Point;

struct Pen {
    platform::Display& display;
    platform::Group& box;
};

Color hex(std::uint32_t rgb, float alpha = 1);
Color shade(Color color, float factor);       // below 1 darker, above 1 lighter
Color mix(Color a, Color b, float t);         // a at 0, b at 1
Color withAlpha(Color color, float alpha);

// About 1/24 of the smaller side, at least 1.5, never more than a quarter of it.
double outlineWidth(double w, double h);

std::vector<Point> ellipsePoints(double cx, double cy, double rx, double ry, int segments = 36,
                                 double rotationDegrees = 0);
// A filled polygon (any simple outline) with an optional outline in a darker,
// saturated version of the fill.
std::shared_ptr<platform::Polygon> shape(const Pen& pen, const std::vector<Point>& points, Color fill,
                                         double outline = 0);
std::shared_ptr<platform::Polygon> oval(const Pen& pen, double cx, double cy, double rx, double ry, Color fill,
                                        double outline = 0, double rotationDegrees = 0);
std::shared_ptr<platform::Line> line(const Pen& pen, const std::vector<Point>& points, Color color, double width);
// The darker outline colour of a fill.
Color outlineColor(Color fill);

// The font file of the lettering on titles and buttons, named once by the
// generator from the assets' font list; without one, a plain bold font.
void setDisplayFont(std::string fontFile);
// One line of lettering centred at (cx, cy), `size` units high, over a copy
// in `shadow` 2 units lower (the drop shadow of the menus' white text).
std::shared_ptr<platform::Text> lettering(const Pen& pen, const std::string& text, double cx, double cy, double size,
                                          Color color, Color shadow);

}  // namespace artgen::paint
