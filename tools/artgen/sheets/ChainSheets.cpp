// ChainSheets: the three tongues ("Chain1-sheet" .. "Chain3-sheet"): a round-
// ended segment and a sticky tip, pink, plum and white (the white one takes
// the colour of a colour-cycling frog).
#include "../SheetArt.h"

namespace artgen {

using namespace paint;

bool paintChainFrame(const Pen& pen, const std::string& frame, double w, double h, int number) {
    static constexpr std::uint32_t kColors[] = {0xe86a8a, 0xb4487f, 0xf6f6f6};
    if (number < 1 || number > 3) return false;
    const Color color = hex(kColors[number - 1]);
    const double outline = std::min(1.0, w / 4);
    if (frame == "tongue_seg") {
        shape(pen, {{-w * 0.42, -h * 0.5}, {w * 0.42, -h * 0.5}, {w * 0.42, h * 0.5}, {-w * 0.42, h * 0.5}}, color, outline);
        line(pen, {{-w * 0.1, -h * 0.4}, {-w * 0.1, h * 0.4}}, withAlpha(shade(color, 1.4f), 0.8f), w * 0.2);
        return true;
    }
    if (frame == "tongue_tip_off" || frame == "tongue_tip_on") {
        const double grip = frame == "tongue_tip_on" ? 0.46 : 0.4;
        shape(pen, {{-w * 0.22, h * 0.5}, {w * 0.22, h * 0.5}, {w * 0.22, -h * 0.05}, {-w * 0.22, -h * 0.05}}, color,
              outline);
        oval(pen, 0, -h * 0.2, w * grip, h * 0.28, color, outline);
        oval(pen, -w * 0.12, -h * 0.28, w * 0.12, h * 0.08, withAlpha(shade(color, 1.5f), 0.8f));
        return true;
    }
    return false;
}

}  // namespace artgen
