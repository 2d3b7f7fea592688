// FrameArt: simple, legible vector drawings for sheet frames: a frog and its
// parts, leaves, fireflies, gem bugs, buttons, panels and the rest.
#include "FrameArt.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace artgen {

using platform::Color;
using platform::Group;
using platform::Point;

namespace {

// Turns a frame's name and optional JSON record into a description of its picture, then draws that
// picture from vector shapes. artFor settles the kind and colour first; drawArt takes the result,
// chooses a painter by kind and passes it the record's colour or that kind's default. The painters
// keep no state: they add shapes to the caller's group around (0, 0), with y growing downward.
// Later shapes cover earlier ones, so the order of calls inside a painter is its stacking order.
constexpr double kPi = 3.14159265358979323846;

bool contains(const std::string& text, const char* word) { return text.find(word) != std::string::npos; }

// Scales the channels and caps them at 1, keeping alpha. Frog green (0.3, 0.75, 0.25) at 1.5 gives
// (0.45, 1, 0.375): green hits the cap, so the hue shifts a little. A channel at 0 stays 0 however
// large the factor.
Color shade(Color color, float factor) {
    return Color{std::min(1.0f, color.r * factor), std::min(1.0f, color.g * factor), std::min(1.0f, color.b * factor),
                 color.a};
}

std::vector<Point> ellipse(double rx, double ry, int segments = 40) {
    std::vector<Point> points;
    // Stops one step short of the full turn, so the first point is not repeated; with 40 segments
    // the steps are 9 degrees.
    for (int i = 0; i < segments; ++i) {
        const double angle = 2 * kPi * i / segments;
        points.push_back(Point{rx * std::cos(angle), ry * std::sin(angle)});
    }
    return points;
}

void oval(platform::Display& display, Group& box, double x, double y, double rx, double ry, Color fill,
          double outline = 0) {
    // The ellipse's points are symmetric about (0, 0), so (x, y) becomes its centre without any
    // correction.
    auto shape = display.newPolygon(&box, x, y, ellipse(rx, ry));
    shape->setFillColor(fill);
    if (outline > 0) {
        shape->setStrokeColor(shade(fill, 0.55f));
        shape->setStrokeWidth(outline);
    }
}

void frog(platform::Display& display, Group& box, double w, double h, Color body) {
    // Half the smaller side is the unit for everything below, which keeps the frog round in an
    // oblong frame: 100 x 60 gives s = 30. The body reaches 0.9 s to the sides and down, so it
    // stays inside the frame.
    const double s = std::min(w, h) / 2;
    oval(display, box, 0, s * 0.15, s * 0.9, s * 0.75, body, std::max(1.0, s * 0.06));
    oval(display, box, 0, s * 0.35, s * 0.55, s * 0.4, shade(body, 1.5f));
    for (double side : {-1.0, 1.0}) {
        oval(display, box, side * s * 0.45, -s * 0.5, s * 0.28, s * 0.28, Color{1, 1, 1, 1}, std::max(1.0, s * 0.05));
        oval(display, box, side * s * 0.45, -s * 0.48, s * 0.12, s * 0.14, Color{0.05f, 0.05f, 0.05f, 1});
    }
    // The middle point lies lower than the two ends, which makes the line a smile.
    auto mouth = display.newLine(&box, {{-s * 0.4, s * 0.1}, {0, s * 0.22}, {s * 0.4, s * 0.1}});
    mouth->setStrokeColor(shade(body, 0.4f));
    mouth->setStrokeWidth(std::max(1.0, s * 0.06));
}

void limb(platform::Display& display, Group& box, double w, double h, Color body) {
    // The corner radius, 0.4 of the smaller side, stays below half the drawn thickness (0.45), so
    // the ends are nearly round. A 40 x 100 frame gives a 36 x 90 bar with radius 16.
    auto part = display.newRoundedRect(&box, 0, 0, w * 0.9, h * 0.9, std::min(w, h) * 0.4);
    part->setFillColor(body);
    part->setStrokeColor(shade(body, 0.55f));
    part->setStrokeWidth(std::max(1.0, std::min(w, h) * 0.08));
}

void leaf(platform::Display& display, Group& box, double w, double h, Color color) {
    std::vector<Point> outline;
    for (int i = 0; i <= 20; ++i) {  // two arcs meeting at the tips
        const double t = -1 + 2.0 * i / 20;
        outline.push_back(Point{t * w * 0.46, -(1 - t * t) * h * 0.42});
    }
    // Walks back along the lower arc from 19 to 1, because both tips are already in the list from
    // the first loop. That makes 21 + 19 = 40 distinct points in one continuous outline.
    for (int i = 19; i > 0; --i) {
        const double t = -1 + 2.0 * i / 20;
        outline.push_back(Point{t * w * 0.46, (1 - t * t) * h * 0.42});
    }
    auto shape = display.newPolygon(&box, 0, 0, outline);
    shape->setFillColor(color);
    shape->setStrokeColor(shade(color, 0.5f));
    shape->setStrokeWidth(std::max(1.0, h * 0.05));
    auto vein = display.newLine(&box, {{-w * 0.44, 0}, {w * 0.44, 0}});
    vein->setStrokeColor(shade(color, 0.6f));
    vein->setStrokeWidth(std::max(1.0, h * 0.04));
}

void firefly(platform::Display& display, Group& box, double w, double h, Color glow, int variant) {
    const double s = std::min(w, h) / 2;
    // Odd variants shrink the glow alone, from 0.95 s to 0.665 s; wings, body and head keep their
    // size, so alternating frames flicker without the insect moving.
    const float pulse = variant % 2 == 0 ? 1.0f : 0.7f;
    // The halo takes the glow's channels but a fixed alpha of 0.35, whatever alpha the colour came
    // with.
    oval(display, box, 0, 0, s * 0.95 * pulse, s * 0.95 * pulse, Color{glow.r, glow.g, glow.b, 0.35f});
    for (double side : {-1.0, 1.0}) {
        oval(display, box, side * s * 0.35, -s * 0.35, s * 0.3, s * 0.18, Color{0.85f, 0.9f, 1, 0.9f});
    }
    oval(display, box, 0, s * 0.15, s * 0.3, s * 0.45, glow);
    oval(display, box, 0, -s * 0.3, s * 0.2, s * 0.2, Color{0.25f, 0.2f, 0.15f, 1});
}

void gem(platform::Display& display, Group& box, double w, double h, Color color) {
    auto shape = display.newPolygon(&box, 0, 0,
                                    {{0, -h * 0.45}, {w * 0.4, -h * 0.1}, {w * 0.25, h * 0.45}, {-w * 0.25, h * 0.45},
                                     {-w * 0.4, -h * 0.1}});
    shape->setFillColor(color);
    shape->setStrokeColor(shade(color, 0.5f));
    shape->setStrokeWidth(std::max(1.0, std::min(w, h) * 0.05));
    // This triangle is not symmetric about (0, 0), and the position given is the centre of its
    // bounding box, not its local origin. The box is 0.15 w by 0.3 h, so the highlight covers x
    // from -0.175 w to -0.025 w and y from -0.27 h to 0.03 h, in the upper left of the stone.
    auto shine = display.newPolygon(&box, -w * 0.1, -h * 0.12, {{0, -h * 0.2}, {w * 0.15, 0}, {0, h * 0.1}});
    shine->setFillColor(shade(color, 1.8f));
}

void button(platform::Display& display, Group& box, double w, double h, Color color) {
    // The shadow ends at 0.49 h and the face at 0.40 h, so a dark lip of 0.09 h shows below the
    // face and gives the button its depth. Adding the face first would bury it under the shadow.
    auto shadow = display.newRoundedRect(&box, 0, h * 0.04, w * 0.96, h * 0.9, h * 0.3);
    shadow->setFillColor(shade(color, 0.5f));
    auto face = display.newRoundedRect(&box, 0, -h * 0.02, w * 0.94, h * 0.84, h * 0.28);
    face->setFillGradient(platform::Gradient{shade(color, 1.4f), color, "down"});
    face->setStrokeColor(shade(color, 0.45f));
    face->setStrokeWidth(std::max(1.0, h * 0.05));
}

void panel(platform::Display& display, Group& box, double w, double h, Color color) {
    auto face = display.newRoundedRect(&box, 0, 0, w * 0.98, h * 0.98, std::min(w, h) * 0.12);
    face->setFillColor(color);
    face->setStrokeColor(shade(color, 0.5f));
    face->setStrokeWidth(std::max(2.0, std::min(w, h) * 0.04));
    // Covers the middle of the face and leaves a border of 0.06 w and 0.06 h in the darker base
    // colour on each side.
    auto inner = display.newRoundedRect(&box, 0, 0, w * 0.86, h * 0.86, std::min(w, h) * 0.08);
    inner->setFillColor(shade(color, 1.25f));
}

// The ovals get no outline, as strokes would show where they overlap; in one opaque colour they
// merge into a single silhouette. Together they span 0.48 w to either side and from -0.48 h to
// 0.38 h.
void cloud(platform::Display& display, Group& box, double w, double h, Color color) {
    oval(display, box, -w * 0.22, h * 0.08, w * 0.26, h * 0.3, color);
    oval(display, box, w * 0.22, h * 0.08, w * 0.26, h * 0.3, color);
    oval(display, box, 0, -h * 0.1, w * 0.3, h * 0.38, color);
}

void blob(platform::Display& display, Group& box, double w, double h, Color color) {
    oval(display, box, 0, 0, w * 0.46, h * 0.46, color, std::max(1.0, std::min(w, h) * 0.05));
}

// A round close button: a dark disc with a light cross.
void closeMark(platform::Display& display, Group& box, double w, double h, Color color) {
    oval(display, box, 0, 0, w * 0.46, h * 0.46, color, std::max(1.0, std::min(w, h) * 0.06));
    // Two equal bars turned opposite ways about the same centre form the cross. Their colour is
    // fixed, so a record's colour changes the disc only.
    for (double angle : {45.0, -45.0}) {
        auto bar = display.newRect(&box, 0, 0, w * 0.56, h * 0.13);
        bar->setFillColor({0.95f, 0.95f, 0.95f, 1});
        bar->setRotation(angle);
    }
}

}  // namespace

