// Application: opens the window (or the headless surface), builds the platform
// (display, touch, scenes, tweens, physics, audio, native services), starts
// the game through the library's start-up, which shows the home screen
// behind the loading screen, and runs the frames (a mouse click is a
// touch). Headless, a touch script plays a run from the game scene straight
// away and each finished run prints its summary line.
#include "pondvault/Application.h"

#include <chrono>
#include <climits>
#include <cstdio>
#include <memory>
#include <thread>

#include <SDL.h>

#include "platform/Clock.h"
#include "platform/Device.h"
#include "platform/Files.h"
#include "platform/Http.h"
#include "platform/Json.h"
#include "platform/Plugins.h"
#include "platform/ProcessMemory.h"
#include "platform/Random.h"
#include "platform/Runtime.h"
#include "platform/Window.h"
#include "platform/audio/Audio.h"
#include "platform/display/Display.h"
#include "platform/display/DrawStats.h"
#include "platform/display/SdlRenderer.h"
#include "platform/vendors/AdNetworks.h"
#include "platform/native/ActivityIndicatorView.h"
#include "platform/native/AlertView.h"
#include "platform/native/Alerts.h"
#include "platform/vendors/GameNetwork.h"
#include "platform/vendors/GameNetworkView.h"
#include "platform/native/KeyValuePlugin.h"
#include "platform/native/LocalNotifications.h"
#include "platform/vendors/AdSdkPlugin.h"
#include "platform/vendors/MediaBrixPlugin.h"
#include "platform/native/NativeServices.h"
#include "platform/vendors/Store.h"
#include "platform/native/NativeUi.h"
#include "platform/native/Push.h"
#include "platform/native/TextInput.h"
#include "platform/vendors/WindowsPhoneServicesSide.h"
#include "vlplinthlibrary/persistence/VLTableToDiskCommon.h"
#include "vlplinthlibrary/presentation/VLI18n.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/SceneManager.h"
#include "platform/tween/Tweens.h"
#include "pondvault/Entry.h"
#include "pondvault/TouchReplay.h"
#include "pondvault/config/Constants.h"
#include "pondvault/screens/ScreenGame/ScreenGame.h"
#include "vlplinthlibrary/analytics/VLCrashlytics.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLLogger.h"
#include "vlplinthlibrary/core/VLMath.h"
#include "vlplinthlibrary/objects/VLBackKeyListeners.h"
#include "vlplinthlibrary/presentation/VLAudio.h"

