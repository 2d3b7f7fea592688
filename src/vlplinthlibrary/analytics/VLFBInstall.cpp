// VLFBInstall: the install registration with the configured application id.
#include "vlplinthlibrary/analytics/VLFBInstall.h"

#include "vlplinthlibrary/core/VLConfiguration.h"
#include "vlplinthlibrary/core/VLConfigRoot.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLModuleRegistry.h"

namespace vl {

// Reports the install to the native plug-in: the constructor looks the plug-in up, and
// registerInstall() reads the application id from the configuration and passes it on.
VLFBInstall::VLFBInstall(Context& context) : context_(context) {
    plugin_ = NativePlugin::find(context, kPluginName, true);
}

void VLFBInstall::registerInstall() {
    if (!plugin_.available()) return;
    const nlohmann::json config = configurationModule(context_, "VLFBConfig");
    nlohmann::json appId;
    // Without an object holding "appId", appId stays null and the call still goes out, as [null].
    if (config.is_object() && config.contains("appId")) appId = config["appId"];
    plugin_.call("registerInstall", nlohmann::json::array({appId}));
}

}  // namespace vl
