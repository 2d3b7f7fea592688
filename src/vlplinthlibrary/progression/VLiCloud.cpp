// VLiCloud: iCloud as the cloud store (see the header).
#include "vlplinthlibrary/progression/VLiCloud.h"

#include "vlplinthlibrary/core/VLBuildSettingsInfo.h"
#include "vlplinthlibrary/core/VLContext.h"

namespace vl {

// Loads the native plug-in once, at construction, and sends each later call to it or, failing
// that, to the loader's substitute, which gets just the method name. Platform support is a
// separate question, answered from the build settings and not from the plug-in.
VLiCloud::VLiCloud(Context& context) : context_(context) {
    loaded_ = context.get<VLNativePluginLoader>().loadPlugin({kPluginName, {"save", "load", "isAvailable"}});
    // The cast gives null when no plug-in was loaded or it has another interface, and that null
    // selects the substitute path everywhere below.
    plugin_ = std::dynamic_pointer_cast<ICloudPlugin>(loaded_.plugin);
}

void VLiCloud::save(const std::string& data) {
    if (plugin_) plugin_->save(data);
    else if (loaded_.substitute) loaded_.substitute->call("save");
}

void VLiCloud::load(std::function<void(bool success, std::optional<std::string> data)> callback) {
    if (plugin_) plugin_->load(std::move(callback));
    else if (loaded_.substitute) loaded_.substitute->call("load");
}

bool VLiCloud::isAvailableForThisPlatform() const {
    const auto* settings = context_.find<VLBuildSettingsInfo>();
    return settings != nullptr && settings->usesFeature("icloud");
}

bool VLiCloud::isAvailable() const {
    if (plugin_) return plugin_->isAvailable();
    if (loaded_.substitute) loaded_.substitute->call("isAvailable");
    return false;
}

}  // namespace vl
