// Window: the SDL window (or, headless, an off-screen software surface) and
// the translation of SDL's events into runtime events: quit, suspend/resume
// on focus loss and minimise, "resize", and "key" (Escape is "back").
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;
union SDL_Event;

namespace platform {

class Runtime;

struct WindowOptions {
    bool headless = false;
    int width = 960;
    int height = 640;
    std::string title = "Pond Vault";
};

// SDL's video drivers that show nothing on a screen ("dummy", "offscreen").
bool isDisplaylessVideoDriver(std::string_view driver);

class Window {
public:
    static std::unique_ptr<Window> open(const WindowOptions& options, std::string* error = nullptr);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    bool isHeadless() const { return window_ == nullptr; }
    SDL_Renderer* renderer() { return renderer_; }
    int pixelWidth() const;
    int pixelHeight() const;

    // Drains SDL's queue into runtime events; window mode only. Raw events
    // also go to the listener (the touch facility reads the mouse there).
    void pollEvents(Runtime& runtime);
    void setRawEventListener(std::function<void(const SDL_Event&)> listener) { rawListener_ = std::move(listener); }
    // Called with the new size in renderer pixels when the window is resized;
    // without one, pollEvents dispatches the runtime event "resize" itself.
    void setResizeListener(std::function<void(int, int)> listener) { resizeListener_ = std::move(listener); }
    // Renderer pixels per window point (above 1 on high-density screens).
    double pointScale() const;
    void present();
    // Reads the last drawn frame back and writes it as PNG.
    bool saveScreenshot(const std::filesystem::path& path, std::string* error = nullptr);

private:
    Window() = default;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* surface_ = nullptr;  // headless target
    bool ownsVideo_ = false;
    bool suspended_ = false;
    std::function<void(const SDL_Event&)> rawListener_;
    std::function<void(int, int)> resizeListener_;
};

}  // namespace platform
