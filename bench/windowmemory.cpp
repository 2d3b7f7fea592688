// The memory of a played window run. The whole game runs in a real window on
// the display (DISPLAY; SDL's OpenGL renderer, which is Mesa's llvmpipe under
// Xvfb), drawing and showing every frame as the window does, on the virtual
// clock (so frames are counted exactly), with the scenes' images decoded on
// the workers as in the window. A player's first pass: home behind the
// loading screen, Play into the tutorial, its pages tapped through into the
// run, the frog out of the plant until it falls, the revive left to run out,
// the results. Then round after round (missions, a run, its results) until
// 36,000 frames in all.
//
// Headlines, in MiB of the process as the system counts it: "peakMiB" the
// peak (VmHWM) over the first pass; "peakAt3600MiB" and "peakAt36000MiB"
// the peak after that many frames, and "growth" the second over the first
// (the goal is at most 1.02); "residentAt3600MiB", "residentAt36000MiB" what
// is resident then. "texturesMiB" the textures alive at the first pass's
// peak sample (llvmpipe keeps them in the process's memory; a GPU keeps them
// in its own), "driverLibsMiB" the resident code and data of the GL driver's
// libraries (LLVM, Mesa's DRI driver and their GL and X glue) at the end,
// "windowOpenMiB" what opening the window and its GL context made resident.
// Without a display it reports an error and measures nothing.
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include <benchmark/benchmark.h>

#include "GameBenchMain.h"
#include "platform/ProcessMemory.h"
#include "platform/Window.h"
#include "platform/display/SdlRenderer.h"
#include "pondvault/config/Constants.h"
#include "pondvault/screens/ScreenGame/ScreenGame.h"
#include "support/GameWorld.h"

namespace {

constexpr double kMiB = 1024.0 * 1024.0;
constexpr long kFirstMilestone = 3600;
constexpr long kLastMilestone = 36000;

double mib(std::size_t bytes) { return static_cast<double>(bytes) / kMiB; }

// The resident bytes of the GL driver's libraries, from /proc/self/smaps.
std::size_t driverLibraryBytes() {
    static constexpr std::string_view kDriverParts[] = {"/dri/", "libLLVM", "libGLX", "libGLdispatch", "libglapi",
                                                        "libGL.so", "libEGL", "libgbm", "libdrm", "libz3",
                                                        "libxcb-glx", "libxcb-dri", "libxshmfence", "libsensors"};
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    bool driver = false;
    std::size_t bytes = 0;
    while (std::getline(smaps, line)) {
        if (line.rfind("Rss:", 0) == 0) {
            if (driver) bytes += std::stoull(line.substr(4)) * 1024;
        } else if (!line.empty() && line.find(':') > line.find(' ')) {
            // A mapping's first line: "start-end perms offset dev inode [path]".
            driver = false;
            for (std::string_view part : kDriverParts) driver = driver || line.find(part) != std::string::npos;
        }
    }
    return bytes;
}

struct WindowedRun : testsupport::GameWorld {
    explicit WindowedRun(std::unique_ptr<platform::Window> opened)
        : window(std::move(opened)), renderer(window->renderer()) {
        renderer.releasesPixelsAfterUpload = true;
        display.setRenderer(&renderer, platform::DrawSchedule::EveryFrame);
        display.imagePreparer().setDecoding(platform::ImagePreparer::Decoding::OnWorkers);
        runtime.addFrameHook(platform::FramePhase::Input, [this](const platform::FrameInfo&) { window->pollEvents(runtime); });
        runtime.addFrameHook(platform::FramePhase::Render, [this](const platform::FrameInfo&) {
            if (display.drewLastFrame()) window->present();
        });
        pv::registerGameScenes(context, scenes);
    }
    ~WindowedRun() { tweens.cancelAll(); }

