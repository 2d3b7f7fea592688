// ObstaclesSheets: the anchors and plants ("Obstacles1-sheet" and
// "Obstacles2-sheet"): leaves with a darker vein (and their dry twins), the
// log with its end rings, the red balloon on its string, two clouds, the
// cratered moon, the lily pad with its notch and flower (three steps of a
// bounce) and a petal, the start plant whose mouth reads as a cannon with its
// vine, and the eleven steps of the carnivorous plant opening and shooting.
#include <cmath>

#include "../SheetArt.h"
#include "ScreenArt.h"

namespace artgen {

namespace {

using namespace paint;

using screen::startsWith;
// A name ending in a digit is read from its last two characters, so its number needs two digits:
// "carny07" gives 7 and "carny10" gives 10. A name that ends in anything else counts as step 0.
// The text must not be empty, which the callers' prefix tests ensure.
int trailingNumber(const std::string& text) { return std::isdigit(static_cast<unsigned char>(text.back())) ? std::stoi(text.substr(text.size() - 2)) : 0; }

// A leaf from its stem to its tip, `length` long and `width` wide, turned by
// `angle` degrees (0: tip up), its middle at (cx, cy).
void leaf(const Pen& pen, double length, double width, double angle, Color color, double cx = 0, double cy = 0) {
    const double turn = angle * M_PI / 180;
    // Leaf coordinates have the middle at (0, 0) and the tip at negative y; this turns them, then
    // moves them. With y growing downwards, a positive angle leans the tip to the right: at 90
    // degrees the tip (0, -length / 2) lands at (cx + length / 2, cy).
    auto place = [&](double x, double y) {
        return Point{cx + x * std::cos(turn) - y * std::sin(turn), cy + x * std::sin(turn) + y * std::cos(turn)};
    };
    std::vector<Point> outline;
    // Down the right side from tip to stem. The power 0.8 lifts small sines, so the ends are
    // fuller than an ellipse's.
    for (int i = 0; i <= 24; ++i) {
        const double t = M_PI * i / 24;
        outline.push_back(place(width / 2 * std::pow(std::sin(t), 0.8), -length / 2 * std::cos(t)));
    }
    // Back up the left side, 8 percent narrower so that the halves differ. Indices 24 and 0 are
    // left out because the first pass has already placed the stem end and the tip.
    for (int i = 23; i > 0; --i) {
        const double t = M_PI * i / 24;
        outline.push_back(place(-width / 2 * std::pow(std::sin(t), 0.8) * 0.92, -length / 2 * std::cos(t)));
    }
    const double outlineW = outlineWidth(length, width);
    shape(pen, outline, color, outlineW);
    // The lit patch covers the upper left: t runs from 22.5 to 90 degrees, from near the tip to
    // the middle, and the last point brings the edge back beside the main vein.
    std::vector<Point> light;
    for (int i = 3; i <= 12; ++i) {
        const double t = M_PI * i / 24;
        light.push_back(place(-width * 0.36 * std::sin(t), -length / 2 * std::cos(t) * 0.9));
    }
    light.push_back(place(-width * 0.05, 0));
    shape(pen, light, withAlpha(shade(color, 1.35f), 0.6f));
    const Color vein = shade(color, 0.6f);
    // The vein starts at 0.56 of the length, past the outline's end at 0.5, so a short stalk
    // sticks out.
    line(pen, {place(0, length * 0.56), place(0, length * 0.45), place(0, -length * 0.42)}, vein, outlineW * 1.2);
    // Side veins rise 0.12 of the length towards the tip on both sides, the left ones starting
    // 0.05 lower so that the pairs are staggered. For a length of 100 and y = 0.15 the right one
    // runs from 15 to 3, the left one from 20 to 8.
    for (double y : {-0.25, -0.05, 0.15}) {
        line(pen, {place(0, y * length), place(width * 0.3, (y - 0.12) * length)}, vein, outlineW * 0.7);
        line(pen, {place(0, y * length + length * 0.05), place(-width * 0.28, (y - 0.07) * length)}, vein, outlineW * 0.7);
    }
}

void cloud(const Pen& pen, double w, double h) {
    const double puffs[][3] = {{-0.3, 0.1, 0.2}, {-0.1, -0.12, 0.26}, {0.15, -0.05, 0.24}, {0.32, 0.12, 0.17}, {0.0, 0.15, 0.25}};
    std::vector<screen::Puff> cloud;
    for (const auto& p : puffs) cloud.push_back({p[0] * w, p[1] * h, p[2] * w * 0.95, p[2] * h * 1.2});
    // The qualifier is needed: here the plain name means the local list of puffs.
    screen::cloud(pen, cloud, outlineWidth(w, h) * 0.6);
}

void lilyPad(const Pen& pen, double w, double h, int step) {
    // Step 1 is the deepest press, step 2 lies between, and any other number is the pad at rest.
    const double squash = step == 1 ? 0.8 : step == 2 ? 0.9 : 1.0;
    const Color pad = hex(0x5aa845);
    const double rx = w * 0.47, ry = h * 0.32 * squash, cy = h * 0.1;
    std::vector<Point> outline;
    // The sweep leaves out 0.5 radians centred on pi / 2, which points down the frame; the centre
    // point added after the loop turns that gap into a wedge.
    for (int i = 0; i <= 40; ++i) {  // an ellipse with a notch towards the viewer
        const double angle = M_PI / 2 + 0.25 + (2 * M_PI - 0.5) * i / 40;
        outline.push_back({rx * std::cos(angle), cy + ry * std::sin(angle)});
    }
    outline.push_back({0, cy});
    shape(pen, outline, pad, outlineWidth(w, h));
    oval(pen, -w * 0.15, cy - ry * 0.35, rx * 0.45, ry * 0.3, withAlpha(shade(pad, 1.3f), 0.6f));
    for (double angle : {-2.4, -1.6, -0.8, 3.5}) line(pen, {{0, cy}, {rx * 0.8 * std::cos(angle), cy + ry * 0.8 * std::sin(angle)}}, shade(pad, 0.7f), 1.2);
    const Color petal = hex(0xf29bc0);
    // The flower rides on the squashed pad, with 2 more units of lift at step 1. With h = 100, fy
    // is -7.6 at rest and -6.08 in step 1.
    const double fx = w * 0.25, fy = cy - ry * 0.55 - (step == 1 ? 2 : 0);
    for (int i = 0; i < 5; ++i) oval(pen, fx + 7 * std::cos(i * 1.256), fy - 4 + 4 * std::sin(i * 1.256), 6, 4, petal, 1, i * 72);
    oval(pen, fx, fy - 4, 3.5, 3, hex(0xffe066));
}

void log(const Pen& pen, double w, double h) {
    const Color bark = hex(0x8b5a2b), ring = hex(0xc49a6c);
    const double outline = outlineWidth(w, h);
    // A log lying across the frame, its near end towards the lower right.
    shape(pen, {{-w * 0.46, -h * 0.12}, {-w * 0.12, -h * 0.46}, {w * 0.4, h * 0.06}, {w * 0.06, h * 0.4}}, bark, outline);
    line(pen, {{-w * 0.3, -h * 0.2}, {w * 0.1, h * 0.18}}, shade(bark, 0.7f), outline);
    line(pen, {{-w * 0.2, -h * 0.36}, {w * 0.22, h * 0.04}}, shade(bark, 1.3f), outline * 0.8);
    // The end rings share one centre, the midpoint of the log's lower right edge, and go from
    // large to small, since each would cover a smaller one drawn before it.
    oval(pen, w * 0.23, h * 0.23, w * 0.22, h * 0.22, ring, outline, 45);
    oval(pen, w * 0.23, h * 0.23, w * 0.14, h * 0.14, shade(ring, 0.85f), outline * 0.5, 45);
    oval(pen, w * 0.23, h * 0.23, w * 0.06, h * 0.06, shade(ring, 0.7f), 0, 45);
    shape(pen, {{-w * 0.3, -h * 0.3}, {-w * 0.22, -h * 0.42}, {-w * 0.12, -h * 0.3}}, hex(0x6cc24a));  // a sprig
}

void balloon(const Pen& pen, double w, double h) {
    const Color red = hex(0xe8453c);
    // String and knot come before the body, whose lower edge lies at 0.2 h and hides the knot's
    // top at 0.17 h.
    line(pen, {{0, h * 0.2}, {w * 0.06, h * 0.32}, {-w * 0.05, h * 0.42}, {0, h * 0.5}}, hex(0x6b6b6b), 1.5);
    shape(pen, {{0, h * 0.17}, {w * 0.07, h * 0.24}, {-w * 0.07, h * 0.24}}, shade(red, 0.8f), 1);
    oval(pen, 0, -h * 0.12, w * 0.45, h * 0.32, red, outlineWidth(w, h));
    oval(pen, -w * 0.16, -h * 0.26, w * 0.1, h * 0.1, withAlpha(hex(0xffffff), 0.75f), 0, -30);
    oval(pen, w * 0.15, 0, w * 0.16, h * 0.12, withAlpha(shade(red, 0.75f), 0.6f));
}

void moon(const Pen& pen, double w, double h) {
    const Color face = hex(0xaab3c4);  // silver-grey: the run's light display texts read over it
    oval(pen, 0, 0, w * 0.47, h * 0.47, face, outlineWidth(w, h));
    oval(pen, w * 0.1, h * 0.1, w * 0.36, h * 0.36, withAlpha(shade(face, 0.9f), 0.6f));
    oval(pen, -w * 0.15, -h * 0.16, w * 0.2, h * 0.14, withAlpha(shade(face, 1.3f), 0.7f));
    // Middle x, middle y and radius as fractions of the frame. Every crater stays inside the disc
    // of 0.47: the one at (0.2, 0.2) reaches about 0.28 + 0.1 = 0.38.
    const double craters[][3] = {{-0.18, 0.1, 0.08}, {0.16, -0.18, 0.06}, {0.2, 0.2, 0.1}, {-0.05, -0.3, 0.04}, {-0.28, -0.05, 0.05}};
    for (const auto& c : craters) oval(pen, c[0] * w, c[1] * h, c[2] * w, c[2] * h, shade(face, 0.82f), outlineWidth(w, h) * 0.4);
}

void startPlant(const Pen& pen, double w, double h) {
    const Color stem = hex(0x3f8f3a), head = hex(0xd6453d);
    const double o = outlineWidth(w, h);
    leaf(pen, h * 0.45, w * 0.16, -60, hex(0x5cae45), -w * 0.3, h * 0.28);
    leaf(pen, h * 0.45, w * 0.16, 60, hex(0x5cae45), w * 0.3, h * 0.28);
    oval(pen, 0, h * 0.12, w * 0.3, h * 0.32, head, o);  // the bulb
    oval(pen, -w * 0.1, 0, w * 0.08, h * 0.12, withAlpha(shade(head, 1.4f), 0.6f));
    shape(pen, {{-w * 0.2, -h * 0.05}, {w * 0.2, -h * 0.05}, {w * 0.16, -h * 0.4}, {-w * 0.16, -h * 0.4}}, head, o);  // barrel
    oval(pen, 0, -h * 0.4, w * 0.2, h * 0.08, shade(head, 0.75f), o);  // the muzzle's lip
    oval(pen, 0, -h * 0.4, w * 0.13, h * 0.05, hex(0x2a0d10));
    for (double x : {-0.1, 0.0, 0.1}) shape(pen, {{x * w - 5, -h * 0.36}, {x * w + 5, -h * 0.36}, {x * w, -h * 0.3}}, hex(0xfff1c9));
    oval(pen, 0, h * 0.42, w * 0.12, h * 0.06, stem, o);
}

void vine(const Pen& pen, double w, double h) {
    const Color stem = hex(0x3f8f3a);
    line(pen, {{-w * 0.3, h * 0.45}, {-w * 0.1, h * 0.2}, {w * 0.05, -h * 0.05}, {0, -h * 0.3}, {w * 0.15, -h * 0.45}}, stem, 8);
    // The same path again, 3 wide on 8, leaves a darker rim of 2.5 on each side; both point lists
    // must change together.
    line(pen, {{-w * 0.3, h * 0.45}, {-w * 0.1, h * 0.2}, {w * 0.05, -h * 0.05}, {0, -h * 0.3}, {w * 0.15, -h * 0.45}}, shade(stem, 1.3f), 3);
    leaf(pen, h * 0.35, w * 0.18, -70, hex(0x5cae45), -w * 0.2, h * 0.2);
    leaf(pen, h * 0.3, w * 0.16, 50, hex(0x4f9f3c), w * 0.2, -h * 0.2);
    oval(pen, -w * 0.3, h * 0.42, w * 0.18, h * 0.06, shade(stem, 0.7f));
}

// The carnivorous plant's head with its mouth open by `open` (0 shut, 1 wide), facing up.
void carnivore(const Pen& pen, double w, double h, double open, bool shot) {
    const Color head = hex(0xd6453d), stem = hex(0x3f8f3a), cream = hex(0xfff1c9);
    const double o = outlineWidth(w, h);
    line(pen, {{0, h * 0.5}, {0, h * 0.2}}, stem, 10);
    leaf(pen, h * 0.4, w * 0.14, -65, hex(0x5cae45), -w * 0.28, h * 0.3);
    leaf(pen, h * 0.4, w * 0.14, 65, hex(0x5cae45), w * 0.28, h * 0.3);
    const double top = h * 0.02;
    oval(pen, 0, h * 0.18, w * 0.26, h * 0.24, head, o);  // lower jaw
    // The lower jaw stays put and the upper one lifts by the gape. With h = 100 and open = 1 the
    // gape is 24, so the upper jaw's middle moves from -6 to -30 while the throat stretches
    // between them.
    const double gape = open * h * 0.24;
    oval(pen, 0, top - gape * 0.3, w * 0.2, h * 0.04 + gape * 0.45, hex(0x5a0f16));
    // The upper teeth are rooted at top - gape, so they follow the jaw, which is drawn afterwards
    // and covers their roots.
    for (int i = -3; i <= 3; ++i) {
        const double x = i * w * 0.05;
        shape(pen, {{x - 4, top + 2}, {x + 4, top + 2}, {x, top - 6 - open * 4}}, cream);
        shape(pen, {{x - 4, top - gape - 2}, {x + 4, top - gape - 2}, {x, top - gape + 5 + open * 3}}, cream);
    }
    oval(pen, 0, top - gape - h * 0.08, w * 0.25, h * 0.12, head, o);  // upper jaw
    oval(pen, -w * 0.08, top - gape - h * 0.12, w * 0.07, h * 0.04, withAlpha(shade(head, 1.4f), 0.7f));
    for (double x : {-0.12, 0.0, 0.12}) oval(pen, x * w, h * 0.22, w * 0.03, w * 0.03, hex(0xf7d24a));
    if (shot) {
        // Five streaks fan out about straight up, 0.35 radians (20 degrees) apart, measured from
        // the lifted jaw so that they move with it.
        for (int i = 0; i < 5; ++i) {
            const double a = -M_PI / 2 + (i - 2) * 0.35;
            line(pen, {{w * 0.18 * std::cos(a), top - gape + h * 0.12 * std::sin(a)},
                       {w * 0.3 * std::cos(a), top - gape + h * 0.32 * std::sin(a)}},
                 hex(0xffe066), 3);
        }
    }
}

}  // namespace

// Returns false, with nothing drawn, for a name it does not know or a plant step beyond the table.
bool paintObstaclesFrame(const Pen& pen, const std::string& frame, double w, double h, int) {
    // Upright leaves take their length from the frame's height; the lying ones in the next branch
    // take it from the width and turn 78 degrees.
    if (frame == "leaf00" || frame == "leaf01" || frame == "leaf_dry01") {
        const Color color = frame == "leaf00" ? hex(0x6cc24a) : frame == "leaf01" ? hex(0x9acd45) : hex(0xc9a24a);
        leaf(pen, h * 0.9, w * 0.82, 12, color);
    } else if (frame == "leaf02" || frame == "leaf03" || frame == "leaf_dry00") {
        const Color color = frame == "leaf02" ? hex(0x4fae3b) : frame == "leaf03" ? hex(0x7ccf5a) : hex(0xc99a4a);
        leaf(pen, w * 0.88, h * 0.8, 78, color);
    } else if (startsWith(frame, "lilypad")) lilyPad(pen, w, h, trailingNumber(frame));
    else if (frame == "lilypetal") oval(pen, 0, 0, w * 0.45, h * 0.46, hex(0xf29bc0), 1);
    else if (frame == "log") log(pen, w, h);
    else if (frame == "balloon") balloon(pen, w, h);
    else if (startsWith(frame, "cloud")) cloud(pen, w, h);
    else if (frame == "moon") moon(pen, w, h);
    else if (frame == "startplant") startPlant(pen, w, h);
    else if (frame == "startplant_vine") vine(pen, w, h);
    else if (startsWith(frame, "carny")) {
        // The mouth widens up to step 5, nearly closes by step 8, snaps wide for the shot at step
        // 9 and is half shut again at step 10.
        static constexpr double kOpen[] = {0, 0.2, 0.4, 0.6, 0.8, 1.0, 0.7, 0.4, 0.15, 1.0, 0.5};
        const int step = trailingNumber(frame);
        // Checked before the table is read: "carny11" would index past its eleven entries, and a
        // name ending in "-1" reads as -1.
        if (step < 0 || step > 10) return false;
        carnivore(pen, w, h, kOpen[step], step == 9);
    } else return false;
    return true;
}

}  // namespace artgen
