// VLContentFeedback: what the rating rules push to ask for a rating. It has
// no screen of its own: it builds the content that the remote tag
// "VLFeedbackConfig" names (`targetContent`: "VLContentScreening", the
// default, or "VLContentRating"; `disableCustomStylesheet`) and hands it
// its parameters. Beside it live the feedback default data (the vote's
// title, its five stars and what each leads to: the thanks dialogue for one
// to three stars, the rating content for four and five) and the feedback
// style sheet, which the screening and rating contents build on.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "vlplinthlibrary/contents/VLFeedbackDialogue.h"
#include "vlplinthlibrary/objects/VLContentStack.h"

namespace vl {

class Context;

// What a star or a thanks button leads to: a function, a content pushed on
// the caller's stack (`passContentStack`), or a dialogue-shaped module.
struct VLContentAction {
    std::string config;  // a module path
    nlohmann::json params = nlohmann::json::object();
    bool passContentStack = false;
    std::function<void()> function;                      // wins over `config`
    std::optional<VLFeedbackDialogueConfig> dialogue;    // the dialogue's own config, with its functions

    // Runs it; `stack` is the caller's, used when `passContentStack`.
    void run(Context& context, VLContentStack* stack) const;
    // The record form {config, params, passContentStack}; a function or a
    // dialogue's own functions have no record form and stay behind.
    nlohmann::json toJson() const;
    static VLContentAction fromJson(const nlohmann::json& record);
};

struct VLScreeningStar {
    std::string label;  // translation key, shown while this star is chosen
    VLContentAction action;
};

// The star list of a pushed record ({label, action} each); nothing when the
// record holds no list.
std::optional<std::vector<VLScreeningStar>> starsFromJson(const nlohmann::json& list);

// The shared records of the feedback data, made once per run (the thanks
// message is translated then).
struct VLContentFeedbackData {
    explicit VLContentFeedbackData(Context& context);

    nlohmann::json stylesheet;
    std::string title = "VLFeedback Default Title";
    VLContentAction rateAction, thankAction;
    std::vector<VLScreeningStar> stars;
};

// The remote configuration, read once.
struct VLContentFeedbackSettings {
    explicit VLContentFeedbackSettings(Context& context);
    std::string targetContent = "VLContentScreening";
    bool disableCustomStylesheet = false;
};

struct VLContentFeedbackParams {
    nlohmann::json stylesheet;  // a record or a module path; null: the target's default
    std::optional<std::vector<VLScreeningStar>> stars;
    std::optional<std::string> title;
};

class VLContentFeedback {
public:
    static constexpr const char* kConfigTag = "VLFeedbackConfig";

    // The target content, built (not started).
    static std::shared_ptr<VLContent> create(VLContentStack& stack, VLContentFeedbackParams params);
    static VLContentModulePtr module();
    static nlohmann::json defaultStylesheet(Context& context);
    // The default data as a record (the stars' actions by their module paths).
    static nlohmann::json defaultDataRecord(Context& context);
};

}  // namespace vl