FrameArt artFor(const std::string& frameName, const nlohmann::json& record) {
    FrameArt art;
    std::string name = frameName;
    // The kind words are lower case, so the name must be too. The lambda takes unsigned char
    // because tolower is undefined for negative char values.
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    for (auto it = name.rbegin(); it != name.rend() && std::isdigit(static_cast<unsigned char>(*it)); ++it) {
        art.variant = art.variant * 10 + (*it - '0');
    }
    // An explicit kind wins over the name and is taken as it stands, even one drawArt has no
    // painter for. "close" and "white" can be reached only this way, as the word list below lacks
    // them.
    if (record.is_object() && record.contains("kind")) {
        art.kind = record["kind"].get<std::string>();
    } else {
        static const char* kKinds[] = {"arm", "leg", "thigh", "frog", "leaf", "firefly", "gem", "button", "panel",
                                       "cloud", "moon", "balloon", "log", "bubble", "lilypad", "plant", "magnet"};
        art.kind = "blob";
        // The first word found wins, so the order of the list matters: "FrogLeg" contains both
        // "leg" and "frog" and must become a limb, which is why the limb words come before "frog".
        for (const char* kind : kKinds) {
            if (contains(name, kind)) {
                art.kind = kind;
                break;
            }
        }
    }
    if (art.kind == "arm" || art.kind == "leg" || art.kind == "thigh") art.kind = "frogPart";
    // Fewer than three channels leave hasColor false, and drawArt then uses the kind's default. A
    // fourth element is the alpha; without it the colour is opaque.
    if (record.is_object() && record.contains("color") && record["color"].is_array() && record["color"].size() >= 3) {
        const auto& c = record["color"];
        art.color = Color{c[0].get<float>(), c[1].get<float>(), c[2].get<float>(), c.size() > 3 ? c[3].get<float>() : 1};
        art.hasColor = true;
    }
    if (record.is_object() && record.contains("label")) art.label = record["label"].get<std::string>();
    return art;
}

