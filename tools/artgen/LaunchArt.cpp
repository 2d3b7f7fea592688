// LaunchArt: the loading screen's launch images (see the header).
#include "LaunchArt.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/Runtime.h"
#include "platform/display/Display.h"
#include "platform/display/SdlRenderer.h"
#include "platform/display/Shapes.h"
#include "FrameArt.h"
#include "Paint.h"

namespace fs = std::filesystem;

namespace artgen {

namespace {

using namespace paint;

// Reads a JSON list of launch images, draws the same pond scene for each one at its own size and
// saves it as a PNG. Each entry is checked first, then gets its own offscreen renderer and
// display, so no drawing carries over between images. The scene is laid out in fractions of its
// width and height around a centred group, which is turned by 90 degrees for images that hold the
// picture sideways. Simple figures go through FrameArt by way of a small made-up record; the rest
// is drawn with the Paint helpers.
struct LaunchImage {
    std::string name;
    double width = 0, height = 0;  // content units of the file's picture
    bool turned = false;           // holds the landscape picture a quarter turn clockwise
    int scale = 2;                 // pixels per content unit
};

void launchArt(const Pen& pen, const char* kind, double x, double y, double w, double h, std::uint32_t rgb) {
    // drawArt draws around (0, 0), so a group of its own carries the figure to its place.
    auto group = pen.display.newGroup(&pen.box);
    group->setPosition(x, y);
    const Color color = hex(rgb);
    // The outer braces become an object because each element is a pair that starts with a string;
    // the three numbers become an array. With a kind given, artFor does not guess from the name,
    // and three channels mean alpha 1.
    nlohmann::json record{{"kind", kind}, {"color", {color.r, color.g, color.b}}};
    drawArt(pen.display, *group, artFor(kind, record), w, h);
}

void lilyPad(const Pen& pen, double x, double y, double rx, bool flower) {
    // The notch is painted, not cut out, so its colour must equal the water colour in pondPicture.
    // Its outer corners lie at 0.4 rx, beyond the pad's edge at 0.38 rx, and the part that sticks
    // out vanishes against the water.
    const Color pad = hex(0x5aa845);
    oval(pen, x, y, rx, rx * 0.38, pad, std::max(1.5, rx * 0.05));
    // The notch: a wedge of water cut from the near edge.
    shape(pen, {{x, y}, {x + rx * 0.35, y + rx * 0.4}, {x + rx * 0.05, y + rx * 0.4}}, hex(0x1f6f8b));
    oval(pen, x - rx * 0.3, y - rx * 0.1, rx * 0.35, rx * 0.1, withAlpha(hex(0xffffff), 0.2f));
    if (!flower) return;
    // The petals share one centre and each oval shows two opposite tips, so five turns of 72
    // degrees give ten tips, 36 degrees apart.
    for (double turn : {0.0, 72.0, 144.0, 216.0, 288.0}) {
        oval(pen, x + rx * 0.55, y - rx * 0.12, rx * 0.14, rx * 0.07, hex(0xf29bc0), 1, turn);
    }
    oval(pen, x + rx * 0.55, y - rx * 0.12, rx * 0.06, rx * 0.05, hex(0xffd93b));
}

// The game's name in white, outlined and shadowed in a deep pond blue.
void title(const Pen& pen, const char* text, double x, double y, double size) {
    const Color edge = hex(0x163f63);
    const double o = std::max(1.5, size * 0.04);
    // Nine copies, shifted by -o, 0 and o both ways, build the outline. The white copy has to come
    // last or they would cover it. At size 50 the offset is 2; at 37.5 and below it stays at 1.5.
    for (const double dx : {-o, 0.0, o}) {
        for (const double dy : {-o, 0.0, o}) lettering(pen, text, x + dx, y + dy, size, edge, edge);
    }
    lettering(pen, text, x, y, size, hex(0xffffff), edge);
}

// The landscape picture, w x h units, centred on the pen's box.
void pondPicture(const Pen& pen, double w, double h) {
    // The water begins a tenth of the height below the centre. For h = 320 that is y = 32, so the
    // sky is 192 high, centred at -64, and runs from -160 to 32.
    const double horizon = h * 0.1;
    auto sky = pen.display.newRect(&pen.box, 0, (horizon - h / 2) / 2, w, horizon + h / 2);
    sky->setFillGradient(platform::Gradient{hex(0x4a90d9), hex(0xa8d8f0), "down"});
    launchArt(pen, "cloud", -w * 0.36, -h * 0.36, w * 0.2, h * 0.13, 0xffffff);
    launchArt(pen, "cloud", w * 0.38, -h * 0.3, w * 0.16, h * 0.11, 0xffffff);
    shape(pen, {{-w / 2, horizon}, {w / 2, horizon}, {w / 2, h / 2}, {-w / 2, h / 2}}, hex(0x1f6f8b));
    for (double row : {0.2, 0.32, 0.44}) {
        // The row value sets the height and also shifts the start by 18, 28.8 or 39.6 units, so
        // the ripples of different rows do not line up in columns.
        for (double x = -w / 2 + 30 + row * 90; x < w / 2; x += 110) {
            line(pen, {{x - 14, h * row + 3}, {x, h * row}, {x + 14, h * row + 3}}, hex(0x4fa3b8), 2);
        }
    }
    lilyPad(pen, w * 0.3, h * 0.22, w * 0.09, true);
    lilyPad(pen, w * 0.42, h * 0.4, w * 0.06, false);
    lilyPad(pen, -w * 0.4, h * 0.34, w * 0.07, true);
    lilyPad(pen, -w * 0.02, h * 0.2, w * 0.15, false);
    // The frog's body ends at about 0.204 h, next to the centre of the pad at 0.2 h, so it seems
    // to sit there. Move the two together, and keep the pad first.
    launchArt(pen, "frog", -w * 0.02, h * 0.06, h * 0.36, h * 0.32, 0x59b947);
    // Only the first element names its type; the list's element type is deduced from it, so the
    // plain braces after it depend on it staying first.
    for (const auto& [x, y] : {std::pair{-0.22, -0.02}, {0.18, -0.06}, {0.3, 0.02}}) {
        launchArt(pen, "firefly", w * x, h * y, h * 0.09, h * 0.09, 0xffd93b);
    }
    title(pen, "Pond Vault", 0, -h * 0.27, h * 0.22);
}

bool drawLaunchImage(const LaunchImage& image, const fs::path& sourceRoot, const fs::path& output) {
    const int pixelsWide = static_cast<int>(image.width * image.scale);
    const int pixelsHigh = static_cast<int>(image.height * image.scale);
    std::string error;
    auto renderer = platform::SdlRenderer::offscreen(pixelsWide, pixelsHigh, &error);
    if (!renderer) {
        std::fprintf(stderr, "pv_artgen: %s\n", error.c_str());
        return false;
    }
    // Declared before the display that is built on it, and therefore destroyed after it.
    platform::Runtime runtime;
    platform::ContentSettings settings;
    settings.landscape = false;
    settings.width = static_cast<int>(image.width);
    settings.height = static_cast<int>(image.height);
    platform::Display display(runtime, sourceRoot, settings);
    display.resize(pixelsWide, pixelsHigh);
    auto box = display.newGroup(nullptr);
    box->setPosition(image.width / 2, image.height / 2);
    box->setRotation(image.turned ? 90 : 0);
    const Pen pen{display, *box};
    if (image.turned) {
        // Width and height swap because the box is rotated: a 320 x 480 image holds a 480 x 320
        // picture whose width runs down the file.
        pondPicture(pen, image.height, image.width);
    } else {
        pondPicture(pen, image.width, image.height);
    }
    display.render(*renderer);
    if (!renderer->savePng(output, &error)) {
        std::fprintf(stderr, "pv_artgen: %s\n", error.c_str());
        return false;
    }
    return true;
}

}  // namespace

bool generateLaunchImages(const fs::path& description, const fs::path& sourceRoot, const fs::path& buildRoot) {
    std::ifstream in(description);
    // With exceptions off, a missing file or malformed JSON yields a discarded value, which is not
    // an object and ends in the message below.
    const nlohmann::json record = nlohmann::json::parse(in, nullptr, false);
    if (!record.is_object() || !record.contains("images") || !record["images"].is_array()) {
        std::fprintf(stderr, "pv_artgen: %s: expected {\"images\": [...]}\n", description.c_str());
        return false;
    }
    bool ok = true;
    for (const nlohmann::json& entry : record["images"]) {
        LaunchImage image;
        // Absent keys take defaults that the check below rejects for name, width and height;
        // "turned" and "scale" may be left out.
        image.name = entry.value("name", std::string());
        image.width = entry.value("width", 0.0);
        image.height = entry.value("height", 0.0);
        image.turned = entry.value("turned", false);
        image.scale = entry.value("scale", 2);
        // A name with a directory part, such as "sub/Default.png", differs from its own filename()
        // and is refused.
        if (image.name.empty() || fs::path(image.name).filename() != fs::path(image.name) || image.width <= 0 ||
            image.height <= 0 || image.scale < 1) {
            std::fprintf(stderr, "pv_artgen: %s: a launch image needs a plain file name, a size and a scale\n",
                         description.c_str());
            ok = false;
            continue;
        }
        // The call stands before "&& ok" so that an earlier failure does not skip the remaining
        // images; one bad image still makes the result false.
        ok = drawLaunchImage(image, sourceRoot, buildRoot / image.name) && ok;
    }
    return ok;
}

}  // namespace artgen
