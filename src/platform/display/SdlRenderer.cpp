// SdlRenderer: batching of triangles into SDL_RenderGeometry, clip stack,
// textures made once per bitmap and read-back of frames as PNG.
#include "platform/display/SdlRenderer.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>

#include <SDL.h>
#include <SDL_image.h>

#include "platform/display/SoftwareGeometry.h"

namespace platform {

// Collects triangles into one growing vertex and index list and hands that list to SDL when the
// bitmap, the blend mode or the clip changes, or the frame ends. A frame runs from beginFrame()
// through drawTriangles(), pushClip() and popClip() to endFrame(). A draw is first tested against
// the visible rectangle, then joined to the pending batch, and flush() turns the batch into one
// SDL_RenderGeometry call. Textures are made on demand by textureFor() and stay attached to their
// bitmap, marked with the renderer's serial. A shared texture store lets a bitmap's texture be
// freed while this renderer lives, and expires with it.
static_assert(sizeof(Vertex) == sizeof(SDL_Vertex));
// flush() passes the Vertex array to SDL by a cast, without copying, so size and field offsets
// have to match SDL_Vertex. A field added or moved in Vertex stops the build here instead of
// garbling the picture.
static_assert(offsetof(Vertex, r) == offsetof(SDL_Vertex, color));
static_assert(offsetof(Vertex, u) == offsetof(SDL_Vertex, tex_coord));

namespace {

// Identifies a renderer for the ownership mark on bitmaps. An address would not do, since a later
// renderer can be allocated where a destroyed one was and would then take its stale textures for
// its own. Counting starts at 1, so 0 is not handed out.
std::uint64_t nextRendererSerial() {
    static std::atomic<std::uint64_t> serial{1};
    return serial++;
}

// Screen shares the additive mode with Add. Normal leaves the switch and gets alpha blending, as
// would a value without a case.
SDL_BlendMode sdlBlend(BlendMode blend) {
    switch (blend) {
        case BlendMode::Add: return SDL_BLENDMODE_ADD;
        case BlendMode::Multiply: return SDL_BLENDMODE_MOD;
        case BlendMode::Screen: return SDL_BLENDMODE_ADD;
        case BlendMode::Normal: break;
    }
    return SDL_BLENDMODE_BLEND;
}

// Rectangles that do not meet give a width or height of 0, never a negative one: {0,0,10,10} with
// {20,5,10,10} spans x from 20 to 10 and answers {20,5,0,5}. Callers test for w or h <= 0.
PixelRect intersect(const PixelRect& a, const PixelRect& b) {
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return PixelRect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// The area of triangle abc inside `rect` (Sutherland-Hodgman, no allocation).
double sdlClippedTriangleArea(const Vertex& a, const Vertex& b, const Vertex& c, const PixelRect& rect) {
    struct P {
        double x, y;
    };
    // Cutting a convex polygon by one edge adds at most one corner, so a triangle cut four times
    // has at most 7 and fits in 9.
    P polygon[9] = {{a.x, a.y}, {b.x, b.y}, {c.x, c.y}};
    P clipped[9];
    int count = 3;
    const double edges[4] = {static_cast<double>(rect.x), static_cast<double>(rect.y),
                             static_cast<double>(rect.x + rect.w), static_cast<double>(rect.y + rect.h)};
    for (int edge = 0; edge < 4 && count > 0; ++edge) {
        // Signed distance inside the edge: left, top, right, bottom.
        auto inside = [&](const P& p) {
            switch (edge) {
                case 0: return p.x - edges[0];
                case 1: return p.y - edges[1];
                case 2: return edges[2] - p.x;
                default: return edges[3] - p.y;
            }
        };
        int out = 0;
        for (int i = 0; i < count; ++i) {
            const P& from = polygon[i];
            const P& to = polygon[(i + 1) % count];
            const double dFrom = inside(from), dTo = inside(to);
            if (dFrom >= 0) clipped[out++] = from;
            if ((dFrom >= 0) != (dTo >= 0)) {
                // The signs of the two distances differ here, so the divisor is not zero. For the
                // triangle (0,0), (20,0), (0,20) and a 10 x 10 rectangle at the origin, the right
                // edge gives distances 10 and -10, so t is 0.5 and the cut lies at (10,0). The
                // finished area is 100 of the triangle's 200.
                const double t = dFrom / (dFrom - dTo);
                clipped[out++] = P{from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t};
            }
        }
        count = out;
        std::copy(clipped, clipped + count, polygon);
    }
    double twice = 0;
    for (int i = 0; i < count; ++i) {
        const P& p = polygon[i];
        const P& q = polygon[(i + 1) % count];
        twice += p.x * q.y - q.x * p.y;
    }
    return std::abs(twice) / 2;
}

// Whether the draw cannot cover a pixel of `rect`: all its vertices lie
// beyond one edge (pixel centres sit half a pixel inside), or `rect` is empty.
bool sdlDrawMissesRect(const Vertex* vertices, int count, const PixelRect& rect) {
    // The test errs towards drawing: a triangle that passes a corner of the rectangle diagonally
    // lies beyond no single edge and is kept, though it covers nothing.
    if (rect.w <= 0 || rect.h <= 0) return true;
    const float left = static_cast<float>(rect.x), right = static_cast<float>(rect.x + rect.w);
    const float top = static_cast<float>(rect.y), bottom = static_cast<float>(rect.y + rect.h);
    bool allLeft = true, allRight = true, allAbove = true, allBelow = true;
    for (int i = 0; i < count; ++i) {
        const Vertex& v = vertices[i];
        allLeft = allLeft && v.x <= left;
        allRight = allRight && v.x >= right;
        allAbove = allAbove && v.y <= top;
        allBelow = allBelow && v.y >= bottom;
    }
    return allLeft || allRight || allAbove || allBelow;
}

// SDL's own software renderer: headless, or a window without a GPU driver.
bool isSoftwareRenderer(SDL_Renderer* renderer) {
    // A renderer whose info cannot be read counts as not software.
    SDL_RendererInfo info;
    return SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

// Four bytes a texel: the textures are made from ARGB8888 pixels.
std::size_t textureBytesOf(SDL_Texture* texture) {
    int width = 0, height = 0;
    if (SDL_QueryTexture(texture, nullptr, nullptr, &width, &height) != 0) return 0;
    return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
}

}  // namespace

// Destroys textures on behalf of bitmaps and keeps the byte count. The renderer holds the shared
// pointer and bitmaps get at it through lock(), so once the renderer has gone a bitmap finds no
// store and leaves the texture alone.
class SdlTextureStore : public TextureStore {
public:
    void release(void* texture) override {
        auto* sdlTexture = static_cast<SDL_Texture*>(texture);
        // The size has to be read before the texture is destroyed. Taking the smaller value keeps
        // the unsigned count from wrapping below zero.
        liveBytes -= std::min(liveBytes, textureBytesOf(sdlTexture));
        SDL_DestroyTexture(sdlTexture);
    }
    std::size_t liveBytes = 0;
};

SdlRenderer::SdlRenderer(SDL_Renderer* renderer)
    : renderer_(renderer),
      software_(isSoftwareRenderer(renderer)),
      serial_(nextRendererSerial()),
      store_(std::make_shared<SdlTextureStore>()) {
    SDL_GetRendererOutputSize(renderer_, &view_.w, &view_.h);
    // Room for 1024 quads of four vertices and six indices before either list has to grow.
    vertices_.reserve(4096);
    indices_.reserve(6144);
    if (!software_) warmUpDriver();
}

// A graphics driver may build each kind of draw (blend mode, with or without
// a texture, clipped or not) at its first use: a driver that runs in software,
// as on a virtual display, compiles it then, some 10 ms for the first frame.
// Drawing each kind once here moves that before the first frame, whose clear
// covers what is drawn.
void SdlRenderer::warmUpDriver() {
    SDL_Surface* white = SDL_CreateRGBSurfaceWithFormat(0, 2, 2, 32, SDL_PIXELFORMAT_ARGB8888);
    if (white == nullptr) return;
    SDL_FillRect(white, nullptr, 0xffffffffu);
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, white);
    SDL_FreeSurface(white);
    const SDL_Color colour{255, 255, 255, 128};
    const SDL_Vertex quad[4] = {{{0, 0}, colour, {0, 0}}, {{2, 0}, colour, {1, 0}},
                                {{2, 2}, colour, {1, 1}}, {{0, 2}, colour, {0, 1}}};
    const int corners[6] = {0, 1, 2, 0, 2, 3};
    const SDL_Rect clip{0, 0, 1, 1};
    // Two clip states, three blend modes, with and without texture: twelve draws. If the texture
    // could not be made, the six untextured ones still run.
    for (const SDL_Rect* rect : {static_cast<const SDL_Rect*>(nullptr), &clip}) {
        SDL_RenderSetClipRect(renderer_, rect);
        for (SDL_BlendMode mode : {SDL_BLENDMODE_BLEND, SDL_BLENDMODE_ADD, SDL_BLENDMODE_MOD}) {
            SDL_SetRenderDrawBlendMode(renderer_, mode);
            SDL_RenderGeometry(renderer_, nullptr, quad, 4, corners, 6);
            if (texture == nullptr) continue;
            SDL_SetTextureBlendMode(texture, mode);
            SDL_RenderGeometry(renderer_, texture, quad, 4, corners, 6);
        }
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    // SDL may queue draws, so they are pushed to the driver here; otherwise the work would wait
    // for the first frame after all.
    SDL_RenderFlush(renderer_);
    if (texture != nullptr) SDL_DestroyTexture(texture);
}

// On failure nothing is left allocated, the answer is null and `error`, when given, holds the
// reason. Ownership of surface and renderer passes to the result after construction, through
// ownSurface_ and ownsRenderer_.
std::unique_ptr<SdlRenderer> SdlRenderer::offscreen(int width, int height, std::string* error) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface == nullptr) {
        if (error != nullptr) *error = std::string("cannot create the off-screen surface: ") + SDL_GetError();
        return nullptr;
    }
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (renderer == nullptr) {
        if (error != nullptr) *error = std::string("cannot create a software renderer: ") + SDL_GetError();
        SDL_FreeSurface(surface);
        return nullptr;
    }
    auto result = std::make_unique<SdlRenderer>(renderer);
    result->ownSurface_ = surface;
    result->ownsRenderer_ = true;
    return result;
}

SdlRenderer::~SdlRenderer() {
    store_.reset();  // bitmaps outliving us no longer free into this renderer
    if (ownsRenderer_) {
        // The software renderer draws into ownSurface_, so it goes first and the surface after it.
        // A renderer given by the caller is left untouched.
        SDL_DestroyRenderer(renderer_);  // frees its textures too
        SDL_FreeSurface(ownSurface_);
    }
}

// Asks SDL each time instead of using view_, which is refreshed at the start of a frame, so a
// resize shows at once.
int SdlRenderer::pixelWidth() const {
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    return width;
}

int SdlRenderer::pixelHeight() const {
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    return height;
}

// Resets the statistics and the clip stack and reads the output size again, so a resized window is
// culled against its new size. Colour channels are cut down, not rounded: 0.5 becomes 127.
void SdlRenderer::beginFrame(Color clear) {
    frame_ = DrawStats{};
    lastTexture_ = nullptr;
    view_ = PixelRect{0, 0, 0, 0};
    SDL_GetRendererOutputSize(renderer_, &view_.w, &view_.h);
    clips_.clear();
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, static_cast<Uint8>(clear.r * 255), static_cast<Uint8>(clear.g * 255),
                           static_cast<Uint8>(clear.b * 255), static_cast<Uint8>(clear.a * 255));
    SDL_RenderClear(renderer_);
}

