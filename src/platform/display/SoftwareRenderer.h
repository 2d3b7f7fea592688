// SoftwareRenderer: the headless Renderer. It rasterises the triangles itself
// into an ARGB pixel buffer (nearest-texel sampling, vertex colours, normal,
// additive and multiplying blends, clip rectangles), which needs no display
// and no SDL renderer, and saves frames as PNG through SDL_image.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/display/Renderer.h"

namespace platform {

class SoftwareRenderer : public Renderer {
public:
    SoftwareRenderer(int width, int height);

    int pixelWidth() const override { return width_; }
    int pixelHeight() const override { return height_; }
    void beginFrame(Color clear) override;
    void drawTriangles(const Bitmap* bitmap, BlendMode blend, const Vertex* vertices, int vertexCount,
                       const int* indices, int indexCount) override;
    void pushClip(const PixelRect& rect) override;
    void popClip() override;
    void endFrame() override {}
    bool savePng(const std::filesystem::path& path, std::string* error = nullptr) override;

    // ARGB of one pixel of the frame (0 outside).
    std::uint32_t pixelAt(int x, int y) const;
    const std::vector<std::uint32_t>& pixels() const { return pixels_; }

private:
    void triangle(const Bitmap* bitmap, BlendMode blend, const Vertex& a, const Vertex& b, const Vertex& c);
    PixelRect clip() const;

    int width_, height_;
    std::vector<std::uint32_t> pixels_;
    std::vector<PixelRect> clips_;
};

}  // namespace platform
