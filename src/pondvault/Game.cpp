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
#include "platform/native/AdNetworks.h"
#include "platform/native/AlertView.h"
#include "platform/native/Alerts.h"
#include "platform/native/GameNetwork.h"
#include "platform/native/GameNetworkView.h"
#include "platform/native/KeyValuePlugin.h"
#include "platform/native/LocalNotifications.h"
#include "platform/native/NativeServices.h"
#include "platform/native/Store.h"
#include "platform/native/NativeUi.h"
#include "platform/native/Push.h"
#include "platform/native/TextInput.h"
#include "vlplinthlibrary/presentation/VLI18n.h"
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

// Headless runs one frame unless told otherwise, and draws only the last one,
// and only when it is captured; the window runs until the player quits, or
// for the frames asked for, drawing every frame.
void runFrames(platform::Runtime& runtime, vl::Context& context, platform::Display& display,
               const Options& options) {
    if (options.headless) {
        const long frames = options.frames.value_or(1);
        for (long frame = 0; frame < frames; ++frame) {
            if (frame == frames - 1 && !options.screenshot.empty()) display.drawNextFrame();
            runOneFrame(runtime, context, true);
        }
        return;
    }
    long framesLeft = options.frames.value_or(-1);
    while (!runtime.exitRequested() && framesLeft != 0) {
        if (framesLeft > 0) --framesLeft;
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

// Texts through the library's translations; a key without one (or before
// the localisation module is loaded) shows as itself.
std::function<std::string(const std::string&)> translatedTexts(vl::Context& context) {
    return [&context](const std::string& key) {
        const auto* i18n = context.find<vl::VLI18n>();
        return i18n != nullptr ? i18n->t(key) : key;
    };
}

// The folder for the player's data: the one asked for; headless, a fresh
// temporary one (its virtual clock must never date the player's real data);
// else the player's own.
std::filesystem::path chooseDataDir(const Options& options, std::optional<platform::TemporaryDataDir>& temporary) {
    if (!options.dataDir.empty()) return options.dataDir;
    if (!options.headless) return platform::Files::defaultDataDir();
    temporary.emplace();
    return temporary->path();
}

}  // namespace

int runGame(const Options& options) {
    const auto mode = options.headless ? platform::ClockMode::Virtual : platform::ClockMode::Real;
    platform::Runtime runtime(mode);
    std::optional<platform::TemporaryDataDir> temporaryDataDir;
    const auto dataDir = chooseDataDir(options, temporaryDataDir);
    const auto resourceDir = platform::Files::defaultResourceDir();
    platform::Files files(platform::Files::layoutFor(dataDir, resourceDir));
    const auto dataProblem = files.documentsProblem();
    if (dataProblem) {
        std::fprintf(stderr, "pondvault: cannot keep the player's data in %s: %s; nothing will be saved\n",
                     dataDir.c_str(), dataProblem->c_str());
    }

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
    display.setRenderer(&renderer,
                        options.headless ? platform::DrawSchedule::OnRequest : platform::DrawSchedule::EveryFrame);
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
    platform::AdNetworks adNetworks(runtime, &display);
    plugins.registerInstance(platform::KeyValuePlugin::kName, std::make_shared<platform::KeyValuePlugin>(files));

    vl::Context context(vl::ContextPlatform{&runtime, &files, &plugins, &random, &http});
    platform::DeviceInfo deviceInfo = device;
    lend(context, display);
    lend(context, tweens);
    lend(context, scenes);
    lend(context, physics);
    lend(context, audio);
    lend(context, native.alerts());
    lend(context, native.store());
    lend(context, native.localNotifications());
    lend(context, native.push());
    lend(context, native.ui());
    lend(context, native.textInput());
    lend(context, native.gameNetwork());
    lend(context, adNetworks);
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
        backKey.setTranslator(translatedTexts(context));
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
        native.textInput().handleSdlEvent(event);
        if (physicsDemo) physicsDemo->handleSdlEvent(event, viewport);
    });
    // The display draws in the render phase (its hook came first); the demo's
    // outlines go over it, then the frame is shown.
    runtime.addFrameHook(platform::FramePhase::Render, [&](const platform::FrameInfo&) {
        if (!display.drewLastFrame()) return;
        if (physicsDemo && !alertView.isShowing() && !gameNetworkView.isShowing()) {
            viewport = demo::DemoViewport::letterbox(window->pixelWidth(), window->pixelHeight());
            physicsDemo->draw(window->renderer(), viewport);
        }
        window->present();
    });

    runFrames(runtime, context, display, options);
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
    return dataProblem ? 1 : 0;
}

}  // namespace pv
