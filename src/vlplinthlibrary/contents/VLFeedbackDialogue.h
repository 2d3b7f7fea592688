// VLFeedbackDialogue: a native alert whose buttons run configured actions.
// Each listed action gives a button (its translated `buttonLabel`), in list
// order; `cancel` runs when the alert is dismissed without a button. An
// action's `config` is a function, or a module path whose `new(params)` is
// called; from data only the library's own dialogue modules may be named.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

namespace vl {

class Context;

struct VLFeedbackDialogueAction {
    std::string buttonLabel;  // a translation key (not read for `cancel`)
    std::variant<std::monostate, std::string, std::function<void(const nlohmann::json& params)>> config;
    nlohmann::json params = nlohmann::json::object();
};

struct VLFeedbackDialogueConfig {
    std::string title, message;  // translation keys (a finished text stays as it is)
    nlohmann::json messageOptions;
    std::vector<VLFeedbackDialogueAction> actions;
    std::optional<VLFeedbackDialogueAction> cancel;

    // From a record {title, message, messageOptions, actions [{buttonLabel,
    // config, params}], cancel}, whose configs are module paths.
    static VLFeedbackDialogueConfig fromJson(const nlohmann::json& record);
};

class VLFeedbackDialogue {
public:
    // Shows the alert; answers true.
    static bool show(Context& context, VLFeedbackDialogueConfig config);
    // Runs one action (nothing without `config`).
    static void run(Context& context, const VLFeedbackDialogueAction& action);
};

}  // namespace vl
