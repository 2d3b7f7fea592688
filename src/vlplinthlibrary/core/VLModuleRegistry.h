// VLModuleRegistry: the bottom layer of module loading. It maps dotted module
// paths ("vlplinthlibrary.VLStyle") to C++ factories, keeps the table of
// loaded modules, and finds configuration modules ("VLConfig.VLAudioConfig")
// as JSON files in the resource directory. It answers the same three kinds of
// failure a script runtime does: not found, an error raised while loading,
// and "loop or previous error" for a path whose load is running or failed.
// VLRequire (the library's loader) is built on top of it.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace vl {

class Context;

// The value of a loaded module: a shared object of any type, plus optional
// facets (interfaces the same object offers) found by type.
class Module {
    struct Data {
        std::shared_ptr<void> value;
        std::type_index type = std::type_index(typeid(void));
        std::map<std::type_index, std::shared_ptr<void>> facets;
    };

public:
    Module() = default;

    template <class T>
    static Module of(std::shared_ptr<T> value) {
        Module module;
        if (!value) return module;
        module.data_ = std::make_shared<Data>();
        module.data_->value = std::static_pointer_cast<void>(value);
        module.data_->type = std::type_index(typeid(T));
        module.data_->facets[module.data_->type] = module.data_->value;
        return module;
    }
    // A configuration module or any other data-only module.
    static Module ofJson(nlohmann::json value);
    // A module that only runs its load-time effects and has no value of its own.
    static Module marker(std::string name);

    // Adds an interface of the value under which callers can find it.
    template <class T>
    Module& with(std::shared_ptr<T> facet) {
        if (!data_) return *this;
        if (data_.use_count() > 1) data_ = std::make_shared<Data>(*data_);
        data_->facets[std::type_index(typeid(T))] = std::static_pointer_cast<void>(facet);
        return *this;
    }
    template <class T>
    std::shared_ptr<T> as() const {
        if (!data_) return nullptr;
        auto it = data_->facets.find(std::type_index(typeid(T)));
        return it == data_->facets.end() ? nullptr : std::static_pointer_cast<T>(it->second);
    }
    // The JSON value of a data module, or null when this is no data module.
    const nlohmann::json* json() const;

    explicit operator bool() const { return data_ != nullptr; }
    std::type_index type() const { return data_ ? data_->type : std::type_index(typeid(void)); }
    bool sameValue(const Module& other) const { return data_ == other.data_; }

    // A reference that does not keep the module alive (the loader's cache).
    class Weak {
    public:
        Weak() = default;
        explicit Weak(const Module& module) : data_(module.data_) {}
        Module lock() const {
            Module module;
            module.data_ = data_.lock();
            return module;
        }

    private:
        std::weak_ptr<Data> data_;
    };

private:
    std::shared_ptr<Data> data_;
};

// What a factory receives: the context and the path under which the module
// was asked for (after redirects), which modules use to find neighbours.
struct ModuleLoad {
    Context& context;
    const std::string& path;
};

// A factory builds the module's value and runs its load-time effects. It
// throws to report an error raised while loading.
using ModuleFactory = std::function<Module(ModuleLoad&)>;

struct ModuleLoadResult {
    Module module;
    std::string error;  // empty when the module loaded
    bool ok() const { return static_cast<bool>(module); }
};

class VLModuleRegistry {
public:
    explicit VLModuleRegistry(Context& context);
    // The context the modules are made in (registrars install services there).
    Context& context() const { return context_; }

    // Makes `path` loadable; a second registration replaces the first.
    void add(std::string path, ModuleFactory factory);
    // Runs `registerAll`, whose registrations fill only the paths nobody
    // registered yet: modules registered earlier (a test's fakes, a game's
    // replacements) win over the defaults.
    void addDefaults(const std::function<void(VLModuleRegistry&)>& registerAll);
    bool has(std::string_view path) const;

    // Loads `path` once: answers the loaded module, runs the factory, or
    // reads the JSON configuration file the path names. Failure texts:
    // "module '<path>' not found: ..." and
    // "loop or previous error loading module '<path>'".
    ModuleLoadResult load(const std::string& path);

    // The table of loaded modules.
    bool isLoaded(std::string_view path) const;
    // Forgets a loaded module (or a failed load), so the next load runs again.
    void forget(std::string_view path);
    std::vector<std::string> loadedPaths() const;

    // Native libraries opened for modules, keyed "LOADLIB: <path>".
    std::map<std::string, std::shared_ptr<void>>& nativeLibraries() { return nativeLibraries_; }

private:
    ModuleLoadResult loadJsonFile(const std::string& path, const std::string& relative);

    Context& context_;
    std::unordered_map<std::string, ModuleFactory> factories_;
    bool keepExisting_ = false;
    std::unordered_map<std::string, Module> loaded_;
    std::set<std::string, std::less<>> pending_;  // loading now, or raised while loading
    std::map<std::string, std::shared_ptr<void>> nativeLibraries_;
};

}  // namespace vl
