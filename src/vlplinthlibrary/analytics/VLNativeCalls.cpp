// VLNativeCalls: finding plug-ins and calling them, with the missing case.
#include "vlplinthlibrary/analytics/VLNativeCalls.h"

#include "platform/Json.h"
#include "platform/Plugins.h"
#include "vlplinthlibrary/core/VLConfigRoot.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLLogger.h"
#include "vlplinthlibrary/core/VLNativePluginLoader.h"
#include "vlplinthlibrary/core/VLRequire.h"

namespace vl {

namespace {

// Turns a plug-in name into a handle that can be called whether or not anything was found. Each
// factory fills plugin_ and derives calls_ from it with a dynamic_cast, so a non-null calls_ is
// the one test of availability. A call then goes to the plug-in, else to the substitute that
// load() may have left, else it just answers null.
std::shared_ptr<platform::Plugin> lookUp(Context& context, const std::string& name) {
    try {
        return context.plugins().loadPlugin(name);
    } catch (const Error&) {
        return nullptr;  // a context without a plug-in registry has no plug-ins
    }
}

std::string argumentText(const nlohmann::json& value) {
    return value.is_string() ? value.get<std::string>() : platform::encodeJson(value);
}

}  // namespace

NativePlugin NativePlugin::find(Context& context, const std::string& name, bool printMissing) {
    NativePlugin handle;
    handle.name_ = name;
    handle.plugin_ = lookUp(context, name);
    // Casting a null pointer gives null, so an absent plug-in and one that lacks the VLNativeCalls
    // interface end in the same branch and count as missing alike.
    handle.calls_ = dynamic_cast<VLNativeCalls*>(handle.plugin_.get());
    if (handle.calls_ == nullptr) {
        handle.plugin_ = nullptr;
        if (printMissing) context.get<VLLogger>().printLine("Plinth Enterprise: " + name + " missing.");
    }
    return handle;
}

NativePlugin NativePlugin::findBridge(Context& context, const std::string& name, const std::string& modulePath) {
    NativePlugin handle = find(context, name, false);
    if (handle.available()) return handle;
    handle.plugin_ = context.get<VLRequire>().require<platform::Plugin>(modulePath);
    handle.calls_ = dynamic_cast<VLNativeCalls*>(handle.plugin_.get());
    if (handle.calls_ == nullptr) handle.plugin_ = nullptr;
    return handle;
}

std::string NativePlugin::bridgePath(Context& context, const std::string& module) {
    const auto* root = context.find<VLConfigRoot>();
    // The parts are joined as they are, so libPath has to end with its own dot. Without a
    // VLConfigRoot the default of ConfigVL supplies it.
    return (root != nullptr ? root->configVL.libPath : ConfigVL{}.libPath) + "VLWPWrappers." + module;
}

NativePlugin NativePlugin::load(Context& context, const std::string& name, std::vector<std::string> functions,
                                bool silent, bool noErrorMessage) {
    NativePlugin handle = find(context, name, false);
    if (handle.available()) return handle;
    PluginParams params{name, std::move(functions), silent, noErrorMessage};
    LoadedPlugin loaded = context.get<VLNativePluginLoader>().loadPlugin(params);
    handle.plugin_ = loaded.plugin;
    handle.calls_ = dynamic_cast<VLNativeCalls*>(loaded.plugin.get());
    if (handle.calls_ == nullptr) {
        handle.plugin_ = nullptr;
        // Kept only when no callable plug-in was found, so available() and isSubstitute() are
        // never both true.
        handle.substitute_ = loaded.substitute;
    }
    return handle;
}

nlohmann::json NativePlugin::call(std::string_view function, nlohmann::json args) const {
    if (calls_ != nullptr) return calls_->call(function, std::move(args));
    if (substitute_) {
        std::vector<std::string> texts;
        if (args.is_array()) {
            // The substitute takes plain texts: a string argument goes in bare, any other value as
            // its JSON text. Arguments that are not an array are left out.
            for (const auto& arg : args) texts.push_back(argumentText(arg));
        }
        substitute_->call(function, texts);
    }
    return nullptr;
}

void NativePlugin::setCallback(const std::string& callbackName, VLNativeCalls::Callback callback) const {
    // Without a plug-in the callback is dropped, so a caller waiting for an answer must produce
    // one itself, as VLOmniata::fetch does for a substitute.
    if (calls_ != nullptr) calls_->setCallback(callbackName, std::move(callback));
}

}  // namespace vl
