// VLPersistenceModules: registers the persistence modules (tables, settings,
// save versions, remote tags and the version gate) under their dotted paths.
#pragma once

#include <string>

namespace vl {

class VLModuleRegistry;

void registerPersistenceModules(VLModuleRegistry& registry, const std::string& libPath);

}  // namespace vl
