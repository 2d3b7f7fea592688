// VLNPersistence: the native key-value plug-in or its do-nothing substitute.
#include "vlplinthlibrary/ads/VLNPersistence.h"

#include <fmt/format.h>

#include "platform/Random.h"
#include "platform/native/KeyValuePlugin.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLNativePluginLoader.h"

namespace vl::ads {

VLNPersistence::VLNPersistence(Context& context) {
    LoadedPlugin loaded = context.get<VLNativePluginLoader>().loadPlugin(
        PluginParams{platform::KeyValuePlugin::kName, {"retrieveKey", "storeKey"}});
    plugin_ = std::dynamic_pointer_cast<platform::KeyValuePlugin>(loaded.plugin);
}

void VLNPersistence::storeKey(const std::string& key, const std::string& value) {
    if (plugin_) plugin_->storeKey(key, value);
}

std::optional<std::string> VLNPersistence::retrieveKey(const std::string& key) {
    return plugin_ ? plugin_->retrieveKey(key) : std::nullopt;
}

void VLNPersistence::removeKey(const std::string& key) {
    if (plugin_) plugin_->removeKey(key);
}

std::string newImpressionId(Context& context) {
    auto& random = context.random();
    auto part = [&random] { return static_cast<unsigned long long>(random.next() * 4294967296.0); };
    return fmt::format("{:08x}{:08x}{:08x}{:08x}", part(), part(), part(), part());
}

}  // namespace vl::ads