// Answers the bitmap's texture for this renderer, uploading the pixels on first use, or null when
// there are no pixels or SDL cannot make the texture. The new texture is made before a foreign one
// is released, so a failed upload leaves the bitmap as it was. Two renderers drawing the same
// bitmap in turn upload it again at each change.
SDL_Texture* SdlRenderer::textureFor(const Bitmap& bitmap) {
    if (bitmap.textureOwner == serial_ && bitmap.texture != nullptr) {
        // Pixels decoded again since (a mask, a worker's late decoding) are not needed to draw.
        if (releasesPixelsAfterUpload) bitmap.releasePixels();
        return static_cast<SDL_Texture*>(bitmap.texture);
    }
    SDL_Surface* pixels = bitmap.surface();
    if (pixels == nullptr) return nullptr;
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, pixels);
    if (texture == nullptr) return nullptr;
    if (bitmap.texture != nullptr) {
        // made by another renderer that may still be alive
        if (auto store = bitmap.textureStore.lock()) store->release(bitmap.texture);
    }
    store_->liveBytes += textureBytesOf(texture);
    bitmap.texture = texture;
    bitmap.textureOwner = serial_;
    bitmap.textureStore = store_;
    if (releasesPixelsAfterUpload) bitmap.releasePixels();
    return texture;
}

