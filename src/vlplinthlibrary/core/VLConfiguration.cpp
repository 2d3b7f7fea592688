// VLConfiguration: configuration modules by name through configVL's path.
#include "vlplinthlibrary/core/VLConfiguration.h"

#include <nlohmann/json.hpp>

#include "vlplinthlibrary/core/VLConfigRoot.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLModuleRegistry.h"

namespace vl {

// Builds a module path from the configured prefix and a name, loads it through the module
// registry, and gives back a copy of the record or null.
std::string configurationPath(const Context& context, const std::string& configName) {
    const auto* root = context.find<VLConfigRoot>();
    // Without a root the default prefix applies: "VLConfig." and "VLAnalyticsConfig" give
    // "VLConfig.VLAnalyticsConfig".
    return (root ? root->configVL.libConfigPath : ConfigVL{}.libConfigPath) + configName;
}

nlohmann::json configurationModule(Context& context, const std::string& configName, std::string* problem) {
    const std::string path = configurationPath(context, configName);
    ModuleLoadResult loaded = context.get<VLModuleRegistry>().load(path);
    if (const nlohmann::json* value = loaded.module.json(); value != nullptr && value->is_object()) return *value;
    if (problem != nullptr) {
        // A missing configuration leaves problem untouched. It is recognised by the wording of the
        // loader's error, so the two texts must change together.
        const bool missing = !loaded.ok() && loaded.error.find("' not found") != std::string::npos;
        if (!missing) *problem = loaded.ok() ? "configuration '" + path + "' is not a JSON record" : loaded.error;
    }
    return nullptr;
}

}  // namespace vl