namespace pv {

namespace {

// One frame; an exception that escapes game code is reported to crash
// reporting (with the C++ stack) and the game goes on with the next frame.
void runOneFrame(platform::Runtime& runtime, vl::Context& context) {
    try {
        if (runtime.isVirtual()) {
            runtime.advanceFrames(1);
        } else {
            runtime.runFrame();
        }
    } catch (const std::exception& error) {
        vl::reportUncaughtException(context, error);
    }
}

// The touches of the script due in `frame`, queued for that frame's input.
void injectTouches(const TouchReplay& replay, std::size_t& next, long frame, platform::Display& display) {
    for (; next < replay.touches.size() && replay.touches[next].frame <= frame; ++next) {
        const ScriptedTouch& touch = replay.touches[next];
        if (touch.phase == platform::TouchPhase::Began) display.touch().began(1, touch.x, touch.y);
        if (touch.phase == platform::TouchPhase::Moved) display.touch().moved(1, touch.x, touch.y);
        if (touch.phase == platform::TouchPhase::Ended) display.touch().ended(1, touch.x, touch.y);
    }
}

// A replay without a frame count plays until its first run has ended and the
// results are on screen (a second of them), or at most ten minutes of game time.
constexpr long kReplayFrameLimit = 10 * 60 * 60;
constexpr long kFramesAfterTheEnd = 60;
// A replay's screenshot shows the frame this long after its first touch (the
// frog just shot out of the start plant, in flight over the world).
constexpr long kCaptureAfterFirstTouch = 20;

struct FrameTimes {
    double wallMs = 0, cpuMs = 0;
};

// One frame, timed: its wall time and the CPU the main thread spent on it.
FrameTimes runTimedFrame(platform::Runtime& runtime, vl::Context& context) {
    const auto wallStart = std::chrono::steady_clock::now();
    const double cpuStart = platform::threadCpuMs();
    runOneFrame(runtime, context);
    const double cpuMs = platform::threadCpuMs() - cpuStart;
    return {std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wallStart).count(), cpuMs};
}

// Headless runs one frame unless told otherwise, and draws only the frame it
// captures (the last one, or the one after a replay's first touch). Returns
// the frames run.
long runHeadlessFrames(platform::Runtime& runtime, vl::Context& context, platform::Display& display,
                       const Options& options, const TouchReplay& replay, platform::FrameStatsSummary& summary) {
    std::size_t nextTouch = 0;
    const bool replaying = !replay.touches.empty();
    const long frames = options.frames.value_or(replaying ? kReplayFrameLimit : 1);
    // Saturated: a script's frame numbers are bounded by TouchReplay::kMaxFrame, but never trusted to be.
    const long firstTouch = replaying ? replay.touches.front().frame : 0;
    const long captureFrame = !replaying ? frames - 1
                              : firstTouch > LONG_MAX - kCaptureAfterFirstTouch ? LONG_MAX
                                                                                : firstTouch + kCaptureAfterFirstTouch;
    const auto& summaries = context.get<RunSummaries>().lines;
    std::optional<long> endedAt;
    bool captured = false;
    for (long frame = 0; frame < frames; ++frame) {
        injectTouches(replay, nextTouch, frame, display);
        // A replay whose run ended before its capture frame shows its last frame.
        const bool replayOver = !options.frames && replaying && endedAt && frame - *endedAt >= kFramesAfterTheEnd;
        const bool capture = frame == std::min(captureFrame, frames - 1) || (replayOver && !captured);
        if (capture && !options.screenshot.empty()) display.drawNextFrame();
        captured = captured || capture;
        const FrameTimes times = runTimedFrame(runtime, context);
        summary.add(times.wallMs, times.cpuMs);
        if (!endedAt && !summaries.empty()) endedAt = frame;
        if (replayOver) return frame + 1;
    }
    return frames;
}

// The window runs until the player quits, or for the frames asked for,
// drawing every frame at 60 a second. Returns the frames run.
long runWindowFrames(platform::Runtime& runtime, vl::Context& context, platform::Display& display,
                     const platform::SdlRenderer& renderer, const Options& options, const TouchReplay& replay,
                     platform::FrameStatsSummary& summary) {
    std::size_t nextTouch = 0;
    long framesLeft = options.frames.value_or(-1);
    long frame = 0;
    for (; !runtime.exitRequested() && framesLeft != 0; ++frame) {
        if (framesLeft > 0) --framesLeft;
        injectTouches(replay, nextTouch, frame, display);
        const FrameTimes times = runTimedFrame(runtime, context);
        summary.add(times.wallMs, times.cpuMs, display.drewLastFrame() ? renderer.lastFrameStats() : platform::DrawStats{});
        if (options.debug.value_or(false) && times.cpuMs > platform::Runtime::kFrameMs) {
            const auto* scenes = context.find<platform::SceneManager>();
            std::fprintf(stderr, "pondvault: frame %ld took %.1f ms of main-thread CPU (scene \"%s\", overlay \"%s\")\n",
                         frame, times.cpuMs, scenes ? scenes->currentSceneName().c_str() : "",
                         scenes ? scenes->overlayName().c_str() : "");
        }
        if (times.wallMs < platform::Runtime::kFrameMs) {
            std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(platform::Runtime::kFrameMs - times.wallMs));
        }
    }
    return frame;
}

// Runs the frames, timing each into `summary`; with --debug the times (the
// main thread's CPU, and the window's wall time and draw counts) are reported
// at the end.
long runFrames(platform::Runtime& runtime, vl::Context& context, platform::Display& display,
               const platform::SdlRenderer& renderer, const Options& options, const TouchReplay& replay,
               platform::FrameStatsSummary& summary) {
    if (options.headless) {
        const long frames = runHeadlessFrames(runtime, context, display, options, replay, summary);
        if (options.debug.value_or(false)) std::fprintf(stderr, "pondvault: headless %s\n", summary.describe(0).c_str());
        return frames;
    }
    const long frames = runWindowFrames(runtime, context, display, renderer, options, replay, summary);
    if (options.debug.value_or(false)) {
        const double windowPixels = static_cast<double>(display.scaling().pixelWidth()) * display.scaling().pixelHeight();
        std::fprintf(stderr, "pondvault: window %s\n", summary.describe(windowPixels).c_str());
    }
    return frames;
}

