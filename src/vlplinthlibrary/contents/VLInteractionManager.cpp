// VLInteractionManager: the configured interactions (see the header).
#include "vlplinthlibrary/contents/VLInteractionManager.h"

#include "vlplinthlibrary/contents/VLInteractionCenter.h"
#include "vlplinthlibrary/core/VLConfiguration.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLLogger.h"

namespace vl {

// The centre is created in the initialiser list because the body already hands it to each
// configured interaction through addInteraction.
VLInteractionManager::VLInteractionManager(Context& context)
    : context_(context), center_(VLInteractionCenter::create(context)) {
    const nlohmann::json config = configurationModule(context_, kConfigName);
    // Without a usable configuration the manager starts empty, and interactions can still be added
    // later.
    if (!config.is_object() || !config.contains("interactions") || !config["interactions"].is_object()) return;
    // No actions are passed, so configured interactions come without functions of a caller's own.
    for (const auto& [id, description] : config["interactions"].items()) addInteraction(id, description);
}

void VLInteractionManager::addInteraction(const std::string& id, nlohmann::json description,
                                          std::shared_ptr<const VLInteractionActions> actions) {
    auto interaction = std::make_unique<VLInteraction>(context_, id, std::move(description), std::move(actions));
    interaction->init(*center_);
    // An id already in use is replaced, and the earlier interaction is destroyed only after the
    // new one has been initialised on the centre. References to the old one become invalid.
    interactions_[id] = std::move(interaction);
}

void VLInteractionManager::warnMissing(const std::string& id) {
    context_.get<VLLogger>().printLine("VLInteractionManager :: WARNING :: no such interaction \"" + id + "\".");
}

// False covers both an unknown id and criteria that do not hold; only the unknown id is logged.
bool VLInteractionManager::perform(const std::string& id, nlohmann::json params, VLContentStack* stack) {
    auto it = interactions_.find(id);
    if (it == interactions_.end()) {
        warnMissing(id);
        return false;
    }
    if (!it->second->criteriaAreMet()) return false;
    it->second->performAction(params, stack);
    return true;
}

void VLInteractionManager::reset(const std::string& id) {
    auto it = interactions_.find(id);
    if (it == interactions_.end()) return warnMissing(id);
    it->second->reset();
}

}  // namespace vl
