// ImagePreparer: files decoded on workers reach their bitmaps only on the
// event thread, at a step; a bitmap a draw decoded first keeps its pixels; a
// cancelled preparation never answers; textures are made ahead, and a texture
// whose pixels were freed counts as ready.
#include "platform/display/ImagePreparer.h"

#include <set>

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include "platform/display/Resources.h"
#include "platform/display/SdlRenderer.h"
#include "support/TempDir.h"

namespace platform {
namespace {

// Writes an opaque square of one colour, so that the tests have real image files to decode.
void writePreparerPng(const std::filesystem::path& file, int size) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(surface, nullptr, 0xff2080c0u);
    IMG_SavePNG(surface, file.c_str());
    SDL_FreeSurface(surface);
}

// Draws nothing; keeps a "texture" (a mark) of what it was asked to prepare.
class PreparingCounter : public NullRenderer {
public:
    PreparingCounter() : NullRenderer(480, 320) {}
    bool drawsPixels() const override { return true; }
    void prepare(const Bitmap& bitmap) override {
        // Asking for the surface makes the bitmap decode if it has not yet. The insert reports
        // false for a bitmap already marked, so repeated requests do not raise the count.
        if (bitmap.surface() != nullptr && textures_.insert(&bitmap).second) ++prepared;
    }
    bool isPrepared(const Bitmap& bitmap) const override { return textures_.count(&bitmap) != 0; }
    int prepared = 0;

private:
    // Marks are bare addresses and own nothing. The tests declare their files before the renderer,
    // so the bitmaps outlive the marks.
    std::set<const Bitmap*> textures_;
};

struct PreparerFiles {
    testsupport::TempDir dir;
    // Members initialise in declaration order, so both images are on disk after the directory
    // exists and before the resources look them up. The comma expression exists for its writes;
    // its last operand supplies the bool.
    bool written = (writePreparerPng(dir / "a.png", 64), writePreparerPng(dir / "b.png", 32), true);
    Resources resources{dir.path()};
    std::shared_ptr<const Bitmap> a = resources.bitmap("a.png"), b = resources.bitmap("b.png");
};

TEST(ImagePreparer, WorkersDecodeAndTheEventThreadHandsThePixelsOver) {
    PreparerFiles files;
    ImagePreparer preparer(ImagePreparer::Decoding::OnWorkers);
    PreparingCounter renderer;
    int readyCalls = 0;
    // Names one bitmap twice, which must lead to neither a second texture nor a second answer.
    const auto id = preparer.prepare({files.a, files.b, files.a}, renderer, [&] { ++readyCalls; });
    EXPECT_NE(id, 0u);
    EXPECT_TRUE(preparer.isPending(id));
    // Waiting makes the next checks certain: the decoding is over, so pixels still absent from the
    // bitmap are held back for the step and not merely late.
    preparer.waitForWorkers();
    EXPECT_FALSE(files.a->decoded()) << "decoded pixels wait for the event thread";
    EXPECT_EQ(readyCalls, 0);
    preparer.step(&renderer);
    EXPECT_TRUE(files.a->decoded());
    EXPECT_TRUE(files.b->decoded());
    EXPECT_EQ(renderer.prepared, 2) << "once per bitmap";
    EXPECT_EQ(readyCalls, 1);
    EXPECT_FALSE(preparer.isPending(id));
    EXPECT_TRUE(preparer.idle());
    // A further step with nothing pending must not run the callback again.
    preparer.step(&renderer);
    EXPECT_EQ(readyCalls, 1);
    // Both bitmaps have their textures by now, so the callback runs inside the call and the id is
    // 0, which leaves nothing to wait for or cancel.
    EXPECT_EQ(preparer.prepare({files.a, files.b}, renderer, [&] { ++readyCalls; }), 0u) << "nothing left to do";
    EXPECT_EQ(readyCalls, 2);
}

TEST(ImagePreparer, ADrawThatDecodedFirstKeepsItsPixelsAndACancelledPreparationNeverAnswers) {
    PreparerFiles files;
    ImagePreparer preparer(ImagePreparer::Decoding::OnWorkers);
    PreparingCounter renderer;
    bool aReady = false, bReady = false;
    preparer.prepare({files.a}, renderer, [&] { aReady = true; });
    const auto cancelled = preparer.prepare({files.b}, renderer, [&] { bReady = true; });
    // Asking for the surface decodes on this thread while the worker's result is still to be
    // handed over. The pointer is kept to show that the step does not replace it.
    SDL_Surface* drawn = files.a->surface();  // a draw came first
    preparer.cancel(cancelled);
    preparer.waitForWorkers();
    preparer.step(&renderer);
    EXPECT_EQ(files.a->surface(), drawn);
    EXPECT_TRUE(aReady);
    EXPECT_FALSE(bReady);
    EXPECT_TRUE(files.b->decoded()) << "the decoding asked for still reaches the bitmap";
    EXPECT_TRUE(preparer.idle());
}

TEST(ImagePreparer, AtOnceMakesTheTexturesInTheCall) {
    PreparerFiles files;
    auto renderer = SdlRenderer::offscreen(16, 16);
    ASSERT_TRUE(renderer);
    ImagePreparer preparer(ImagePreparer::Decoding::AtOnce);
    bool ready = false;
    EXPECT_FALSE(renderer->isPrepared(*files.a));
    // No wait and no step follow, so the callback and both textures can only come from this call.
    EXPECT_EQ(preparer.prepare({files.a, files.b}, *renderer, [&] { ready = true; }), 0u);
    EXPECT_TRUE(ready);
    EXPECT_TRUE(renderer->isPrepared(*files.a));
    EXPECT_TRUE(renderer->isPrepared(*files.b));
}

TEST(ImagePreparer, ABitmapWhosePixelsWentIntoItsTextureIsNotDecodedAgainForAnotherPreparation) {
    PreparerFiles files;
    ImagePreparer preparer(ImagePreparer::Decoding::OnWorkers);
    auto renderer = SdlRenderer::offscreen(16, 16);
    ASSERT_TRUE(renderer);
    // Set before anything is prepared, so that the pixels go as soon as the step has made the
    // texture.
    renderer->releasesPixelsAfterUpload = true;
    bool firstReady = false, secondReady = false;
    preparer.prepare({files.a}, *renderer, [&] { firstReady = true; });
    // Asked for while the first preparation is still pending. By the time this one is looked at,
    // the bitmap may have a texture but no pixels, so checking only for decoded pixels would start
    // another decoding.
    preparer.prepare({files.a}, *renderer, [&] { secondReady = true; });
    preparer.waitForWorkers();
    preparer.step(renderer.get());
    EXPECT_TRUE(firstReady);
    EXPECT_TRUE(secondReady) << "its texture is made: nothing left to wait for";
    EXPECT_TRUE(preparer.idle()) << "no second decoding";
    EXPECT_FALSE(files.a->decoded());
}

}  // namespace
}  // namespace platform