// A replay played to its end must have shown a run's results; one that did
// not (the frog still waits in a plant, the run was left for home, an overlay
// took the touches) says so, as its summary is what a caller reads.
bool replayReachedResults(vl::Context& context, const Options& options, const TouchReplay& replay, long framesRun) {
    if (replay.touches.empty() || options.frames || !context.get<RunSummaries>().lines.empty()) return true;
    std::fprintf(stderr,
                 "pondvault: the replay '%s' ended after %ld frames without a run's results: its run did not end "
                 "(the frog waits in a plant or the run was left), or an overlay took its touches\n",
                 options.replay.c_str(), framesRun);
    return false;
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

// Headless runs and replays (in a window too) play on the virtual clock, a
// frame every 1/60 s whatever the frames cost, so a script plays the same run.
bool usesVirtualClock(const Options& options) { return options.headless || !options.replay.empty(); }

// The folder for the player's data: the one asked for; on the virtual clock
// a fresh temporary one (that clock must never date the player's real data);
// else the player's own.
std::filesystem::path chooseDataDir(const Options& options, std::optional<platform::TemporaryDataDir>& temporary) {
    if (!options.dataDir.empty()) return options.dataDir;
    if (!usesVirtualClock(options)) return platform::Files::defaultDataDir();
    temporary.emplace();
    return temporary->path();
}

// The debug log names the seed a run was drawn from, so --seed repeats it.
void logRandomSeed(vl::Context& context) {
    const auto* seed = context.find<vl::VLRandomSeed>();
    if (!seed || !seed->used) return;
    const std::string used = std::to_string(*seed->used);
    context.get<vl::VLLogger>().info({"Random seed " + used + " (--seed " + used + " repeats it)"});
}

// A replay starts in the run and so skips the home screen, whose module loads
// the menus' sounds (the run's pause button plays one of them) before any run.
void loadSoundsOfTheSkippedHome(vl::Context& context) {
    auto* audio = context.find<vl::VLAudio>();
    if (audio == nullptr) return;
    if (auto group = audio->group("kGeneralSoundGroup")) audio->loadSoundGroup(group);
}

}  // namespace

