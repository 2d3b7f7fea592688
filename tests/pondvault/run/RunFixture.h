// RunFixture: a virtual-clock runtime with a library context, the display
// over the built assets, tweens, a physics world at gravity 14 and the
// particle engine, for the run's tests. PNGs that show a run are written
// into the test build folder.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/Files.h"
#include "platform/Random.h"
#include "platform/Runtime.h"
#include "platform/display/Display.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/tween/Tweens.h"
#include "pondvault/config/GameConstants.h"
#include "pondvault/config/VLStyleConfig.h"
#include "vlplinthlibrary/core/VLConfigRoot.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLModuleRegistry.h"
#include "vlplinthlibrary/core/VLRequire.h"
#include "vlplinthlibrary/core/VLScreenDimensions.h"
#include "vlplinthlibrary/core/VLStartupContracts.h"
#include "vlplinthlibrary/particles/VLParticles.h"
#include "PvBuildPaths.h"

namespace runtest {

inline std::filesystem::path outputFolder() { return std::filesystem::path(PV_GENERATED_ASSETS_DIR).parent_path(); }

// The sound player as the run sees it: every play with its time and pitch.
struct SoundLog : vl::contract::SoundPlayer {
    struct Played {
        std::string name;
        double atMs, pitch;
    };
    explicit SoundLog(platform::Runtime& clock) : runtime(clock) {}
    void playSound(std::string_view descriptor) override { played.push_back({std::string(descriptor), runtime.nowMs(), 1}); }
    void playSoundWith(std::string_view descriptor, double, double pitch) override {
        played.push_back({std::string(descriptor), runtime.nowMs(), pitch});
    }
    void stopSound(std::string_view descriptor) override { stopped.emplace_back(descriptor); }
    int count(std::string_view name) const {
        int n = 0;
        for (const Played& each : played) n += each.name == name;
        return n;
    }
    platform::Runtime& runtime;
    std::vector<Played> played;
    std::vector<std::string> stopped;
};

class RunFixture : public ::testing::Test {
protected:
    RunFixture()
        : files(platform::Files::layoutFor(std::filesystem::path(testing::TempDir()) / "run-data",
                                           PV_GENERATED_ASSETS_DIR)),
          context(vl::ContextPlatform{&runtime, &files, nullptr, &random}) {
        context.set(std::make_shared<vl::VLConfigRoot>());
        display = &context.set(std::make_shared<platform::Display>(runtime, PV_GENERATED_ASSETS_DIR));
        tweens = &context.set(std::make_shared<platform::Tweens>(runtime));
        platform::PhysicsWorldParams params;
        params.gravityY = pv::GameConstants::kGravity;
        params.stepMode = platform::PhysicsStepMode::Fixed;
        physics = &context.set(std::make_shared<platform::PhysicsWorld>(runtime, params));
        particles = &context.get<vl::VLParticles>();
    }

    // The game's style sheet, for what draws with it (the sky's bands).
    void loadStyleSheet() {
        // The screen the style factories measure: the one the run's code
        // assumes without a window.
        auto& screen = context.get<vl::VLScreenDimensions>();
        screen.setDisplaySource([] { return vl::DisplayValues{}; });
        screen.install();
        pv::registerStyleConfig(context.get<vl::VLModuleRegistry>());
        context.get<vl::VLRequire>().require(std::string(pv::kStyleConfigModule));
    }

    // Sounds reach `sounds` from here on.
    std::shared_ptr<SoundLog> listenToSounds() {
        auto log = std::make_shared<SoundLog>(runtime);
        context.get<vl::VLModuleRegistry>().add("vlplinthlibrary.VLAudio", [log](vl::ModuleLoad&) {
            return vl::Module::of(log).with<vl::contract::SoundPlayer>(log);
        });
        return log;
    }

    platform::Runtime runtime;
    platform::Files files;
    platform::Random random{20};
    vl::Context context;
    platform::Display* display = nullptr;
    platform::Tweens* tweens = nullptr;
    platform::PhysicsWorld* physics = nullptr;
    vl::VLParticles* particles = nullptr;
};

}  // namespace runtest
