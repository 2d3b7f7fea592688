// RunModules: registration of the run's modules.
#include "pondvault/run/RunModules.h"

#include <nlohmann/json.hpp>

#include "pondvault/config/GameConfiguration.h"
#include "pondvault/run/ParticleCollect.h"
#include "pondvault/run/ParticleHighScore.h"
#include "pondvault/run/ParticleLillypad.h"
#include "pondvault/run/ParticleTurbo.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLModuleRegistry.h"

namespace pv {

namespace {

template <class Preset>
void addPreset(vl::VLModuleRegistry& registry, const char* path) {
    registry.add(path, [](vl::ModuleLoad& load) {
        load.context.get<Preset>();
        return vl::Module::of(load.context.findShared<Preset>());
    });
}

}  // namespace

void registerRunModules(vl::VLModuleRegistry& registry) {
    registry.add("GameLevels", [](vl::ModuleLoad&) { return vl::Module::ofJson(gameLevels()); });
    addPreset<ParticleCollect>(registry, "Particles.ParticleCollect");
    addPreset<ParticleHighScore>(registry, "Particles.ParticleHighScore");
    addPreset<ParticleLillypad>(registry, "Particles.ParticleLillypad");
    addPreset<ParticleTurbo>(registry, "Particles.ParticleTurbo");
}

}  // namespace pv
