// SdlRenderer: the Renderer on an SDL_Renderer. In a window that is the
// accelerated renderer (or SDL's software fallback); headless it is a software
// renderer drawing into an off-screen surface, which needs no display. Draws
// are batched per texture and blend mode into SDL_RenderGeometry calls; a
// draw wholly outside the view (or the clip) is skipped, so the draws of one
// texture on either side of it join. On SDL's software renderer a large
// textured triangle that is not half of an upright rectangle joins its batch
// in pieces its triangle blitter can draw (SoftwareGeometry.h). Each frame's
// submissions are counted (lastFrameStats).
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/display/DrawStats.h"
#include "platform/display/Renderer.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace platform {

class SdlTextureStore;

class SdlRenderer : public Renderer {
public:
    // Draws with `renderer`, which the caller owns and keeps alive.
    explicit SdlRenderer(SDL_Renderer* renderer);
    // Headless: makes its own software renderer on a width x height surface.
    static std::unique_ptr<SdlRenderer> offscreen(int width, int height, std::string* error = nullptr);
    ~SdlRenderer() override;

    int pixelWidth() const override;
    int pixelHeight() const override;
    void beginFrame(Color clear) override;
    void drawTriangles(const Bitmap* bitmap, BlendMode blend, const Vertex* vertices, int vertexCount,
                       const int* indices, int indexCount) override;
    void pushClip(const PixelRect& rect) override;
    void popClip() override;
    void endFrame() override;
    bool savePng(const std::filesystem::path& path, std::string* error = nullptr) override;
    // Decodes the bitmap if needed and makes its texture now.
    void prepare(const Bitmap& bitmap) override { textureFor(bitmap); }
    bool isPrepared(const Bitmap& bitmap) const override;

    SDL_Renderer* sdlRenderer() const { return renderer_; }
    // Whether it draws with SDL's software renderer, whose triangle blitter
    // gets large textured triangles in pieces (SoftwareGeometry.h).
    bool isSoftware() const { return software_; }
    // Frames are saved opaque; art generators keep the alpha channel.
    bool opaqueReadBack = true;
    // Drawing onto a transparent frame darkens half-transparent pixels;
    // art generators divide the colour by the alpha on read-back.
    bool unpremultiplyReadBack = false;
    // A window's textures keep the picture: the decoded pixels of a bitmap
    // its file can give again are freed once its texture is made (half the
    // memory of the images; a later surface() decodes the file anew).
    bool releasesPixelsAfterUpload = false;
    // Whether frames measure the area they draw (`DrawStats::pixels`): a
    // clipped area a triangle, wanted only for the debug log's overdraw.
    bool countsPixels = false;
    // ARGB value of one pixel of the last frame (tests).
    std::uint32_t pixelAt(int x, int y);
    // What the last finished frame submitted.
    const DrawStats& lastFrameStats() const { return lastFrame_; }
    // Bytes of the textures this renderer made that are alive (four a texel).
    std::size_t textureBytes() const;

private:
    SDL_Texture* textureFor(const Bitmap& bitmap);
    void warmUpDriver();
    void flush();
    void applyClip();
    PixelRect visibleRect() const;
    void countPixels(const Vertex* vertices, const int* indices, int indexCount, const PixelRect& visible);

    SDL_Renderer* renderer_ = nullptr;
    bool software_ = false;
    SDL_Surface* ownSurface_ = nullptr;
    bool ownsRenderer_ = false;
    std::uint64_t serial_;
    std::vector<Vertex> vertices_;
    std::vector<int> indices_;
    const Bitmap* batchBitmap_ = nullptr;
    BlendMode batchBlend_ = BlendMode::Normal;
    std::vector<PixelRect> clips_;
    PixelRect view_;
    DrawStats frame_, lastFrame_;
    const SDL_Texture* lastTexture_ = nullptr;
    std::shared_ptr<SdlTextureStore> store_;
};

}  // namespace platform
