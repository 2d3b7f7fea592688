// VLContentFeedback: the feedback dispatcher and its data (see the header).
#include "vlplinthlibrary/contents/VLContentFeedback.h"

#include "vlplinthlibrary/contents/VLContentRating.h"
#include "vlplinthlibrary/contents/VLContentScreening.h"
#include "vlplinthlibrary/contents/VLContentsConfig.h"
#include "vlplinthlibrary/contents/VLInteraction.h"
#include "vlplinthlibrary/contents/VLInteractionCenter.h"
#include "vlplinthlibrary/contents/VLInteractionManager.h"
#include "vlplinthlibrary/contents/VLModalContent.h"
#include "vlplinthlibrary/core/VLBuildSettingsInfo.h"
#include "vlplinthlibrary/core/VLConfiguration.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLLogger.h"
#include "vlplinthlibrary/core/VLRequire.h"
#include "vlplinthlibrary/core/VLStartupContracts.h"
#include "vlplinthlibrary/objects/VLTouchLocker.h"
#include "vlplinthlibrary/persistence/VLTagsManager.h"
#include "vlplinthlibrary/presentation/VLI18n.h"

namespace vl {

using nlohmann::json;

namespace {

// Relative to `libPath`, which ends in its own separator. The same joined string is both the
// default rating action's `config` and the key by which `create` recognises a star that leads to
// the rating content, so the two uses must stay identical.
constexpr const char* kRatingPath = "VLContents.VLContentRating.VLContentRating";
constexpr const char* kScreeningPath = "VLContents.VLContentScreening.VLContentScreening";


// `fadeWhenPressed` only drops the pressed label's alpha from 1 to 0.75. The label shift of 3
// units applies to every button built here, even one that passes the same picture for both states.
json buttonStyle(const char* normal, const char* pressed, bool fadeWhenPressed) {
    return {{"defaultImage", normal}, {"overImage", pressed}, {"font", "native.systemFont"}, {"fontSize", 15},
            {"pressedLabelYOffset", 3},
            {"labelColor", {{"default", {0, 0, 0, 1}}, {"over", {0, 0, 0, fadeWhenPressed ? 0.75 : 1}}}}};
}

}  // namespace

// Tries the forms in a fixed order: function, dialogue, then module path. An action read by
// `fromJson` has neither of the first two, so it always goes by its path.
void VLContentAction::run(Context& context, VLContentStack* stack) const {
    if (function) return function();
    if (dialogue) {
        VLFeedbackDialogue::show(context, *dialogue);
        return;
    }
    // `config` may come from a pushed record, so the path is checked before anything is loaded
    // from it. A refused path leaves a warning in the log and the star does nothing.
    if (!isLibraryPromptModule(config, contentsConfigVL(context).libPath)) {
        context.get<VLLogger>().printLine("WARNING : VLContentAction : refuses the module " + config);
        return;
    }
    // The params travel as a one-element list because a pushed content reads its record from the
    // first argument. With no stack at hand the action falls through to the module's constructor,
    // which gets the bare params; a module without a constructor is silently passed over.
    if (passContentStack && stack != nullptr) {
        stack->pushContentAndStart(config, json::array({params}));
    } else if (auto dialogueModule = context.get<VLRequire>().require<contract::Constructor>(config)) {
        dialogueModule->create(params);
    }
}

json VLContentAction::toJson() const {
    return {{"config", config}, {"params", params}, {"passContentStack", passContentStack}};
}

// Tolerant reading: a field that is absent or of the wrong type keeps its default, and a record
// that is no object gives an empty action.
VLContentAction VLContentAction::fromJson(const json& record) {
    VLContentAction action;
    if (!record.is_object()) return action;
    if (record.contains("config") && record["config"].is_string()) action.config = record["config"].get<std::string>();
    if (record.contains("params") && record["params"].is_object()) action.params = record["params"];
    // The default is a json value, so `value` hands back whatever type is stored instead of
    // throwing on a mismatch. Only a real true counts: 1 or "true" compares unequal and leaves the
    // flag off.
    action.passContentStack = record.value("passContentStack", json(false)) == true;
    return action;
}

// No list gives nothing, while an empty list gives an empty vector, and callers can tell the two
// apart. Entries that are not objects are dropped and the later ones move up: [star, 5, star]
// yields two stars.
std::optional<std::vector<VLScreeningStar>> starsFromJson(const json& list) {
    if (!list.is_array()) return std::nullopt;
    std::vector<VLScreeningStar> stars;
    for (const json& star : list) {
        if (!star.is_object()) continue;
        stars.push_back({star.value("label", std::string()), VLContentAction::fromJson(star.value("action", json()))});
    }
    return stars;
}

json VLContentFeedback::defaultStylesheet(Context& context) {
    const ConfigVL config = contentsConfigVL(context);
    const json black = {0, 0, 0, 1};
    return {
        {"imageSheet", config.libAssetsFolder + "VLContentFeedback/VLContentFeedback-sheet.png"},
        {"sheetInfo", config.libPath + "VLAssets.VLContentFeedback.VLContentFeedback-sheet"},
        {"background", standardBackground(context)},
        {"text", {{"Title", {{"font", "native.systemFont"}, {"size", 12}, {"color", black}}},
                  {"Stars", {{"font", "native.systemFont"}, {"size", 15}, {"color", black}}}}},
        {"button", {{"Later", buttonStyle("bt_velmoshort_notpressed", "bt_velmoshort_pressed", true)},
                    {"ConfirmEnabled", buttonStyle("bt_velmolong_notpressed", "bt_velmolong_pressed", true)},
                    {"ConfirmDisabled", buttonStyle("bt_velmolong_pressed", "bt_velmolong_pressed", false)}}},
        {"positions", {{"Title", stylePoint(0, -60)}, {"Stars", stylePoint(0, -15)}, {"StarsText", stylePoint(0, 17)},
                       {"LaterButton", stylePoint(-65, 53)}, {"ConfirmButton", stylePoint(65, 53)}}},
        {"offsets", {{"Stars", stylePoint(40, 0)}}},
        {"sound", standardSoundSection(config.libAssetsFolder)},
    };
}

// The actions must be complete before the star loop at the end, since each star takes its own
// copy: changing `rateAction` or `thankAction` afterwards does not reach the stars.
VLContentFeedbackData::VLContentFeedbackData(Context& context) {
    const std::string libPath = contentsConfigVL(context).libPath;
    stylesheet = VLContentFeedback::defaultStylesheet(context);
    rateAction.config = libPath + kRatingPath;
    rateAction.params = {{"rateAlert", configurationModule(context, "VLRatingConfig")},
                         {"errorAlert", {{"title", "VLRating Default Rate Error Title"},
                                         {"message", "VLRating Default Rate Error Message"},
                                         {"button", "VLRating Default Rate Error Confirm"}}}};
    // Puts the rating content on the stack of the content that ran the action.
    rateAction.passContentStack = true;

    auto& i18n = loadedI18n(context);
    const std::string appName = VLBuildSettingsInfo::read(context).appName.value_or("Pond Vault");
    VLFeedbackDialogueConfig thanks;
    thanks.title = "VLFeedback Default Thanks Dialogue Title";
    // Translated here because the app name has to be filled in; the title and the button label
    // stay as keys. The name itself also goes through the translation table.
    thanks.message = i18n.t("VLFeedback Default Thanks Dialogue Message", {{"appName", i18n.t(appName)}});
    // Holds the context by reference, so no copy of these actions may outlive the context.
    const auto refused = [&context](const json&) {
        context.get<VLInteractionManager>().notificationCenter().notify(interaction::kRefusedFeedback);
    };
    thanks.actions.push_back({"VLFeedback Default Thanks Dialogue Confirm", refused, json::object()});
    // Cancelling sends the same notification as the confirm button, so either way out of the
    // thanks dialogue is reported as refused feedback.
    thanks.cancel = VLFeedbackDialogueAction{"", refused, json::object()};
    thankAction.config = libPath + "VLFeedbackDialogue";
    // The record form repeats the title and message so that they survive `toJson`. It must be
    // filled before `thanks` is moved away on the next statement.
    thankAction.params = {{"title", thanks.title}, {"message", thanks.message}};
    thankAction.dialogue = std::move(thanks);
    for (int star = 1; star <= 5; ++star) {
        stars.push_back({"VLFeedback Star" + std::to_string(star) + " Label", star <= 3 ? thankAction : rateAction});
    }
}

// The thanks stars lose their functions here. When such a record is read back, they run through
// the module path in `config` with only the title and message.
json VLContentFeedback::defaultDataRecord(Context& context) {
    const auto& data = context.get<VLContentFeedbackData>();
    json stars = json::array();
    for (const auto& star : data.stars) {
        stars.push_back({{"label", star.label}, {"action", star.action.toJson()}});
    }
    return {{"stylesheet", data.stylesheet}, {"title", data.title}, {"stars", stars}};
}

// Without the remote tag, or when it is not a table, the member defaults stand.
VLContentFeedbackSettings::VLContentFeedbackSettings(Context& context) {
    const std::optional<json> remote = context.get<VLTagsManager>().getTableWithoutDefault(VLContentFeedback::kConfigTag);
    if (!remote || !remote->is_object()) return;
    if (remote->contains("targetContent") && (*remote)["targetContent"].is_string()) {
        targetContent = (*remote)["targetContent"].get<std::string>();
    }
    const json& disable = remote->value("disableCustomStylesheet", json());
    // A boolean is taken as it is, and null or a missing key means false. Any other value counts
    // as true, even 0 or the text "false".
    disableCustomStylesheet = disable.is_boolean() ? disable.get<bool>() : !disable.is_null();
}

std::shared_ptr<VLContent> VLContentFeedback::create(VLContentStack& stack, VLContentFeedbackParams params) {
    Context& context = stack.context();
    const auto& settings = context.get<VLContentFeedbackSettings>();
    // Anything but the rating content, the dispatcher itself included, is the screening content.
    const bool rating = settings.targetContent == "VLContentRating";
    // Null makes the target content fall back on its own default sheet.
    if (settings.disableCustomStylesheet) params.stylesheet = nullptr;
    if (rating) {
        if (!settings.disableCustomStylesheet) {
            // The sheet passed in was meant for the vote, so it is not given to the rating
            // content. The sheet comes instead from the first star that leads to the rating
            // content and carries one: if stars 4 and 5 both do, star 4 wins. If none does, it
            // stays null. The title and stars are not used on this path.
            params.stylesheet = nullptr;
            const std::string ratingPath = contentsConfigVL(context).libPath + kRatingPath;
            for (const auto& star : params.stars.value_or(std::vector<VLScreeningStar>{})) {
                if (star.action.config == ratingPath && star.action.params.contains("stylesheet")) {
                    params.stylesheet = star.action.params["stylesheet"];
                    break;
                }
            }
        }
        VLContentRatingParams ratingParams;
        ratingParams.stylesheet = params.stylesheet;
        return VLContentRating::create(stack, std::move(ratingParams));
    }
    VLContentScreeningParams screening;
    screening.stylesheet = params.stylesheet;
    screening.title = params.title;
    screening.stars = params.stars;
    return VLContentScreening::create(stack, std::move(screening));
}

// Built on the first call and shared from then on. The function captures nothing, so one module
// serves every stack.
VLContentModulePtr VLContentFeedback::module() {
    static const VLContentModulePtr module = std::make_shared<const VLContentModule>(
        VLContentModule{[](VLContentStack& stack, const VLContentParams& args) -> std::shared_ptr<VLContent> {
            const json record = firstPushRecord(args);
            VLContentFeedbackParams params;
            params.stylesheet = record.value("stylesheet", json());
            params.title = optionalText(record, "title");
            params.stars = starsFromJson(record.value("stars", json()));
            return create(stack, std::move(params));
        }});
    return module;
}

}  // namespace vl
