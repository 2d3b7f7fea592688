// VLNativePluginLoader: loads a native plug-in by name from the platform's
// plug-in registry; a missing plug-in never raises: the caller gets a
// substitute whose functions do nothing or print their calls.
#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class Plugin;
}

namespace vl {

class Context;

struct PluginParams {
    std::string plugin_name;
    std::vector<std::string> functions;  // the names callers use
    bool silent = false;
    bool noErrorMessage = false;
};

// Stands in for a missing plug-in: one function per listed name.
class PluginSubstitute {
public:
    using Print = std::function<void(std::string_view)>;
    PluginSubstitute(std::string pluginName, std::vector<std::string> functions, bool silent, Print print);

    bool has(std::string_view function) const;
    // Does nothing when silent; else prints
    // "<plugin>: Calling method '<function>': " and the arguments, tab-separated.
    void call(std::string_view function, const std::vector<std::string>& arguments = {}) const;
    const std::string& pluginName() const { return pluginName_; }

private:
    std::string pluginName_;
    std::set<std::string, std::less<>> functions_;
    bool silent_;
    Print print_;
};

struct LoadedPlugin {
    std::shared_ptr<platform::Plugin> plugin;        // the real one, or null
    std::shared_ptr<PluginSubstitute> substitute;    // set when the plug-in is missing
    bool isSubstitute() const { return plugin == nullptr; }
};

class VLNativePluginLoader {
public:
    // Finds a plug-in by name (the platform's registry); may throw.
    using Lookup = std::function<std::shared_ptr<platform::Plugin>(std::string_view)>;

    explicit VLNativePluginLoader(Context& context);

    LoadedPlugin loadPlugin(const PluginParams& params);
    // The plug-in when the build has it; nothing is reported otherwise.
    std::shared_ptr<platform::Plugin> findQuietly(std::string_view name) const;
    // The source of plug-ins: by default the context's plug-in registry;
    // without one every plug-in is missing.
    void setLookup(Lookup lookup) { lookup_ = std::move(lookup); }

private:
    Context& context_;
    Lookup lookup_;
};

}  // namespace vl
