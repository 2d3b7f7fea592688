// TilesSheet: the pieces of the menus' box border: four rounded corners and
// four edges that stretch between them, a brown rim around a cream inside.
#include <algorithm>
#include <cmath>

#include "../SheetArt.h"
#include "ScreenArt.h"

namespace artgen {

namespace {

using namespace paint;
using namespace screen;

constexpr double kRim = 7;  // width of the brown rim, in content units

void fill(const Pen& pen, double x0, double y0, double x1, double y1, Color color) {
    shape(pen, {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, color);
}

// A corner whose rounded outer edge faces (sx, sy) (each -1 or 1).
void corner(const Pen& pen, double w, double h, double sx, double sy) {
    const double r = std::min(w, h);
    // The corner's centre of curvature is the frame's inner corner.
    const double cx = -sx * w / 2, cy = -sy * h / 2;
    std::vector<Point> outer{{cx, cy}};
    for (int step = 0; step <= 12; ++step) {
        const double angle = step * 7.5 * 3.14159265358979 / 180;
        outer.push_back({cx + sx * r * std::cos(angle) * 0.98, cy + sy * r * std::sin(angle) * 0.98});
    }
    shape(pen, outer, brown());
    std::vector<Point> inner{{cx, cy}};
    for (int step = 0; step <= 12; ++step) {
        const double angle = step * 7.5 * 3.14159265358979 / 180;
        inner.push_back({cx + sx * (r - kRim) * std::cos(angle), cy + sy * (r - kRim) * std::sin(angle)});
    }
    shape(pen, inner, cream());
}

}  // namespace

bool paintTilesFrame(const Pen& pen, const std::string& frame, double w, double h, int) {
    const double x0 = -w / 2, y0 = -h / 2, x1 = w / 2, y1 = h / 2;
    if (frame == "box_border_top") {
        fill(pen, x0, y0, x1, y1, cream());
        fill(pen, x0, y0, x1, y0 + kRim, brown());
    } else if (frame == "box_border_bottom") {
        fill(pen, x0, y0, x1, y1, cream());
        fill(pen, x0, y1 - kRim, x1, y1, brown());
    } else if (frame == "box_border_left") {
        fill(pen, x0, y0, x1, y1, cream());
        fill(pen, x0, y0, x0 + kRim, y1, brown());
    } else if (frame == "box_border_right") {
        fill(pen, x0, y0, x1, y1, cream());
        fill(pen, x1 - kRim, y0, x1, y1, brown());
    } else if (frame == "box_corner_topleft") {
        corner(pen, w, h, -1, -1);
    } else if (frame == "box_corner_topright") {
        corner(pen, w, h, 1, -1);
    } else if (frame == "box_corner_botleft") {
        corner(pen, w, h, -1, 1);
    } else if (frame == "box_corner_botright") {
        corner(pen, w, h, 1, 1);
    } else {
        return false;
    }
    return true;
}

}  // namespace artgen
