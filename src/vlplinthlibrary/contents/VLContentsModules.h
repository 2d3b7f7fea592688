// VLContentsModules: the standard contents and their data modules under
// their module names.
#pragma once

#include <string>

namespace vl {

class VLModuleRegistry;

void registerContentsModules(VLModuleRegistry& registry, const std::string& libPath = "vlplinthlibrary.");

}  // namespace vl
