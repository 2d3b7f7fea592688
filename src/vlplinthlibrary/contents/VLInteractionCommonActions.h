// VLInteractionCommonActions: the built-in update, condition, reset and
// after-action functions that interaction descriptions name. "value" below
// is the criterion's entry in the interaction's usage data.
//   update:    incremental (+1), flag, flagVersion, value, timestamp
//   condition: equals, greater (at least), flag, flagVersion,
//              flagOnCurrentVersion, multiple, timeDiffInDays,
//              timeDiffInSeconds, versionUpdate
//   reset:     incremental, flag (both remove the value)
//   afterAction: updateVersion (stores the build's version code)
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace vl {

class VLInteraction;

// What the functions need besides the usage data: the clock and the build.
struct VLInteractionFacts {
    double nowSeconds = 0;
    std::string versionCode = "0";  // the build's, as text
};

using InteractionUpdate =
    std::function<void(nlohmann::json& entry, const std::string& criterion, const nlohmann::json& args,
                       const VLInteractionFacts& facts)>;
using InteractionCondition = std::function<bool(const nlohmann::json& entry, const std::string& criterion,
                                                const nlohmann::json& target, const VLInteractionFacts& facts)>;
using InteractionReset = std::function<void(nlohmann::json& entry, const std::string& criterion)>;
// The steps around an interaction's action: they receive the interaction
// (its id, description, usage entry and facts).
using InteractionAfterAction = std::function<void(VLInteraction& interaction)>;
using InteractionBeforeAction = InteractionAfterAction;

// A caller's own functions by name, looked up before the built-in ones
// (there are no built-in before-action steps).
struct VLInteractionActions {
    std::map<std::string, InteractionUpdate> update;
    std::map<std::string, InteractionCondition> condition;
    std::map<std::string, InteractionReset> reset;
    std::map<std::string, InteractionBeforeAction> beforeAction;
    std::map<std::string, InteractionAfterAction> afterAction;
};

struct VLInteractionCommonActions {
    // The function of a name; nothing for a name the table does not know.
    static std::optional<InteractionUpdate> update(const std::string& name);
    static std::optional<InteractionCondition> condition(const std::string& name);
    static std::optional<InteractionReset> reset(const std::string& name);
    static std::optional<InteractionAfterAction> afterAction(const std::string& name);
};

}  // namespace vl
