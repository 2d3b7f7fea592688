// VLUnrequire: forgetting a module, its global and its native library.
#include "vlplinthlibrary/core/VLUnrequire.h"

#include <regex>
#include <vector>

#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLGlobals.h"
#include "vlplinthlibrary/core/VLModuleRegistry.h"

namespace vl {

namespace {

// "LOADLIB: " followed somewhere later by `name`, where a point of the name
// matches any character and every other character stands for itself.
std::regex nativeLibraryKeyPattern(const std::string& name) {
    std::string pattern = "LOADLIB: .*";
    for (char c : name) {
        if (c == '.') {
            pattern += '.';
        } else if (std::string_view("\\^$|()[]{}*+?").find(c) != std::string_view::npos) {
            pattern += '\\';
            pattern += c;
        } else {
            pattern += c;
        }
    }
    return std::regex(pattern);
}

}  // namespace

UnrequireResult unrequire(Context& context, const std::string& name) {
    VLModuleRegistry& registry = context.get<VLModuleRegistry>();
    registry.forget(name);
    context.get<VLGlobals>().clear(name);

    const std::regex pattern = nativeLibraryKeyPattern(name);
    std::vector<std::string> keys;
    for (const auto& [key, handle] : registry.nativeLibraries()) {
        if (handle && std::regex_search(key, pattern)) keys.push_back(key);
    }
    if (keys.size() > 1) {
        return {false, "More than one possible key for module '" + name + "'. Can't decide which one to erase."};
    }
    if (keys.size() == 1) registry.nativeLibraries().erase(keys.front());
    return {};
}

}  // namespace vl
