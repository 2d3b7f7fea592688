// VLCoreModules: registers the library core's modules (start-up, loader,
// errors, logging, device, helpers, notifications, timers and clocks) in the
// module table under their dotted paths ("vlplinthlibrary.VLRequire").
#pragma once

#include <string>

namespace vl {

class VLModuleRegistry;

void registerCoreModules(VLModuleRegistry& registry, const std::string& libPath);

}  // namespace vl
