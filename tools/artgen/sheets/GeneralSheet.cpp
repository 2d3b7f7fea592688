// GeneralSheet: the menus' shared frames: raised buttons in the game's
// colours (styles 1 to 8 with their pressed looks; the settings' switches,
// 6 and 8, read "ON" and "OFF"), the round share and leaderboard buttons, the
// shop's three tabs, the purchase highlight, the coin, token and high-score
// holder plates and the upgrade bullets. It also paints the shop's store
// button of its own sheet (StoreButton-sheet: a cart and "Buy", since the
// button carries no label of its own) and the shop's "Use It?" checkbox of
// its own sheet (Checkbox-sheet: small enough for the card's corner; chosen,
// it turns green and carries a tick).
#include <algorithm>
#include <cmath>

#include "../SheetArt.h"
#include "ScreenArt.h"

namespace artgen {

namespace {

using namespace paint;
using namespace screen;

Color buttonStyleColor(char style) {
    switch (style) {
    case '1': return green();
    case '2': return orange();
    case '3': return blue();
    case '5': return red();
    case '6': return green();
    case '7': return orange();
    default: return hex(0x9a9a9a);
    }
}

void holderPlate(const Pen& pen, double w, double h) {
    roundedBox(pen, 0, 0, w - 2, h - 2, std::min(w, h) * 0.3, withAlpha(hex(0x3b2412), 0.72f), 1.5);
    roundedBox(pen, 0, -h * 0.28, w - 10, h * 0.18, 4, withAlpha(hex(0xffffff), 0.12f), 0);
}

void tab(const Pen& pen, double w, double h, bool selected, Glyph icon) {
    const Color color = selected ? orange() : hex(0xc98a4a);
    raisedButton(pen, w, h, color, !selected, 10);
    glyph(pen, icon, -w * 0.3, selected ? -2 : 1, h * 0.42);
}

// The store button: a cart and "Buy" on the primary green.
void buyButton(const Pen& pen, double w, double h, bool pressed) {
    const double faceY = raisedButton(pen, w, h, green(), pressed);
    glyph(pen, Glyph::Cart, -w * 0.24, faceY, h * 0.4);
    lettering(pen, "Buy", w * 0.14, faceY - h * 0.02, h * 0.36, hex(0xffffff), shade(green(), 0.5f));
}

// The frogs' checkbox: orange to choose, green with a tick at its left once
// chosen (its label stands right of the tick).
void useItButton(const Pen& pen, double w, double h, bool chosen, bool pressed) {
    const double faceY = raisedButton(pen, w, h, chosen ? green() : orange(), pressed, 8);
    if (chosen) glyph(pen, Glyph::Check, -w / 2 + h * 0.25 + 2, faceY, h * 0.34);
}

// The purchase highlight: a ring of gold rays about a soft glow, small
// enough to turn behind a shop icon without reaching the card's texts.
void purchaseHighlight(const Pen& pen, double w, double h) {
    const double reach = std::min(w, h) * 0.33;
    oval(pen, 0, 0, reach * 0.82, reach * 0.82, withAlpha(coinGold(), 0.35f));
    constexpr int kRays = 12;
    for (int ray = 0; ray < kRays; ++ray) {
        const double angle = ray * 2 * M_PI / kRays, side = M_PI / kRays * 0.45;
        shape(pen, {{std::cos(angle - side) * reach * 0.55, std::sin(angle - side) * reach * 0.55},
                    {std::cos(angle) * reach, std::sin(angle) * reach},
                    {std::cos(angle + side) * reach * 0.55, std::sin(angle + side) * reach * 0.55}},
              withAlpha(coinGold(), 0.85f));
    }
}

}  // namespace

bool paintGeneralFrame(const Pen& pen, const std::string& frame, double w, double h, int) {
    const bool pressed = endsWith(frame, "_pressed") || endsWith(frame, "_vlpressed");
    if (frame == "0-fill") {
        shape(pen, {{-w / 2, -h / 2}, {w / 2, -h / 2}, {w / 2, h / 2}, {-w / 2, h / 2}}, hex(0xffffff));
    } else if (startsWith(frame, "bt_buy")) {
        buyButton(pen, w, h, pressed);
    } else if (startsWith(frame, "bt_useit")) {
        useItButton(pen, w, h, contains(frame, "_selected"), pressed);
    } else if (startsWith(frame, "bt_facebook")) {
        glyph(pen, Glyph::Share, 0, roundButton(pen, w, h, hex(0x4a6fd1), pressed), w * 0.42);
    } else if (startsWith(frame, "bt_gamecenter")) {
        glyph(pen, Glyph::Trophy, 0, roundButton(pen, w, h, hex(0x7a56c9), pressed), w * 0.42);
    } else if (startsWith(frame, "bt_style")) {
        const char style = frame[std::string("bt_style").size()];
        if (style == '5') {
            roundButton(pen, w, h, buttonStyleColor(style), pressed);
        } else {
            const double faceY = raisedButton(pen, w, h, buttonStyleColor(style), pressed);
            // The settings' switch states carry their word, the switch no label.
            if (style == '6' || style == '8') {
                const Color color = buttonStyleColor(style);
                lettering(pen, style == '6' ? "ON" : "OFF", 0, faceY - h * 0.02, h * 0.5, hex(0xffffff), shade(color, 0.5f));
            }
        }
    } else if (startsWith(frame, "bt_tabfrogs")) {
        tab(pen, w, h, pressed, Glyph::Frog);
    } else if (startsWith(frame, "bt_tabshop")) {
        tab(pen, w, h, pressed, Glyph::Cart);
    } else if (startsWith(frame, "bt_tabupgrades")) {
        tab(pen, w, h, pressed, Glyph::Plus);
    } else if (frame == "cell_purchase_highlight") {
        purchaseHighlight(pen, w, h);
    } else if (frame == "holder_bg_coins") {
        holderPlate(pen, w, h);
        glyph(pen, Glyph::Coin, -w / 2 + h * 0.5, 0, h * 0.62);
    } else if (frame == "holder_bg_gems") {
        holderPlate(pen, w, h);
        glyph(pen, Glyph::Gem, 0, -h * 0.18, h * 0.42);
    } else if (frame == "holder_bg_coinsgems") {
        // The revive price's plate: one token, the credit the price counts, left of the amount.
        holderPlate(pen, w, h);
        glyph(pen, Glyph::Gem, -w * 0.24, 0, h * 0.3);
    } else if (frame == "holder_bg_highscore") {
        // The cup at the upper right leaves room for a caption at the upper left.
        holderPlate(pen, w, h);
        glyph(pen, Glyph::Trophy, w * 0.3, -h * 0.2, h * 0.32);
    } else if (startsWith(frame, "upgradebullet")) {
        const bool on = endsWith(frame, "_on");
        oval(pen, 0, 0, w * 0.42, h * 0.42, on ? green() : hex(0x6b5a48), 1.5);
        if (on) oval(pen, -w * 0.1, -h * 0.12, w * 0.14, h * 0.1, withAlpha(hex(0xffffff), 0.7f));
    } else {
        return false;
    }
    return true;
}

}  // namespace artgen
