// VLModuleFactories: small building blocks for the subsystems' module
// registrars: a context service as a module's value, and a function as a
// module's `init()`.
#pragma once

#include <functional>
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

}  // namespace vl
