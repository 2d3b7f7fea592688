// GameOverSheet: the results screen: the narrow mission cell and the
// new-best badge (a gold rosette with a star).
//
// The cell's picture is drawn smaller than its frame, with rounder corners:
// three cells stacked in the lower part of the results box must clear the
// box's brown rim and its rounded corners.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "../SheetArt.h"
#include "ScreenArt.h"

namespace artgen {

namespace {

using namespace paint;
using namespace screen;

constexpr double kCellMarginX = 12;  // transparent margin each side of the cell's picture
constexpr double kCellMarginY = 3;
constexpr double kCellRadius = 10;

void narrowCell(const Pen& pen, double w, double h) {
    const double outline = std::max(1.5, outlineWidth(w, h) * 0.6);
    const double boxW = w - 2 * kCellMarginX, boxH = h - 2 * kCellMarginY;
    roundedBox(pen, 0, 0, boxW - outline, boxH - outline, kCellRadius, hex(0xfde7b8), outline);
    roundedBox(pen, 0, -boxH * 0.5 + boxH * 0.14, boxW - outline * 4 - kCellRadius, boxH * 0.12, 4,
               withAlpha(hex(0xffffff), 0.35f), 0);
}

void rosette(const Pen& pen, double w, double h) {
    const double r = std::min(w, h) * 0.4;
    shape(pen, {{-r * 0.6, r * 0.4}, {-r * 0.2, r * 0.5}, {-r * 0.35, h * 0.48}, {-r * 0.7, h * 0.4}}, red(), 1.5);
    shape(pen, {{r * 0.6, r * 0.4}, {r * 0.2, r * 0.5}, {r * 0.35, h * 0.48}, {r * 0.7, h * 0.4}}, red(), 1.5);
    std::vector<Point> edge;
    for (int i = 0; i < 24; ++i) {
        const double angle = i * std::numbers::pi / 12;
        const double radius = i % 2 == 0 ? r : r * 0.88;
        edge.push_back({radius * std::cos(angle), -h * 0.05 + radius * std::sin(angle)});
    }
    shape(pen, edge, coinGold(), outlineWidth(w, h));
    std::vector<Point> starPoints;
    for (int i = 0; i < 10; ++i) {
        const double angle = (-90 + i * 36) * std::numbers::pi / 180;
        const double radius = i % 2 == 0 ? r * 0.55 : r * 0.24;
        starPoints.push_back({radius * std::cos(angle), -h * 0.05 + radius * std::sin(angle)});
    }
    shape(pen, starPoints, hex(0xffffff), 1.2);
}

}  // namespace

bool paintGameOverFrame(const Pen& pen, const std::string& frame, double w, double h, int) {
    if (frame == "bg_cell_achiev") {
        narrowCell(pen, w, h);
    } else if (frame == "newhighscore_badge") {
        rosette(pen, w, h);
    } else {
        return false;
    }
    return true;
}

}  // namespace artgen
