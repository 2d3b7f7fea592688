// VLActivityIndicator: plug-in or platform indicator, chosen per call.
#include "vlplinthlibrary/controls/VLActivityIndicator.h"

#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLDevices.h"

namespace vl {

VLActivityIndicator::VLActivityIndicator(Context& context, std::string pluginName) : context_(context) {
    PluginParams params;
    params.plugin_name = std::move(pluginName);
    params.functions = {"setActivityIndicator"};
    params.noErrorMessage = true;
    LoadedPlugin loaded = context_.get<VLNativePluginLoader>().loadPlugin(params);
    // The cast also yields null for a plug-in of another type, and usesPlugin() then chooses the
    // platform's path.
    plugin_ = std::dynamic_pointer_cast<VLProgressDialogPlugin>(loaded.plugin);
    // Without a NativeUi in the context original_ stays empty, and a call that cannot use the
    // plug-in does nothing.
    if (auto* ui = context_.find<platform::NativeUi>()) original_ = ui->activityIndicatorFunction();
    // A missing plug-in's substitute shows the platform's own indicator
    // (original_) instead of printing the call.
}

bool VLActivityIndicator::usesPlugin() const {
    // A context without device data counts as not being Android.
    const auto* device = context_.find<VLDevices>();
    return plugin_ && device != nullptr && device->android && device->majorVersion >= 5;
}

void VLActivityIndicator::setActivityIndicator(bool status) {
    if (usesPlugin()) {
        plugin_->setActivityIndicator(status);
    } else if (original_) {
        original_(status);
    }
}

void VLActivityIndicator::replaceNative() {
    auto* ui = context_.find<platform::NativeUi>();
    if (ui == nullptr) return;
    // The installed function holds a bare this, so this object must live for as long as the
    // platform can call it.
    ui->replaceActivityIndicatorFunction([this](bool status) { setActivityIndicator(status); });
}

}  // namespace vl
