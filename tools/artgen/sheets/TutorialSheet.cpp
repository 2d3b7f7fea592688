// TutorialSheet: the tutorial's pages, one picture each: the frog shot out
// of its plant by a tap; the tongue thrown at a leaf, the swing and the
// letting go; fireflies and a gem bug to collect over the lake to keep out
// of (the lake crossed out). Each page's caption is lettered over the lake
// strip along its foot, one or two lines in white with their shadow.
#include <cmath>
#include <numbers>

#include "../FrameArt.h"
#include "../SheetArt.h"
#include "ScreenArt.h"

namespace artgen {

namespace {

using namespace paint;
using namespace screen;

void art(const Pen& pen, const char* kind, double x, double y, double w, double h, double rotation = 0) {
    auto group = pen.display.newGroup(&pen.box);
    group->setPosition(x, y);
    group->setRotation(rotation);
    drawArt(pen.display, *group, artFor(kind, nlohmann::json{{"kind", kind}}), w, h);
}

// A finger's tap: a white dot with two rings around it.
void tap(const Pen& pen, double x, double y, double r) {
    for (double ring : {1.9, 1.45}) oval(pen, x, y, r * ring, r * ring, withAlpha(hex(0xffffff), 0.35f));
    oval(pen, x, y, r, r, hex(0xffffff), 1.5);
}

constexpr double kLakeTop = 0.22;  // of the page's height below its centre

void lake(const Pen& pen, double w, double h) {
    shape(pen, {{-w / 2 + 2, h * kLakeTop}, {w / 2 - 2, h * kLakeTop}, {w / 2 - 2, h / 2 - 10}, {w / 2 - 12, h / 2 - 2},
                {-w / 2 + 12, h / 2 - 2}, {-w / 2 + 2, h / 2 - 10}},
          hex(0x2e86c1));
    for (double x = -w / 2 + 20; x < w / 2; x += 40) {
        line(pen, {{x - 12, h * (kLakeTop + 0.05)}, {x, h * (kLakeTop + 0.025)}, {x + 12, h * (kLakeTop + 0.05)}},
             hex(0xd6eaf8), 2);
    }
}

void arrow(const Pen& pen, std::vector<Point> path, Color color) {
    line(pen, path, color, 3);
    const Point end = path.back(), before = path[path.size() - 2];
    const double angle = std::atan2(end.y - before.y, end.x - before.x);
    const double back = 10, spread = 0.5;
    shape(pen, {end, {end.x - back * std::cos(angle - spread), end.y - back * std::sin(angle - spread)},
                {end.x - back * std::cos(angle + spread), end.y - back * std::sin(angle + spread)}},
          color);
}

void launchPage(const Pen& pen, double w, double h) {
    lake(pen, w, h);
    art(pen, "plant", -w * 0.3, h * 0.12, 70, 90);
    arrow(pen, {{-w * 0.22, h * 0.02}, {-w * 0.12, -h * 0.08}, {w * 0.15, -h * 0.25}}, hex(0xffffff));
    art(pen, "frog", -w * 0.05, -h * 0.12, 60, 54, 20);
    tap(pen, w * 0.3, h * 0.05, 12);
}

void swingPage(const Pen& pen, double w, double h) {
    lake(pen, w, h);
    art(pen, "leaf", w * 0.05, -h * 0.36, 70, 40);
    line(pen, {{w * 0.05, -h * 0.33}, {-w * 0.12, h * 0.05}}, hex(0xe74c3c), 4);
    art(pen, "frog", -w * 0.15, h * 0.1, 56, 50);
    arrow(pen, {{-w * 0.25, h * 0.12}, {-w * 0.08, h * 0.22}, {w * 0.15, h * 0.12}, {w * 0.3, -h * 0.08}}, hex(0xffffff));
    tap(pen, w * 0.05, -h * 0.36, 10);
}

void collectPage(const Pen& pen, double w, double h) {
    lake(pen, w, h);
    for (double x : {-0.3, -0.15, 0.0}) art(pen, "firefly", x * w, -h * 0.18 - x * 60, 30, 30);
    art(pen, "gem", w * 0.22, -h * 0.22, 40, 40);
    art(pen, "frog", -w * 0.38, -h * 0.02, 50, 44);
    // The lake is to be kept out of: a cross on the water, above the caption.
    line(pen, {{w * 0.3, h * 0.23}, {w * 0.4, h * 0.31}}, hex(0xe74c3c), 6);
    line(pen, {{w * 0.4, h * 0.23}, {w * 0.3, h * 0.31}}, hex(0xe74c3c), 6);
}

// The caption's lines, centred on the lake strip.
void caption(const Pen& pen, double h, std::initializer_list<const char*> lines) {
    constexpr double kSize = 15, kLineStep = 17;
    double y = h / 2 - 22 - kLineStep * (static_cast<double>(lines.size()) - 1) / 2;
    for (const char* text : lines) {
        lettering(pen, text, 0, y, kSize, hex(0xffffff), withAlpha(hex(0x0b3d5c), 0.8f));
        y += kLineStep;
    }
}

}  // namespace

bool paintTutorialFrame(const Pen& pen, const std::string& frame, double w, double h, int) {
    roundedBox(pen, 0, 0, w - 2, h - 2, 16, hex(0x8fd3f4), 2);
    if (frame == "tutorial_page1") {
        launchPage(pen, w, h);
        caption(pen, h, {"Tap to leave the plant."});
    } else if (frame == "tutorial_page2") {
        swingPage(pen, w, h);
        caption(pen, h, {"Tap to throw your tongue at a leaf.", "Tap again to let go!"});
    } else if (frame == "tutorial_page3") {
        collectPage(pen, w, h);
        caption(pen, h, {"Fireflies are coins, gem bugs are tokens.", "Keep out of the lake!"});
    } else {
        return false;
    }
    return true;
}

}  // namespace artgen
