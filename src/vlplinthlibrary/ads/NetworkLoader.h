// NetworkLoader: the registry of ad networks. It maps the network names of
// the remote ads configuration to adapter modules (loaded by path through the
// module loader) and to the kinds each module serves, resolves further
// instances named with a numeric suffix ("adx-2"), creates and caches one
// adapter instance per name, and initialises a network for a kind.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "vlplinthlibrary/ads/NetworkModule.h"

namespace vl {
class Context;
}

namespace vl::ads {

struct NetworkEntry {
    std::string modulePath;  // under the library path
    std::set<std::string, std::less<>> kinds;
};

class NetworkLoader {
public:
    explicit NetworkLoader(Context& context);

    bool networkExists(const std::string& name) const;
    bool isNetworkOfType(const std::string& name, std::string_view kind) const;
    // Base names serving the kind. Throws for a kind outside the five.
    std::vector<std::string> availableNetworksOfType(std::string_view kind) const;
    // Null when the name resolves to no module or the module fails to load.
    NetworkPtr getInstance(const std::string& name);
    void addExtraConfigurationToNetwork(const std::string& name, const std::string& screen,
                                        const nlohmann::json& configuration);
    // Null unless the entry is enabled, resolves, serves the kind and its
    // adapter's `init` succeeds.
    NetworkPtr initializeNetwork(const nlohmann::json& networkInfo, std::string_view kind,
                                 const AdCallbacks& callbacks);
    // The registration of the kinds that keep their own networks (banner,
    // more-games, native): the entry's adapter is set up with `callbacks` and
    // given `configuration` for the kind; null (with the warning printed) when
    // it cannot be loaded, or when `init` answers false and `needsReady`.
    NetworkPtr registerOwnNetwork(const nlohmann::json& networkInfo, std::string_view kind,
                                  const AdCallbacks& callbacks, const NetworkConfiguration& configuration,
                                  bool needsReady);
    bool isInitializedForType(const std::string& name, std::string_view kind) const;
    std::vector<NetworkPtr> getInitializedNetworkOfType(std::string_view kind) const;

    // The module entry of a name (directly or as base-digits), or null.
    const NetworkEntry* resolve(const std::string& name) const;
    // Whether the entry says it may be registered for the kind at all.
    static bool entryEnabled(const nlohmann::json& networkInfo);

private:
    Context& context_;
    std::map<std::string, NetworkEntry, std::less<>> table_;
    std::map<std::string, NetworkPtr, std::less<>> instances_;
    std::map<std::string, std::map<std::string, NetworkPtr>, std::less<>> initialized_;
};

// The number `field` of a record, when it holds one.
std::optional<double> numberField(const nlohmann::json& record, std::string_view field);
// The text `field` of a record, or `fallback`.
std::string textField(const nlohmann::json& record, std::string_view field, const std::string& fallback = {});

}  // namespace vl::ads
