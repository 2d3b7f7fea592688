/*
 * Opens either a visible SDL window or an in-memory surface with a software renderer, and turns
 * SDL events into calls on the runtime. Code that draws goes through the one renderer in both
 * modes; the visible mode adds the video subsystem, event polling and presenting. A headless
 * window has a null window handle, and polling, presenting and scaling test that handle to become
 * no-ops or answer 1. Screenshots read pixels back from the renderer, so they work in either mode.
 */
#include "platform/Window.h"

#include <SDL.h>
#include <SDL_image.h>
#include <nlohmann/json.hpp>

#include "platform/Runtime.h"

namespace platform {

namespace {

void setError(std::string* error, std::string text) {
    if (error != nullptr) *error = std::move(text);
}

// Escape and the Android back key share the name "back", so one handler serves both. Other keys
// take SDL's name in lower case: "Left" becomes "left".
std::string keyName(SDL_Keycode key) {
    if (key == SDLK_ESCAPE || key == SDLK_AC_BACK) return "back";
    std::string name = SDL_GetKeyName(key);
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

}  // namespace

bool isDisplaylessVideoDriver(std::string_view driver) {
    return driver == "dummy" || driver == "offscreen";
}

// Fills the window step by step; on an early return the destructor frees whatever was already
// stored in it. The error text is built before that cleanup runs, so SDL's message still belongs
// to the failed call.
std::unique_ptr<Window> Window::open(const WindowOptions& options, std::string* error) {
    std::unique_ptr<Window> window(new Window());
    if (options.headless) {
        window->surface_ = SDL_CreateRGBSurfaceWithFormat(0, options.width, options.height, 32,
                                                          SDL_PIXELFORMAT_ARGB8888);
        if (window->surface_ == nullptr) {
            setError(error, std::string("cannot create the off-screen surface: ") + SDL_GetError());
            return nullptr;
        }
        window->renderer_ = SDL_CreateSoftwareRenderer(window->surface_);
    } else {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            setError(error, std::string("cannot start the video system: ") + SDL_GetError());
            return nullptr;
        }
        // Set as soon as the subsystem is up, so the failure returns below also shut it down.
        window->ownsVideo_ = true;
        // These drivers draw nowhere: a window on them would run unseen for ever.
        const char* driver = SDL_GetCurrentVideoDriver();
        // A null driver is tested as "", which matches neither name, so the message below never
        // appends a null pointer.
        if (isDisplaylessVideoDriver(driver != nullptr ? driver : "")) {
            setError(error, std::string("no display (SDL video driver \"") + driver + "\")");
            return nullptr;
        }
        // Art is scaled to the window: filter it smoothly.
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
        window->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                           options.width, options.height, SDL_WINDOW_RESIZABLE);
        if (window->window_ == nullptr) {
            setError(error, std::string("cannot open the window: ") + SDL_GetError());
            return nullptr;
        }
        // Tries a hardware renderer with vsync first; the software fallback asks for no vsync, so
        // presenting may then return without waiting for the display.
        window->renderer_ = SDL_CreateRenderer(window->window_, -1,
                                               SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        if (window->renderer_ == nullptr) {
            window->renderer_ = SDL_CreateRenderer(window->window_, -1, SDL_RENDERER_SOFTWARE);
        }
    }
    // Catches a failed renderer from both branches, headless included.
    if (window->renderer_ == nullptr) {
        setError(error, std::string("cannot create a renderer: ") + SDL_GetError());
        return nullptr;
    }
    SDL_SetRenderDrawBlendMode(window->renderer_, SDL_BLENDMODE_BLEND);
    return window;
}

Window::~Window() {
    // The renderer goes before the window or surface it draws into, and the video subsystem goes
    // last.
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    if (surface_ != nullptr) SDL_FreeSurface(surface_);
    if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

int Window::pixelWidth() const {
    int width = 0, height = 0;
    if (renderer_ != nullptr) SDL_GetRendererOutputSize(renderer_, &width, &height);
    return width;
}

int Window::pixelHeight() const {
    int width = 0, height = 0;
    if (renderer_ != nullptr) SDL_GetRendererOutputSize(renderer_, &width, &height);
    return height;
}

void Window::pollEvents(Runtime& runtime) {
    if (window_ == nullptr) return;
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        // Sees each polled event first, including types the switch ignores.
        if (rawListener_) rawListener_(event);
        switch (event.type) {
            case SDL_QUIT:
                runtime.requestExit();
                break;
            case SDL_WINDOWEVENT:
                switch (event.window.event) {
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                    case SDL_WINDOWEVENT_MINIMIZED:
                        // Minimizing can report both a lost focus and a minimize; the flag lets
                        // only the first one send a suspend, and resume works the same way.
                        if (!suspended_) {
                            suspended_ = true;
                            runtime.dispatchSystemEvent(system_event::kSuspend);
                        }
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                    case SDL_WINDOWEVENT_RESTORED:
                        if (suspended_) {
                            suspended_ = false;
                            runtime.dispatchSystemEvent(system_event::kResume);
                        }
                        break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        // A listener replaces the "resize" event and gets renderer pixels, while
                        // the event carries the window's own units.
                        if (resizeListener_) {
                            resizeListener_(pixelWidth(), pixelHeight());
                            break;
                        }
                        runtime.events().dispatch(
                            "resize", nlohmann::json{{"width", event.window.data1}, {"height", event.window.data2}});
                        break;
                    default:
                        break;
                }
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                nlohmann::json data{{"phase", event.type == SDL_KEYDOWN ? "down" : "up"},
                                    {"keyName", keyName(event.key.keysym.sym)}};
                const bool handled = runtime.dispatchKey(data);
                // An unhandled back key closes the game, as on a phone.
                if (event.type == SDL_KEYUP && data["keyName"] == "back" && !handled) {
                    runtime.requestExit();
                }
                break;
            }
            default:
                break;
        }
    }
}

// Renderer pixels per window unit: 1600 pixels across an 800-unit window give 2. A zero width
// answers 1 instead of dividing by zero.
double Window::pointScale() const {
    if (window_ == nullptr) return 1;
    int width = 0, height = 0;
    SDL_GetWindowSize(window_, &width, &height);
    return width > 0 ? static_cast<double>(pixelWidth()) / width : 1;
}

void Window::present() {
    if (renderer_ != nullptr && window_ != nullptr) SDL_RenderPresent(renderer_);
}

// Call it before present(), since SDL leaves the back buffer's content undefined afterwards.
bool Window::saveScreenshot(const std::filesystem::path& path, std::string* error) {
    const int width = pixelWidth();
    const int height = pixelHeight();
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (shot == nullptr) {
        setError(error, SDL_GetError());
        return false;
    }
    bool ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels, shot->pitch) == 0;
    if (ok) ok = IMG_SavePNG(shot, path.c_str()) == 0;
    if (!ok) setError(error, std::string("cannot save ") + path.string() + ": " + SDL_GetError());
    SDL_FreeSurface(shot);
    return ok;
}

}  // namespace platform
