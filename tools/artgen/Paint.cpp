// Paint: shared drawing helpers of the sheets.
#include "Paint.h"

#include <algorithm>
#include <cmath>

#include "platform/display/Fonts.h"
#include "platform/display/Text.h"

namespace artgen::paint {

namespace {
// Supplies colour arithmetic and thin wrappers that add shapes, lines and text to a Pen's box at
// absolute coordinates. The ovals are built on ellipsePoints and shape, which also gives them
// their outline. The one shared state is the lettering font, read at each lettering call, so
// setDisplayFont has to run before any text that should use it.
constexpr double kPi = 3.14159265358979323846;

std::string& displayFontFile() {
    static std::string file = platform::Fonts::kFallbackBoldFont;
    return file;
}
}  // namespace

Color hex(std::uint32_t rgb, float alpha) {
    // 0xffd93b gives (1, 0.851, 0.231). Bits above the lowest 24 are ignored; alpha comes only
    // from its own argument.
    return Color{((rgb >> 16) & 0xff) / 255.0f, ((rgb >> 8) & 0xff) / 255.0f, (rgb & 0xff) / 255.0f, alpha};
}

Color shade(Color color, float factor) {
    // Lightening blends towards white instead of multiplying, so dark channels rise too: 0.4 at
    // 1.25 becomes 0.55. From factor 2 upward the result is plain white.
    if (factor >= 1) return mix(color, Color{1, 1, 1, color.a}, std::min(1.0f, factor - 1));
    return Color{color.r * factor, color.g * factor, color.b * factor, color.a};
}

Color mix(Color a, Color b, float t) {
    return Color{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Color withAlpha(Color color, float alpha) { return Color{color.r, color.g, color.b, alpha}; }

Color outlineColor(Color fill) {
    // Darker and a little more saturated: push the channels away from their mean.
    const float mean = (fill.r + fill.g + fill.b) / 3;
    // For a fill of (0.9, 0.3, 0.3) the mean is 0.5, and the result is about (0.47, 0.10, 0.10).
    // Channels far below the mean would turn negative, hence the clamp.
    auto channel = [&](float c) { return std::clamp((c + (c - mean) * 0.35f) * 0.45f, 0.0f, 1.0f); };
    return Color{channel(fill.r), channel(fill.g), channel(fill.b), std::max(fill.a, 0.9f)};
}

double outlineWidth(double w, double h) {
    const double side = std::min(w, h);
    // The quarter cap is applied last and beats the 1.5 minimum: side 120 gives 5, side 24 gives
    // 1.5, side 4 gives 1.
    return std::min(std::max(1.5, side / 24), side / 4);
}

std::vector<Point> ellipsePoints(double cx, double cy, double rx, double ry, int segments, double rotationDegrees) {
    std::vector<Point> points;
    const double turn = rotationDegrees * kPi / 180;
    for (int i = 0; i < segments; ++i) {
        const double angle = 2 * kPi * i / segments;
        const double x = rx * std::cos(angle), y = ry * std::sin(angle);
        // Rotates about the ellipse's own centre and moves it afterwards; the other order would
        // swing it around the frame's centre.
        points.push_back(Point{cx + x * std::cos(turn) - y * std::sin(turn), cy + x * std::sin(turn) + y * std::cos(turn)});
    }
    return points;
}

std::shared_ptr<platform::Polygon> shape(const Pen& pen, const std::vector<Point>& points, Color fill, double outline) {
    // Reads the first point at once, so the list must not be empty. The midpoint of the extremes
    // is passed as the position to keep the points where the caller put them: (0, 0), (10, 0), (0,
    // 4) are placed at (5, 2).
    double minX = points[0].x, maxX = minX, minY = points[0].y, maxY = minY;
    for (const Point& p : points) {
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    // The display centres a polygon's box on its position.
    auto polygon = pen.display.newPolygon(&pen.box, (minX + maxX) / 2, (minY + maxY) / 2, points);
    polygon->setFillColor(fill);
    if (outline > 0) {
        polygon->setStrokeColor(outlineColor(fill));
        polygon->setStrokeWidth(outline);
    }
    return polygon;
}

std::shared_ptr<platform::Polygon> oval(const Pen& pen, double cx, double cy, double rx, double ry, Color fill,
                                        double outline, double rotationDegrees) {
    return shape(pen, ellipsePoints(cx, cy, rx, ry, 36, rotationDegrees), fill, outline);
}

std::shared_ptr<platform::Line> line(const Pen& pen, const std::vector<Point>& points, Color color, double width) {
    auto stroke = pen.display.newLine(&pen.box, points);
    stroke->setStrokeColor(color);
    stroke->setStrokeWidth(width);
    return stroke;
}

void setDisplayFont(std::string fontFile) {
    // An empty name leaves the current font in place.
    if (!fontFile.empty()) displayFontFile() = std::move(fontFile);
}

std::shared_ptr<platform::Text> lettering(const Pen& pen, const std::string& text, double cx, double cy, double size,
                                          Color color, Color shadow) {
    platform::TextParams params;
    params.text = text;
    params.font = displayFontFile();
    params.fontSize = size;
    params.color = shadow;
    // The shadow goes in first to lie underneath. Only the upper text is returned, so moving it
    // later would leave the shadow behind.
    pen.display.newText(&pen.box, params, cx, cy + 2);
    params.color = color;
    return pen.display.newText(&pen.box, params, cx, cy);
}

}  // namespace artgen::paint
