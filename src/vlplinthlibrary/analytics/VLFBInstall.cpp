// VLFBInstall: the install registration with the configured application id.
#include "vlplinthlibrary/analytics/VLFBInstall.h"

#include "vlplinthlibrary/core/VLConfigRoot.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLModuleRegistry.h"

namespace vl {

VLFBInstall::VLFBInstall(Context& context) : context_(context) {
    plugin_ = NativePlugin::find(context, kPluginName, true);
}

void VLFBInstall::registerInstall() {
    if (!plugin_.available()) return;
    const auto* root = context_.find<VLConfigRoot>();
    const std::string path = (root ? root->configVL.libConfigPath : std::string("VLConfig.")) + "VLFBConfig";
    const nlohmann::json* config = context_.get<VLModuleRegistry>().load(path).module.json();
    nlohmann::json appId;
    if (config != nullptr && config->is_object() && config->contains("appId")) appId = (*config)["appId"];
    plugin_.call("registerInstall", nlohmann::json::array({appId}));
}

}  // namespace vl
