// VLInteraction: one configured prompt rule. Its description (JSON) holds
// `criteria` keyed by criterion name, which is also the name of the signal
// of the interaction centre that updates it:
//   {"update": name, "condition": name, "target": value, "reset": name}
// with the names of VLInteractionCommonActions, an `action` {config, params}
// naming the module to run, and `beforeAction` and `afterAction` names of
// the steps run just before and just after it. Names are looked up in the
// caller's actions first, then in the built-in ones. An unknown update,
// reset, before- or after-action name leaves the interaction without that
// step; an unknown condition name makes the criterion fail (a rule that
// cannot be checked never holds). Unknown names are reported once, when the
// interaction is made.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "vlplinthlibrary/contents/VLInteractionCommonActions.h"
#include "vlplinthlibrary/core/VLNotification.h"

namespace vl {

class Context;
class VLContentStack;

// The only modules that data (an interaction's action, a remote tag, a
// feedback action) may name to run: the library's own prompts and
// dialogues. Descriptions may come from remote tags, so any other module
// path is refused.
bool isLibraryPromptModule(const std::string& path, const std::string& libPath);

class VLInteraction {
public:
    // `actions`: the caller's own functions, found before the built-in ones.
    VLInteraction(Context& context, std::string id, nlohmann::json description,
                  std::shared_ptr<const VLInteractionActions> actions = nullptr);
    ~VLInteraction();
    VLInteraction(const VLInteraction&) = delete;
    VLInteraction& operator=(const VLInteraction&) = delete;

    const std::string& id() const { return id_; }
    const nlohmann::json& config() const { return description_; }
    // The interaction's entry of the usage data.
    nlohmann::json& usageData();
    // The names that could not be resolved, as "criterion.kind name".
    const std::vector<std::string>& unknownNames() const { return unknown_; }

    // Listens on the centre for the signals of its criteria.
    void init(VLNotification& center);
    bool criteriaAreMet();
    // Runs the action: on `stack` when given (its content module), else the
    // dialogue-shaped module's constructor with the completed parameters.
    void performAction(nlohmann::json& params, VLContentStack* stack = nullptr);
    bool reset();
    // The clock and the build, as the criteria's functions see them.
    VLInteractionFacts facts() const;

private:
    struct Criterion {
        std::string name;
        std::optional<InteractionUpdate> update;
        std::optional<InteractionCondition> condition;
        nlohmann::json target;
        std::optional<InteractionReset> reset;
    };
    void resolve();
    std::optional<InteractionUpdate> findUpdate(const std::string& name) const;
    std::optional<InteractionCondition> findCondition(const std::string& name) const;
    std::optional<InteractionReset> findReset(const std::string& name) const;
    std::optional<InteractionAfterAction> findStep(const char* kind);
    void runStep(const std::optional<InteractionAfterAction>& step);

    Context& context_;
    std::string id_;
    nlohmann::json description_;
    std::shared_ptr<const VLInteractionActions> actions_;
    std::vector<Criterion> criteria_;
    std::optional<InteractionBeforeAction> beforeAction_;
    std::optional<InteractionAfterAction> afterAction_;
    std::vector<std::string> unknown_;
    VLNotification* center_ = nullptr;
    std::vector<NotificationToken> tokens_;
};

}  // namespace vl
