// CharacterSheets: the eleven frogs ("Character1-sheet" .. "Character11-sheet"):
// a round torso with eyes on top (mouth closed and open) and the limb pieces
// of the rag doll. Each frog has its own body and belly colour and one mark of
// its own (spots, stripes, a crown, goggles, a scarf...), so the shop tells
// them apart at a glance. Frog 11 is pale: the run tints it through its
// colour cycle, and its stars show through every tint.
#include <array>
#include <cmath>

#include "../SheetArt.h"

namespace artgen {

namespace {

using namespace paint;

// Paints a frog's body or one limb piece, in the colours and mark that the frog number picks from
// a table. Paint order does the layering: marks on the skin go down before the eyes and mouth,
// worn items after them. Coordinates start at the frame's centre, y grows downward, and sizes are
// fractions of w and h, so the drawing scales with its frame. A new mark needs a case in
// markBefore or markAfter, since both silently ignore marks they do not handle.
enum class Mark { None, Spots, Stripes, Crown, Goggles, Scarf, Bow, Headband, TopHat, Mask, Stars };

// Colours are 0xRRGGBB values for hex(). markColor has no visible effect for None, nor for Stars,
// which bring their own four colours.
struct FrogLook {
    std::uint32_t body, belly;
    Mark mark;
    std::uint32_t markColor;
};

// The row is the frog number minus one, so reordering rows changes which frog a sheet shows. The
// array size is also the upper limit paintCharacterFrame accepts.
constexpr std::array<FrogLook, 11> kFrogs{{
    {0x59b947, 0xc8e68a, Mark::None, 0},
    {0x3a8fd8, 0xbfe3ff, Mark::Spots, 0x1d5a99},
    {0xe0533d, 0xffd2b8, Mark::Stripes, 0x8f2316},
    {0xf2c230, 0xfff2b0, Mark::Crown, 0xffd700},
    {0x8e5bd6, 0xe0ccff, Mark::Goggles, 0x7fd6ff},
    {0xf08a24, 0xffe0b8, Mark::Scarf, 0x2e6fd6},
    {0xf27fb2, 0xffe0ef, Mark::Bow, 0xd81b60},
    {0x2fb5a5, 0xc4f5ee, Mark::Headband, 0xe53935},
    {0x4a4f5a, 0xb9bec9, Mark::TopHat, 0x1c1c22},
    {0xdcefff, 0xffffff, Mark::Mask, 0x263238},
    {0xf2f2f2, 0xffffff, Mark::Stars, 0xff4f9a},
}};

// Ten points, 36 degrees apart, alternate between the outer radius and 0.45 of it. The first lies
// at -90 degrees, which is straight up because y grows downward: (cx, cy - r).
std::vector<Point> star(double cx, double cy, double r) {
    std::vector<Point> points;
    for (int i = 0; i < 10; ++i) {
        const double angle = -M_PI / 2 + i * M_PI / 5, radius = i % 2 == 0 ? r : r * 0.45;
        points.push_back({cx + radius * std::cos(angle), cy + radius * std::sin(angle)});
    }
    return points;
}

// The goggle disc goes down first and is 1.35 times as wide, so a ring of 0.35 r stays visible
// round the white. The pupil is shifted right by the same amount in both eyes, so the frog looks
// to the right.
void eye(const Pen& pen, double x, double y, double r, double outline, bool goggles, Color goggleColor) {
    if (goggles) oval(pen, x, y, r * 1.35, r * 1.35, goggleColor, outline);
    oval(pen, x, y, r, r, hex(0xffffff), outline);
    oval(pen, x + r * 0.3, y + r * 0.05, r * 0.45, r * 0.55, hex(0x1b1b2a));
    oval(pen, x + r * 0.45, y - r * 0.2, r * 0.15, r * 0.15, hex(0xffffff));
}

// Marks that lie on the skin. torso calls this after the belly and before the eyes and mouth,
// which therefore cover a mark where they overlap.
void markBefore(const Pen& pen, const FrogLook& look, double w, double h, double outline) {
    const Color color = hex(look.markColor);
    switch (look.mark) {
        case Mark::Spots:
            for (const auto& [x, y, r] : std::array<std::array<double, 3>, 4>{
                     {{-0.28, -0.02, 0.07}, {0.3, 0.0, 0.06}, {-0.12, -0.16, 0.05}, {0.2, 0.24, 0.05}}}) {
                // Both radii use w, so the spots stay round in a frame that is not square.
                oval(pen, x * w, y * h, r * w, r * w, color);
            }
            break;
        case Mark::Stripes:
            for (double x : {-0.3, -0.12, 0.3}) {
                // Each stripe narrows downward, from 0.08 w at the top to 0.04 w at the bottom.
                shape(pen, {{x * w - 0.04 * w, -0.12 * h}, {x * w + 0.04 * w, -0.12 * h}, {x * w + 0.02 * w, 0.12 * h},
                            {x * w - 0.02 * w, 0.12 * h}},
                      color);
            }
            break;
        case Mark::Stars: {
            const std::uint32_t colors[] = {0xff4f9a, 0x4fc3ff, 0xffd23b, 0x7be35a};
            const double spots[4][2] = {{-0.3, 0.0}, {0.3, 0.02}, {-0.16, 0.26}, {0.22, 0.3}};
            for (int i = 0; i < 4; ++i) shape(pen, star(spots[i][0] * w, spots[i][1] * h, 0.08 * w), hex(colors[i]));
            break;
        }
        default:
            break;
    }
    (void)outline;
}

// Marks the frog wears. torso calls this last, so they cover the eyes and mouth where they
// overlap.
void markAfter(const Pen& pen, const FrogLook& look, double w, double h, double outline) {
    const Color color = hex(look.markColor);
    // The frame's upper edge. Headwear is placed downward from here; the crown's middle peak, at
    // 0.01 h, stays just inside the frame.
    const double top = -h * 0.5;
    switch (look.mark) {
        case Mark::Crown:
            shape(pen, {{-0.16 * w, top + 0.2 * h}, {-0.18 * w, top + 0.03 * h}, {-0.08 * w, top + 0.12 * h},
                        {0, top + 0.01 * h}, {0.08 * w, top + 0.12 * h}, {0.18 * w, top + 0.03 * h},
                        {0.16 * w, top + 0.2 * h}},
                  color, outline * 0.7);
            oval(pen, 0, top + 0.15 * h, 0.035 * w, 0.035 * w, hex(0xe53935));
            break;
        case Mark::Scarf:
            shape(pen, {{-0.4 * w, 0.02 * h}, {0.4 * w, 0.0}, {0.38 * w, 0.12 * h}, {-0.38 * w, 0.14 * h}}, color,
                  outline * 0.7);
            shape(pen, {{-0.3 * w, 0.1 * h}, {-0.16 * w, 0.1 * h}, {-0.24 * w, 0.4 * h}, {-0.36 * w, 0.36 * h}}, color,
                  outline * 0.7);
            break;
        case Mark::Bow:
            shape(pen, {{0.0, top + 0.12 * h}, {-0.2 * w, top + 0.02 * h}, {-0.2 * w, top + 0.22 * h}}, color,
                  outline * 0.6);
            shape(pen, {{0.0, top + 0.12 * h}, {0.2 * w, top + 0.02 * h}, {0.2 * w, top + 0.22 * h}}, color,
                  outline * 0.6);
            // The knot comes last to hide the point where the two loops meet.
            oval(pen, 0, top + 0.12 * h, 0.05 * w, 0.05 * w, shade(color, 0.8f));
            break;
        case Mark::Headband:
            shape(pen, {{-0.42 * w, -0.08 * h}, {0.42 * w, -0.1 * h}, {0.42 * w, -0.01 * h}, {-0.42 * w, 0.01 * h}},
                  color, outline * 0.6);
            shape(pen, {{-0.42 * w, -0.06 * h}, {-0.5 * w, 0.1 * h}, {-0.4 * w, 0.12 * h}}, color);
            break;
        case Mark::TopHat:
            shape(pen, {{-0.2 * w, top + 0.17 * h}, {0.2 * w, top + 0.17 * h}, {0.2 * w, top + 0.21 * h},
                        {-0.2 * w, top + 0.21 * h}},
                  color, outline * 0.5);
            // Reaches down to 0.18 h while the brim starts at 0.17 h, so the overlap leaves no gap
            // between them.
            shape(pen, {{-0.12 * w, top + 0.01 * h}, {0.12 * w, top + 0.01 * h}, {0.12 * w, top + 0.18 * h},
                        {-0.12 * w, top + 0.18 * h}},
                  color, outline * 0.5);
            shape(pen, {{-0.12 * w, top + 0.12 * h}, {0.12 * w, top + 0.12 * h}, {0.12 * w, top + 0.16 * h},
                        {-0.12 * w, top + 0.16 * h}},
                  hex(0xe53935));
            break;
        case Mark::Mask:
            // Covers -0.34 h to -0.18 h, a band that includes the eye centres at -0.25 h; the
            // slight transparency lets the eyes show through.
            shape(pen, {{-0.44 * w, -0.34 * h}, {0.44 * w, -0.34 * h}, {0.44 * w, -0.18 * h}, {-0.44 * w, -0.18 * h}},
                  withAlpha(color, 0.85f));
            break;
        default:
            break;
    }
}

// Builds the body from back to front, so the order of the calls matters. The open and closed
// frames differ only in the mouth, which keeps the rest of the body still when one replaces the
// other.
void torso(const Pen& pen, const FrogLook& look, double w, double h, bool open) {
    const Color body = hex(look.body);
    const double outline = outlineWidth(w, h);
    oval(pen, 0, h * 0.06, w * 0.45, h * 0.38, body, outline);
    oval(pen, -w * 0.16, -h * 0.08, w * 0.16, h * 0.1, withAlpha(shade(body, 1.45f), 0.7f));  // light from the top left
    oval(pen, w * 0.12, h * 0.3, w * 0.22, h * 0.08, withAlpha(shade(body, 0.8f), 0.6f));      // shade at the bottom right
    oval(pen, 0, h * 0.2, w * 0.27, h * 0.17, hex(look.belly));
    markBefore(pen, look, w, h, outline);
    const bool goggles = look.mark == Mark::Goggles;
    for (double side : {-1.0, 1.0}) {
        oval(pen, side * w * 0.22, -h * 0.22, w * 0.17, w * 0.17, body, outline);  // the bumps the eyes sit in
        eye(pen, side * w * 0.22, -h * 0.25, w * 0.12, outline * 0.7, goggles, hex(look.markColor));
    }
    // The bridge between the lenses. Their inner edges lie at 0.22 w - 0.162 w = 0.058 w from the
    // middle, so ends at 0.06 w just touch them.
    if (goggles) line(pen, {{-w * 0.06, -h * 0.25}, {w * 0.06, -h * 0.25}}, hex(0x444444), outline);
    if (open) {
        oval(pen, w * 0.02, h * 0.06, w * 0.22, h * 0.12, hex(0x7a1f2b), outline * 0.6);
        // The tongue spans 0.06 h to 0.16 h, inside the mouth's -0.06 h to 0.18 h, and must be
        // drawn after it.
        oval(pen, w * 0.02, h * 0.11, w * 0.12, h * 0.05, hex(0xf06a8a));
    } else {
        line(pen, {{-w * 0.2, h * 0.02}, {0, h * 0.08}, {w * 0.22, h * 0.0}}, outlineColor(body), outline);
    }
    markAfter(pen, look, w, h, outline);
}

// Draws a forearm, a foot, or for any other part name a plain rounded limb. The caller has to
// reject unknown names first.
void limb(const Pen& pen, const std::string& part, Color body, double w, double h) {
    const double outline = outlineWidth(w, h);
    if (part == "forearm") {  // an arm ending in a three-fingered hand
        shape(pen, {{-w * 0.2, -h * 0.48}, {w * 0.2, -h * 0.48}, {w * 0.22, h * 0.2}, {-w * 0.22, h * 0.2}}, body, outline);
        oval(pen, 0, h * 0.3, w * 0.42, h * 0.16, body, outline);
        for (double x : {-0.3, 0.0, 0.3}) oval(pen, x * w, h * 0.43, w * 0.13, h * 0.06, shade(body, 1.3f));
    } else if (part == "foot") {  // a shin above a webbed foot
        shape(pen, {{-w * 0.16, -h * 0.5}, {w * 0.16, -h * 0.5}, {w * 0.16, h * 0.15}, {-w * 0.16, h * 0.15}}, body,
              outline);
        // Starts at 0.1 h, above the shin's end at 0.15 h, so the two pieces join without a gap.
        shape(pen, {{-w * 0.12, h * 0.1}, {w * 0.12, h * 0.1}, {w * 0.48, h * 0.46}, {0, h * 0.4}, {-w * 0.48, h * 0.46}},
              body, outline);
        for (double x : {-0.4, 0.0, 0.4}) oval(pen, x * w, h * 0.44, w * 0.1, h * 0.04, shade(body, 1.3f));
    } else {
        oval(pen, 0, 0, w * 0.46, h * 0.48, body, outline);
        oval(pen, -w * 0.12, -h * 0.2, w * 0.14, h * 0.18, withAlpha(shade(body, 1.4f), 0.6f));
    }
}

}  // namespace

bool paintCharacterFrame(const Pen& pen, const std::string& frame, double w, double h, int number) {
    if (number < 1 || number > static_cast<int>(kFrogs.size())) return false;
    const FrogLook& look = kFrogs[number - 1];
    // Tested before the split below, which would turn these names into the part "body" and reject
    // them.
    if (frame == "body_closed" || frame == "body_open") {
        torso(pen, look, w, h, frame == "body_open");
        return true;
    }
    // Splits at the last underscore: "forearm_back" gives "forearm" and "back". Any side other
    // than "back" gets the full body colour.
    const std::size_t split = frame.rfind('_');
    if (split == std::string::npos) return false;
    const std::string part = frame.substr(0, split), side = frame.substr(split + 1);
    // Without this list, limb would draw its plain shape for a misspelt part and the mistake would
    // pass as success.
    if (part != "arm" && part != "forearm" && part != "thigh" && part != "calf" && part != "foot") return false;
    // The far limbs lie in the frog's shadow.
    const Color body = side == "back" ? shade(hex(look.body), 0.8f) : hex(look.body);
    limb(pen, part, body, w, h);
    return true;
}

}  // namespace artgen
