// Plugins: the registry of native plug-ins by name ("plugin.xyz", "VLN...").
// The desktop build registers its substitutes here; tests register fakes.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

// Base of every plug-in object; concrete plug-ins are reached with
// std::dynamic_pointer_cast to their interface.
class Plugin {
public:
    virtual ~Plugin() = default;
    virtual std::string name() const = 0;
};

using PluginFactory = std::function<std::shared_ptr<Plugin>()>;

class PluginRegistry {
public:
    // Makes `name` loadable; the factory runs on the first load only.
    void registerFactory(std::string name, PluginFactory factory);
    // Registers an already built plug-in (a test's fake).
    void registerInstance(std::string name, std::shared_ptr<Plugin> plugin);
    void unregister(std::string_view name);
    // The plug-in, or null when the build has none by that name.
    std::shared_ptr<Plugin> loadPlugin(std::string_view name);
    bool has(std::string_view name) const;

    template <class T>
    std::shared_ptr<T> load(std::string_view name) {
        return std::dynamic_pointer_cast<T>(loadPlugin(name));
    }

private:
    struct Entry {
        PluginFactory factory;
        std::shared_ptr<Plugin> instance;
    };
    std::map<std::string, Entry, std::less<>> entries_;
};

}  // namespace platform
