// SheetGutters: every generated sheet, at every scale, carries each frame's
// opaque edge pixels into the gutter beside it, so a frame drawn between
// pixels does not filter in transparency (seams between tiles).
#include <filesystem>
#include <fstream>
#include <string>

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "PvBuildPaths.h"
#include "platform/display/ImageSheet.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Holds the image converted to ARGB8888, so at() can read whole 32-bit pixels with alpha in the
// top byte. surface stays null when loading or converting fails, and inside() and at() dereference
// it, so check it first.
struct Pixels {
    SDL_Surface* surface = nullptr;
    explicit Pixels(const fs::path& png) {
        if (SDL_Surface* loaded = IMG_Load(png.c_str())) {
            surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
            SDL_FreeSurface(loaded);
        }
    }
    ~Pixels() { SDL_FreeSurface(surface); }
    // The destructor frees the surface, so a copy would free it a second time.
    Pixels(const Pixels&) = delete;
    Pixels& operator=(const Pixels&) = delete;
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < surface->w && y < surface->h; }
    // pitch counts bytes, hence the division by 4. There is no bounds check here; callers ask
    // inside() first.
    std::uint32_t at(int x, int y) const { return static_cast<const std::uint32_t*>(surface->pixels)[y * surface->pitch / 4 + x]; }
};

// Frames are in base-image units, so they are multiplied by scale. The right and bottom edges are
// exclusive: x 10, width 20 at scale 2 covers pixels 20 to 59.
bool inAnyFrame(const SheetInfo& info, int scale, int x, int y) {
    for (const SheetFrame& frame : info.frames) {
        if (x >= frame.x * scale && x < (frame.x + frame.width) * scale && y >= frame.y * scale &&
            y < (frame.y + frame.height) * scale) {
            return true;
        }
    }
    return false;
}

// Counts the opaque left and right edge pixels whose outside neighbour, a
// gutter pixel, differs from them.
int unextendedEdges(const SheetInfo& info, const Pixels& pixels, int scale) {
    int wrong = 0;
    for (const SheetFrame& frame : info.frames) {
        // right is the last column inside the frame: with x 10, width 20 and scale 2, left is 20,
        // right is 59, and the outside neighbours are 19 and 60.
        const int left = static_cast<int>(frame.x * scale), right = static_cast<int>((frame.x + frame.width) * scale) - 1;
        for (int y = static_cast<int>(frame.y * scale); y < static_cast<int>((frame.y + frame.height) * scale); ++y) {
            for (const auto& [edge, outside] : {std::pair{left, left - 1}, std::pair{right, right + 1}}) {
                // A neighbour beyond the image or inside another frame is no gutter, so touching
                // frames are not counted as wrong.
                if (!pixels.inside(outside, y) || inAnyFrame(info, scale, outside, y)) continue;
                if ((pixels.at(edge, y) >> 24) == 255 && pixels.at(outside, y) != pixels.at(edge, y)) ++wrong;
            }
        }
    }
    return wrong;
}

TEST(SheetGutters, GeneratedSheetsExtendTheirFramesEdges) {
    int sheets = 0;
    for (const auto& entry : fs::recursive_directory_iterator(PV_GENERATED_ASSETS_DIR)) {
        const std::string name = entry.path().filename().string();
        // The suffix is 11 characters long; testing the size first keeps the unsigned subtraction
        // from wrapping.
        if (name.size() < 11 || name.substr(name.size() - 11) != "-sheet.json") continue;
        std::ifstream in(entry.path());
        const auto info = SheetInfo::fromJson(nlohmann::json::parse(in, nullptr, false));
        ASSERT_TRUE(info) << name;
        const fs::path image = info->imagePathFor(entry.path());
        // One description serves three images: for "a.png" it also checks "a-ipad.png" with
        // coordinates doubled and "a-ipadhd.png" with them multiplied by four.
        for (const auto& [suffix, scale] : {std::pair{"", 1}, std::pair{"-ipad", 2}, std::pair{"-ipadhd", 4}}) {
            const fs::path variant = image.parent_path() / (image.stem().string() + suffix + image.extension().string());
            const Pixels pixels(variant);
            ASSERT_NE(pixels.surface, nullptr) << variant;
            EXPECT_EQ(unextendedEdges(*info, pixels, scale), 0) << variant;
        }
        ++sheets;
    }
    // Without this, a directory holding no sheets would pass, since the loop would check nothing.
    EXPECT_GT(sheets, 10);
}

}  // namespace
}  // namespace platform
