// SoftwareRenderer: a small triangle rasteriser. Pixels are covered when
// their centre lies inside the triangle; colours and texture coordinates are
// interpolated linearly (the display is 2D, so no perspective).
#include "platform/display/SoftwareRenderer.h"

#include <algorithm>
#include <cmath>

#include <SDL.h>
#include <SDL_image.h>

namespace platform {

namespace {

// Rasterises triangles into a 32-bit ARGB pixel buffer in memory, with alpha in the top byte. A
// frame starts with beginFrame, which clears the pixels and the clip stack. drawTriangles then
// passes index triples to triangle, which limits each one to the current clip, finds the covered
// span of each row, and mixes vertex colour with texel before blendPixel merges the result into
// the buffer. Triangles blend over what is already there, so the order of calls decides the
// picture. pixelAt and savePng read the buffer back.
inline std::uint32_t blendPixel(std::uint32_t dst, std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a,
                                BlendMode blend) {
    const std::uint32_t dr = (dst >> 16) & 0xff, dg = (dst >> 8) & 0xff, db = dst & 0xff, da = dst >> 24;
    std::uint32_t outR, outG, outB, outA;
    switch (blend) {
        // Both modes add the source scaled by its alpha and stop at 255: 100 at alpha 128 adds 50,
        // so 200 becomes 250. The destination alpha stays.
        case BlendMode::Add:
        case BlendMode::Screen:
            outR = std::min<std::uint32_t>(255, dr + r * a / 255);
            outG = std::min<std::uint32_t>(255, dg + g * a / 255);
            outB = std::min<std::uint32_t>(255, db + b * a / 255);
            outA = da;
            break;
        // Source alpha takes no part here: 200 times 128 gives 100, and a white source leaves the
        // pixel unchanged.
        case BlendMode::Multiply:
            outR = dr * r / 255, outG = dg * g / 255, outB = db * b / 255, outA = da;
            break;
        case BlendMode::Normal:
        default: {
            // An opaque source replaces the pixel, the same result as the formula below without
            // its divisions.
            if (a == 255) return 0xff000000u | (r << 16) | (g << 8) | b;
            const std::uint32_t inverse = 255 - a;
            outR = (r * a + dr * inverse) / 255;
            outG = (g * a + dg * inverse) / 255;
            outB = (b * a + db * inverse) / 255;
            outA = a + da * inverse / 255;
            break;
        }
    }
    return (outA << 24) | (outR << 16) | (outG << 8) | outB;
}

}  // namespace

// Sizes below 1 become 1, so the buffer holds at least one pixel. pixels_ is sized from the
// clamped members, so width_ and height_ must be declared before it in the class.
SoftwareRenderer::SoftwareRenderer(int width, int height)
    : width_(std::max(1, width)), height_(std::max(1, height)), pixels_(static_cast<size_t>(width_) * height_, 0) {}

// Emptying the clip stack keeps a push left without its pop from narrowing the next frame.
// Channels are clamped and rounded: 0.5 becomes 128.
void SoftwareRenderer::beginFrame(Color clear) {
    clips_.clear();
    auto channel = [](float value) { return static_cast<std::uint32_t>(std::clamp(value, 0.0f, 1.0f) * 255 + 0.5f); };
    const std::uint32_t argb =
        (channel(clear.a) << 24) | (channel(clear.r) << 16) | (channel(clear.g) << 8) | channel(clear.b);
    std::fill(pixels_.begin(), pixels_.end(), argb);
}

PixelRect SoftwareRenderer::clip() const { return clips_.empty() ? PixelRect{0, 0, width_, height_} : clips_.back(); }

// Stores the overlap with the current clip, so nesting can only shrink it: x 10 width 50, then x
// 40 width 50, leaves x 40 width 20. Rectangles that don't meet give size 0 but are still pushed,
// so that each push keeps its matching popClip.
void SoftwareRenderer::pushClip(const PixelRect& rect) {
    const PixelRect current = clip();
    const int x0 = std::max(current.x, rect.x), y0 = std::max(current.y, rect.y);
    const int x1 = std::min(current.x + current.w, rect.x + rect.w), y1 = std::min(current.y + current.h, rect.y + rect.h);
    clips_.push_back(PixelRect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)});
}

void SoftwareRenderer::popClip() {
    if (!clips_.empty()) clips_.pop_back();
}