std::size_t SdlRenderer::textureBytes() const { return store_->liveBytes; }

// A bitmap that has no pixels and needs no decoding also counts as prepared, as preparing it would
// achieve nothing.
bool SdlRenderer::isPrepared(const Bitmap& bitmap) const {
    return (bitmap.textureOwner == serial_ && bitmap.texture != nullptr) || (!bitmap.decoded() && !bitmap.needsDecoding());
}

// The batch keeps the bitmap's plain address until flush(), so the bitmap must stay alive until
// then. Vertices are copied and may be reused by the caller straight away.
void SdlRenderer::drawTriangles(const Bitmap* bitmap, BlendMode blend, const Vertex* vertices, int vertexCount,
                                const int* indices, int indexCount) {
    if (vertexCount <= 0 || indexCount <= 0) return;
    const PixelRect visible = visibleRect();
    // Skipped before it can end the batch, so draws of one texture around it join.
    if (sdlDrawMissesRect(vertices, vertexCount, visible)) {
        ++frame_.culledDraws;
        return;
    }
    // flush() must run before the batch's bitmap and blend mode are replaced, because it draws the
    // pending triangles with those two.
    if (bitmap != batchBitmap_ || blend != batchBlend_) {
        flush();
        batchBitmap_ = bitmap;
        batchBlend_ = blend;
    }
    if (countsPixels) countPixels(vertices, indices, indexCount, visible);
    if (bitmap != nullptr && software_) {
        appendForSoftwareRenderer(vertices, vertexCount, indices, indexCount, vertices_, indices_);
        return;
    }
    // Indices count from the caller's first vertex and are shifted to its place in the batch: with
    // 4 vertices pending, 0, 1, 2 become 4, 5, 6.
    const int base = static_cast<int>(vertices_.size());
    vertices_.insert(vertices_.end(), vertices, vertices + vertexCount);
    for (int i = 0; i < indexCount; ++i) indices_.push_back(base + indices[i]);
}

