// pv_artgen SOURCE_ASSETS BUILD_ASSETS: turns every sheet description
// ("*-sheet.json") under the source assets into its PNG sheet under the build
// assets, at the same relative place. Each frame is drawn as simple vector
// shapes at its given size, chosen by the frame's "art" record ({"kind":
// "frog", "color": [r, g, b]}) or, without one, by its name (a frame named
// "leaf_2" is drawn as a leaf). Trimmed frames are drawn at their kept size.
// Sheets with a painter of their own (SheetArt, one file per sheet family
// under sheets/) are drawn by it. Each sheet also gets its "-ipad" (2x) and
// "-ipadhd" (4x) variants, redrawn at their scale. Lettering uses the display
// font of the assets' font list; the launch images of "launch-images.json"
// are drawn into the root of the build assets (LaunchArt).
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/Runtime.h"
#include "platform/display/Display.h"
#include "platform/display/SdlRenderer.h"
#include "FrameArt.h"
#include "LaunchArt.h"
#include "Paint.h"
#include "SheetArt.h"
#include "SheetGutters.h"

namespace fs = std::filesystem;

namespace {

// Draws the sheet at `scale` pixels per content unit into `output`.
bool renderSheet(const nlohmann::json& record, const platform::SheetInfo& info, const fs::path& description,
                 const fs::path& sourceRoot, int scale, const fs::path& output) {
    const int width = static_cast<int>(info.sheetContentWidth);
    const int height = static_cast<int>(info.sheetContentHeight);
    std::string error;
    auto renderer = platform::SdlRenderer::offscreen(width * scale, height * scale, &error);
    if (!renderer) {
        std::fprintf(stderr, "pv_artgen: %s\n", error.c_str());
        return false;
    }
    renderer->opaqueReadBack = false;
    renderer->unpremultiplyReadBack = true;
    platform::Runtime runtime;
    platform::ContentSettings settings;
    settings.landscape = false;
    settings.width = width;
    settings.height = height;
    platform::Display display(runtime, sourceRoot, settings);
    display.resize(width * scale, height * scale);
    display.backgroundColor = platform::Color{0, 0, 0, 0};
    const auto& frames = record.contains("sheet") ? record["sheet"]["frames"] : record["frames"];
    int sheetNumber = 0;
    const artgen::SheetPainter painter = artgen::painterFor(description.filename().string(), &sheetNumber);
    for (size_t i = 0; i < info.frames.size(); ++i) {
        const platform::SheetFrame& frame = info.frames[i];
        const nlohmann::json& frameRecord = frames[i];
        auto group = display.newContainer(nullptr, frame.width, frame.height);
        group->setAnchor(0, 0);
        group->setPosition(frame.x, frame.y);
        // Drawn in a box centred on the container's middle: by the sheet's own
        // painter, or by the generic art of the frame's "art" record or name.
        const artgen::paint::Pen pen{display, *group};
        if (painter && painter(pen, frame.name, frame.width, frame.height, sheetNumber)) continue;
        artgen::FrameArt art = artgen::artFor(frame.name, frameRecord.contains("art") ? frameRecord["art"] : nlohmann::json());
        artgen::drawArt(display, *group, art, frame.width, frame.height);
    }
    display.render(*renderer);
    if (!renderer->savePng(output, &error) || !artgen::extendFrameEdges(output, info.frames, scale, &error)) {
        std::fprintf(stderr, "pv_artgen: %s\n", error.c_str());
        return false;
    }
    return true;
}

// Writes the sheet and its sharper variants for larger screens ("-ipad" at
// twice, "-ipadhd" at four times the content size).
bool generateSheet(const fs::path& description, const fs::path& sourceRoot, const fs::path& buildRoot) {
    std::ifstream in(description);
    nlohmann::json record = nlohmann::json::parse(in, nullptr, false);
    std::string error;
    auto info = platform::SheetInfo::fromJson(record, &error);
    if (!info || info->sheetContentWidth <= 0 || info->sheetContentHeight <= 0) {
        std::fprintf(stderr, "pv_artgen: %s: %s\n", description.c_str(),
                     info ? "the sheet needs sheetContentWidth and sheetContentHeight" : error.c_str());
        return false;
    }
    const fs::path image = info->imagePathFor(description).filename();
    const fs::path folder = buildRoot / fs::relative(description.parent_path(), sourceRoot);
    fs::create_directories(folder);
    bool ok = true;
    for (const auto& [suffix, scale] : {std::pair{"", 1}, std::pair{"-ipad", 2}, std::pair{"-ipadhd", 4}}) {
        const fs::path output = folder / (image.stem().string() + suffix + image.extension().string());
        ok = renderSheet(record, *info, description, sourceRoot, scale, output) && ok;
    }
    return ok;
}

// The font file of the buttons' lettering, from the assets' font list.
void chooseDisplayFont(const fs::path& sourceRoot) {
    std::ifstream in(sourceRoot / "Fonts" / "fonts.json");
    const nlohmann::json fonts = nlohmann::json::parse(in, nullptr, false);
    if (!fonts.is_object() || !fonts.contains("fonts") || !fonts["fonts"].is_object()) return;
    const nlohmann::json& file = fonts["fonts"].value("DimboRegular", nlohmann::json());
    std::error_code ignored;
    if (file.is_string() && fs::exists(file.get<std::string>(), ignored)) {
        artgen::paint::setDisplayFont(file.get<std::string>());
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: pv_artgen SOURCE_ASSETS BUILD_ASSETS\n");
        return 2;
    }
    const fs::path sourceRoot = argv[1], buildRoot = argv[2];
    bool ok = true;
    std::error_code ignored;
    if (!fs::is_directory(sourceRoot, ignored)) return 0;
    chooseDisplayFont(sourceRoot);
    for (const auto& entry : fs::recursive_directory_iterator(sourceRoot)) {
        const std::string name = entry.path().filename().string();
        if (!entry.is_regular_file() || name.size() < 11 || name.substr(name.size() - 11) != "-sheet.json") continue;
        if (!generateSheet(entry.path(), sourceRoot, buildRoot)) ok = false;
    }
    const fs::path launchImages = sourceRoot / "launch-images.json";
    if (fs::exists(launchImages, ignored) && !artgen::generateLaunchImages(launchImages, sourceRoot, buildRoot)) {
        ok = false;
    }
    return ok ? 0 : 1;
}
