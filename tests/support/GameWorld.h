// GameWorld: the platform a started game runs on, as the game's own start
// builds it (display, tweens, scenes, physics, audio on OpenAL's null
// device, native services), over a fresh data folder and the built assets,
// each lent to one library context; for the screens' tests and the
// scene-change benchmark. The clock, the native services' mode (headless, or
// scripted: the caller answers alerts and store purchases), the physics and
// the window's pixels are the caller's.
#pragma once

#include <memory>

#include "PvBuildPaths.h"
#include "platform/Files.h"
#include "platform/Plugins.h"
#include "platform/Random.h"
#include "platform/Runtime.h"
#include "platform/audio/Audio.h"
#include "platform/display/Display.h"
#include "platform/native/Alerts.h"
#include "platform/native/LocalNotifications.h"
#include "platform/native/NativeServices.h"
#include "platform/native/NativeUi.h"
#include "platform/native/Push.h"
#include "platform/native/TextInput.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/SceneManager.h"
#include "platform/tween/Tweens.h"
#include "platform/vendors/GameNetwork.h"
#include "platform/vendors/Store.h"
#include "pondvault/Entry.h"
#include "pondvault/config/GameConstants.h"
#include "support/TempDir.h"
#include "vlplinthlibrary/core/VLContext.h"

namespace testsupport {

// The run's gravity, stepped once a frame whatever the clock did.
inline platform::PhysicsWorldParams fixedStepGamePhysics() {
    platform::PhysicsWorldParams params;
    params.gravityY = pv::GameConstants::kGravity;
    params.stepMode = platform::PhysicsStepMode::Fixed;
    return params;
}

struct GameWorldParams {
    platform::ClockMode clock = platform::ClockMode::Virtual;
    platform::NativeMode natives = platform::NativeMode::Headless;
    platform::PhysicsWorldParams physics = fixedStepGamePhysics();
    int pixelWidth = 960, pixelHeight = 640;
};

class GameWorld {
public:
    explicit GameWorld(const GameWorldParams& params = {})
        : runtime(params.clock),
          files(platform::Files::layoutFor(data.path(), PV_GENERATED_ASSETS_DIR)),
          display(runtime, PV_GENERATED_ASSETS_DIR),
          tweens(runtime),
          scenes(display, tweens),
          physics(runtime, params.physics),
          audio(runtime),
          native(runtime, files, nativesIn(params.natives)),
          context(vl::ContextPlatform{&runtime, &files, &plugins, &random, nullptr}),
          pixelWidth(params.pixelWidth),
          pixelHeight(params.pixelHeight) {
        display.resize(pixelWidth, pixelHeight);
        lend(display), lend(tweens), lend(scenes), lend(physics), lend(audio);
        lend(native.alerts()), lend(native.store()), lend(native.gameNetwork());
        lend(native.localNotifications()), lend(native.push()), lend(native.ui()), lend(native.textInput());
    }
    ~GameWorld() {
        scenes.removeAll();
        context.reset();
    }
    GameWorld(const GameWorld&) = delete;
    GameWorld& operator=(const GameWorld&) = delete;

    // The game's start, at the window's pixels.
    void startGame() {
        pv::StartOptions options;
        options.display = &display;
        options.scenes = &scenes;
        options.windowPixelWidth = pixelWidth;
        options.windowPixelHeight = pixelHeight;
        pv::startGame(context, options);
    }

    // Declared first, so the folder outlives every service that writes to it.
    TempDir data;
    platform::Runtime runtime;
    platform::Files files;
    platform::PluginRegistry plugins;
    platform::Random random{7};
    platform::Display display;
    platform::Tweens tweens;
    platform::SceneManager scenes;
    platform::PhysicsWorld physics;
    platform::Audio audio;
    platform::NativeServices native;
    vl::Context context;
    int pixelWidth, pixelHeight;

private:
    static platform::NativeServicesParams nativesIn(platform::NativeMode mode) {
        platform::NativeServicesParams params;
        params.mode = mode;
        return params;
    }
    template <class T>
    void lend(T& facility) {
        context.set(std::shared_ptr<T>(&facility, [](T*) {}));
    }
};

}  // namespace testsupport
