// VLConfigRoot: the game's root configuration of the library, set by the
// game's configuration file before the library starts: `configVL` (the
// library's configuration record), `VLStore` (the flags naming the build's
// store) and `VLRequireConfig` (module-name redirects of the loader).
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace vl {

struct ConfigVL {
    bool debug = false;
    std::string appstoreID;
    std::string androidBundle;
    std::string libPath = "vlplinthlibrary.";
    std::string libAssetsFolder = "vlplinthlibrary/VLAssets/";
    std::string libConfigPath = "VLConfig.";
    bool debugTools = false;
    bool forceImmersive = false;
    bool omniataOnSimulator = false;
    std::optional<std::string> nookAppEAN;
    std::optional<std::string> libFolder;
    std::optional<std::string> assetsFolder;
};

// The store flags; a flag that is not in the map is absent.
struct VLStoreFlags {
    std::map<std::string, bool, std::less<>> flags;

    bool isSet(std::string_view name) const {
        auto it = flags.find(name);
        return it != flags.end() && it->second;
    }
    bool has(std::string_view name) const { return flags.find(name) != flags.end(); }
};

struct VLConfigRoot {
    ConfigVL configVL;
    // Absent until the game's configuration set it.
    std::optional<VLStoreFlags> store;
    // Module name -> full module path.
    std::map<std::string, std::string, std::less<>> requireConfig;
};

}  // namespace vl
