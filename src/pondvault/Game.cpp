// Game: opens the window (or the headless surface), sets up the display, touch,
// scenes and tweens on the runtime, shows the first scene and runs the frames.
#include "pondvault/Game.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

#include "platform/Files.h"
#include "platform/Runtime.h"
#include "platform/Window.h"
#include "platform/display/Display.h"
#include "platform/display/SdlRenderer.h"
#include "platform/scene/SceneManager.h"
#include "platform/tween/Tweens.h"
#include "pondvault/demo/DisplayDemo.h"

namespace pv {

int runGame(const Options& options) {
    const auto mode = options.headless ? platform::ClockMode::Virtual : platform::ClockMode::Real;
    platform::Runtime runtime(mode);
    const auto dataDir = options.dataDir.empty() ? platform::Files::defaultDataDir()
                                                 : std::filesystem::path(options.dataDir);
    platform::Files files(platform::Files::layoutFor(dataDir, platform::Files::defaultResourceDir()));

    std::string error;
    platform::WindowOptions windowOptions;
    windowOptions.headless = options.headless;
    auto window = platform::Window::open(windowOptions, &error);
    if (!window) {
        std::fprintf(stderr, "pondvault: %s\n", error.c_str());
        return 1;
    }
    // Input first, so touches polled this frame are delivered this frame.
    runtime.addFrameHook(platform::FramePhase::Input, [&](const platform::FrameInfo&) { window->pollEvents(runtime); });

    platform::SdlRenderer renderer(window->renderer());
    platform::Display display(runtime, platform::Files::defaultResourceDir());
    platform::Tweens tweens(runtime);
    platform::SceneManager scenes(display, tweens);
    display.resize(window->pixelWidth(), window->pixelHeight());
    display.setRenderer(&renderer);
    window->setResizeListener([&](int width, int height) { display.resize(width, height); });
    window->setRawEventListener([&](const SDL_Event& event) {
        display.touch().handleSdlEvent(event, display.scaling(), window->pointScale());
    });
    // The display draws in the render phase; the frame is shown after it.
    runtime.addFrameHook(platform::FramePhase::Render, [&](const platform::FrameInfo&) { window->present(); });

    demo::registerDisplayDemo(scenes, display, tweens);
    scenes.gotoScene(demo::kDisplayDemoScene);

    runtime.dispatchSystemEvent(platform::system_event::kStart);
    if (options.headless) {
        demo::scriptDemoTouches(runtime, display);
        runtime.advanceFrames(static_cast<int>(options.frames.value_or(1)));
    } else {
        while (!runtime.exitRequested()) {
            const double frameStart = runtime.nowMs();
            runtime.runFrame();
            const double spent = runtime.nowMs() - frameStart;
            if (spent < platform::Runtime::kFrameMs) {
                std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(platform::Runtime::kFrameMs - spent));
            }
        }
    }
    runtime.dispatchSystemEvent(platform::system_event::kExit);

    if (!options.screenshot.empty() && !renderer.savePng(options.screenshot, &error)) {
        std::fprintf(stderr, "pondvault: %s\n", error.c_str());
        return 1;
    }
    scenes.removeAll();
    return 0;
}

}  // namespace pv