void SdlRenderer::flush() {
    if (indices_.empty()) return;
    // When the texture cannot be had, the batch is dropped without being drawn or counted, but the
    // lists are still emptied below.
    SDL_Texture* texture = batchBitmap_ != nullptr ? textureFor(*batchBitmap_) : nullptr;
    if (batchBitmap_ == nullptr || texture != nullptr) {
        const SDL_BlendMode mode = sdlBlend(batchBlend_);
        // SDL takes the blend mode from the texture for textured geometry and from the renderer
        // for plain geometry, so both are set.
        if (texture != nullptr) SDL_SetTextureBlendMode(texture, mode);
        SDL_SetRenderDrawBlendMode(renderer_, mode);
        // The frame's first call counts as a switch even without a texture, where comparing with
        // the initial null would miss it. Plain, A, A with another blend mode, plain makes 4 draw
        // calls and 3 switches.
        if (frame_.drawCalls == 0 || texture != lastTexture_) ++frame_.textureSwitches;
        ++frame_.drawCalls;
        lastTexture_ = texture;
        SDL_RenderGeometry(renderer_, texture, reinterpret_cast<const SDL_Vertex*>(vertices_.data()),
                           static_cast<int>(vertices_.size()), indices_.data(), static_cast<int>(indices_.size()));
    }
    vertices_.clear();
    indices_.clear();
}

