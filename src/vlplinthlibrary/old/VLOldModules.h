// VLOldModules: the earlier versions of library modules, registered under
// their versioned paths ("vlplinthlibrary.old.VLAnalytics-v1"). They are
// reached only by those names and never replace the current modules; what
// each one sets up lives in its own service.
#pragma once

#include <string>

namespace vl {

class VLModuleRegistry;

void registerOldModules(VLModuleRegistry& registry, const std::string& libPath);

}  // namespace vl
