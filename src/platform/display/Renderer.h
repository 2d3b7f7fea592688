// Renderer: what the display tree draws with. Everything is coloured,
// optionally textured triangles in window pixels, batched by the renderer,
// plus a stack of clip rectangles for masks and containers. SdlRenderer
// implements it on an SDL renderer (a window's, or a software renderer on an
// off-screen surface when headless); NullRenderer only counts, for benchmarks.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/display/Geometry.h"

struct SDL_Surface;

namespace platform {

// Frees textures of a renderer that is still alive; see Bitmap.
class TextureStore {
public:
    virtual ~TextureStore() = default;
    virtual void release(void* texture) = 0;
};

enum class BlendMode { Normal, Add, Multiply, Screen };

// One image, shared by every display object that shows it. An image file is
// decoded the first time its pixels are asked for (its size comes from the
// file's header), so images that are never drawn cost no decode; a scene
// about to be shown in a window has its images decoded ahead, on workers
// (ImagePreparer). The renderer keeps the texture made from it (once per
// renderer).
struct Bitmap {
    // Pixels already decoded (ARGB8888); the bitmap owns `surface` from now on.
    Bitmap(SDL_Surface* surface, std::string path);
    // The image file `path` of `width` x `height` pixels, decoded on first use.
    Bitmap(std::string path, int width, int height);
    ~Bitmap();
    Bitmap(const Bitmap&) = delete;
    Bitmap& operator=(const Bitmap&) = delete;

    // The image file at `file`: its size is read now, its pixels when first
    // needed. Null, with the reason in `error`, when it cannot be read.
    static std::shared_ptr<const Bitmap> open(const std::string& file, std::string* error = nullptr);

    // The pixels (ARGB8888), decoding the file on the first call; null when
    // the file cannot be decoded (reported once on stderr).
    SDL_Surface* surface() const;
    bool decoded() const { return surface_ != nullptr; }
    // Whether surface() would decode the file now.
    bool needsDecoding() const { return surface_ == nullptr && !decodeFailed_ && !path.empty(); }
    // The pixels of the image file `file` of `width` x `height`, decoded now;
    // null, with the reason in `error`, when they cannot be. Safe on any thread.
    static SDL_Surface* decodePixels(const std::string& file, int width, int height, std::string* error);
    // Frees the decoded pixels when the file can give them again (a bitmap
    // opened from an image file); surface() then decodes it anew.
    void releasePixels() const;
    // Takes pixels decoded elsewhere (see ImagePreparer): they become the
    // bitmap's unless it has its own already, in which case they are freed.
    // Event thread only. Answers whether they were taken.
    bool adoptPixels(SDL_Surface* pixels) const;

    std::string path;
    int width = 0;
    int height = 0;
    // Cache of the texture made by one renderer; see SdlRenderer.
    mutable void* texture = nullptr;
    mutable std::uint64_t textureOwner = 0;
    mutable std::weak_ptr<TextureStore> textureStore;

private:
    mutable SDL_Surface* surface_ = nullptr;  // owned
    mutable bool decodeFailed_ = false;
    bool decodesFromFile_ = false;
};

// Same layout as SDL_Vertex: position in pixels, colour, texture coordinate.
struct Vertex {
    float x, y;
    std::uint8_t r, g, b, a;
    float u, v;
};

struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
};

class Renderer {
public:
    virtual ~Renderer() = default;
    virtual int pixelWidth() const = 0;
    virtual int pixelHeight() const = 0;
    virtual void beginFrame(Color clear) = 0;
    // `bitmap` null draws plain colour. Indices refer to `vertices`.
    virtual void drawTriangles(const Bitmap* bitmap, BlendMode blend, const Vertex* vertices, int vertexCount,
                               const int* indices, int indexCount) = 0;
    // Clips later drawing to the intersection with `rect` until popClip().
    virtual void pushClip(const PixelRect& rect) = 0;
    virtual void popClip() = 0;
    virtual void endFrame() = 0;
    // Reads the last frame back and writes it as a PNG file.
    virtual bool savePng(const std::filesystem::path& path, std::string* error = nullptr) = 0;
    // Whether drawing reads the bitmaps' pixels (a renderer that only counts does not).
    virtual bool drawsPixels() const { return true; }
    // Gets `bitmap` ready to draw without work in the frame that first shows
    // it: decodes its file and, for a renderer with textures, makes its texture.
    virtual void prepare(const Bitmap& bitmap) { bitmap.surface(); }
    // Whether prepare() has nothing left to do for `bitmap`.
    virtual bool isPrepared(const Bitmap& bitmap) const { return !bitmap.needsDecoding(); }
};

// Counts what would be drawn; no pixels.
class NullRenderer : public Renderer {
public:
    NullRenderer(int width, int height) : width_(width), height_(height) {}
    int pixelWidth() const override { return width_; }
    int pixelHeight() const override { return height_; }
    void beginFrame(Color) override { triangles_ = 0; }
    void drawTriangles(const Bitmap*, BlendMode, const Vertex*, int, const int*, int indexCount) override {
        triangles_ += indexCount / 3;
    }
    void pushClip(const PixelRect&) override {}
    void popClip() override {}
    void endFrame() override {}
    bool savePng(const std::filesystem::path&, std::string* error) override {
        if (error != nullptr) *error = "the null renderer keeps no pixels";
        return false;
    }
    bool drawsPixels() const override { return false; }
    void prepare(const Bitmap&) override {}
    bool isPrepared(const Bitmap&) const override { return true; }
    long trianglesLastFrame() const { return triangles_; }

private:
    int width_, height_;
    long triangles_ = 0;
};

}  // namespace platform
