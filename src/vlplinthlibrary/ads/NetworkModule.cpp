// NetworkModule: ad objects' text form and the registry's configuration
// lookups of an adapter instance.
#include "vlplinthlibrary/ads/NetworkModule.h"

#include <fmt/format.h>

#include "vlplinthlibrary/core/VLError.h"

namespace vl::ads {

std::string AdObject::text() const {
    // The link to the adapter is weak, so it may have expired or never been set; the text then
    // says "network nil".
    auto adapter = network.lock();
    return fmt::format("{{ adObject: {}; {} }}", static_cast<const void*>(this),
                       adapter ? adapter->text() : std::string("network nil"));
}

AdObjectPtr convertTable(AdObjectPtr object, const std::shared_ptr<NetworkModule>& network) {
    // The adapter is checked before the object, so a missing adapter throws even for a null
    // object. A null object with an adapter passes through as null.
    if (!network) throw Error("Must have network when creating an AdObject");
    if (object) object->network = network;
    return object;
}

void NetworkModule::addConfiguration(std::string_view kind, NetworkConfiguration configuration) {
    // The whole record is replaced, so fields left unset in the new one clear earlier values.
    configuration_[std::string(kind)] = configuration;
}

void NetworkModule::addExtraConfiguration(std::string_view kind, const std::string& screen,
                                          NetworkConfiguration configuration) {
    extraConfiguration_[std::string(kind)][screen] = configuration;
}

std::optional<double> NetworkModule::getConfigurationField(std::string_view kind, const std::string& screen,
                                                           std::optional<double> NetworkConfiguration::*field) const {
    if (auto perKind = extraConfiguration_.find(kind); perKind != extraConfiguration_.end()) {
        if (auto perScreen = perKind->second.find(screen); perScreen != perKind->second.end()) {
            // Fallback works per field, not per record: a screen with weight 5 and no tryNextTime,
            // over a kind with 2 and 30, gives 5 and 30. A stored 0 counts as set.
            if (auto value = perScreen->second.*field) return value;
        }
    }
    if (auto own = configuration_.find(kind); own != configuration_.end()) return own->second.*field;
    return std::nullopt;
}

std::string NetworkModule::text() const {
    return fmt::format("network {}: {}", name, static_cast<const void*>(this));
}

}  // namespace vl::ads
