// RunContext: what the run's benchmarks share: a virtual-clock runtime, a
// seeded random generator, files over the built assets, and a library
// context with the display, tweens and a physics world at the run's gravity.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/Files.h"
#include "platform/Random.h"
#include "platform/Runtime.h"
#include "platform/display/Display.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/tween/Tweens.h"
#include "pondvault/config/GameConstants.h"
#include "vlplinthlibrary/core/VLConfigRoot.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "PvBuildPaths.h"

namespace bench {

struct RunContext {
    RunContext(const std::string& dataFolder, std::uint64_t seed)
        : random(seed), files(platform::Files::layoutFor(dataFolder, PV_GENERATED_ASSETS_DIR)) {
        context.set(std::make_shared<vl::VLConfigRoot>());
        display = &context.set(std::make_shared<platform::Display>(runtime, PV_GENERATED_ASSETS_DIR));
        context.set(std::make_shared<platform::Tweens>(runtime));
        platform::PhysicsWorldParams params;
        params.gravityY = pv::GameConstants::kGravity;
        params.stepMode = platform::PhysicsStepMode::Fixed;
        world = &context.set(std::make_shared<platform::PhysicsWorld>(runtime, params));
    }

    platform::Runtime runtime;
    platform::Random random;
    platform::Files files;
    vl::Context context{vl::ContextPlatform{&runtime, &files, nullptr, &random}};
    platform::Display* display = nullptr;
    platform::PhysicsWorld* world = nullptr;
};

}  // namespace bench
