// SdlRenderer: skipping draws outside the view joins the batches around them
// without changing a pixel, the counts of what a frame submits, a window's
// renderer keeping only the textures of image files, the bytes of its
// textures, and SDL's software renderers (headless, a window's fallback)
// drawing a launch image turned a quarter over the whole frame as it is and
// upright images as SDL copies them.
#include "platform/display/SdlRenderer.h"

#include <algorithm>
#include <map>
#include <vector>

#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/Files.h"
#include "platform/Runtime.h"
#include "platform/Window.h"
#include "platform/display/Display.h"
#include "platform/display/Image.h"

namespace platform {
namespace {

constexpr int kDrawnWidth = 480, kDrawnHeight = 320;

// Hands every draw to SDL at once, nothing skipped or joined: the picture
// the batching renderer must match.
class UnbatchedRenderer : public Renderer {
public:
    explicit UnbatchedRenderer(int width = kDrawnWidth, int height = kDrawnHeight)
        : width_(width),
          height_(height),
          surface_(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888)),
          sdl_(SDL_CreateSoftwareRenderer(surface_)) {}
    ~UnbatchedRenderer() override {
        for (auto& [bitmap, texture] : textures_) SDL_DestroyTexture(texture);
        SDL_DestroyRenderer(sdl_);
        SDL_FreeSurface(surface_);
    }
    int pixelWidth() const override { return width_; }
    int pixelHeight() const override { return height_; }
    void beginFrame(Color clear) override {
        SDL_RenderSetClipRect(sdl_, nullptr);
        SDL_SetRenderDrawColor(sdl_, static_cast<Uint8>(clear.r * 255), static_cast<Uint8>(clear.g * 255),
                               static_cast<Uint8>(clear.b * 255), static_cast<Uint8>(clear.a * 255));
        SDL_RenderClear(sdl_);
    }
    void drawTriangles(const Bitmap* bitmap, BlendMode blend, const Vertex* vertices, int vertexCount,
                       const int* indices, int indexCount) override {
        SDL_Texture* texture = bitmap != nullptr ? textureOf(*bitmap) : nullptr;
        const SDL_BlendMode mode = blend == BlendMode::Add ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
        if (texture != nullptr) SDL_SetTextureBlendMode(texture, mode);
        SDL_SetRenderDrawBlendMode(sdl_, mode);
        SDL_RenderGeometry(sdl_, texture, reinterpret_cast<const SDL_Vertex*>(vertices), vertexCount, indices,
                           indexCount);
        ++submissions;
    }
    void pushClip(const PixelRect& rect) override {
        SDL_Rect clip{rect.x, rect.y, rect.w, rect.h};
        if (!clips_.empty()) SDL_IntersectRect(&clips_.back(), &clip, &clip);
        clips_.push_back(clip);
        SDL_RenderSetClipRect(sdl_, &clip);
    }
    void popClip() override {
        clips_.pop_back();
        SDL_RenderSetClipRect(sdl_, clips_.empty() ? nullptr : &clips_.back());
    }
    void endFrame() override {}
    bool savePng(const std::filesystem::path&, std::string*) override { return false; }

    std::vector<Uint32> frame() const { return readFrame(sdl_, width_, height_); }
    static std::vector<Uint32> readFrame(SDL_Renderer* renderer, int width = kDrawnWidth, int height = kDrawnHeight) {
        std::vector<Uint32> pixels(static_cast<std::size_t>(width) * height);
        SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), width * 4);
        return pixels;
    }
    int submissions = 0;

private:
    SDL_Texture* textureOf(const Bitmap& bitmap) {
        auto& texture = textures_[&bitmap];
        if (texture == nullptr) texture = SDL_CreateTextureFromSurface(sdl_, bitmap.surface());
        return texture;
    }
    int width_, height_;
    SDL_Surface* surface_;
    SDL_Renderer* sdl_;
    std::map<const Bitmap*, SDL_Texture*> textures_;
    std::vector<SDL_Rect> clips_;
};

class SdlRendererDraws : public ::testing::Test {
protected:
    Runtime runtime;
    Display display{runtime, Files::defaultResourceDir()};

    std::shared_ptr<Image> frogAt(Group* parent, double x, double y, double rotation = 0) {
        auto frog = display.newFrameImage(parent, *sheet, *sheet->info().indexOf("frog"));
        frog->setPosition(x, y);
        frog->setRotation(rotation);
        return frog;
    }
    std::shared_ptr<Image> maskImageAt(Group* parent, double x, double y) {
        auto image = display.newImageRect(parent, "Sprites/mask.png", 40, 40);
        image->setPosition(x, y);
        return image;
    }
    std::shared_ptr<ImageSheet> sheet = display.newImageSheet("Sprites/demo-sheet.json");
};

