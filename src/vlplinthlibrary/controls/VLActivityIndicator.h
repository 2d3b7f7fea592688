// VLActivityIndicator: the one way the library shows and hides the busy
// indicator (module "VLActivityIndicator"). On Android 5 and later it goes
// through the native progress-dialogue plug-in; everywhere else, and when
// that plug-in cannot be loaded, through the platform's own indicator.
// `replaceNative` installs this module as the platform's indicator function,
// so direct callers of the platform come here too; the platform's function
// is captured once, when the module is made, so forwarding never loops.
#pragma once

#include <memory>
#include <string>

#include "platform/Plugins.h"
#include "platform/native/NativeUi.h"
#include "vlplinthlibrary/core/VLNativePluginLoader.h"
#include "vlplinthlibrary/core/VLStartupContracts.h"

namespace vl {

class Context;

// The progress-dialogue plug-in's one operation: a modal busy indicator.
class VLProgressDialogPlugin : public platform::Plugin {
public:
    virtual void setActivityIndicator(bool status) = 0;
};

class VLActivityIndicator : public contract::ActivityIndicator, public contract::NativeReplacement {
public:
    // The plug-in's name is a setting of the build.
    static constexpr const char* kDefaultPluginName = "plugin.progressDialog";

    explicit VLActivityIndicator(Context& context, std::string pluginName = kDefaultPluginName);

    void setActivityIndicator(bool status) override;
    void replaceNative() override;

    // The platform's function as it was when the module was made.
    const platform::ActivityIndicatorFunction& originalSetActivityIndicator() const { return original_; }
    bool usesSubstitute() const { return !plugin_; }

private:
    bool usesPlugin() const;

    Context& context_;
    platform::ActivityIndicatorFunction original_;
    std::shared_ptr<VLProgressDialogPlugin> plugin_;  // null: the loader's substitute
};

}  // namespace vl
