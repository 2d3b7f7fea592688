// ShopSheet: the shop's icons: the eleven frogs (ten colours and the
// chameleon), the fly and gem-bug packs (more of them in each bigger pack),
// the three upgrade bugs and the no-ads sign. Every icon is drawn no larger
// than a shop card's face leaves room for, whatever its frame's size.
#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "../FrameArt.h"
#include "../SheetArt.h"
#include "ScreenArt.h"

namespace artgen {

namespace {

using namespace paint;
using namespace screen;

void art(const Pen& pen, const char* kind, double x, double y, double w, double h, nlohmann::json color = nullptr) {
    auto group = pen.display.newGroup(&pen.box);
    group->setPosition(x, y);
    nlohmann::json record{{"kind", kind}};
    // Colours are given in 8-bit channels.
    if (!color.is_null()) record["color"] = {color[0].get<double>() / 255, color[1].get<double>() / 255, color[2].get<double>() / 255};
    drawArt(pen.display, *group, artFor(kind, record), w, h);
}

// The largest picture a shop card shows whole: the icon's centre stands 160
// left of the card's middle and the card's face begins 196 left of it and
// 43 above and below it, so a picture keeps 66 x 80 and a margin from the rim.
constexpr double kIconMaxWidth = 66, kIconMaxHeight = 80;

// The frame's size scaled down, keeping its shape, until it fits a card.
std::pair<double, double> onCard(double w, double h) {
    const double scale = std::min({1.0, kIconMaxWidth / w, kIconMaxHeight / h});
    return {w * scale, h * scale};
}

// A pile of `count` items, bigger piles holding more.
void pack(const Pen& pen, double w, double h, int count, bool gems) {
    static constexpr std::array<std::array<double, 2>, 6> kSpots{
        {{0, 0.12}, {-0.24, 0.18}, {0.24, 0.18}, {0, -0.18}, {-0.22, -0.12}, {0.22, -0.12}}};
    const int items = std::min<int>(count + 1, kSpots.size());
    const double size = std::min(w, h) * (0.6 - 0.05 * items);
    roundedBox(pen, 0, h * 0.32, w * 0.9, h * 0.28, 8, withAlpha(brown(), 0.25f), 0);
    for (int i = items - 1; i >= 0; --i) {
        const double x = kSpots[i][0] * w, y = kSpots[i][1] * h;
        if (gems) {
            art(pen, "gem", x, y, size, size, {176, 92, 255});
        } else {
            art(pen, "firefly", x, y, size, size);
        }
    }
}

constexpr std::array<std::array<int, 3>, 10> kFrogColours{{{92, 192, 67},   {60, 160, 220},  {235, 90, 70},
                                                             {250, 200, 50},  {170, 100, 230}, {255, 140, 40},
                                                             {240, 120, 180}, {70, 200, 170},  {130, 130, 140},
                                                             {40, 90, 50}}};

}  // namespace

bool paintShopFrame(const Pen& pen, const std::string& frame, double frameW, double frameH, int) {
    const auto [w, h] = onCard(frameW, frameH);
    if (startsWith(frame, "icon_frogchameleon")) {
        art(pen, "frog", 0, 0, w, h, {255, 180, 60});
        oval(pen, -w * 0.15, h * 0.1, w * 0.12, h * 0.1, withAlpha(hex(0xb05cff), 0.7f));
        oval(pen, w * 0.18, h * 0.18, w * 0.1, h * 0.08, withAlpha(hex(0x3fa7e0), 0.7f));
    } else if (startsWith(frame, "icon_frog")) {
        const int index = std::stoi(frame.substr(std::string("icon_frog").size())) % 10;
        const auto& c = kFrogColours[static_cast<std::size_t>(index)];
        art(pen, "frog", 0, 0, w, h, {c[0], c[1], c[2]});
    } else if (startsWith(frame, "icon_flypack")) {
        pack(pen, w, h, frame.back() - '0', false);
    } else if (startsWith(frame, "icon_gembugpack")) {
        pack(pen, w, h, frame.back() - '0', true);
    } else if (frame == "icon_bubblebug") {
        art(pen, "bubble", 0, 0, w, h);
        art(pen, "firefly", 0, 0, w * 0.5, h * 0.5);
    } else if (frame == "icon_magnetbug") {
        art(pen, "magnet", 0, -h * 0.1, w * 0.8, h * 0.7);
        art(pen, "firefly", w * 0.15, h * 0.25, w * 0.45, h * 0.4);
    } else if (frame == "icon_fartybug") {
        art(pen, "cloud", -w * 0.15, h * 0.2, w * 0.6, h * 0.4, {210, 230, 160});
        art(pen, "firefly", w * 0.1, -h * 0.1, w * 0.6, h * 0.6);
    } else if (frame == "icon_noads") {
        const double r = std::min(w, h) * 0.45;
        roundedBox(pen, 0, 0, r * 1.1, r * 0.8, 6, hex(0xffffff), 1.5);
        glyph(pen, Glyph::Play, 0, 0, r * 0.5);
        line(pen, ellipsePoints(0, 0, r, r, 40), red(), std::max(3.0, r * 0.18));
        line(pen, {{-r * 0.7, -r * 0.7}, {r * 0.7, r * 0.7}}, red(), std::max(3.0, r * 0.18));
    } else {
        return false;
    }
    return true;
}

}  // namespace artgen
