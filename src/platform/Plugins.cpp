// Plugins: the registry of native plug-ins by name. A factory runs on the
// first load only; its plug-in (or its failure to make one) is kept.
#include "platform/Plugins.h"

namespace platform {

void PluginRegistry::registerFactory(std::string name, PluginFactory factory) {
    entries_[std::move(name)] = Entry{std::move(factory), nullptr};
}

void PluginRegistry::registerInstance(std::string name, std::shared_ptr<Plugin> plugin) {
    entries_[std::move(name)] = Entry{nullptr, std::move(plugin)};
}

void PluginRegistry::unregister(std::string_view name) {
    if (auto found = entries_.find(name); found != entries_.end()) entries_.erase(found);
}

std::shared_ptr<Plugin> PluginRegistry::loadPlugin(std::string_view name) {
    auto found = entries_.find(name);
    if (found == entries_.end()) return nullptr;
    if (found->second.instance || !found->second.factory) return found->second.instance;
    // The factory may itself load or register plug-ins, so it is taken out of
    // the entry before it runs and the entry is looked up again afterwards.
    PluginFactory factory = std::move(found->second.factory);
    found->second.factory = nullptr;
    std::shared_ptr<Plugin> plugin = factory();
    found = entries_.find(name);
    if (found == entries_.end() || found->second.factory || found->second.instance) {
        // Replaced or removed while the factory ran: the newer registration wins.
        return found == entries_.end() ? nullptr : loadPlugin(name);
    }
    found->second.instance = plugin;
    return plugin;
}

bool PluginRegistry::has(std::string_view name) const {
    auto found = entries_.find(name);
    return found != entries_.end() && (found->second.instance || found->second.factory);
}

}  // namespace platform
