// PreRunScreensWorld: the whole game started on a virtual clock for the
// tests of the missions screen and the boosts overlay: a fresh data folder,
// the built assets, the display of a window (960 x 640 pixels unless told),
// the scene manager, physics, audio on OpenAL's null device, and the native services in scripted mode (the
// test answers alerts and store purchases). The game's screens are registered
// with the game scene. `png` saves the current frame beside the built assets.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "PvBuildPaths.h"
#include "support/ReferencePictures.h"
#include "platform/Files.h"
#include "platform/Plugins.h"
#include "platform/Random.h"
#include "platform/Runtime.h"
#include "platform/audio/Audio.h"
#include "platform/display/Display.h"
#include "platform/display/SoftwareRenderer.h"
#include "platform/display/Text.h"
#include "platform/native/Alerts.h"
#include "platform/vendors/GameNetwork.h"
#include "platform/native/LocalNotifications.h"
#include "platform/native/NativeUi.h"
#include "platform/native/NativeServices.h"
#include "platform/vendors/Store.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/SceneManager.h"
#include "platform/tween/Tweens.h"
#include "pondvault/Entry.h"
#include "pondvault/config/Constants.h"
#include "pondvault/config/GameConstants.h"
#include "pondvault/screens/ScreenGame/ScreenGame.h"
#include "support/TempDir.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/economy/VLCredits.h"

namespace prerun {

// The text of the first text object in `object` (itself or inside its groups).
inline std::string textIn(const platform::DisplayObject* object) {
    if (const auto* text = dynamic_cast<const platform::Text*>(object)) return text->text();
    if (const auto* group = dynamic_cast<const platform::Group*>(object)) {
        for (const auto& child : group->children()) {
            if (std::string found = textIn(child.get()); !found.empty()) return found;
        }
    }
    return "";
}

struct World {
    explicit World(int pixelWidth = 960, int pixelHeight = 640)
        : files(platform::Files::layoutFor(data.path(), PV_GENERATED_ASSETS_DIR)),
          display(runtime, PV_GENERATED_ASSETS_DIR),
          tweens(runtime),
          scenes(display, tweens),
          physics(runtime, physicsParams()),
          audio(runtime),
          native(runtime, files, nativeParams()),
          context(vl::ContextPlatform{&runtime, &files, &plugins, &random, nullptr}),
          width(pixelWidth),
          height(pixelHeight) {
        display.resize(width, height);
        lend(display);
        lend(tweens);
        lend(scenes);
        lend(physics);
        lend(audio);
        lend(native.alerts());
        lend(native.store());
        lend(native.localNotifications());
        lend(native.ui());
        lend(native.gameNetwork());
        pv::StartOptions options;
        options.display = &display;
        options.scenes = &scenes;
        options.windowPixelWidth = width;
        options.windowPixelHeight = height;
        pv::registerGameScenes(context, scenes);
        pv::startGame(context, options);
    }
    ~World() {
        scenes.removeAll();
        context.reset();
    }

    void visit(std::string_view scene) {
        scenes.gotoScene(std::string(scene));
        runtime.advance(1000);
    }
    void tap(double x, double y) {
        display.touch().dispatch(1, platform::TouchPhase::Began, x, y);
        display.touch().dispatch(1, platform::TouchPhase::Ended, x, y);
    }
    void tap(const platform::DisplayObject& object) {
        const platform::Bounds box = object.contentBounds();
        tap((box.xMin + box.xMax) / 2, (box.yMin + box.yMax) / 2);
    }
    double credits(std::string_view name) { return context.get<vl::VLCredits>().getCredits(std::string(name)); }
    void setCredits(std::string_view name, double value) {
        context.get<vl::VLCredits>().setCredits(std::string(name), value);
    }
    // Saves the current frame at the window's size as NAME.png beside the
    // built assets and holds it to its reference picture.
    void png(const std::string& name) {
        platform::SoftwareRenderer renderer(width, height);
        display.render(renderer);
        const auto path = testsupport::picturesOutputFolder() / (name + ".png");
        ASSERT_TRUE(renderer.savePng(path)) << path;
        EXPECT_TRUE(testsupport::matchesReferencePicture(path, name));
    }

    testsupport::TempDir data;
    platform::Runtime runtime{platform::ClockMode::Virtual};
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
    int width, height;

private:
    template <class T>
    void lend(T& facility) {
        context.set(std::shared_ptr<T>(&facility, [](T*) {}));
    }
    static platform::PhysicsWorldParams physicsParams() {
        platform::PhysicsWorldParams params;
        params.gravityY = pv::GameConstants::kGravity;
        params.stepMode = platform::PhysicsStepMode::Fixed;
        return params;
    }
    static platform::NativeServicesParams nativeParams() {
        platform::NativeServicesParams params;
        params.mode = platform::NativeMode::Scripted;
        return params;
    }
};

}  // namespace prerun
