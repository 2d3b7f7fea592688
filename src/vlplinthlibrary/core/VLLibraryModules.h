// VLLibraryModules: the library's module table. Every library module that
// exists is registered here under its dotted path ("vlplinthlibrary.VLRequire"),
// so the start-up finds it by name; a module not registered is a missing
// module (a failed load, reported, that yields nothing).
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLModuleRegistry.h"
#include "vlplinthlibrary/core/VLStartupContracts.h"

namespace vl {

// The context's service T as a module's value (made on first load).
template <class T>
Module serviceModule(Context& context) {
    context.get<T>();
    return Module::of(context.findShared<T>());
}

// A module's `init()` as a function.
struct InitFunction : contract::Init {
    explicit InitFunction(std::function<void()> function) : run(std::move(function)) {}
    void init() override { run(); }
    std::function<void()> run;
};

// Registers every library module under `libPath` (configVL's, by default
// "vlplinthlibrary.").
void registerLibraryModules(VLModuleRegistry& registry, const std::string& libPath = "vlplinthlibrary.");

// The modules of the library core: start-up, loader, errors, logging, device.
void registerCoreModules(VLModuleRegistry& registry, const std::string& libPath);
// The table, string, math and general helpers.
void registerHelperModules(VLModuleRegistry& registry, const std::string& libPath);
// The notification center, timers, state machine, tasks' neighbours and clocks.
void registerEventAndTimeModules(VLModuleRegistry& registry, const std::string& libPath);
// Tables, settings, save versions, remote tags and the version gate.
void registerPersistenceModules(VLModuleRegistry& registry, const std::string& libPath);
// Game objects, tweens, the back-key chain, the loading screen and the stage.
void registerObjectModules(VLModuleRegistry& registry, const std::string& libPath);

}  // namespace vl
