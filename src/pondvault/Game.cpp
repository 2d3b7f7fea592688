// Game: opens the window (or the headless surface), builds the platform
// (display, touch, scenes, tweens, physics, audio, native services), starts
// the game through the library's start-up and runs the frames. Until the
// game's screens exist the start ends on an empty home scene; the window then
// shows the platform's playground (display and physics demos).
#include "pondvault/Game.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

#include <SDL.h>

#include "platform/Device.h"
#include "platform/Files.h"
#include "platform/Http.h"
#include "platform/Json.h"
#include "platform/Plugins.h"
#include "platform/Random.h"
#include "platform/Runtime.h"
#include "platform/Window.h"
#include "platform/audio/Audio.h"
#include "platform/display/Display.h"
#include "platform/display/SdlRenderer.h"
#include "platform/native/AlertView.h"
#include "platform/native/Alerts.h"
#include "platform/native/GameNetwork.h"
#include "platform/native/GameNetworkView.h"
#include "platform/native/LocalNotifications.h"
#include "platform/native/NativeServices.h"
#include "platform/native/NativeUi.h"
#include "platform/native/Push.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/SceneManager.h"
#include "platform/tween/Tweens.h"
#include "pondvault/Entry.h"
#include "pondvault/demo/DisplayDemo.h"
#include "pondvault/demo/ParticleDemo.h"
#include "pondvault/demo/PhysicsDemo.h"
#include "vlplinthlibrary/analytics/VLCrashlytics.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/objects/VLBackKeyListeners.h"

namespace pv {

namespace {

// One frame; an exception that escapes game code is reported to crash
// reporting (with the C++ stack) and the game goes on with the next frame.
void runOneFrame(platform::Runtime& runtime, vl::Context& context, bool headless) {
    try {
        if (headless) {
            runtime.advanceFrames(1);
        } else {
            runtime.runFrame();
        }
    } catch (const std::exception& error) {
        vl::reportUncaughtException(context, error);
    }
}

void runFrames(platform::Runtime& runtime, vl::Context& context, const Options& options) {
    if (options.headless) {
        for (long frame = 0; frame < options.frames.value_or(1); ++frame) runOneFrame(runtime, context, true);
        return;
    }
    while (!runtime.exitRequested()) {
        const double frameStart = runtime.nowMs();
        runOneFrame(runtime, context, false);
        const double spent = runtime.nowMs() - frameStart;
        if (spent < platform::Runtime::kFrameMs) {
            std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(platform::Runtime::kFrameMs - spent));
        }
    }
}

// The context holds the platform facilities the library reaches by type;
// they live on this function's stack, so the context does not own them.
template <class T>
void lend(vl::Context& context, T& facility) {
    context.set(std::shared_ptr<T>(&facility, [](T*) {}));
}

// The library's English texts, until the localisation service exists: a
// flat lookup in its Strings.json that answers the key itself when absent.
std::function<std::string(const std::string&)> englishTexts(const platform::Files& files) {
    auto texts = std::make_shared<nlohmann::json>(nlohmann::json::object());
    const auto read = files.read("vlplinthlibrary/localization/en/Strings.json", platform::Directory::Resource);
    if (read.ok()) {
        auto decoded = platform::decodeJson(read.contents);
        if (decoded.value && decoded.value->is_object()) *texts = std::move(*decoded.value);
    }
    return [texts](const std::string& key) {
        auto found = texts->find(key);
        return found != texts->end() && found->is_string() ? found->get<std::string>() : key;
    };
}

}  // namespace

