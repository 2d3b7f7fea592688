// VLProgressionModules: registers the progression modules (missions manager,
// mission banner and reporter, lives, high scores, game network, cloud-save
// back-ends, score normalizer, game levels, player level, progression
// functions and regenerating counters) under their dotted paths.
#pragma once

#include <string>

namespace vl {

class VLModuleRegistry;

void registerProgressionModules(VLModuleRegistry& registry, const std::string& libPath = "vlplinthlibrary.");

}  // namespace vl
