// VLLibraryModules: the library's module table. Every library module that
// exists is registered here under its dotted path ("vlplinthlibrary.VLRequire"),
// so the start-up finds it by name; a module not registered is a missing
// module (a failed load, reported, that yields nothing).
#pragma once

#include <string>

namespace vl {

class VLModuleRegistry;

// Registers every library module under `libPath` (configVL's, by default
// "vlplinthlibrary.").
void registerLibraryModules(VLModuleRegistry& registry, const std::string& libPath = "vlplinthlibrary.");

// The modules of the library core: start-up, loader, errors, logging, device.
void registerCoreModules(VLModuleRegistry& registry, const std::string& libPath);
// The table, string, math and general helpers.
void registerHelperModules(VLModuleRegistry& registry, const std::string& libPath);
// The notification center, timers, state machine, tasks' neighbours and clocks.
void registerEventAndTimeModules(VLModuleRegistry& registry, const std::string& libPath);

}  // namespace vl
