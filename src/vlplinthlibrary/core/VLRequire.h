// VLRequire: the library's module loader, on top of the registry of module
// factories. It adds versioned names ("VLStyle-v1", looked up first under
// "vlplinthlibrary.old."), redirects of module names (the game's
// VLRequireConfig first, then the built-in ones), reports of failed loads
// through the error front, and a cache that keeps no module alive.
// In debug builds it logs each module it loads and each missing one once.
#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "vlplinthlibrary/core/VLModuleRegistry.h"

namespace vl {

// Splits `text` at every match of the regular expression `pattern`. An empty
// first piece is dropped, empty middle pieces stay, a trailing separator
// gives no empty last piece, an empty text gives no pieces.
std::vector<std::string> stringSplit(std::string_view text, std::string_view pattern);

struct ModulePath {
    std::string folder;   // "a.b." or empty
    std::string name;     // "X"
    std::string version;  // "beta", or empty for none
    // folder + name, with "-version" when there is one.
    std::string full() const;
    std::string withoutVersion() const { return folder + name; }
};

class VLRequire {
public:
    static constexpr std::string_view kOldVersionsPrefix = "vlplinthlibrary.old.";
    // The module name of the platform's scene manager and of its widget kit.
    static constexpr std::string_view kSceneManagerModule = "scenemanager";
    static constexpr std::string_view kWidgetKitModule = "widget";

    explicit VLRequire(Context& context);

    // The global, cached loader: a path asked for before answers the cached
    // module while something else keeps it alive.
    Module require(const std::string& path);
    template <class T>
    std::shared_ptr<T> require(const std::string& path) {
        return require(path).as<T>();
    }
    // The same rules without the cache.
    Module requireUncached(const std::string& path);
    // The registry's own loading: no redirect, no cache, no report.
    ModuleLoadResult oldRequire(const std::string& path);

    static ModulePath splitPath(std::string_view path);

    // The first failure message remembered for `path`, or null.
    const std::string* rememberedFailure(const std::string& path) const;
    // Paths reported missing so far (each once), in order.
    const std::vector<std::string>& missingModules() const { return missingOrder_; }

private:
    const std::string* redirectFor(const std::string& name) const;
    void reportFailure(const std::string& path, const std::string& message);
    void noteMissing(const std::string& path);
    bool debugBuild() const;

    Context& context_;
    std::map<std::string, std::string, std::less<>> builtinRedirects_;
    std::unordered_map<std::string, std::string> firstFailure_;
    std::unordered_map<std::string, Module::Weak> cache_;
    std::set<std::string> missing_;
    std::vector<std::string> missingOrder_;
};

}  // namespace vl