TEST_F(SdlRendererDraws, SkippedAndJoinedDrawsLeaveEveryPixelAsTheUnbatchedDrawHasIt) {
    ASSERT_TRUE(sheet);
    display.backgroundColor = Color{0.2f, 0.3f, 0.4f, 1};
    // Frogs of one sheet with images of another file between them: on the
    // view, across its edges (turned, too), and wholly beyond each edge.
    frogAt(nullptr, 60, 60);
    maskImageAt(nullptr, -40, 100);  // beyond the left edge
    frogAt(nullptr, 90, 70);
    maskImageAt(nullptr, kDrawnWidth + 40, 100);  // beyond the right edge
    frogAt(nullptr, 5, 200, 30);
    maskImageAt(nullptr, 200, -21);  // beyond the top edge, by a pixel
    frogAt(nullptr, kDrawnWidth - 10, kDrawnHeight - 5, 45);
    maskImageAt(nullptr, 200, kDrawnHeight + 20);  // beyond the bottom edge
    frogAt(nullptr, 110, 80);
    maskImageAt(nullptr, 130, 90);  // on the view, over the frogs
    auto glow = display.newCircle(nullptr, 100, 80, 30);
    glow->setFillColor(Color{0.8f, 0.2f, 0.1f, 0.6f});
    glow->setBlendMode(BlendMode::Add);
    // A clipping container: one child inside its box, one on the view but outside the box.
    auto box = display.newContainer(nullptr, 100, 80);
    box->setPosition(320, 200);
    frogAt(box.get(), 20, 10);
    maskImageAt(box.get(), 120, 0);
    frogAt(box.get(), -45, 30, 20);  // across the box's edge
    TextParams params;
    params.text = "Pond";
    params.fontSize = 24;
    display.newText(nullptr, params, 240, 40);

    auto batched = SdlRenderer::offscreen(kDrawnWidth, kDrawnHeight);
    ASSERT_TRUE(batched);
    UnbatchedRenderer unbatched;
    display.render(*batched);
    display.render(unbatched);

    const auto expected = unbatched.frame();
    const auto actual = UnbatchedRenderer::readFrame(batched->sdlRenderer());
    int differing = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) differing += expected[i] != actual[i] ? 1 : 0;
    EXPECT_EQ(differing, 0);
    const DrawStats& stats = batched->lastFrameStats();
    EXPECT_EQ(stats.culledDraws, 5) << "four beyond the view's edges, one outside the container";
    // The five frogs join, then the last image, the glow, the container's two frogs, the text.
    EXPECT_EQ(stats.drawCalls, 5) << unbatched.submissions << " draws submitted one by one";
    EXPECT_EQ(stats.textureSwitches, stats.drawCalls);
}

TEST_F(SdlRendererDraws, AFrameCountsItsDrawCallsTextureSwitchesAndPixelsInTheView) {
    auto renderer = SdlRenderer::offscreen(kDrawnWidth, kDrawnHeight);
    renderer->countsPixels = true;
    // 100 x 50 with its left half beyond the view: 2,500 pixels drawn.
    auto half = display.newRect(nullptr, 0, 100, 100, 50);
    half->setFillColor(Color{1, 0, 0, 1});
    auto square = display.newRect(nullptr, 300, 100, 20, 20);  // joins the first: plain colour too
    square->setFillColor(Color{0, 1, 0, 1});
    maskImageAt(nullptr, 200, 200);  // 1,600 pixels of a texture
    auto last = display.newRect(nullptr, 400, 200, 10, 10);
    last->setFillColor(Color{0, 0, 1, 1});
    display.render(*renderer);
    const DrawStats& stats = renderer->lastFrameStats();
    EXPECT_EQ(stats.drawCalls, 3);
    EXPECT_EQ(stats.textureSwitches, 3);
    EXPECT_EQ(stats.culledDraws, 0);
    EXPECT_DOUBLE_EQ(stats.pixels, 2500 + 400 + 1600 + 100);

    // Slow is the main thread's CPU over the budget, whatever the frame waited.
    FrameStatsSummary summary(20);
    summary.add(12, 11, stats);
    summary.add(40, 8, stats);
    summary.add(25, 21, stats);
    EXPECT_EQ(summary.frames(), 3);
    EXPECT_EQ(summary.slowFrames(), 1);
    EXPECT_DOUBLE_EQ(summary.longestMs(), 40);
    EXPECT_DOUBLE_EQ(summary.longestCpuMs(), 21);
    EXPECT_EQ(summary.longestCpuFrame(), 2);
}

