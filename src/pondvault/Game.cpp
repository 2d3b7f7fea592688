#include "pondvault/Game.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

#include <SDL.h>

#include "platform/Files.h"
#include "platform/Runtime.h"
#include "platform/Window.h"

namespace pv {

namespace {

// Until the display tree draws the game, the frame shows the letterboxed
// content area: 480 by 320 content units centred in the window.
void drawPlaceholder(platform::Window& window) {
    SDL_Renderer* renderer = window.renderer();
    const int width = window.pixelWidth();
    const int height = window.pixelHeight();
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    const double scale = std::min(width / 480.0, height / 320.0);
    SDL_Rect content{static_cast<int>((width - 480 * scale) / 2), static_cast<int>((height - 320 * scale) / 2),
                     static_cast<int>(480 * scale), static_cast<int>(320 * scale)};
    SDL_SetRenderDrawColor(renderer, 40, 110, 150, 255);
    SDL_RenderFillRect(renderer, &content);
}

}  // namespace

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
    runtime.addFrameHook(platform::FramePhase::Input, [&](const platform::FrameInfo&) { window->pollEvents(runtime); });
    runtime.addFrameHook(platform::FramePhase::Render, [&](const platform::FrameInfo&) {
        drawPlaceholder(*window);
        window->present();
    });

    runtime.dispatchSystemEvent(platform::system_event::kStart);
    if (options.headless) {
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

    if (!options.screenshot.empty() && !window->saveScreenshot(options.screenshot, &error)) {
        std::fprintf(stderr, "pondvault: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

}  // namespace pv