int runGame(const Options& options) {
    const auto mode = options.headless ? platform::ClockMode::Virtual : platform::ClockMode::Real;
    platform::Runtime runtime(mode);
    const auto dataDir = options.dataDir.empty() ? platform::Files::defaultDataDir()
                                                 : std::filesystem::path(options.dataDir);
    const auto resourceDir = platform::Files::defaultResourceDir();
    platform::Files files(platform::Files::layoutFor(dataDir, resourceDir));

    std::string error;
    platform::WindowOptions windowOptions;
    windowOptions.headless = options.headless;
    auto window = platform::Window::open(windowOptions, &error);
    if (!window) {
        std::fprintf(stderr, "pondvault: %s\n", error.c_str());
        if (!options.headless) std::fprintf(stderr, "pondvault: without a display, run with --headless\n");
        return 1;
    }
    // Input first, so touches polled this frame are delivered this frame.
    runtime.addFrameHook(platform::FramePhase::Input, [&](const platform::FrameInfo&) { window->pollEvents(runtime); });

    platform::SdlRenderer renderer(window->renderer());
    platform::Display display(runtime, resourceDir);
    platform::Tweens tweens(runtime);
    platform::SceneManager scenes(display, tweens);
    display.resize(window->pixelWidth(), window->pixelHeight());
    display.setRenderer(&renderer);
    window->setResizeListener([&](int width, int height) { display.resize(width, height); });

    platform::PhysicsWorld physics(runtime);
    platform::Audio audio(runtime);
    platform::PluginRegistry plugins;
    platform::Random random;
    platform::HttpClient http(runtime);
    platform::DeviceOptions deviceOptions;
    deviceOptions.simulator = options.simulator;
    deviceOptions.pixelWidth = window->pixelWidth();
    deviceOptions.pixelHeight = window->pixelHeight();
    const platform::DeviceInfo device = platform::describeDevice(deviceOptions, files);
    platform::NativeServicesParams nativeParams;
    nativeParams.mode = options.headless ? platform::NativeMode::Headless : platform::NativeMode::Desktop;
    nativeParams.store = deviceOptions.store;
    nativeParams.locale = device.locale;
    platform::NativeServices native(runtime, files, nativeParams);
    native.registerPlugins(plugins);
    // Made before the library starts, so the back key reaches an open dialog first.
    platform::AlertView alertView(runtime, display, native.alerts());
    platform::GameNetworkView gameNetworkView(runtime, display, native.gameNetwork());

    vl::Context context(vl::ContextPlatform{&runtime, &files, &plugins, &random, &http});
    platform::DeviceInfo deviceInfo = device;
    lend(context, display);
    lend(context, tweens);
    lend(context, scenes);
    lend(context, physics);
    lend(context, audio);
    lend(context, native.alerts());
    lend(context, native.localNotifications());
    lend(context, native.push());
    lend(context, native.ui());
    lend(context, native.gameNetwork());
    lend(context, deviceInfo);
    runtime.dispatchSystemEvent(platform::system_event::kStart);
    StartOptions start;
    start.device = vl::DeviceSystemInfo::from(device);
    start.simulator = options.simulator;
    start.debug = options.debug;
    start.windowPixelWidth = window->pixelWidth();
    start.windowPixelHeight = window->pixelHeight();
    start.display = &display;
    start.scenes = &scenes;
    const EntryState& entry = startGame(context, start);

    std::unique_ptr<demo::PhysicsDemo> physicsDemo;
    std::unique_ptr<demo::ParticleDemo> particleDemo;
    demo::DemoViewport viewport = demo::DemoViewport::letterbox(window->pixelWidth(), window->pixelHeight());
    if (entry.sceneIsEmpty) {
        demo::registerDisplayDemo(scenes, display, tweens);
        scenes.gotoScene(demo::kDisplayDemoScene);
        physicsDemo = demo::startPhysicsDemo(runtime, physics, audio, resourceDir);
        particleDemo = std::make_unique<demo::ParticleDemo>(context, display);
        // As the home screen does: the back key asks whether to leave the game.
        auto& backKey = context.get<vl::VLBackKeyListeners>();
        backKey.setTranslator(englishTexts(files));
        backKey.addHomeBackKeyListener();
        if (options.headless) {
            demo::scriptDemoTouches(runtime, display);
            // A tap on the open sky leaves a sparkle burst.
            runtime.performWithDelay(1300, [&display](const platform::TimerEvent&) { display.touch().began(3, 330, 80); });
            runtime.performWithDelay(1350, [&display](const platform::TimerEvent&) { display.touch().ended(3, 330, 80); });
        }
    }
    window->setRawEventListener([&](const SDL_Event& event) {
        display.touch().handleSdlEvent(event, display.scaling(), window->pointScale());
        if (physicsDemo) physicsDemo->handleSdlEvent(event, viewport);
    });
    // The display draws in the render phase (its hook came first); the demo's
    // outlines go over it, then the frame is shown.
    runtime.addFrameHook(platform::FramePhase::Render, [&](const platform::FrameInfo&) {
        if (physicsDemo && !alertView.isShowing() && !gameNetworkView.isShowing()) {
            viewport = demo::DemoViewport::letterbox(window->pixelWidth(), window->pixelHeight());
            physicsDemo->draw(window->renderer(), viewport);
        }
        window->present();
    });

    runFrames(runtime, context, options);
    runtime.dispatchSystemEvent(platform::system_event::kExit);

    const bool saved = options.screenshot.empty() || renderer.savePng(options.screenshot, &error);
    // Scenes go while the library they use still exists.
    particleDemo.reset();
    physicsDemo.reset();
    scenes.removeAll();
    context.reset();
    if (!saved) {
        std::fprintf(stderr, "pondvault: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

}  // namespace pv