TEST_F(SdlRendererDraws, AWindowsRendererKeepsOnlyTheTexturesOfImageFiles) {
    ASSERT_TRUE(sheet);
    auto renderer = SdlRenderer::offscreen(kDrawnWidth, kDrawnHeight);
    renderer->releasesPixelsAfterUpload = true;
    auto fromFile = display.newImageRect(nullptr, "Sprites/demo.png", 128, 128);
    fromFile->setPosition(100, 100);
    auto copied = Image::create(sheet->frameBitmap(*sheet->info().indexOf("frog")), 64, 64);
    display.defaultLayer()->insert(copied);
    copied->setPosition(300, 100);

    display.render(*renderer);
    const Uint32 shown = renderer->pixelAt(100, 100);
    EXPECT_NE(shown & 0xffffffu, 0u) << "the image shows";
    EXPECT_NE(fromFile->bitmap()->texture, nullptr);
    EXPECT_FALSE(fromFile->bitmap()->decoded()) << "the file can give its pixels again";
    EXPECT_TRUE(copied->bitmap()->decoded()) << "pixels made in memory have no file to come back from";

    display.render(*renderer);
    EXPECT_EQ(renderer->pixelAt(100, 100), shown) << "drawn from the texture";
    EXPECT_FALSE(fromFile->bitmap()->decoded()) << "drawing needs no pixels once the texture is made";
    EXPECT_NE(fromFile->bitmap()->surface(), nullptr) << "decoded anew when asked for";
    display.render(*renderer);
    EXPECT_FALSE(fromFile->bitmap()->decoded()) << "and freed again at its next draw";
}

// The frame sizes of the game: 960 x 640 pixels, the launch image 640 x 960.
constexpr int kFrameWidth = 960, kFrameHeight = 640;

// Blocks of 40 texels, each its own colour, so a picture turned, mirrored,
// shifted by more than a texel or read from elsewhere differs at once.
std::uint32_t blockTexel(int x, int y) {
    const int column = x / 40, row = y / 40;
    return 0xff000000u | static_cast<std::uint32_t>(40 + column * 13) << 16 |
           static_cast<std::uint32_t>(30 + row * 9) << 8 | static_cast<std::uint32_t>((column + row) % 2 * 160 + 40);
}

std::shared_ptr<const Bitmap> blockBitmap(int width, int height) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < width; ++x) row[x] = blockTexel(x, y);
    }
    return std::make_shared<Bitmap>(surface, "");
}

std::vector<Uint32> readWholeFrame(SDL_Renderer* renderer) {
    return UnbatchedRenderer::readFrame(renderer, kFrameWidth, kFrameHeight);
}

