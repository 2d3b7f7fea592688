// RunModules: the run's modules by dotted path: the level list "GameLevels"
// and the particle presets ("Particles.ParticleCollect" and the rest), each
// preset one service of the library context.
#pragma once

namespace vl {
class VLModuleRegistry;
}

namespace pv {

void registerRunModules(vl::VLModuleRegistry& registry);

}  // namespace pv
