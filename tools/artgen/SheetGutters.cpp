// SheetGutters: edge pixels of each frame copied into the gutter around it.
#include "SheetGutters.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <SDL.h>
#include <SDL_image.h>

namespace artgen {
namespace {

// Loads a saved PNG, converts it to 32-bit ARGB, widens the frames' edges in memory and writes the
// result over the same file. Frame rectangles go from content units to pixels first, and Sheet
// masks them all before the first extend call, so one frame's gutter cannot run into a neighbour,
// whatever their order. Where two gutters meet, the frame earlier in the list keeps the pixel,
// because a filled pixel no longer counts as transparent.
struct PixelRect {
    int left, top, right, bottom;  // right and bottom exclusive
};

// Rounds the edges, not the size, so frames that share an edge still share it in pixels. At scale
// 2, x 10.3 and width 5.3 give 21 and 31: 10 pixels wide, though 10.6 alone would round to 11.
PixelRect pixelRectOf(const platform::SheetFrame& frame, int scale) {
    const auto at = [scale](double units) { return static_cast<int>(std::lround(units * scale)); };
    return {at(frame.x), at(frame.y), at(frame.x + frame.width), at(frame.y + frame.height)};
}

class Sheet {
public:
    Sheet(SDL_Surface* surface, const std::vector<PixelRect>& frames)
        : pixels_(static_cast<std::uint32_t*>(surface->pixels)),
          stride_(surface->pitch / 4),
          width_(surface->w),
          height_(surface->h),
          inFrame_(static_cast<size_t>(width_) * static_cast<size_t>(height_), false) {
        for (const PixelRect& rect : frames) {
            // Clips to the sheet because index() checks no bounds.
            for (int y = std::max(rect.top, 0); y < std::min(rect.bottom, height_); ++y) {
                for (int x = std::max(rect.left, 0); x < std::min(rect.right, width_); ++x) inFrame_[index(x, y)] = true;
            }
        }
    }

    // Copies the pixel at (fromX, fromY) to (toX, toY) when that lies in the
    // gutter: inside the sheet, outside every frame, still transparent.
    void copyInto(int fromX, int fromY, int toX, int toY) {
        if (toX < 0 || toY < 0 || toX >= width_ || toY >= height_) return;
        if (inFrame_[index(toX, toY)]) return;
        std::uint32_t& target = pixels_[toY * stride_ + toX];
        // The top byte is alpha in ARGB8888, so even a faintly visible pixel is kept.
        if ((target >> 24) != 0) return;
        target = pixels_[fromY * stride_ + fromX];
    }

private:
    size_t index(int x, int y) const { return static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x); }

    std::uint32_t* pixels_;
    // stride_ counts pixels, not bytes, and can exceed width_ when rows are padded; the mask is
    // packed by width_.
    int stride_, width_, height_;
    std::vector<bool> inFrame_;
};

// The columns first, then the rows across the widened frame, so the corners
// take the corner pixels.
void extend(Sheet& sheet, const PixelRect& rect, int depth) {
    // An empty rectangle has no edge to copy, and std::clamp below needs left <= right - 1.
    if (rect.right <= rect.left || rect.bottom <= rect.top) return;
    for (int d = 1; d <= depth; ++d) {
        for (int y = rect.top; y < rect.bottom; ++y) {
            sheet.copyInto(rect.left, y, rect.left - d, y);
            sheet.copyInto(rect.right - 1, y, rect.right - 1 + d, y);
        }
    }
    for (int d = 1; d <= depth; ++d) {
        for (int x = rect.left - depth; x < rect.right + depth; ++x) {
            const int fromX = std::clamp(x, rect.left, rect.right - 1);
            sheet.copyInto(fromX, rect.top, x, rect.top - d);
            sheet.copyInto(fromX, rect.bottom - 1, x, rect.bottom - 1 + d);
        }
    }
}

}  // namespace

bool extendFrameEdges(const std::filesystem::path& png, const std::vector<platform::SheetFrame>& frames, int scale,
                      std::string* error) {
    SDL_Surface* loaded = IMG_Load(png.c_str());
    SDL_Surface* surface = loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
    if (loaded) SDL_FreeSurface(loaded);
    if (surface == nullptr) {
        if (error) *error = "cannot read " + png.string() + ": " + SDL_GetError();
        return false;
    }
    std::vector<PixelRect> rects;
    for (const platform::SheetFrame& frame : frames) rects.push_back(pixelRectOf(frame, scale));
    Sheet sheet(surface, rects);
    for (const PixelRect& rect : rects) extend(sheet, rect, scale);
    const bool ok = IMG_SavePNG(surface, png.c_str()) == 0;
    if (!ok && error) *error = "cannot save " + png.string() + ": " + SDL_GetError();
    SDL_FreeSurface(surface);
    return ok;
}

}  // namespace artgen