// The two software renderers the game draws with: headless frames, and a
// window's renderer when no GPU driver is there (here on SDL's dummy video
// driver, whose windows have a plain framebuffer).
class SoftwareRendererKind {
public:
    explicit SoftwareRendererKind(bool windowFallback) {
        if (!windowFallback) {
            WindowOptions options;
            options.headless = true;
            headless_ = Window::open(options);
            if (headless_) renderer = headless_->renderer();
            return;
        }
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
        videoStarted_ = true;
        window_ = SDL_CreateWindow("fallback", 0, 0, kFrameWidth, kFrameHeight, SDL_WINDOW_HIDDEN);
        if (window_ != nullptr) renderer = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    ~SoftwareRendererKind() {
        if (window_ != nullptr) {
            if (renderer != nullptr) SDL_DestroyRenderer(renderer);
            SDL_DestroyWindow(window_);
        }
        if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    SoftwareRendererKind(const SoftwareRendererKind&) = delete;
    SoftwareRendererKind& operator=(const SoftwareRendererKind&) = delete;

    SDL_Renderer* renderer = nullptr;

private:
    std::unique_ptr<Window> headless_;
    SDL_Window* window_ = nullptr;
    bool videoStarted_ = false;
};

struct SoftwareKindCase {
    const char* name;
    bool windowFallback;
};

constexpr SoftwareKindCase kSoftwareKinds[] = {{"headless", false}, {"window's software fallback", true}};

class SdlRendererOnSoftware : public ::testing::Test {
protected:
    SdlRendererOnSoftware() { display.resize(kFrameWidth, kFrameHeight); }
    Runtime runtime;
    Display display{runtime, Files::defaultResourceDir()};
};

// The loading screen's launch image: 640 x 960 texels turned -90 degrees over
// the whole 960 x 640 frame, at one texel a pixel. SDL's software triangle
// blitter cannot draw it in one piece (it reads outside the texture).
TEST_F(SdlRendererOnSoftware, AnImageTurnedAQuarterOverTheWholeFrameShowsTurnedOnEachKind) {
    auto launch = Image::create(blockBitmap(640, 960), 320, 480);
    display.defaultLayer()->insert(launch);
    launch->setPosition(240, 160);
    launch->setRotation(-90);
    for (const SoftwareKindCase& kind : kSoftwareKinds) {
        SCOPED_TRACE(kind.name);
        SoftwareRendererKind sdl(kind.windowFallback);
        ASSERT_NE(sdl.renderer, nullptr) << SDL_GetError();
        SdlRenderer renderer(sdl.renderer);
        EXPECT_TRUE(renderer.isSoftware());
        display.render(renderer);
        EXPECT_EQ(renderer.lastFrameStats().drawCalls, 1) << "the pieces stay one batch";

        // Turned a quarter anticlockwise: the image's left column is the
        // frame's bottom row. SDL's blitter may pick a neighbouring texel.
        const auto frame = readWholeFrame(sdl.renderer);
        int misplaced = 0;
        for (int y = 0; y < kFrameHeight; ++y) {
            for (int x = 0; x < kFrameWidth; ++x) {
                const int u = kFrameHeight - 1 - y, v = x;
                bool near = false;
                for (int du = -1; du <= 1 && !near; ++du) {
                    for (int dv = -1; dv <= 1 && !near; ++dv) {
                        const int nu = std::clamp(u + du, 0, 639), nv = std::clamp(v + dv, 0, 959);
                        near = (frame[y * kFrameWidth + x] | 0xff000000u) == blockTexel(nu, nv);
                    }
                }
                misplaced += near ? 0 : 1;
            }
        }
        EXPECT_EQ(misplaced, 0) << "pixels farther than a texel from their place in the turned image";
    }
}

// Upright images (mirrored too) go whole to SDL, which copies them as
// rectangles: cutting them would move the edges of their texels.
TEST_F(SdlRendererOnSoftware, UprightImagesKeepThePixelsOfTheirWholeDraw) {
    auto bitmap = blockBitmap(kFrameWidth, kFrameHeight);
    auto background = Image::create(bitmap, 480, 320);
    display.defaultLayer()->insert(background);
    background->setPosition(240, 160);
    auto mirrored = Image::create(bitmap, 300, 200);
    display.defaultLayer()->insert(mirrored);
    mirrored->setPosition(200, 150);
    mirrored->setXScale(-1);
    UnbatchedRenderer whole(kFrameWidth, kFrameHeight);
    display.render(whole);
    const auto expected = whole.frame();
    for (const SoftwareKindCase& kind : kSoftwareKinds) {
        SCOPED_TRACE(kind.name);
        SoftwareRendererKind sdl(kind.windowFallback);
        ASSERT_NE(sdl.renderer, nullptr) << SDL_GetError();
        SdlRenderer renderer(sdl.renderer);
        display.render(renderer);
        const auto drawn = readWholeFrame(sdl.renderer);
        int differing = 0;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            differing += (drawn[i] | 0xff000000u) != (expected[i] | 0xff000000u) ? 1 : 0;
        }
        EXPECT_EQ(differing, 0);
    }
}

// The textures' bytes follow their bitmaps, and move with a bitmap that
// another renderer draws.
TEST_F(SdlRendererDraws, TexturesCountTheirBytesWhileTheirBitmapsLive) {
    auto first = SdlRenderer::offscreen(kDrawnWidth, kDrawnHeight);
    auto second = SdlRenderer::offscreen(kDrawnWidth, kDrawnHeight);
    auto wide = Image::create(blockBitmap(50, 10), 50, 10);
    auto tall = Image::create(blockBitmap(30, 20), 30, 20);
    for (auto& image : {wide, tall}) {
        display.defaultLayer()->insert(image);
        image->setPosition(100, 100);
    }
    display.render(*first);
    EXPECT_EQ(first->textureBytes(), (50u * 10 + 30 * 20) * 4);
    tall->removeSelf();
    tall.reset();
    EXPECT_EQ(first->textureBytes(), 50u * 10 * 4);
    display.render(*second);
    EXPECT_EQ(first->textureBytes(), 0u);
    EXPECT_EQ(second->textureBytes(), 50u * 10 * 4);
}

}  // namespace
}  // namespace platform
