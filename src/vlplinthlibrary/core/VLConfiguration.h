// VLConfiguration: how a module finds its configuration module: by its
// configuration name ("VLAnalyticsConfig") after configVL's configuration
// path ("VLConfig."), loaded as JSON by the module registry, so a game can
// move or replace configurations without touching the modules.
#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

namespace vl {

class Context;

// configVL's configuration path followed by `configName`.
std::string configurationPath(const Context& context, const std::string& configName);

// The configuration record `configName`; null when it is missing or not a
// record (the module then runs on its defaults). `problem`, when given,
// receives why a configuration that exists could not be used.
nlohmann::json configurationModule(Context& context, const std::string& configName, std::string* problem = nullptr);

}  // namespace vl
