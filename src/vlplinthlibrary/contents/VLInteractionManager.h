// VLInteractionManager: the interactions of the game's configuration
// (`interactions` of "VLInteractionConfig", keyed by id) and the
// interaction centre their criteria listen on. `perform(id)` runs an
// interaction's action when its criteria hold. A context service.
#pragma once

#include <map>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "vlplinthlibrary/contents/VLInteraction.h"

namespace vl {

class Context;
class VLContentStack;

class VLInteractionManager {
public:
    static constexpr const char* kConfigName = "VLInteractionConfig";

    explicit VLInteractionManager(Context& context);

    VLNotification& notificationCenter() { return *center_; }
    const std::map<std::string, std::unique_ptr<VLInteraction>>& interactions() const { return interactions_; }

    void addInteraction(const std::string& id, nlohmann::json description,
                        std::shared_ptr<const VLInteractionActions> actions = nullptr);
    // True when the interaction exists and its criteria hold (its action then ran).
    bool perform(const std::string& id, nlohmann::json params = nlohmann::json::object(),
                 VLContentStack* stack = nullptr);
    void reset(const std::string& id);

private:
    void warnMissing(const std::string& id);

    Context& context_;
    std::shared_ptr<VLNotification> center_;
    std::map<std::string, std::unique_ptr<VLInteraction>> interactions_;
};

}  // namespace vl