PixelRect SdlRenderer::visibleRect() const {
    return clips_.empty() ? view_ : intersect(clips_.back(), view_);
}

void SdlRenderer::countPixels(const Vertex* vertices, const int* indices, int indexCount, const PixelRect& visible) {
    // Overlapping triangles are added up separately, so two quads filling a 100 x 100 view count
    // 20000 pixels.
    for (int i = 0; i + 2 < indexCount; i += 3) {
        frame_.pixels +=
            sdlClippedTriangleArea(vertices[indices[i]], vertices[indices[i + 1]], vertices[indices[i + 2]], visible);
    }
}

void SdlRenderer::applyClip() {
    if (clips_.empty()) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    const PixelRect& top = clips_.back();
    SDL_Rect rect{top.x, top.y, top.w, top.h};
    // An empty clip is replaced by one pixel outside the output, so clipping stays on and lets
    // nothing through.
    if (rect.w <= 0 || rect.h <= 0) rect = SDL_Rect{-2, -2, 1, 1};  // nothing visible
    SDL_RenderSetClipRect(renderer_, &rect);
}

void SdlRenderer::pushClip(const PixelRect& rect) {
    // Pending triangles belong to the old clip and have to be drawn before it changes; the same
    // holds in popClip(). The pushed rectangle is cut by the one below it, so the top of the stack
    // alone is the effective clip.
    flush();
    clips_.push_back(clips_.empty() ? rect : intersect(clips_.back(), rect));
    applyClip();
}

void SdlRenderer::popClip() {
    flush();
    if (!clips_.empty()) clips_.pop_back();
    applyClip();
}

void SdlRenderer::endFrame() {
    // Flushing before the copy gets the last batch into lastFrame_. The bitmap address is then
    // forgotten, so none is kept between frames, and clips left on the stack are dropped. Showing
    // the frame is not done here.
    flush();
    lastFrame_ = frame_;
    batchBitmap_ = nullptr;
    if (!clips_.empty()) {
        clips_.clear();
        applyClip();
    }
}

std::uint32_t SdlRenderer::pixelAt(int x, int y) {
    std::uint32_t pixel = 0;
    SDL_Rect rect{x, y, 1, 1};
    SDL_RenderReadPixels(renderer_, &rect, SDL_PIXELFORMAT_ARGB8888, &pixel, 4);
    return pixel;
}

bool SdlRenderer::savePng(const std::filesystem::path& path, std::string* error) {
    const int width = pixelWidth();
    const int height = pixelHeight();
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (shot == nullptr) {
        if (error != nullptr) *error = SDL_GetError();
        return false;
    }
    bool ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels, shot->pitch) == 0;
    // Frames are opaque; the read-back of some renderers leaves alpha at 0.
    if (ok && opaqueReadBack) {
        auto* pixels = static_cast<std::uint32_t*>(shot->pixels);
        for (int i = 0; i < width * height; ++i) pixels[i] |= 0xff000000u;
    }
    if (ok && unpremultiplyReadBack) {
        auto* pixels = static_cast<std::uint32_t*>(shot->pixels);
        for (int i = 0; i < width * height; ++i) {
            const std::uint32_t a = pixels[i] >> 24;
            if (a == 0 || a == 255) continue;
            // With alpha 128, a red of 100 becomes 100 * 255 / 128 = 199, while 200 would give 398
            // and is held at 255. Alpha 0 was skipped above, so the division is defined.
            auto channel = [&](int shift) { return std::min<std::uint32_t>(255, ((pixels[i] >> shift) & 0xff) * 255 / a); };
            pixels[i] = (a << 24) | (channel(16) << 16) | (channel(8) << 8) | channel(0);
        }
    }
    if (ok) ok = IMG_SavePNG(shot, path.c_str()) == 0;
    if (!ok && error != nullptr) *error = std::string("cannot save ") + path.string() + ": " + SDL_GetError();
    SDL_FreeSurface(shot);
    return ok;
}

}  // namespace platform
