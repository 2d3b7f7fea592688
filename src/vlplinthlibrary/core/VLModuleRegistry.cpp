// VLModuleRegistry: factories, the table of loaded modules and JSON data
// modules read from the resource directory.
#include "vlplinthlibrary/core/VLModuleRegistry.h"

#include <exception>

#include <nlohmann/json.hpp>

#include "platform/Files.h"
#include "platform/Json.h"
#include "vlplinthlibrary/core/VLContext.h"

namespace vl {

namespace {

// Turns dotted module paths into loaded modules and remembers each success until it is forgotten.
// A load looks in the loaded table, then in the pending set, then among the factories, and falls
// back to a JSON resource file when no factory is registered. Factories may load further modules
// through the same registry, and the pending set is what stops them going round in a circle.
// Failures come back as text in the result, including exceptions thrown by a factory.
struct JsonModule {
    nlohmann::json value;
};

// Gives a module without a value some content, so that its Module tests true and the load counts
// as successful.
struct MarkerModule {
    std::string name;
};

// "VLConfig.VLAudioConfig" -> "VLConfig/VLAudioConfig.json", when every
// component is a plain file name.
std::optional<std::string> relativeJsonPath(const std::string& path) {
    std::string relative;
    size_t start = 0;
    // The comparison includes path.size() so that the empty component after a trailing dot, or of
    // an empty path, is checked too.
    while (start <= path.size()) {
        size_t end = path.find('.', start);
        if (end == std::string::npos) end = path.size();
        std::string component = path.substr(start, end - start);
        // One refused component rejects the whole path; load then names the dotted path itself in
        // its "not found" text.
        if (!platform::isSafeFileName(component)) return std::nullopt;
        if (!relative.empty()) relative += '/';
        relative += component;
        start = end + 1;
    }
    return relative + ".json";
}

}  // namespace

Module Module::ofJson(nlohmann::json value) {
    auto holder = std::make_shared<JsonModule>(JsonModule{std::move(value)});
    return Module::of(holder);
}

Module Module::marker(std::string name) {
    return Module::of(std::make_shared<MarkerModule>(MarkerModule{std::move(name)}));
}

// The pointer refers into the shared holder, so it stays valid only while some copy of the module
// is alive.
const nlohmann::json* Module::json() const {
    auto holder = as<JsonModule>();
    return holder ? &holder->value : nullptr;
}

VLModuleRegistry::VLModuleRegistry(Context& context) : context_(context) {}

void VLModuleRegistry::add(std::string path, ModuleFactory factory) {
    if (keepExisting_ && factories_.count(path) > 0) return;
    factories_[std::move(path)] = std::move(factory);
}

void VLModuleRegistry::addDefaults(const std::function<void(VLModuleRegistry&)>& registerAll) {
    // Saved and restored rather than simply cleared, so a nested call leaves the outer one still
    // keeping existing entries.
    const bool previous = keepExisting_;
    keepExisting_ = true;
    registerAll(*this);
    keepExisting_ = previous;
}

bool VLModuleRegistry::has(std::string_view path) const {
    return factories_.count(std::string(path)) > 0;
}

bool VLModuleRegistry::isLoaded(std::string_view path) const {
    return loaded_.count(std::string(path)) > 0;
}

void VLModuleRegistry::forget(std::string_view path) {
    // Clears both tables, because a path left pending would go on answering "loop or previous
    // error".
    loaded_.erase(std::string(path));
    auto pending = pending_.find(path);
    if (pending != pending_.end()) pending_.erase(pending);
}

std::vector<std::string> VLModuleRegistry::loadedPaths() const {
    std::vector<std::string> paths;
    for (const auto& [path, module] : loaded_) paths.push_back(path);
    return paths;
}

ModuleLoadResult VLModuleRegistry::load(const std::string& path) {
    // Loaded modules are checked first, so a known path runs no factory and reads no file.
    if (auto it = loaded_.find(path); it != loaded_.end()) return {it->second, {}};
    if (pending_.count(path) > 0) return {{}, "loop or previous error loading module '" + path + "'"};

    auto factory = factories_.find(path);
    if (factory == factories_.end()) {
        auto relative = relativeJsonPath(path);
        if (relative && context_.files().exists(*relative, platform::Directory::Resource)) {
            return loadJsonFile(path, *relative);
        }
        return {{}, "module '" + path + "' not found: no factory and no file '" +
                        relative.value_or(path) + "' in the resources"};
    }

    // A failed load stays pending, like a script runtime's sentinel, so asking
    // again answers "loop or previous error" until the module is forgotten.
    pending_.insert(path);
    // The copy keeps the running callable alive even if the factory registers its own path anew.
    ModuleFactory make = factory->second;  // a factory may register others
    std::string askedPath = path;
    ModuleLoad load{context_, askedPath};
    Module module;
    try {
        module = make(load);
    } catch (const std::exception& error) {
        return {{}, error.what()};
    } catch (...) {
        return {{}, "unknown error while loading module '" + path + "'"};
    }
    // Reached only on success. Until here a nested request for this path, as when A loads B and B
    // loads A, finds it pending and fails instead of recursing.
    pending_.erase(path);
    if (!module) module = Module::marker(path);
    loaded_[path] = module;
    return {module, {}};
}

ModuleLoadResult VLModuleRegistry::loadJsonFile(const std::string& path, const std::string& relative) {
    platform::ReadResult read = context_.files().read(relative, platform::Directory::Resource);
    // Failures here never enter the pending set, so a later load reads the file again.
    if (!read.ok()) return {{}, "error loading module '" + path + "': " + read.error};
    platform::JsonDecodeResult decoded = platform::decodeJson(read.contents);
    if (!decoded.value) return {{}, "error loading module '" + path + "': " + relative + " is not JSON: " + decoded.error};
    Module module = Module::ofJson(std::move(*decoded.value));
    loaded_[path] = module;
    return {module, {}};
}

}  // namespace vl
