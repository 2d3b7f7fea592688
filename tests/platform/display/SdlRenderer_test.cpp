// SdlRenderer: skipping draws outside the view joins the batches around them
// without changing a pixel, the counts of what a frame submits, and a
// window's renderer keeping only the textures of image files.
#include "platform/display/SdlRenderer.h"

#include <map>
#include <vector>

#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/Files.h"
#include "platform/Runtime.h"
#include "platform/display/Display.h"

namespace platform {
namespace {

constexpr int kDrawnWidth = 480, kDrawnHeight = 320;

// Hands every draw to SDL at once, nothing skipped or joined: the picture
// the batching renderer must match.
class UnbatchedRenderer : public Renderer {
public:
    UnbatchedRenderer()
        : surface_(SDL_CreateRGBSurfaceWithFormat(0, kDrawnWidth, kDrawnHeight, 32, SDL_PIXELFORMAT_ARGB8888)),
          sdl_(SDL_CreateSoftwareRenderer(surface_)) {}
    ~UnbatchedRenderer() override {
        for (auto& [bitmap, texture] : textures_) SDL_DestroyTexture(texture);
        SDL_DestroyRenderer(sdl_);
        SDL_FreeSurface(surface_);
    }
    int pixelWidth() const override { return kDrawnWidth; }
    int pixelHeight() const override { return kDrawnHeight; }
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

    std::vector<Uint32> frame() const { return readFrame(sdl_); }
    static std::vector<Uint32> readFrame(SDL_Renderer* renderer) {
        std::vector<Uint32> pixels(kDrawnWidth * kDrawnHeight);
        SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), kDrawnWidth * 4);
        return pixels;
    }
    int submissions = 0;

private:
    SDL_Texture* textureOf(const Bitmap& bitmap) {
        auto& texture = textures_[&bitmap];
        if (texture == nullptr) texture = SDL_CreateTextureFromSurface(sdl_, bitmap.surface());
        return texture;
    }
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

    FrameStatsSummary summary(20);
    summary.add(12, stats);
    summary.add(25, stats);
    EXPECT_EQ(summary.frames(), 2);
    EXPECT_EQ(summary.slowFrames(), 1);
    EXPECT_DOUBLE_EQ(summary.longestMs(), 25);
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

}  // namespace
}  // namespace platform
