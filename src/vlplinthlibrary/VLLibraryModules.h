// VLLibraryModules: the library's module table, the composition root above
// every subsystem. It calls each subsystem's registrar, so every library
// module that exists is found by its dotted path ("vlplinthlibrary.VLRequire");
// a module not registered is a missing module (a failed load, reported, that
// yields nothing). Only the game and tests include this header; no subsystem does.
#pragma once

#include <string>

namespace vl {

class VLModuleRegistry;

// Registers every library module under `libPath` (configVL's, by default
// "vlplinthlibrary.").
void registerLibraryModules(VLModuleRegistry& registry, const std::string& libPath = "vlplinthlibrary.");

}  // namespace vl
