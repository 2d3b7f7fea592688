// VLParticleModules: the particle engine and the emitter loader under their
// module names ("vlplinthlibrary.VLParticles", "vlplinthlibrary.VLParticleLoader").
// The engine module offers the start-up's automatic-update contract.
#pragma once

#include <string>

namespace vl {

class VLModuleRegistry;

void registerParticleModules(VLModuleRegistry& registry, const std::string& libPath);

}  // namespace vl