void drawArt(platform::Display& display, Group& box, const FrameArt& art, double w, double h) {
    // Tests the flag rather than the colour, since art.color holds a grey even when no record set
    // it.
    auto pick = [&](Color fallback) { return art.hasColor ? art.color : fallback; };
    const std::string& kind = art.kind;
    // Several kinds share a painter and differ only in default colour: a log is a limb, a plant a
    // leaf, a magnet a gem. An unknown kind falls through to a grey blob, so a frame is not left
    // empty.
    if (kind == "frog") frog(display, box, w, h, pick({0.3f, 0.75f, 0.25f, 1}));
    else if (kind == "frogPart") limb(display, box, w, h, pick({0.3f, 0.75f, 0.25f, 1}));
    else if (kind == "leaf" || kind == "lilypad") leaf(display, box, w, h, pick({0.25f, 0.6f, 0.2f, 1}));
    else if (kind == "firefly") firefly(display, box, w, h, pick({1, 0.9f, 0.2f, 1}), art.variant);
    else if (kind == "gem") gem(display, box, w, h, pick({0.3f, 0.6f, 1, 1}));
    else if (kind == "close") closeMark(display, box, w, h, pick({0.2f, 0.2f, 0.22f, 1}));
    else if (kind == "button") button(display, box, w, h, pick({0.95f, 0.55f, 0.1f, 1}));
    else if (kind == "panel") panel(display, box, w, h, pick({0.35f, 0.25f, 0.15f, 1}));
    else if (kind == "cloud") cloud(display, box, w, h, pick({0.95f, 0.95f, 1, 1}));
    else if (kind == "moon") blob(display, box, w, h, pick({1, 0.95f, 0.7f, 1}));
    else if (kind == "balloon") blob(display, box, w, h, pick({0.9f, 0.2f, 0.25f, 1}));
    else if (kind == "bubble") blob(display, box, w, h, pick({0.6f, 0.85f, 1, 0.6f}));
    else if (kind == "log") limb(display, box, w, h, pick({0.5f, 0.32f, 0.15f, 1}));
    else if (kind == "plant") leaf(display, box, w, h, pick({0.6f, 0.2f, 0.5f, 1}));
    else if (kind == "magnet") gem(display, box, w, h, pick({0.8f, 0.1f, 0.1f, 1}));
    else if (kind == "white") {
        auto full = display.newRect(&box, 0, 0, w, h);
        full->setFillColor(pick({1, 1, 1, 1}));
    } else blob(display, box, w, h, pick({0.6f, 0.6f, 0.6f, 1}));
}

}  // namespace artgen
