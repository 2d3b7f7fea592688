// VLRequire: versioned names, redirects, failure reports and the cache.
#include "vlplinthlibrary/core/VLRequire.h"

#include <regex>

#include <fmt/format.h>

#include "vlplinthlibrary/core/VLConfigRoot.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLErrorAnalytics.h"
#include "vlplinthlibrary/core/VLLogger.h"
#include "vlplinthlibrary/core/VLSafeCall.h"

namespace vl {

namespace {

// Failures are told apart by their message text through this case-sensitive search, so the wording
// of the registry's errors matters to reportFailure and requireUncached.
bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

}  // namespace

// Walks over the matches and cuts the text between them. With the pattern for a dot, ".a..b."
// gives "a", "" and "b": the empty start is dropped, the empty middle stays, and nothing follows
// the last dot. A malformed pattern makes std::regex throw.
std::vector<std::string> stringSplit(std::string_view text, std::string_view pattern) {
    std::vector<std::string> pieces;
    // The regex iterator keeps iterators into the string it searches, so the text is copied into a
    // local that lives through the whole loop.
    const std::string subject(text);
    const std::regex separator{std::string(pattern)};
    size_t start = 0;
    for (auto it = std::sregex_iterator(subject.begin(), subject.end(), separator); it != std::sregex_iterator(); ++it) {
        const size_t at = static_cast<size_t>(it->position());
        if (it->length() == 0) continue;  // an empty match separates nothing
        std::string piece = subject.substr(start, at - start);
        if (!(pieces.empty() && start == 0 && piece.empty())) pieces.push_back(std::move(piece));
        start = at + static_cast<size_t>(it->length());
    }
    if (start < subject.size()) pieces.push_back(subject.substr(start));
    return pieces;
}

std::string ModulePath::full() const { return version.empty() ? folder + name : folder + name + "-" + version; }

// "a.b.X-beta" gives folder "a.b.", name "X" and version "beta". Just the last piece is searched
// for a hyphen, and the first one counts, so "X-1-2" has version "1-2" and hyphens in folder names
// are left alone. An empty path gives three empty parts.
ModulePath VLRequire::splitPath(std::string_view path) {
    std::vector<std::string> pieces = stringSplit(path, "\\.");
    ModulePath parts;
    if (pieces.empty()) return parts;
    const std::string last = pieces.back();
    pieces.pop_back();
    for (const std::string& piece : pieces) parts.folder += piece + ".";
    const size_t hyphen = last.find('-');
    parts.name = last.substr(0, hyphen);
    if (hyphen != std::string::npos) parts.version = last.substr(hyphen + 1);
    return parts;
}

VLRequire::VLRequire(Context& context) : context_(context) {
    const auto* root = context_.find<VLConfigRoot>();
    const std::string libPath = root ? root->configVL.libPath : "vlplinthlibrary.";
    // The library path is read once, here. With no configuration root at this time, the target is
    // "vlplinthlibrary.ExternalLibraries.scenemanager".
    builtinRedirects_[std::string(kSceneManagerModule)] =
        libPath + "ExternalLibraries." + std::string(kSceneManagerModule);
}

bool VLRequire::debugBuild() const {
    const auto* root = context_.find<VLConfigRoot>();
    return root != nullptr && root->configVL.debug;
}

// Looks up the bare module name, without folder or version. The answer points into one of the two
// maps, so it holds while that entry exists.
const std::string* VLRequire::redirectFor(const std::string& name) const {
    if (const auto* root = context_.find<VLConfigRoot>()) {
        if (auto it = root->requireConfig.find(name); it != root->requireConfig.end()) return &it->second;
    }
    if (auto it = builtinRedirects_.find(name); it != builtinRedirects_.end()) return &it->second;
    return nullptr;
}

ModuleLoadResult VLRequire::oldRequire(const std::string& path) { return context_.get<VLModuleRegistry>().load(path); }

Module VLRequire::require(const std::string& path) {
    // The cache holds weak references. When the module has been released, its stale entry is
    // erased and the path is loaded anew.
    if (auto it = cache_.find(path); it != cache_.end()) {
        if (Module cached = it->second.lock()) return cached;
        cache_.erase(it);
    }
    Module module = requireUncached(path);
    // Failures are not cached, so a later request for the same path goes through the whole search
    // again.
    if (module) cache_[path] = Module::Weak(module);
    return module;
}

// Tries candidates from the most specific to the least. For "ui.VLStyle-v1" these are
// "vlplinthlibrary.old.VLStyle-v1", then "ui.VLStyle-v1", then "ui.VLStyle". The first that loads
// is returned, and an empty module means that none did.
Module VLRequire::requireUncached(const std::string& requested) {
    ModulePath parts = splitPath(requested);
    std::string path = requested;
    // A request that names a version bypasses the redirects.
    if (parts.version.empty()) {
        if (const std::string* target = redirectFor(parts.name)) {
            ModulePath redirected = splitPath(*target);
            // A target without a folder keeps the folder that was asked for; name and version come
            // from the target, so a redirect can select a version. The target is not looked up for
            // a further redirect.
            if (!redirected.folder.empty()) parts.folder = redirected.folder;
            parts.name = redirected.name;
            parts.version = redirected.version;
            path = parts.full();
        }
    }

    auto attempt = [this](const std::string& candidate, std::string* error) -> Module {
        VLModuleRegistry& registry = context_.get<VLModuleRegistry>();
        // This must be asked before the load, since afterwards a fresh module could not be told
        // from one that was already there, and the debug log would repeat.
        const bool wasLoaded = registry.isLoaded(candidate);
        ModuleLoadResult result = registry.load(candidate);
        if (result.ok() && !wasLoaded && debugBuild()) {
            context_.get<VLLogger>().info({fmt::format("VLRequire: loaded '{}'", candidate)});
        }
        if (!result.ok() && error != nullptr) *error = result.error;
        return result.module;
    };

    if (!parts.version.empty()) {
        const std::string old = std::string(kOldVersionsPrefix) + parts.name + "-" + parts.version;
        if (Module module = attempt(old, nullptr)) return module;  // silent when it fails
    }
    const std::string plain = parts.withoutVersion();
    std::string error;
    if (plain != path) {
        if (Module module = attempt(path, &error)) return module;
        // Reported even though the unversioned module may still load next, so falling back from a
        // broken version does not go unnoticed.
        reportFailure(path, error);
    }
    if (Module module = attempt(plain, &error)) return module;
    reportFailure(plain, error);
    // At this point error holds the message of the plain attempt, so a module counts as missing
    // when its unversioned path is not found, not when a version of it is.
    if (contains(error, "not found")) noteMissing(plain);
    return {};
}

const std::string* VLRequire::rememberedFailure(const std::string& path) const {
    auto it = firstFailure_.find(path);
    return it == firstFailure_.end() ? nullptr : &it->second;
}

void VLRequire::reportFailure(const std::string& path, const std::string& failure) {
    // try_emplace keeps the first message for a path. This happens before the silent return below,
    // so rememberedFailure also knows about modules that were not found.
    auto remembered = firstFailure_.try_emplace(path, failure).first;
    std::string message = failure;
    if (contains(message, "loop or previous error loading module")) {
        // The loader's repeated-failure message hides the cause, so the remembered first failure
        // is put in its place. If that one was "not found", the check below now matches as well
        // and nothing is sent.
        message = "(loop or previous error) " + remembered->second;
    }
    if (contains(message, "not found")) return;
    const auto* root = context_.find<VLConfigRoot>();
    const std::string libPath = root ? root->configVL.libPath : "vlplinthlibrary.";
    // Reporting runs protected, so an exception in the error front does not break the require that
    // is being reported. Using oldRequire also keeps a failure to load that front from coming back
    // into this method.
    safeCall(context_, [&] {
        // The error front is loaded with the registry's own loader.
        if (!oldRequire(libPath + "VLErrorAnalytics").ok()) return;
        sendErrorMessage(context_, fmt::format("VLRequire: require for '{}' failed with message: {}", path, message));
    });
}

void VLRequire::noteMissing(const std::string& path) {
    // The set filters repeats, while the vector keeps the order of first sight for missingModules.
    if (!missing_.insert(path).second) return;
    missingOrder_.push_back(path);
    if (debugBuild()) context_.get<VLLogger>().info({fmt::format("WARNING : VLRequire: module '{}' is missing", path)});
}

}  // namespace vl
