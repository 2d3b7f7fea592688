// Tests of the particle modules' registration: the engine loads by name from
// the context's display and offers the automatic update to the start-up.
#include "vlplinthlibrary/particles/VLParticleModules.h"

#include <gtest/gtest.h>

#include "platform/Random.h"
#include "platform/Runtime.h"
#include "vlplinthlibrary/core/VLModuleFactories.h"
#include "vlplinthlibrary/particles/VLParticleLoader.h"
#include "vlplinthlibrary/particles/VLParticles.h"
#include "PvBuildPaths.h"

// Loads the particle engine and the emitter loader by name through the registry. The engine must
// also offer the start-up's automatic-update contract, and starting it through that contract must
// show on the engine found in the context.
TEST(VLParticleModules, EngineLoadsByNameAndStartsItsAutomaticUpdate) {
    platform::Runtime runtime;
    platform::Random random{1};
    vl::Context context{vl::ContextPlatform{&runtime, nullptr, nullptr, &random}};
    // Has to be in the context before the load, because the engine takes its display from there.
    context.set(std::make_shared<platform::Display>(runtime, PV_GENERATED_ASSETS_DIR));
    vl::VLModuleRegistry registry(context);
    vl::registerParticleModules(registry, "vlplinthlibrary.");

    vl::ModuleLoadResult engine = registry.load("vlplinthlibrary.VLParticles");
    ASSERT_TRUE(engine.ok()) << engine.error;
    auto autoUpdate = engine.module.as<vl::contract::AutoUpdate>();
    ASSERT_NE(autoUpdate, nullptr);
    autoUpdate->startAutoUpdate();
    EXPECT_TRUE(context.find<vl::VLParticles>()->autoUpdating());

    vl::ModuleLoadResult loader = registry.load("vlplinthlibrary.VLParticleLoader");
    ASSERT_TRUE(loader.ok()) << loader.error;
    // Empties the context while the runtime, the random source and the registry still exist.
    context.reset();
}
