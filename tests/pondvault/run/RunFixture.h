// RunFixture: a virtual-clock runtime with a library context, the display
// over the built assets, tweens, a physics world at gravity 14 and the
// particle engine, for the run's tests. PNGs that show a run are written
// into the test build folder.
#pragma once

#include <filesystem>
#include <memory>

#include <gtest/gtest.h>

#include "platform/Files.h"
#include "platform/Random.h"
#include "platform/Runtime.h"
#include "platform/display/Display.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/tween/Tweens.h"
#include "pondvault/config/GameConstants.h"
#include "vlplinthlibrary/core/VLConfigRoot.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/particles/VLParticles.h"

namespace runtest {

inline std::filesystem::path outputFolder() { return std::filesystem::path(PV_GENERATED_ASSETS_DIR).parent_path(); }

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
