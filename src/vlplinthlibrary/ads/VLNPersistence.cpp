// VLNPersistence: the native key-value plug-in or its do-nothing substitute.
#include "vlplinthlibrary/ads/VLNPersistence.h"

#include "platform/Random.h"
#include "platform/native/KeyValuePlugin.h"
#include "platform/Runtime.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLDevices.h"
#include "vlplinthlibrary/core/VLHelpers.h"
#include "vlplinthlibrary/core/VLNativePluginLoader.h"

namespace vl::ads {

// Loads the key-value plug-in once and lets storeKey and retrieveKey do nothing when plugin_ is
// null, which the cast also yields for a plug-in of another type.
VLNPersistence::VLNPersistence(Context& context) {
    LoadedPlugin loaded = context.get<VLNativePluginLoader>().loadPlugin(
        PluginParams{platform::KeyValuePlugin::kName, {"retrieveKey", "storeKey"}});
    plugin_ = std::dynamic_pointer_cast<platform::KeyValuePlugin>(loaded.plugin);
}

void VLNPersistence::storeKey(const std::string& key, const std::string& value) {
    if (plugin_) plugin_->storeKey(key, value);
}

std::optional<std::string> VLNPersistence::retrieveKey(const std::string& key) {
    // An empty result may just mean that there is no plug-in; isSubstitute tells that case apart.
    return plugin_ ? plugin_->retrieveKey(key) : std::nullopt;
}

std::string newImpressionId(Context& context) {
    const auto* devices = context.find<VLDevices>();
    // A missing device record is treated like the simulator, and testing it first keeps the null
    // pointer from being read.
    const std::string device = !devices || devices->simulator ? "<SIMULATOR>" : devices->model;
    return generateUniqueString(device, context.runtime().wallSeconds(), context.random());
}

}  // namespace vl::ads
