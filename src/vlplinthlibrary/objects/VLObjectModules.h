// VLObjectModules: registers the game-object, tween, back-key, loading-screen
// and stage modules under their dotted paths.
#pragma once

#include <string>

namespace vl {

class VLModuleRegistry;

void registerObjectModules(VLModuleRegistry& registry, const std::string& libPath);

}  // namespace vl
