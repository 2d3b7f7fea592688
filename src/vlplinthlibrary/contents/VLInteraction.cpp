// VLInteraction: one configured prompt rule (see the header).
#include "vlplinthlibrary/contents/VLInteraction.h"

#include <array>
#include <string_view>

#include "platform/Runtime.h"
#include "vlplinthlibrary/contents/VLInteractionUsageData.h"
#include "vlplinthlibrary/core/VLBuildSettingsInfo.h"
#include "vlplinthlibrary/contents/VLContentsConfig.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLLogger.h"
#include "vlplinthlibrary/core/VLRequire.h"
#include "vlplinthlibrary/core/VLStartupContracts.h"
#include "vlplinthlibrary/core/VLTable.h"
#include "vlplinthlibrary/objects/VLContentStack.h"

namespace vl {

using nlohmann::json;

namespace {

// Reads a function name from a record. A value that is missing or not a string gives nullopt, so
// callers treat it as not configured and do not list it among the unknown names.
std::optional<std::string> nameOf(const json& criterion, const char* kind) {
    auto it = criterion.find(kind);
    if (it == criterion.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

}  // namespace

// Compares whole paths, so `libPath` must bring its own trailing separator. With
// "vlplinthlibrary." the path "vlplinthlibrary.VLRateDialogue" matches, but "VLRateDialogue" alone
// or a longer path that merely starts with a listed one does not.
bool isLibraryPromptModule(const std::string& path, const std::string& libPath) {
    static const std::array<const char*, 7> kPrompts{
        "VLRateDialogue", "VLRateAction", "VLFeedbackDialogue", "VLMailDialogue",
        "VLContents.VLContentRating.VLContentRating", "VLContents.VLContentScreening.VLContentScreening",
        "VLContents.VLContentFeedback.VLContentFeedback"};
    for (const char* prompt : kPrompts) {
        if (path == libPath + prompt) return true;
    }
    return false;
}

VLInteraction::VLInteraction(Context& context, std::string id, json description,
                             std::shared_ptr<const VLInteractionActions> actions)
    : context_(context), id_(std::move(id)), description_(std::move(description)), actions_(std::move(actions)) {
    // json::value() throws on anything but an object, so another kind of description is replaced
    // by an empty object before resolve() reads it.
    if (!description_.is_object()) description_ = json::object();
    resolve();
    usageData();  // an id without entry gets one now, shared by every interaction of that id
}

// The listeners capture `this`, so they must be gone before the object is. The centre is null when
// init() was never called; otherwise it has to outlive this interaction.
VLInteraction::~VLInteraction() {
    if (center_ == nullptr) return;
    for (const auto& token : tokens_) center_->deregister(token);
}

// The caller's table is searched first, so an entry there overrides the built-in function of the
// same name. `actions_` may be null, which leaves only the built-in ones.
std::optional<InteractionUpdate> VLInteraction::findUpdate(const std::string& name) const {
    if (actions_) {
        if (auto it = actions_->update.find(name); it != actions_->update.end()) return it->second;
    }
    return VLInteractionCommonActions::update(name);
}

std::optional<InteractionCondition> VLInteraction::findCondition(const std::string& name) const {
    if (actions_) {
        if (auto it = actions_->condition.find(name); it != actions_->condition.end()) return it->second;
    }
    return VLInteractionCommonActions::condition(name);
}

std::optional<InteractionReset> VLInteraction::findReset(const std::string& name) const {
    if (actions_) {
        if (auto it = actions_->reset.find(name); it != actions_->reset.end()) return it->second;
    }
    return VLInteractionCommonActions::reset(name);
}

// The before- or after-action step the description names ("beforeAction"
// or "afterAction"): the caller's function of that name, else a built-in one.
std::optional<InteractionAfterAction> VLInteraction::findStep(const char* kind) {
    auto name = nameOf(description_, kind);
    if (!name) return std::nullopt;
    // Compares the text, not the pointer, because `kind` is a plain C string.
    const bool before = std::string_view(kind) == "beforeAction";
    if (actions_) {
        const auto& table = before ? actions_->beforeAction : actions_->afterAction;
        if (auto it = table.find(*name); it != table.end() && it->second) return it->second;
    }
    // Built-in functions are looked up for the after step only; a before step has to come from the
    // caller's table.
    if (!before) {
        if (auto builtIn = VLInteractionCommonActions::afterAction(*name)) return builtIn;
    }
    // Recorded with its kind, for example "beforeAction foo", and logged at the end of resolve().
    unknown_.push_back(std::string(kind) + " " + *name);
    return std::nullopt;
}

// The step gets the whole interaction and may alter its usage data, so the change is announced
// after it has run.
void VLInteraction::runStep(const std::optional<InteractionAfterAction>& step) {
    if (!step) return;
    (*step)(*this);
    context_.get<VLInteractionUsageData>().changed();
}

void VLInteraction::resolve() {
    // A named copy is needed: items() refers to the object it is called on, and the temporary
    // returned by value() would not last through the loop.
    const json criteria = description_.value("criteria", json::object());
    if (!criteria.is_object()) return;
    for (const auto& [name, record] : criteria.items()) {
        Criterion criterion;
        criterion.name = name;
        // A criterion whose record is not an object is left out entirely, so it neither listens
        // for a signal nor takes part in the check.
        if (!record.is_object()) continue;
        criterion.target = record.value("target", json());
        if (auto update = nameOf(record, "update")) {
            criterion.update = findUpdate(*update);
            if (!criterion.update) unknown_.push_back(name + ".update " + *update);
        }
        if (auto condition = nameOf(record, "condition")) {
            // An unknown condition is dropped: the criterion then always holds.
            criterion.condition = findCondition(*condition);
            if (!criterion.condition) unknown_.push_back(name + ".condition " + *condition);
        }
        if (auto reset = nameOf(record, "reset")) {
            criterion.reset = findReset(*reset);
            if (!criterion.reset) unknown_.push_back(name + ".reset " + *reset);
        }
        criteria_.push_back(std::move(criterion));
    }
    // Both steps are resolved before the loop below, so that their unknown names are logged
    // together with those of the criteria.
    beforeAction_ = findStep("beforeAction");
    afterAction_ = findStep("afterAction");
    for (const auto& unknown : unknown_) {
        context_.get<VLLogger>().printLine("WARNING : VLInteraction : \"" + id_ + "\" names an unknown action: " + unknown);
    }
}

json& VLInteraction::usageData() { return context_.get<VLInteractionUsageData>().entry(id_); }

VLInteractionFacts VLInteraction::facts() const {
    VLInteractionFacts facts;
    facts.nowSeconds = context_.runtime().wallSeconds();
    // Without a version code in the build settings the functions see "0", so they always get a
    // string.
    facts.versionCode = VLBuildSettingsInfo::read(context_).versionCode.value_or("0");
    return facts;
}

void VLInteraction::init(VLNotification& center) {
    center_ = &center;
    for (const Criterion& criterion : criteria_) {
        // A criterion without an update needs no listener; it can still have a condition and a
        // reset.
        if (!criterion.update) continue;
        const std::string name = criterion.name;
        const InteractionUpdate update = *criterion.update;
        // The closure owns copies of the name and the function, as the loop's locals are gone when
        // a signal arrives. The usage entry and the facts are fetched on each signal, so the
        // update sees the current time. The token is kept for the destructor.
        tokens_.push_back(center.registerListener(name, [this, name, update](VLNotification&, const json& payload) {
            update(usageData(), name, payload, facts());
            context_.get<VLInteractionUsageData>().changed();
        }));
    }
}

bool VLInteraction::criteriaAreMet() {
    // Taken once, so that all conditions of one check are judged against the same clock reading.
    const VLInteractionFacts now = facts();
    const json& entry = usageData();
    for (const Criterion& criterion : criteria_) {
        // The first condition that fails ends the check; an interaction without criteria is met.
        if (criterion.condition && !(*criterion.condition)(entry, criterion.name, criterion.target, now)) return false;
    }
    return true;
}

void VLInteraction::performAction(json& params, VLContentStack* stack) {
    const json action = description_.value("action", json());
    if (!action.is_object() || !action.contains("config") || !action["config"].is_string()) return;
    const std::string path = action["config"].get<std::string>();
    // Checked before any step runs, so a refused module triggers neither the before nor the after
    // step.
    if (!isLibraryPromptModule(path, contentsConfigVL(context_).libPath)) {
        context_.get<VLLogger>().printLine("WARNING : VLInteraction : \"" + id_ + "\" refuses the action module " + path);
        return;
    }
    runStep(beforeAction_);
    // `params` belongs to the caller and is changed in place: a value that is not an object is
    // replaced, then the description's own `params` are merged in as defaults.
    if (!params.is_object()) params = json::object();
    VLTable::insertDefaultKeys(params, action.value("params", json::object()));
    if (stack != nullptr) {
        // The stack takes a list of arguments, so the parameters travel as its single element.
        stack->pushContentAndStart(path, json::array({params}));
    } else if (auto dialogue = context_.get<VLRequire>().require<contract::Constructor>(path)) {
        dialogue->create(params);
    }
    // Runs as soon as the push or the create call has returned.
    runStep(afterAction_);
}

// Applies the reset of each criterion that has one to the shared usage entry, then announces the
// change once for all of them. The answer is true even if no criterion has a reset.
bool VLInteraction::reset() {
    for (const Criterion& criterion : criteria_) {
        if (criterion.reset) (*criterion.reset)(usageData(), criterion.name);
    }
    context_.get<VLInteractionUsageData>().changed();
    return true;
}

}  // namespace vl