void SoftwareRenderer::drawTriangles(const Bitmap* bitmap, BlendMode blend, const Vertex* vertices, int vertexCount,
                                     const int* indices, int indexCount) {
    // A bitmap whose file cannot be decoded draws nothing, as in the window.
    if (bitmap != nullptr && bitmap->surface() == nullptr) return;
    // One or two indices left over at the end are ignored, and an index out of range drops only
    // its own triangle.
    for (int i = 0; i + 2 < indexCount; i += 3) {
        const int a = indices[i], b = indices[i + 1], c = indices[i + 2];
        if (a < 0 || b < 0 || c < 0 || a >= vertexCount || b >= vertexCount || c >= vertexCount) continue;
        triangle(bitmap, blend, vertices[a], vertices[b], vertices[c]);
    }
}

// Without a bitmap the vertex colours are used alone. A bitmap's surface is read as 32-bit texels
// with alpha in the top byte.
void SoftwareRenderer::triangle(const Bitmap* bitmap, BlendMode blend, const Vertex& v0, const Vertex& v1,
                                const Vertex& v2) {
    // Twice the signed area. Dividing the edge values by it cancels the sign, so both windings
    // fill; a value near zero is dropped before that division.
    const float area = (v1.x - v0.x) * (v2.y - v0.y) - (v1.y - v0.y) * (v2.x - v0.x);
    if (std::fabs(area) < 1e-6f) return;
    const PixelRect box = clip();
    // The bounds are inclusive, hence the - 1 on the clip's far sides. As the clip lies within the
    // frame, they also keep the row writes inside pixels_.
    const int minX = std::max(box.x, static_cast<int>(std::floor(std::min({v0.x, v1.x, v2.x}))));
    const int maxX = std::min(box.x + box.w - 1, static_cast<int>(std::ceil(std::max({v0.x, v1.x, v2.x}))));
    const int minY = std::max(box.y, static_cast<int>(std::floor(std::min({v0.y, v1.y, v2.y}))));
    const int maxY = std::min(box.y + box.h - 1, static_cast<int>(std::ceil(std::max({v0.y, v1.y, v2.y}))));
    if (minX > maxX || minY > maxY) return;

    // Edge functions, normalised so that inside is >= 0 and they sum to 1.
    const float inv = 1.0f / area;
    struct Edge {
        float dx, dy, start;
    };
    // Gives a weight at the centre of pixel (minX, minY) and its change per pixel. For (0,0),
    // (4,0), (0,4) the weight of the third corner starts at 0.125 and grows by 0.25 a row.
    auto edge = [&](const Vertex& a, const Vertex& b) {
        const float px = minX + 0.5f, py = minY + 0.5f;
        const float value = ((b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x)) * inv;
        return Edge{-(b.y - a.y) * inv, (b.x - a.x) * inv, value};
    };
    const Edge e0 = edge(v1, v2), e1 = edge(v2, v0), e2 = edge(v0, v1);  // weights of v0, v1, v2

    const bool uniformColor = v0.r == v1.r && v1.r == v2.r && v0.g == v1.g && v1.g == v2.g && v0.b == v1.b &&
                              v1.b == v2.b && v0.a == v1.a && v1.a == v2.a;
    const std::uint32_t* texels = nullptr;
    int texWidth = 0, texHeight = 0, texStride = 0;
    if (SDL_Surface* surface = bitmap != nullptr ? bitmap->surface() : nullptr) {
        texels = static_cast<const std::uint32_t*>(surface->pixels);
        // The pitch is in bytes and may include padding, so rows are stepped by pitch / 4 texels,
        // not by the width.
        texWidth = bitmap->width, texHeight = bitmap->height, texStride = surface->pitch / 4;
    }
    const float u0 = v0.u * texWidth, u1 = v1.u * texWidth, u2 = v2.u * texWidth;
    const float t0 = v0.v * texHeight, t1 = v1.v * texHeight, t2 = v2.v * texHeight;

    // Per-pixel steps of the interpolated texture coordinates and colours.
    const float duX = e0.dx * u0 + e1.dx * u1 + e2.dx * u2, dvX = e0.dx * t0 + e1.dx * t1 + e2.dx * t2;
    const Edge* edges[3] = {&e0, &e1, &e2};
    for (int y = minY; y <= maxY; ++y) {
        const float rowY = static_cast<float>(y - minY);
        // Computed afresh from the row number, so rounding errors don't build up from row to row.
        float w[3] = {e0.start + e0.dy * rowY, e1.start + e1.dy * rowY, e2.start + e2.dy * rowY};
        // The span of the row inside all three edges: w + dx * k >= 0.
        float first = 0, last = static_cast<float>(maxX - minX);
        // A rising weight bounds the span on the left, a falling one on the right: w -0.5 with dx
        // 0.25 starts at pixel 2. The 1e-4 keeps centres lying on an edge. A constant negative
        // weight empties the row.
        for (int i = 0; i < 3; ++i) {
            const float dx = edges[i]->dx;
            if (dx > 0) {
                first = std::max(first, std::ceil(-w[i] / dx - 1e-4f));
            } else if (dx < 0) {
                last = std::min(last, std::floor(-w[i] / dx + 1e-4f));
            } else if (w[i] < 0) {
                first = last + 1;
            }
        }
        if (first > last) continue;
        const int begin = static_cast<int>(first), end = static_cast<int>(last);
        float w0 = w[0] + e0.dx * first, w1 = w[1] + e1.dx * first, w2 = w[2] + e2.dx * first;
        float u = w0 * u0 + w1 * u1 + w2 * u2, v = w0 * t0 + w1 * t1 + w2 * t2;
        std::uint32_t* row = pixels_.data() + static_cast<size_t>(y) * width_ + minX;
        for (int k = begin; k <= end; ++k, w0 += e0.dx, w1 += e1.dx, w2 += e2.dx, u += duX, v += dvX) {
            // Guards against rounding at the span's ends.
            if (w0 < -1e-3f || w1 < -1e-3f || w2 < -1e-3f) continue;
            std::uint32_t r, g, b, a;
            if (uniformColor) {
                r = v0.r, g = v0.g, b = v0.b, a = v0.a;
            } else {
                // Adding 0.5 rounds to nearest. The lower bound matters because converting a
                // negative float to unsigned is undefined; the upper bound is applied at the
                // blendPixel call.
                r = static_cast<std::uint32_t>(std::max(0.0f, w0 * v0.r + w1 * v1.r + w2 * v2.r + 0.5f));
                g = static_cast<std::uint32_t>(std::max(0.0f, w0 * v0.g + w1 * v1.g + w2 * v2.g + 0.5f));
                b = static_cast<std::uint32_t>(std::max(0.0f, w0 * v0.b + w1 * v1.b + w2 * v2.b + 0.5f));
                a = static_cast<std::uint32_t>(std::max(0.0f, w0 * v0.a + w1 * v1.a + w2 * v2.a + 0.5f));
            }
            if (texels != nullptr) {
                // Takes the nearest texel without filtering. Coordinates outside the texture
                // repeat its border: u = 1 on a width of 4 gives 4, clamped to 3.
                const int tx = std::clamp(static_cast<int>(u), 0, texWidth - 1);
                const int ty = std::clamp(static_cast<int>(v), 0, texHeight - 1);
                const std::uint32_t texel = texels[ty * texStride + tx];
                const std::uint32_t texelAlpha = texel >> 24;
                if (texelAlpha == 0) continue;
                // The vertex colour tints the texel, and white leaves it as it is. The alphas
                // multiply too: 128 and 128 give 64.
                r = r * ((texel >> 16) & 0xff) / 255;
                g = g * ((texel >> 8) & 0xff) / 255;
                b = b * (texel & 0xff) / 255;
                a = a * texelAlpha / 255;
            }
            // Multiply ignores alpha in blendPixel, so only the other modes can skip here.
            if (a == 0 && blend != BlendMode::Multiply) continue;
            row[k] = blendPixel(row[k], std::min<std::uint32_t>(r, 255), std::min<std::uint32_t>(g, 255),
                                std::min<std::uint32_t>(b, 255), std::min<std::uint32_t>(a, 255), blend);
        }
    }
}

// Coordinates outside the frame give 0, which can't be told apart from a transparent black pixel.
std::uint32_t SoftwareRenderer::pixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    return pixels_[static_cast<size_t>(y) * width_ + x];
}

// Alpha is forced to opaque in a copy, so the frame itself keeps its values. The surface borrows
// the copy's memory, so the vector must outlive it. error may be null and is written only on
// failure.
bool SoftwareRenderer::savePng(const std::filesystem::path& path, std::string* error) {
    std::vector<std::uint32_t> opaque(pixels_);
    for (auto& pixel : opaque) pixel |= 0xff000000u;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(opaque.data(), width_, height_, 32, width_ * 4,
                                                              SDL_PIXELFORMAT_ARGB8888);
    if (surface == nullptr) {
        if (error != nullptr) *error = SDL_GetError();
        return false;
    }
    const bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
    if (!ok && error != nullptr) *error = std::string("cannot save ") + path.string() + ": " + SDL_GetError();
    SDL_FreeSurface(surface);
    return ok;
}

}  // namespace platform
