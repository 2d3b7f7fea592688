// VLNativePluginLoader: plug-ins by name, substitutes when missing.
#include "vlplinthlibrary/core/VLNativePluginLoader.h"

#include <exception>

#include "platform/Plugins.h"

#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLDevices.h"
#include "vlplinthlibrary/core/VLErrorAnalytics.h"
#include "vlplinthlibrary/core/VLLogger.h"

namespace vl {

PluginSubstitute::PluginSubstitute(std::string pluginName, std::vector<std::string> functions, bool silent,
                                   Print print)
    : pluginName_(std::move(pluginName)), functions_(functions.begin(), functions.end()), silent_(silent),
      print_(std::move(print)) {}

bool PluginSubstitute::has(std::string_view function) const { return functions_.find(function) != functions_.end(); }

void PluginSubstitute::call(std::string_view function, const std::vector<std::string>& arguments) const {
    // The function name is not checked against the listed ones here; a caller that cares asks
    // has() first. Plug-in "store", function "show" and arguments "a" and "b" print as store:
    // Calling method 'show': a, a tab, then b.
    if (silent_ || !print_) return;
    std::string line = pluginName_ + ": Calling method '" + std::string(function) + "': ";
    for (size_t i = 0; i < arguments.size(); ++i) {
        if (i > 0) line += '\t';
        line += arguments[i];
    }
    print_(line);
}

VLNativePluginLoader::VLNativePluginLoader(Context& context) : context_(context) {
    try {
        // The lookup keeps a bare pointer, so the registry has to outlive this loader. When
        // plugins() raises Error, lookup_ stays empty, which the other methods test for.
        platform::PluginRegistry* registry = &context_.plugins();
        lookup_ = [registry](std::string_view name) { return registry->loadPlugin(name); };
    } catch (const Error&) {
        // A context without a plug-in registry: every plug-in is missing.
    }
}

std::shared_ptr<platform::Plugin> VLNativePluginLoader::findQuietly(std::string_view name) const {
    if (!lookup_) return nullptr;
    try {
        return lookup_(name);
    } catch (const std::exception&) {
        return nullptr;
    }
}

LoadedPlugin VLNativePluginLoader::loadPlugin(const PluginParams& params) {
    std::string error = "module not found";
    if (lookup_) {
        try {
            // A null answer keeps the text "module not found", while a thrown exception replaces
            // it with its own message.
            if (auto plugin = lookup_(params.plugin_name)) return {plugin, nullptr};
        } catch (const std::exception& failure) {
            error = failure.what();
        }
    }
    const auto* device = context_.find<VLDevices>();
    // A context without device information counts as a real device, so the failure is still
    // reported.
    const bool simulator = device != nullptr && device->simulator;
    if (!simulator) {
        const std::string message = "Error loading '" + params.plugin_name + "': " + error;
        if (params.noErrorMessage) {
            // An absence the caller expects (a phone's plug-in on a desktop).
            context_.get<VLLogger>().printLine(message);
        } else {
            sendErrorMessage(context_, message);
        }
    }
    // The lambda captures this loader, and the substitute stores it: a substitute that is not
    // silent may only be called while the loader and its context exist.
    auto print = [this](std::string_view line) { context_.get<VLLogger>().printLine(line); };
    return {nullptr, std::make_shared<PluginSubstitute>(params.plugin_name, params.functions, params.silent, print)};
}

}  // namespace vl
