// VLInteractionGTMParser: interaction descriptions from remote tags (see the header).
#include "vlplinthlibrary/contents/VLInteractionGTMParser.h"

#include "vlplinthlibrary/contents/VLContentsConfig.h"
#include "vlplinthlibrary/contents/VLInteraction.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLError.h"
#include "vlplinthlibrary/core/VLLogger.h"
#include "vlplinthlibrary/persistence/VLTagsManager.h"

namespace vl {

using nlohmann::json;

namespace {

// The remote tag of `key`, else its shipped default; nothing when neither is a table.
std::optional<json> remoteDescription(Context& context, const std::string& key) {
    auto& tags = context.get<VLTagsManager>();
    // A remote value that is not a table is passed over and the default is tried instead.
    if (auto remote = tags.getTableWithoutDefault(key); remote && remote->is_object()) return remote;
    // A failure while reading the default becomes "nothing", so one bad id is reported by the
    // caller and does not stop the others from being parsed.
    try {
        json description = json::object();
        for (const auto& [name, value] : tags.getTable(key).pairs()) description[name] = value;
        return description;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// The actions pointer may be null; then only the built-in names count. The lookup result is used
// just for whether it holds a function.
bool knowsUpdate(const VLInteractionActions* actions, const std::string& name) {
    return (actions != nullptr && actions->update.contains(name)) || VLInteractionCommonActions::update(name);
}

bool knowsCondition(const VLInteractionActions* actions, const std::string& name) {
    return (actions != nullptr && actions->condition.contains(name)) || VLInteractionCommonActions::condition(name);
}

}  // namespace

VLInteractionsConfig VLInteractionGTMParser::newInteractionsConfig(Context& context,
                                                                   const VLInteractionGTMParserParams& params) {
    // Checked before anything else is read. An empty table passes and yields a config with no
    // descriptions.
    if (!params.gtmMacros.is_object()) {
        throw Error("ERROR : VLInteractionGTMParser :: newConfig :: params.gtmMacros is not a table.");
    }
    VLInteractionsConfig config;
    config.actions = params.actions;
    const std::string libPath = contentsConfigVL(context).libPath;
    for (const auto& [id, macro] : params.gtmMacros.items()) {
        // A table is used as it stands. Any other value, such as true, only makes the id serve as
        // the tag key, and the value itself is ignored.
        std::optional<json> found = macro.is_object() ? std::optional<json>(macro) : remoteDescription(context, id);
        if (!found) {
            config.problems.push_back(id + ": no remote tag holds its description");
            continue;
        }
        // From here on the edits touch this function's own copy, so params.gtmMacros stays as the
        // caller passed it.
        json description = std::move(*found);
        // Guarantees that criteria is a table in each description that is returned, so the loop
        // below can walk it by name.
        if (!description.contains("criteria") || !description["criteria"].is_object()) description["criteria"] = json::object();
        for (auto& [name, criterion] : description["criteria"].items()) {
            if (!criterion.is_object()) continue;
            // Only names given as text are checked; an update of another type is left in place.
            if (criterion.contains("update") && criterion["update"].is_string() &&
                !knowsUpdate(params.actions.get(), criterion["update"])) {
                config.problems.push_back(id + ": unknown update " + criterion["update"].get<std::string>() + " removed");
                // This erases a key inside the criterion, not a member of the criteria table being
                // walked, so the loop's iterator stays valid. The message above must be built
                // first, since it reads the name being erased.
                criterion.erase("update");
            }
            if (criterion.contains("condition") && criterion["condition"].is_string() &&
                !knowsCondition(params.actions.get(), criterion["condition"])) {
                config.problems.push_back(id + ": unknown condition " + criterion["condition"].get<std::string>() +
                                          " removed");
                criterion.erase("condition");
            }
        }
        if (description.contains("action")) {
            const json& action = description["action"];
            // Descriptions can come from remote tags, so an action is kept only when its config
            // names a module that isLibraryPromptModule accepts. The order of the tests matters:
            // each makes the next access valid on a const value.
            const bool allowed = action.is_object() && action.contains("config") && action["config"].is_string() &&
                                 isLibraryPromptModule(action["config"], libPath);
            if (!allowed) {
                config.problems.push_back(id + ": action refused, it names no prompt of the library");
                // The reference named action refers to the erased member and must not be used
                // after this. The interaction itself is kept, with its criteria but without an
                // action.
                description.erase("action");
            }
        }
        config.descriptions[id] = std::move(description);
    }
    // The same messages are logged and returned, so a caller can inspect them without reading the
    // log.
    for (const auto& problem : config.problems) context.get<VLLogger>().printLine("WARNING : VLInteractionGTMParser : " + problem);
    return config;
}

}  // namespace vl
