// VLNativeCalls: how the analytics and notification wrappers talk to native
// plug-ins. A plug-in that offers this interface answers named calls with
// json arguments and keeps named callbacks (the listener handed to its init,
// a channel handler, a deferred-link handler). `NativePlugin` is the
// wrapper's handle: found in the platform's plug-in registry, or missing, in
// which case every call is a silent no-op answering null.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace platform {
class Plugin;
}

namespace vl {

class Context;
class PluginSubstitute;

class VLNativeCalls {
public:
    using Callback = std::function<void(const nlohmann::json& event)>;
    virtual ~VLNativeCalls() = default;
    virtual nlohmann::json call(std::string_view function, nlohmann::json args) = 0;
    virtual void setCallback(std::string callbackName, Callback callback) = 0;
};

class NativePlugin {
public:
    NativePlugin() = default;

    // The plug-in when the build has it ("preloaded or already loaded"), else
    // a missing one; with `printMissing` the line "Plinth Enterprise: <name>
    // missing." is printed.
    static NativePlugin find(Context& context, const std::string& name, bool printMissing);
    // A bridge of a higher subsystem that offers the plug-in's operations:
    // the plug-in registry's `name` when the build has one, else the module
    // at `modulePath` through the module loader (reported when missing).
    static NativePlugin findBridge(Context& context, const std::string& name, const std::string& modulePath);
    // The library's module path of a second-platform bridge ("<lib>VLWPWrappers.<module>").
    static std::string bridgePath(Context& context, const std::string& module);
    // Through the plug-in loader: a missing plug-in is reported the loader's
    // way and replaced by its substitute (which prints its calls unless silent).
    static NativePlugin load(Context& context, const std::string& name, std::vector<std::string> functions,
                             bool silent, bool noErrorMessage = false);

    bool available() const { return calls_ != nullptr; }
    bool isSubstitute() const { return substitute_ != nullptr; }
    const std::string& name() const { return name_; }

    // Null when missing (the substitute prints the call when it is not silent).
    nlohmann::json call(std::string_view function, nlohmann::json args = nlohmann::json::array()) const;
    void setCallback(const std::string& callbackName, VLNativeCalls::Callback callback) const;

private:
    std::string name_;
    std::shared_ptr<platform::Plugin> plugin_;  // keeps the plug-in alive
    VLNativeCalls* calls_ = nullptr;
    std::shared_ptr<PluginSubstitute> substitute_;
};

}  // namespace vl
