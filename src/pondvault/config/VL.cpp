// VL: the game's further library globals.
#include "pondvault/config/VL.h"

#include <nlohmann/json.hpp>

#include "vlplinthlibrary/core/VLConfigRoot.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLGlobals.h"
#include "vlplinthlibrary/core/VLRequire.h"
#include "vlplinthlibrary/core/VLStartupContracts.h"

namespace pv {

// Loads a fixed list of library modules by name and publishes them as globals under the same
// names. The loop takes the names in list order, so a module's load effects come after those of
// the names before it. The achievements manager is the exception: its global is an instance built
// from a separate configuration module.
const std::vector<std::string>& vlBoundGlobals() {
    static const std::vector<std::string> names{
        "VLFB",          "VLStage",       "VLStateButton",         "VLScoreNormalizer", "VLScrollList",
        "VLGameLevelsManager", "VLChronometer", "VLGameLivesManager", "VLGameNetwork",  "VLAchievementsManager",
        "VLAchievementsReporter", "VLHighScoresManager", "VLAnalytics", "VLTouchLocker"};
    return names;
}

void bindVLGlobals(vl::Context& context) {
    const auto* root = context.find<vl::VLConfigRoot>();
    // With no configuration root the default prefixes apply, so "VLStage" is then required as
    // "vlplinthlibrary.VLStage".
    const std::string libPath = root ? root->configVL.libPath : "vlplinthlibrary.";
    const std::string libConfigPath = root ? root->configVL.libConfigPath : "VLConfig.";
    vl::VLRequire& loader = context.get<vl::VLRequire>();
    vl::VLGlobals& globals = context.get<vl::VLGlobals>();
    for (const std::string& name : vlBoundGlobals()) {
        vl::Module module = loader.require(libPath + name);
        if (name == "VLAchievementsManager") {
            // Not the module: the one missions manager made from its configuration.
            vl::Module config = loader.require(libConfigPath + "VLAchievementsManagerConfig");
            // A module that offers no constructor leaves an empty module in the global. A
            // configuration without JSON still constructs, from an empty object.
            auto constructor = module.as<vl::contract::Constructor>();
            module = constructor ? constructor->create(config.json() ? *config.json() : nlohmann::json::object())
                                 : vl::Module{};
        }
        globals.set(name, module);
    }
}

}  // namespace pv
