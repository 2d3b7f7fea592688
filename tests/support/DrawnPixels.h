// DrawnPixels: where an image's picture really lies: the box of its pixels
// that are not (nearly) transparent, in the image's own coordinates, and how
// far they reach from the image's point (what a turning picture sweeps).
// Read from the image's bitmap (decoded on first use) and kept per bitmap
// part, so a walk over many screens decodes each sheet once; a test may
// also visit the drawn pixels themselves (their colours).
#pragma once

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <tuple>

#include "platform/display/DisplayObject.h"
#include "platform/display/Image.h"
#include "platform/display/Renderer.h"

namespace testsupport {

struct DrawnPart {
    platform::Bounds box;  // empty when every pixel is transparent
    double radius = 0;     // the farthest drawn pixel corner from the image's point
};

// Pixels at least this opaque count as drawn (a faint glow's rim does not).
constexpr std::uint8_t kDrawnAlpha = 26;

namespace drawn {

// Calls `visit(left, top, width, height, argb)` for each drawn pixel of
// `image`'s part of its bitmap, placed in the image's local coordinates.
template <typename Visit>
void forEachDrawnPixel(const platform::Image& image, Visit&& visit) {
    const platform::Bitmap* bitmap = image.bitmap().get();
    SDL_Surface* surface = bitmap != nullptr ? bitmap->surface() : nullptr;
    if (surface == nullptr) return;
    const auto [u0, v0, u1, v1] = image.textureRect();
    const int x0 = static_cast<int>(std::lround(u0 * surface->w)), x1 = static_cast<int>(std::lround(u1 * surface->w));
    const int y0 = static_cast<int>(std::lround(v0 * surface->h)), y1 = static_cast<int>(std::lround(v1 * surface->h));
    if (x1 <= x0 || y1 <= y0) return;
    const platform::Bounds local = image.localBounds();
    const double xStep = local.width() / (x1 - x0), yStep = local.height() / (y1 - y0);
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    for (int y = std::max(0, y0); y < std::min(y1, surface->h); ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(surface->pixels) +
                                                                 static_cast<std::ptrdiff_t>(y) * surface->pitch);
        for (int x = std::max(0, x0); x < std::min(x1, surface->w); ++x) {
            if (((row[x] >> 24) & 0xff) < kDrawnAlpha) continue;
            visit(local.xMin + (x - x0) * xStep, local.yMin + (y - y0) * yStep, xStep, yStep, row[x]);
        }
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
}

// The drawn pixels of `image` in its local coordinates (nothing when its bitmap has no pixels).
inline DrawnPart measure(const platform::Image& image) {
    DrawnPart part;
    forEachDrawnPixel(image, [&](double left, double top, double xStep, double yStep, std::uint32_t) {
        part.box.add(left, top);
        part.box.add(left + xStep, top + yStep);
        const double farX = std::max(std::abs(left), std::abs(left + xStep));
        const double farY = std::max(std::abs(top), std::abs(top + yStep));
        part.radius = std::max(part.radius, std::hypot(farX, farY));
    });
    return part;
}

}  // namespace drawn

// The drawn part of `image`, measured once per bitmap file and part of it.
inline DrawnPart drawnPart(const platform::Image& image) {
    const platform::Bitmap* bitmap = image.bitmap().get();
    if (bitmap == nullptr || bitmap->path.empty()) return drawn::measure(image);
    const platform::Bounds local = image.localBounds();
    using Key = std::tuple<std::string, std::array<float, 4>, double, double, double, double>;
    static std::map<Key, DrawnPart> known;
    const Key key{bitmap->path, image.textureRect(), local.xMin, local.yMin, local.xMax, local.yMax};
    auto at = known.find(key);
    if (at == known.end()) at = known.emplace(key, drawn::measure(image)).first;
    return at->second;
}

// The drawn part's box on the screen, in content units (empty when nothing is drawn).
inline platform::Bounds drawnContentBox(const platform::Image& image) {
    const platform::Bounds local = drawnPart(image).box;
    platform::Bounds box;
    if (local.empty()) return box;
    for (auto [x, y] : {std::pair{local.xMin, local.yMin}, std::pair{local.xMax, local.yMin},
                        std::pair{local.xMin, local.yMax}, std::pair{local.xMax, local.yMax}}) {
        const platform::Point p = image.localToContent(x, y);
        box.add(p.x, p.y);
    }
    return box;
}

}  // namespace testsupport
