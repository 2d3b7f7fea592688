// VLFeedbackDialogue: the alert of configured actions (see the header).
#include "vlplinthlibrary/contents/VLFeedbackDialogue.h"

#include <memory>

#include "platform/native/Alerts.h"
#include "vlplinthlibrary/contents/VLContentsConfig.h"
#include "vlplinthlibrary/contents/VLInteraction.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLLogger.h"
#include "vlplinthlibrary/core/VLRequire.h"
#include "vlplinthlibrary/core/VLStartupContracts.h"
#include "vlplinthlibrary/presentation/VLI18n.h"

namespace vl {

using nlohmann::json;

namespace {

// Data can only supply a string `config`, so the function alternative of the variant is never
// filled here. A missing or non-string `config` leaves it at std::monostate, which run() treats as
// nothing to do.
VLFeedbackDialogueAction actionOf(const json& record) {
    VLFeedbackDialogueAction action;
    if (!record.is_object()) return action;
    action.buttonLabel = record.value("buttonLabel", std::string());
    if (record.contains("config") && record["config"].is_string()) action.config = record["config"].get<std::string>();
    action.params = record.value("params", json::object());
    return action;
}

}  // namespace

// A record that is not an object gives the default config: empty texts, no buttons and no cancel
// action.
VLFeedbackDialogueConfig VLFeedbackDialogueConfig::fromJson(const json& record) {
    VLFeedbackDialogueConfig config;
    if (!record.is_object()) return config;
    config.title = record.value("title", std::string());
    config.message = record.value("message", std::string());
    config.messageOptions = record.value("messageOptions", json());
    if (record.contains("actions") && record["actions"].is_array()) {
        for (const json& action : record["actions"]) config.actions.push_back(actionOf(action));
    }
    // When `actions` is an object instead of a list, it gives no buttons and only its `cancel`
    // member is read.
    if (record.contains("actions") && record["actions"].is_object() && record["actions"].contains("cancel")) {
        config.cancel = actionOf(record["actions"]["cancel"]);
    }
    // Comes last so that a top-level `cancel` replaces one taken from `actions.cancel`.
    if (record.contains("cancel")) config.cancel = actionOf(record["cancel"]);
    return config;
}

void VLFeedbackDialogue::run(Context& context, const VLFeedbackDialogueAction& action) {
    if (const auto* function = std::get_if<std::function<void(const json&)>>(&action.config)) {
        // Calling an empty std::function throws, hence the test before the call.
        if (*function) (*function)(action.params);
        return;
    }
    const auto* path = std::get_if<std::string>(&action.config);
    if (path == nullptr) return;
    // Only paths reach this check, since the function alternative has already returned above.
    if (!isLibraryPromptModule(*path, contentsConfigVL(context).libPath)) {
        context.get<VLLogger>().printLine("WARNING : VLFeedbackDialogue : refuses the action module " + *path);
        return;
    }
    if (auto dialogue = context.get<VLRequire>().require<contract::Constructor>(*path)) dialogue->create(action.params);
}

bool VLFeedbackDialogue::show(Context& context, VLFeedbackDialogueConfig config) {
    auto& i18n = loadedI18n(context);
    std::vector<std::string> labels;
    // Labels follow the order of `actions`, which lets the answer's index be mapped back to its
    // action.
    for (const auto& action : config.actions) labels.push_back(i18n.t(action.buttonLabel));
    auto* alerts = context.find<platform::Alerts>();
    if (alerts == nullptr) return true;
    // The answer callback shares ownership of the config, so the actions stay alive after show()
    // returns. The context is captured by reference and must outlive the alert.
    auto shared = std::make_shared<VLFeedbackDialogueConfig>(std::move(config));
    alerts->show(i18n.t(shared->title), i18n.t(shared->message, shared->messageOptions), labels,
                 [&context, shared](const platform::AlertAnswer& answer) {
                     if (answer.cancelled) {
                         if (shared->cancel) run(context, *shared->cancel);
                     } else if (answer.index >= 1 && answer.index <= static_cast<int>(shared->actions.size())) {
                         // Button indexes count from 1: with two actions, index 2 runs actions[1],
                         // while 0 or 3 runs nothing.
                         run(context, shared->actions[answer.index - 1]);
                     }
                 });
    return true;
}

}  // namespace vl
