// The longest frame around the scene changes a player meets most: from the
// missions screen into a run (crossFade 500 ms; from the third play on the
// boosts overlay follows) and from the run's game over into the results
// (crossFade 500 ms). The whole game runs on the real clock, 60 frames a
// second as in the window, and draws every frame through the window's
// SdlRenderer at 960 x 640 pixels: textures are made from the decoded pixels
// as in the window, but the drawing is clipped to one pixel, since SDL's
// software rasteriser here stands where a window has its GPU and would
// otherwise hide the frame's own work (about 40 ms a frame at this size).
// A frame is timed from its start to the end of its drawing, for 1.5 s
// after the change is asked for (by a timer inside a frame, as a tap would).
//
// Headlines: "longestMs" is the longest of those frames over all rounds
// (goal: at most 12 ms), beside the 16.7 ms a frame has at 60 frames a
// second ("ratio" is the longest over that budget: at most 1);
// "longestCpuMs" is the longest in the main thread's CPU alone, which a
// loaded machine's waits for a core do not lengthen. "changeFrameMs" is the
// frame that asks for the change (the new scene is made in it), "nextTenMs"
// the longest of the ten frames after it (where images decoded on first draw
// fell), "medianMs" the median frame; each the longest over the rounds.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include "GameBenchMain.h"
#include "platform/Clock.h"
#include "platform/display/SdlRenderer.h"
#include "pondvault/config/Constants.h"
#include "pondvault/screens/ScreenGame/RunEvent.h"
#include "pondvault/screens/ScreenGame/ScreenGame.h"
#include "support/GameWorld.h"
#include "vlplinthlibrary/core/VLNotification.h"

namespace {

constexpr double kFrameBudgetMs = 1000.0 / 60.0;
constexpr double kWatchedMs = 1500;

// The window's renderer on an off-screen software renderer, every frame
// clipped to its first pixel (see above).
class PixelClippedRenderer : public platform::SdlRenderer {
public:
    PixelClippedRenderer(int width, int height)
        : PixelClippedRenderer(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888)) {}
    ~PixelClippedRenderer() override {
        SDL_DestroyRenderer(sdlRenderer());
        SDL_FreeSurface(surface_);
    }
    void beginFrame(platform::Color clear) override {
        SdlRenderer::beginFrame(clear);
        pushClip(platform::PixelRect{0, 0, 1, 1});
    }

private:
    explicit PixelClippedRenderer(SDL_Surface* surface)
        : SdlRenderer(SDL_CreateSoftwareRenderer(surface)), surface_(surface) {}
    SDL_Surface* surface_;
};

// The game started as in the window (without one), on the real clock, with
// the window's physics.
struct WindowedGame : testsupport::GameWorld {
    WindowedGame()
        : GameWorld({.clock = platform::ClockMode::Real, .natives = platform::NativeMode::Scripted, .physics = {}}),
          renderer(960, 640) {
        display.setRenderer(&renderer, platform::DrawSchedule::EveryFrame);
        pv::registerGameScenes(context, scenes);
        startGame();
        playFor(1000, nullptr);
    }
    ~WindowedGame() { tweens.cancelAll(); }

    struct Timed {
        std::vector<double> frameMs, cpuMs;
    };
    // Runs frames at 60 a second for `ms`; into `timed`, if given, go the
    // frame times (ms) and the main thread's CPU of each.
    void playFor(double ms, Timed* timed) {
        using Clock = std::chrono::steady_clock;
        const auto end = Clock::now() + std::chrono::duration<double, std::milli>(ms);
        while (Clock::now() < end) {
            const auto start = Clock::now();
            const double cpuStart = platform::threadCpuMs();
            runtime.runFrame();
            const double spent = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            if (timed != nullptr) {
                timed->frameMs.push_back(spent);
                timed->cpuMs.push_back(platform::threadCpuMs() - cpuStart);
            }
            if (spent < kFrameBudgetMs) {
                std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(kFrameBudgetMs - spent));
            }
        }
    }

    // Asks for `change` inside the next frame and times the frames that follow.
    Timed timeChange(std::function<void()> change) {
        runtime.performWithDelay(0, [change = std::move(change)](const platform::TimerEvent&) { change(); });
        Timed timed;
        playFor(kWatchedMs, &timed);
        return timed;
    }

    void gotoScene(std::string_view name, const std::string& effect, double time) {
        platform::SceneOptions options;
        options.effect = effect;
        options.time = time;
        scenes.gotoScene(std::string(name), options);
    }

    PixelClippedRenderer renderer;
};

double medianOf(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The frames after a change: the first (its timer asks for the change, so
// the new scene is made in it) and the longest of the next ten (the decoding
// and the new scene's first draws fall in them).
struct FrameFigures {
    double longest = 0, longestCpu = 0, changeFrame = 0, followingFrames = 0;
    std::vector<double> all;

    void add(const WindowedGame::Timed& timed) {
        const std::vector<double>& frameMs = timed.frameMs;
        for (double cpu : timed.cpuMs) longestCpu = std::max(longestCpu, cpu);
        if (frameMs.empty()) return;
        longest = std::max(longest, *std::max_element(frameMs.begin(), frameMs.end()));
        changeFrame = std::max(changeFrame, frameMs.front());
        const auto tenth = frameMs.begin() + static_cast<long>(std::min<std::size_t>(frameMs.size(), 11));
        if (frameMs.size() > 1) followingFrames = std::max(followingFrames, *std::max_element(frameMs.begin() + 1, tenth));
        all.insert(all.end(), frameMs.begin(), frameMs.end());
    }
    void report(benchmark::State& state) const {
        state.counters["longestMs"] = longest;
        state.counters["longestCpuMs"] = longestCpu;
        state.counters["changeFrameMs"] = changeFrame;
        state.counters["nextTenMs"] = followingFrames;
        state.counters["medianMs"] = medianOf(all);
        state.counters["budgetMs"] = kFrameBudgetMs;
        state.counters["ratio"] = longest / kFrameBudgetMs;
    }
};

// One round: missions -> run -> results -> missions.
void playRound(WindowedGame& game, FrameFigures* intoRun, FrameFigures* intoResults) {
    game.gotoScene(pv::achievementsScreenVeskFile, "", 0);
    game.playFor(500, nullptr);
    const auto run = game.timeChange([&] { game.gotoScene(pv::gameScreenVeskFile, "crossFade", 500); });
    if (intoRun != nullptr) intoRun->add(run);
    const nlohmann::json over = pv::RunEvent::gameOver(1234, 1234, 12, 1).toJson();
    const auto results =
        game.timeChange([&] { game.context.get<vl::VLNotification>().notify(pv::kGameNotification, over); });
    if (intoResults != nullptr) intoResults->add(results);
}

void EnteringARunLongestFrameBesideBudget(benchmark::State& state) {
    WindowedGame game;
    FrameFigures figures;
    for (auto _ : state) playRound(game, &figures, nullptr);
    figures.report(state);
}
BENCHMARK(EnteringARunLongestFrameBesideBudget)->Iterations(4)->Unit(benchmark::kMillisecond)->UseRealTime();

void ResultsLongestFrameBesideBudget(benchmark::State& state) {
    WindowedGame game;
    FrameFigures figures;
    for (auto _ : state) playRound(game, nullptr, &figures);
    figures.report(state);
}
BENCHMARK(ResultsLongestFrameBesideBudget)->Iterations(4)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return bench::runGameBenchmarks(argc, argv, /*realWindow=*/false); }
