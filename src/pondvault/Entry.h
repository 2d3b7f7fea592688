// Entry: the game's start. Registers the library's and the game's modules,
// loads the constants, the content settings and the library configuration,
// starts the library through its legacy sequence, binds the further globals,
// builds the game-wide objects, registers the screens and goes to the home
// scene behind the loading screen. Modules that do not exist yet are failed
// loads: reported, skipped, and the start goes on.
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "vlplinthlibrary/core/VLDevices.h"

namespace platform {
class Display;
class SceneManager;
}  // namespace platform

namespace vl {
class Context;
class VLModuleRegistry;
}  // namespace vl

namespace pv {

struct StartOptions {
    // Developer switches over what the configuration file leaves (release).
    std::optional<bool> debug;
    std::optional<bool> debugTools;
    // The device the build describes itself as: a Google-store Android phone.
    vl::DeviceSystemInfo device{"Android", "Desktop", "device", "4.4.2", std::nullopt, std::nullopt};
    bool simulator = false;
    // The window's size in pixels: the first screen geometry when there is no display.
    double windowPixelWidth = 960;
    double windowPixelHeight = 640;
    // The platform's display (its content scaling gives the screen geometry)
    // and scene manager (the home scene is shown there); both may be null.
    platform::Display* display = nullptr;
    platform::SceneManager* scenes = nullptr;
    // The first scene when not the home screen (a replayed run starts in the
    // game scene); shown without the loading screen.
    std::string firstScene;
};

// What the start did, for the game loop and for tests.
struct EntryState {
    std::string currentScene;
    bool sceneIsEmpty = false;  // no scene module exists for it yet
    bool purgeOnSceneChange = false;
    bool statusBarHidden = false;
    bool idleTimerDisabled = false;
    nlohmann::json bannerParams;  // the mission banner's parameters
    int reminderSteps = 0;        // times the weekly reminder was rescheduled
};

// The game's own modules by name ("Constants", "config", "VLConfig", "VL").
void registerGameModules(vl::VLModuleRegistry& registry);

// Starts the game on `context` (runtime and files set). Runs once.
EntryState& startGame(vl::Context& context, const StartOptions& options = {});

}  // namespace pv
