// HomeSheet: the home screen: the big round play button, the more-games,
// options and tutorial buttons (raised and pressed), and the game's title
// and subtitle plates with their lettering ("Pond Vault", "swing & fly"):
// the screen shows them as images.
#include <algorithm>

#include "../FrameArt.h"
#include "../SheetArt.h"
#include "ScreenArt.h"

namespace artgen {

namespace {

using namespace paint;
using namespace screen;

void titlePlate(const Pen& pen, double w, double h) {
    roundedBox(pen, 0, h * 0.04, w - 4, h * 0.78, h * 0.3, hex(0x2f7a33), outlineWidth(w, h) * 0.8);
    roundedBox(pen, 0, -h * 0.04, w - 14, h * 0.6, h * 0.24, hex(0x5cc043), 0);
    roundedBox(pen, 0, -h * 0.2, w - 40, h * 0.14, h * 0.07, withAlpha(hex(0xffffff), 0.3f), 0);
    platform::Group& box = pen.box;
    auto frog = pen.display.newGroup(&box);
    frog->setPosition(-w * 0.36, -h * 0.28);
    drawArt(pen.display, *frog, artFor("frog", nlohmann::json()), h * 0.55, h * 0.5);
    for (double x : {0.3, 0.4}) glyph(pen, Glyph::Coin, x * w, -h * 0.3, h * 0.18);
    lettering(pen, "Pond Vault", w * 0.05, h * 0.02, h * 0.42, hex(0xffffff), shade(hex(0x2f7a33), 0.6f));
}

// A flat ribbon with notched ends, in the title's greens: a label, not a button.
void subtitleRibbon(const Pen& pen, double w, double h) {
    const double halfW = w / 2 - 1, halfH = h / 2 - 3, notch = h * 0.35;
    shape(pen, {{-halfW, -halfH}, {halfW, -halfH}, {halfW - notch, 0}, {halfW, halfH}, {-halfW, halfH}, {-halfW + notch, 0}},
          withAlpha(hex(0x2f7a33), 0.55f), 0);
}

}  // namespace

bool paintHomeFrame(const Pen& pen, const std::string& frame, double w, double h, int) {
    const bool pressed = endsWith(frame, "_pressed");
    if (startsWith(frame, "bt_play")) {
        glyph(pen, Glyph::Play, 4, raisedButton(pen, w, h, green(), pressed, h * 0.42), h * 0.42);
    } else if (startsWith(frame, "bt_moregames")) {
        glyph(pen, Glyph::Plus, 0, raisedButton(pen, w, h, blue(), pressed), h * 0.4);
    } else if (startsWith(frame, "bt_options")) {
        glyph(pen, Glyph::Gear, 0, roundButton(pen, w, h, orange(), pressed), h * 0.48);
    } else if (startsWith(frame, "bt_tutorial")) {
        glyph(pen, Glyph::Question, 0, roundButton(pen, w, h, tokenPurple(), pressed), h * 0.48);
    } else if (frame == "game_title") {
        titlePlate(pen, w, h);
    } else if (frame == "game_subtitle") {
        subtitleRibbon(pen, w, h);
        lettering(pen, "swing & fly", 0, -h * 0.04, h * 0.56, hex(0xffffff), shade(hex(0x2f7a33), 0.6f));
    } else {
        return false;
    }
    return true;
}

}  // namespace artgen
