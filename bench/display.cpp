// Cost of one frame of a tree of 2,000 sprites (20 groups of 100, every
// sprite animating, moving and turning): the update of the sprites and their
// properties plus the drawing, with the null renderer (the tree walk and
// tessellation alone), the headless SoftwareRenderer (pixels as well) and
// SDL's software renderer (what a window without a GPU would use). And the
// size of a changed label (what a headless frame asks of a score) beside
// SDL_ttf's own TTF_SizeUTF8 on an open font.
#include <benchmark/benchmark.h>

#include <SDL_ttf.h>

#include <cmath>
#include <string>
#include <vector>

#include "SideBySide.h"

#include "platform/Files.h"
#include "platform/Runtime.h"
#include "platform/display/Display.h"
#include "platform/display/SdlRenderer.h"
#include "platform/display/SoftwareRenderer.h"

namespace {

struct SpriteTree {
    platform::Runtime runtime;
    platform::Display display{runtime, platform::Files::defaultResourceDir()};
    std::vector<std::shared_ptr<platform::Sprite>> sprites;

    SpriteTree() {
        auto sheet = display.newImageSheet("Sprites/demo-sheet.json");
        platform::SpriteSequence glow;
        glow.name = "glow";
        glow.start = 2;
        glow.count = 4;
        glow.time = 400;
        glow.bounce = true;
        for (int g = 0; g < 20; ++g) {
            auto group = display.newGroup();
            group->setPosition((g % 5) * 100 + 40, (g / 5) * 80 + 40);
            for (int i = 0; i < 100; ++i) {
                auto sprite = display.newSprite(group.get(), sheet, {glow});
                sprite->setPosition((i % 10) * 8 - 40, (i / 10) * 6 - 30);
                sprite->setScale(0.5, 0.5);
                sprite->play();
                sprites.push_back(sprite);
            }
        }
    }

    void moveAll(double t) {
        for (size_t i = 0; i < sprites.size(); ++i) {
            sprites[i]->setRotation(t * 0.1 + static_cast<double>(i));
            sprites[i]->translate(std::sin(t + static_cast<double>(i)) * 0.1, 0);
        }
    }
};

void UpdateAndDrawNull2000Sprites(benchmark::State& state) {
    SpriteTree tree;
    platform::NullRenderer renderer(960, 640);
    tree.display.setRenderer(&renderer);
    tree.display.resize(960, 640);
    double t = 0;
    for (auto _ : state) {
        tree.moveAll(t += 1);
        tree.runtime.advanceFrames(1);  // sprites advance, then the stage is drawn
    }
    state.counters["triangles"] = static_cast<double>(renderer.trianglesLastFrame());
}
BENCHMARK(UpdateAndDrawNull2000Sprites)->Unit(benchmark::kMillisecond);

void UpdateAndDrawSdlSoftware2000Sprites(benchmark::State& state) {
    SpriteTree tree;
    auto renderer = platform::SdlRenderer::offscreen(480, 320);
    tree.display.setRenderer(renderer.get());
    double t = 0;
    for (auto _ : state) {
        tree.moveAll(t += 1);
        tree.runtime.advanceFrames(1);
    }
}
BENCHMARK(UpdateAndDrawSdlSoftware2000Sprites)->Unit(benchmark::kMillisecond);

void UpdateAndDrawHeadless2000Sprites(benchmark::State& state) {
    SpriteTree tree;
    platform::SoftwareRenderer renderer(480, 320);
    tree.display.setRenderer(&renderer);
    double t = 0;
    for (auto _ : state) {
        tree.moveAll(t += 1);
        tree.runtime.advanceFrames(1);
    }
}
BENCHMARK(UpdateAndDrawHeadless2000Sprites)->Unit(benchmark::kMillisecond);

// Counter "rasterisations": texts drawn into pixels while measuring (0).
void MeasureAChangedLabelBesideTtfSizeUtf8(benchmark::State& state) {
    platform::Runtime runtime;
    platform::Display display{runtime, platform::Files::defaultResourceDir()};
    platform::TextParams params;
    params.fontSize = 20;
    auto label = display.newText(nullptr, params);
    std::vector<std::string> scores;
    for (int i = 0; i < 64; ++i) scores.push_back("Score: " + std::to_string(1000 + i * 137));
    TTF_Font* font = display.fonts().font(platform::Fonts::kSystemFont, 20);
    size_t ours = 0, baseline = 0;
    bench::sideBySide(
        state,
        [&] {
            label->setText(scores[ours++ % scores.size()]);
            benchmark::DoNotOptimize(label->localBounds());
        },
        [&] {
            int width = 0, height = 0;
            TTF_SizeUTF8(font, scores[baseline++ % scores.size()].c_str(), &width, &height);
            benchmark::DoNotOptimize(width + height);
        },
        64);
    state.counters["rasterisations"] = static_cast<double>(display.fonts().rasterisations());
}
BENCHMARK(MeasureAChangedLabelBesideTtfSizeUtf8);

}  // namespace

BENCHMARK_MAIN();
