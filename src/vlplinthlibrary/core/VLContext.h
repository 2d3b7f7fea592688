// VLContext: the one library context, created at start-up (and by each test).
// It reaches the platform's facilities and holds every library service; the
// library-wide globals (VLStyle, VLCredits, screen geometry...) are
// services found here by type, so no other mutable global state exists.
#pragma once

#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <string>
#include <utility>
#include <vector>

#include "vlplinthlibrary/core/VLError.h"

namespace platform {
class Runtime;
class Files;
class PluginRegistry;
class Random;
class HttpClient;
}  // namespace platform

namespace vl {

struct ContextPlatform {
    platform::Runtime* runtime = nullptr;
    platform::Files* files = nullptr;
    platform::PluginRegistry* plugins = nullptr;
    platform::Random* random = nullptr;
    platform::HttpClient* http = nullptr;  // may be null (no network)
};

class Context {
public:
    explicit Context(ContextPlatform platform) : platform_(platform) {}
    ~Context() { reset(); }
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    platform::Runtime& runtime() const { return *require(platform_.runtime, "runtime"); }
    platform::Files& files() const { return *require(platform_.files, "files"); }
    platform::PluginRegistry& plugins() const { return *require(platform_.plugins, "plugins"); }
    platform::Random& random() const { return *require(platform_.random, "random"); }
    platform::HttpClient* http() const { return platform_.http; }

    // Installs (or replaces) the service of type T.
    template <class T>
    T& set(std::shared_ptr<T> service) {
        T& reference = *service;
        auto key = std::type_index(typeid(T));
        services_[key] = std::static_pointer_cast<void>(std::move(service));
        order_.push_back(key);
        return reference;
    }
    // The service of type T, or null when none is installed.
    template <class T>
    T* find() const {
        auto it = services_.find(std::type_index(typeid(T)));
        return it == services_.end() ? nullptr : static_cast<T*>(it->second.get());
    }
    template <class T>
    std::shared_ptr<T> findShared() const {
        auto it = services_.find(std::type_index(typeid(T)));
        return it == services_.end() ? nullptr : std::static_pointer_cast<T>(it->second);
    }
    // The service of type T; made with `T(Context&)` on first use.
    template <class T>
    T& get() {
        if (T* existing = find<T>()) return *existing;
        return set(std::make_shared<T>(*this));
    }
    template <class T>
    void remove() {
        services_.erase(std::type_index(typeid(T)));
    }
    // Drops every service, the latest installed first.
    void reset() {
        for (auto it = order_.rbegin(); it != order_.rend(); ++it) {
            services_.erase(*it);
        }
        services_.clear();
        order_.clear();
    }

private:
    template <class T>
    static T* require(T* pointer, const char* what) {
        if (pointer == nullptr) throw Error(std::string("VLContext: no platform ") + what + " was given");
        return pointer;
    }

    ContextPlatform platform_;
    std::unordered_map<std::type_index, std::shared_ptr<void>> services_;
    std::vector<std::type_index> order_;
};

}  // namespace vl