    void play(long count) {
        for (long i = 0; i < count; ++i) frame();
    }
    void frame() {
        runtime.advanceFrames(1);
        ++frames;
        if (frames == kFirstMilestone) at3600 = {platform::residentBytes(), platform::peakResidentBytes()};
        if (frames == kLastMilestone) at36000 = {platform::residentBytes(), platform::peakResidentBytes()};
        if (sampling) sample();
    }
    // Keeps the largest resident size seen and the textures alive at it.
    void sample() {
        const std::size_t resident = platform::residentBytes();
        if (resident > sampledPeak) {
            sampledPeak = resident;
            texturesAtPeak = renderer.textureBytes();
        }
    }
    // A tap at content coordinates, then `after` frames.
    void tap(double x, double y, long after) {
        display.touch().began(1, x, y);
        frame();
        display.touch().ended(1, x, y);
        play(after);
    }
    bool showing(std::string_view scene) const { return scenes.currentSceneName() == scene; }
    bool overlay(std::string_view scene) const { return scenes.overlayName() == scene; }

    // Out of the start plant, until the frog falls and its revive runs out.
    void playARun() {
        for (int i = 0; i < 120 && !showing(pv::gameScreenVeskFile); ++i) frame();
        play(60);
        tap(240, 160, 0);
        for (int i = 0; i < 60 * 60 && !overlay(pv::continueScreenVeskFile); ++i) frame();
        for (int i = 0; i < 60 * 15 && !showing(pv::gameOverScreenVeskFile); ++i) frame();
        play(120);
    }

    void firstPass() {
        startGame();
        play(7 * 60);  // the loading screen, then home
        tap(240, 195, 90);  // Play: a first play opens the tutorial
        for (int page = 0; page < 12 && !showing(pv::gameScreenVeskFile); ++page) tap(240, 160, 90);
        playARun();
    }

    // Missions, then a run and its results, as the results' Play leads.
    void round() {
        scenes.gotoScene(std::string(pv::achievementsScreenVeskFile));
        play(90);
        scenes.gotoScene(std::string(pv::gameScreenVeskFile));
        if (!overlay(pv::buffsScreenVeskFile)) play(30);
        if (overlay(pv::buffsScreenVeskFile)) scenes.hideOverlay("", 0);
        playARun();
    }

    struct Figures {
        std::size_t resident = 0, peak = 0;
    };
    std::unique_ptr<platform::Window> window;
    platform::SdlRenderer renderer;
    long frames = 0;
    bool sampling = true;
    std::size_t sampledPeak = 0, texturesAtPeak = 0;
    Figures at3600, at36000;
};

void PlayedWindowRunMemory(benchmark::State& state) {
    platform::returnLargeBlocksToTheSystem();  // as the game does
    std::string error;
    const std::size_t beforeWindow = platform::residentBytes();
    auto window = platform::Window::open(platform::WindowOptions{}, &error);
    const std::size_t afterWindow = platform::residentBytes();
    const std::size_t windowOpened = afterWindow > beforeWindow ? afterWindow - beforeWindow : 0;
    if (!window || window->isHeadless()) {
        state.SkipWithError(("needs a display: " + error).c_str());
        return;
    }
    WindowedRun run(std::move(window));
    double firstPassPeak = 0;
    for (auto _ : state) {
        run.firstPass();
        firstPassPeak = mib(platform::peakResidentBytes());
        run.sampling = false;
        while (run.frames < kLastMilestone) run.round();
    }
    state.counters["frames"] = static_cast<double>(run.frames);
    state.counters["peakMiB"] = firstPassPeak;
    state.counters["texturesMiB"] = mib(run.texturesAtPeak);
    state.counters["driverLibsMiB"] = mib(driverLibraryBytes());
    state.counters["windowOpenMiB"] = mib(windowOpened);
    state.counters["peakAt3600MiB"] = mib(run.at3600.peak);
    state.counters["peakAt36000MiB"] = mib(run.at36000.peak);
    state.counters["growth"] = run.at3600.peak > 0 ? static_cast<double>(run.at36000.peak) / run.at3600.peak : 0;
    state.counters["residentAt3600MiB"] = mib(run.at3600.resident);
    state.counters["residentAt36000MiB"] = mib(run.at36000.resident);
}
BENCHMARK(PlayedWindowRunMemory)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return bench::runGameBenchmarks(argc, argv, /*realWindow=*/true); }