int runApplication(const Options& options, platform::FrameStatsSummary* frameTimes) {
    // A window's scenes each decode and upload tens of MiB of images.
    platform::returnLargeBlocksToTheSystem();
    TouchReplay replay;
    if (!options.replay.empty()) {
        replay = TouchReplay::load(options.replay);
        if (!replay.error.empty()) {
            std::fprintf(stderr, "pondvault: %s\n", replay.error.c_str());
            return 2;
        }
    }
    const auto mode = usesVirtualClock(options) ? platform::ClockMode::Virtual : platform::ClockMode::Real;
    platform::Runtime runtime(mode);
    std::optional<platform::TemporaryDataDir> temporaryDataDir;
    const auto dataDir = chooseDataDir(options, temporaryDataDir);
    // Without its folder a headless run would make the player's files in the current one.
    if (temporaryDataDir && dataDir.empty()) {
        std::fprintf(stderr, "pondvault: no temporary data folder (%s); give one with --data-dir\n",
                     temporaryDataDir->problem().c_str());
        return 1;
    }
    // A folder removed at exit has no crash to survive: its writes need not wait for the disk.
    std::optional<platform::WritesWithoutDiskWaits> noDiskWaits;
    if (temporaryDataDir) noDiskWaits.emplace();
    const auto resourceDir = platform::Files::defaultResourceDir();
    platform::Files files(platform::Files::layoutFor(dataDir, resourceDir));
    const auto dataProblem = files.documentsProblem();
    if (dataProblem) {
        std::fprintf(stderr, "pondvault: cannot keep the player's data in %s: %s; nothing will be saved\n",
                     dataDir.c_str(), dataProblem->c_str());
    }
    // Two games saving into one folder would undo each other's purchases.
    const platform::DataFolderLock folderLock(dataDir);
    if (!dataProblem && !folderLock.held()) {
        std::fprintf(stderr, "pondvault: the data folder %s is in use by another running Pond Vault; close it first\n",
                     dataDir.c_str());
        return 1;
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
    renderer.releasesPixelsAfterUpload = !options.headless;
    renderer.countsPixels = options.debug.value_or(false);
    platform::Display display(runtime, resourceDir);
    platform::Tweens tweens(runtime);
    platform::SceneManager scenes(display, tweens);
    display.resize(window->pixelWidth(), window->pixelHeight());
    display.setRenderer(&renderer,
                        options.headless ? platform::DrawSchedule::OnRequest : platform::DrawSchedule::EveryFrame);
    window->setResizeListener([&](int width, int height) { display.resize(width, height); });

    platform::PhysicsWorld physics(runtime);
    // Headless frames run on the virtual clock, faster than anyone could listen.
    platform::Audio audio(runtime, platform::AudioParams{.silent = options.headless});
    platform::PluginRegistry plugins;
    platform::Random random = options.seed ? platform::Random(*options.seed) : platform::Random();
    platform::HttpClient http(runtime);
    platform::DeviceOptions deviceOptions;
    deviceOptions.simulator = options.simulator;
    deviceOptions.pixelWidth = window->pixelWidth();
    deviceOptions.pixelHeight = window->pixelHeight();
    // What a start makes (a first start's device id and databases) shares
    // one sync of the data folder, owed only where it replaced a file.
    std::optional<platform::GatheredDirectorySyncs> startWrites(std::in_place);
    const platform::DeviceInfo device = platform::describeDevice(deviceOptions, files);
    platform::NativeServicesParams nativeParams;
    nativeParams.mode = options.headless ? platform::NativeMode::Headless : platform::NativeMode::Desktop;
    nativeParams.store = deviceOptions.store;
    nativeParams.locale = device.locale;
    platform::NativeServices native(runtime, files, nativeParams);
    native.registerPlugins(plugins);
    if (auto* windowsPhone = native.windowsPhoneServices()) windowsPhone->setAnonymousId(device.deviceId);
    // The window's native screens: each takes the keys while it shows (ModalKeyGrab).
    platform::AlertView alertView(runtime, display, native.alerts());
    platform::vendors::GameNetworkView gameNetworkView(runtime, display, native.gameNetwork());
    platform::ActivityIndicatorView activityIndicatorView(runtime, display, native.ui());
    platform::vendors::AdNetworks adNetworks(runtime, &display);
    plugins.registerInstance(platform::KeyValuePlugin::kName, std::make_shared<platform::KeyValuePlugin>(files));
    plugins.registerInstance(platform::vendors::MediaBrixPlugin::kName,
                             std::make_shared<platform::vendors::MediaBrixPlugin>(runtime, adNetworks));
    platform::vendors::registerAdSdkPlugins(plugins, adNetworks);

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
    // A replayed script counts its frames from the start of a run.
    if (!replay.touches.empty()) start.firstScene = std::string(gameScreenVeskFile);
    // The confirm-exit question of the back key in the player's language.
    context.get<vl::VLBackKeyListeners>().setTranslator(translatedTexts(context));
    // The library's start-up seeds the run's generator; the option's seed wins.
    context.set(std::make_shared<vl::VLRandomSeed>(vl::VLRandomSeed{options.seed, std::nullopt}));
    // A first start's databases reach the folder whole, with what the start wrote.
    auto& tableDatabases = context.get<vl::VLTableToDiskCommon>();
    tableDatabases.holdNewDatabases();
    startGame(context, start);
    tableDatabases.placeNewDatabases();
    // The start's reminder is made again when the game is left.
    native.localNotifications().holdChanges();
    startWrites.reset();
    if (!replay.touches.empty()) loadSoundsOfTheSkippedHome(context);
    logRandomSeed(context);
    context.get<RunSummaries>().print = options.headless;
    window->setRawEventListener([&](const SDL_Event& event) {
        display.touch().handleSdlEvent(event, display.scaling(), window->pointScale());
        native.textInput().handleSdlEvent(event);
    });
    // The display draws in the render phase (its hook came first), then the frame is shown.
    runtime.addFrameHook(platform::FramePhase::Render, [&](const platform::FrameInfo&) {
        if (display.drewLastFrame()) window->present();
    });

    platform::FrameStatsSummary summary;
    const long framesRun = runFrames(runtime, context, display, renderer, options, replay, summary);
    if (frameTimes != nullptr) *frameTimes = summary;
    const bool replayed = replayReachedResults(context, options, replay, framesRun);
    {
        // What the exit writes (the reminder made again) shares one sync of the folder.
        const platform::GatheredDirectorySyncs exitWrites;
        runtime.dispatchSystemEvent(platform::system_event::kExit);
        native.localNotifications().writeChanges();
    }

    const bool saved = options.screenshot.empty() || renderer.savePng(options.screenshot, &error);
    // Scenes go while the library they use still exists, and with them the
    // transition still running (a run left mid-fade holds its overlay).
    tweens.cancelAll();
    scenes.removeAll();
    context.reset();
    if (!saved) {
        std::fprintf(stderr, "pondvault: %s\n", error.c_str());
        return 1;
    }
    return dataProblem || !replayed ? 1 : 0;
}

}  // namespace pv
