// RunModules: registration of the run's modules.
#include "pondvault/run/RunModules.h"

#include <nlohmann/json.hpp>

#include "pondvault/config/GameConfiguration.h"
#include "pondvault/run/GameWaves.h"
#include "pondvault/run/ParticleCollect.h"
#include "pondvault/run/ParticlePresets.h"
#include "pondvault/run/PatternData.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLModuleRegistry.h"

namespace pv {

namespace {

// Registers loader functions under dotted module paths, covering the levels, waves, particle
// presets and pattern sets. Registering only stores the functions; the data is fetched from the
// loading context's services when a module is loaded, so a bad pattern file throws then and not
// here.
template <class Preset>
void addPreset(vl::VLModuleRegistry& registry, const char* path) {
    registry.add(path, [](vl::ModuleLoad& load) {
        // Called for its effect: the service must exist in the context before findShared can hand
        // out shared ownership of it.
        load.context.get<Preset>();
        return vl::Module::of(load.context.findShared<Preset>());
    });
}

}  // namespace

void registerRunModules(vl::VLModuleRegistry& registry) {
    registry.add("GameLevels", [](vl::ModuleLoad&) { return vl::Module::ofJson(gameLevels()); });
    addPreset<ParticleCollect>(registry, "Particles.ParticleCollect");
    for (const DataPreset& preset : kDataPresets) {
        // The module name is captured by value because the loader runs after this loop has ended.
        registry.add(std::string(preset.module), [module = preset.module](vl::ModuleLoad& load) {
            return vl::Module::of(load.context.get<ParticlePresets>().shared(module));
        });
    }
    registry.add("GameWaves", [](vl::ModuleLoad&) { return vl::Module::ofJson(gameWavesJson()); });
    for (std::string_view name : patternSetNames()) {
        registry.add("Patterns." + std::string(name), [name](vl::ModuleLoad& load) {
            const PatternSet& set = load.context.get<PatternSets>().set(name);
            nlohmann::json properties{{"minHeight", set.minHeight}, {"maxHeight", set.maxHeight}};
            // The key is left out when the set has no limit, so readers must allow for its
            // absence.
            if (set.minDistance) properties["minDistance"] = *set.minDistance;
            return vl::Module::ofJson({{"layers", set.layers}, {"properties", properties}});
        });
    }
}

}  // namespace pv
