// VLEconomyConfig: configuration modules and stored tables of the economy.
#include "vlplinthlibrary/economy/VLEconomyConfig.h"

#include "platform/Runtime.h"
#include "vlplinthlibrary/core/VLConfigRoot.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLModuleRegistry.h"
#include "vlplinthlibrary/persistence/VLStorageReporter.h"
#include "vlplinthlibrary/persistence/VLTableToDisk.h"

namespace vl {

nlohmann::json loadConfigModule(Context& context, const std::string& name) {
    const auto* root = context.find<VLConfigRoot>();
    const std::string path = (root ? root->configVL.libConfigPath : std::string("VLConfig.")) + name;
    ModuleLoadResult loaded = context.get<VLModuleRegistry>().load(path);
    if (const nlohmann::json* value = loaded.module.json()) return *value;
    return nullptr;
}

StoredTable readStoredTable(Context& context, const std::string& fileName, const std::string& owner) {
    StoredTable result;
    auto& store = context.get<VLTableToDisk>();
    TableRead stored = store.readTable(fileName, platform::Directory::Documents);
    if (stored.ok() && stored.table.is_object()) {
        result.table = std::move(stored.table);
        result.stored = true;
    } else if (stored.status == TableReadStatus::Failed) {
        // Not damaged, only out of reach: the player's table stays as it is.
        result.unreadable = true;
        result.keepsFileIntact = true;
        storageReporter(context).failedSave(owner + ": \"" + fileName +
                                            "\" could not be read just now; running on defaults and leaving it as it is");
    } else if (stored.status != TableReadStatus::Absent) {
        result.unreadable = true;
        // A value that decodes but is no record is kept aside like one that
        // does not decode, so that saving goes on.
        const bool keptAside = stored.ok() ? store.keepAsideUnusable(fileName, platform::Directory::Documents)
                                           : stored.keptAside;
        result.keepsFileIntact = !keptAside;
        storageReporter(context).damaged(owner + ": \"" + fileName + "\" could not be read; running on defaults" +
                                       (result.keepsFileIntact ? " and leaving the file as it is" : ""));
    }
    return result;
}

namespace {

// For a file kept intact: reads it again, which keeps an unreadable copy
// aside when that has become possible. True (the flag cleared) once nothing
// a save would destroy is left under the name; a table that reads again is
// the player's and stays for the next start.
bool mayReplaceNow(Context& context, const std::string& fileName, bool& keepsFileIntact, const std::string& owner) {
    if (!keepsFileIntact) return true;
    auto& store = context.get<VLTableToDisk>();
    const TableRead again = store.readTable(fileName, platform::Directory::Documents);
    const bool replaceable =
        again.status == TableReadStatus::Absent || (again.status == TableReadStatus::Unreadable && again.keptAside) ||
        (again.ok() && !again.table.is_object() && store.keepAsideUnusable(fileName, platform::Directory::Documents));
    if (replaceable) {
        keepsFileIntact = false;
        storageReporter(context).damaged(owner + ": \"" + fileName + "\" is out of the way now; saving goes on");
        return true;
    }
    storageReporter(context).failedSave(owner + ": not saved: \"" + fileName +
                                        (again.ok() ? "\" reads again and is kept for the next start"
                                                    : "\" could not be read nor kept aside"));
    return false;
}

}  // namespace

bool writeStoredTable(Context& context, const nlohmann::json& table, const std::string& fileName,
                      bool& keepsFileIntact, const std::string& owner) {
    if (!mayReplaceNow(context, fileName, keepsFileIntact, owner)) return false;
    return context.get<VLTableToDisk>().write(table, fileName, platform::Directory::Documents);
}

bool writeStoredTables(Context& context, const std::vector<StagedTable>& tables) {
    std::vector<std::pair<std::string, nlohmann::json>> together;
    for (const StagedTable& staged : tables) {
        if (staged.keepsFileIntact != nullptr &&
            !mayReplaceNow(context, staged.fileName, *staged.keepsFileIntact, staged.owner))
            return false;
        together.emplace_back(staged.fileName, *staged.table);
    }
    return context.get<VLTableToDisk>().writeTogether(together, platform::Directory::Documents);
}

platform::ScopedListener saveOnSuspendAndExit(Context& context, std::function<void()> save) {
    auto& events = context.runtime().events();
    return platform::ScopedListener(events, events.addListener("system", [save = std::move(save)](const platform::Event& event) {
        const std::string type = event.data.value("type", std::string());
        if (type == platform::system_event::kSuspend || type == platform::system_event::kExit) save();
    }));
}

}  // namespace vl
