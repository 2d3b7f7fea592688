// VLGameLevelsManager: current level and locks of an ordered level list (see
// the header).
#include "vlplinthlibrary/progression/VLGameLevelsManager.h"

#include <cmath>

#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLError.h"
#include "vlplinthlibrary/economy/VLEconomyConfig.h"
#include "vlplinthlibrary/persistence/VLSettingsFile.h"
#include "vlplinthlibrary/progression/VLProgressionRecords.h"

namespace vl {

using nlohmann::json;

namespace {
// Holds a level list in two parallel forms: `levels_`, the caller's records, and `saved_`, the
// part that is stored. The constructor merges the two, and from then on a lock change goes to both
// while the current level lives in `saved_` alone. Level numbers start at 1 everywhere outside the
// arrays, so level n is element n - 1. Each public change ends in `commit`, which writes the whole
// of `saved_` to the file or the settings key. Names are only a lookup into level numbers, built
// once at construction.
constexpr const char* kLevelsOwner = "VLGameLevelsManager";
}

VLGameLevelsManager::VLGameLevelsManager(Context& context, VLGameLevelsParams params)
    : context_(context), params_(std::move(params)), levels_(params_.levels.is_array() ? params_.levels : json::array()) {
    if (params_.saveFilename) {
        StoredTable stored = readStoredTable(context_, *params_.saveFilename, kLevelsOwner);
        saved_ = std::move(stored.table);
        // Kept for `commit`, which passes it back to table storage with each write.
        keepsFileIntact_ = stored.keepsFileIntact;
    } else {
        json stored = context_.get<VLSettingsFile>().read(params_.key);
        if (stored.is_object()) saved_ = std::move(stored);
    }
    if (!fieldOf(saved_, "currentLevel").is_number()) saved_["currentLevel"] = params_.initialLevel;
    json& savedLevels = saved_["levels"];
    // `savedLevels` refers into `saved_`, so the entries filled in below become part of the saved
    // record directly.
    if (!savedLevels.is_array()) savedLevels = json::array();
    for (size_t position = 0; position < levels_.size(); ++position) {
        json& level = levels_[position];
        if (!level.is_object()) break;  // the list ends at its first gap
        // The first object found is taken whole, not merged: the stored entry, then the level's
        // own `savedInfos`, then an empty one. Once an entry is stored, a later change to
        // `savedInfos` in the list has no effect.
        json entry = position < savedLevels.size() && savedLevels[position].is_object() ? savedLevels[position]
                     : fieldOf(level, "savedInfos").is_object()                          ? level["savedInfos"]
                                                                                         : json::object();
        // A stored boolean decides the lock, even when it is false and the list says true. Only
        // without one does the list's flag count.
        const bool locked = fieldOf(entry, "locked").is_boolean() ? entry["locked"].get<bool>() : flagOf(level, "locked");
        entry["locked"] = locked;
        level["locked"] = locked;
        while (savedLevels.size() <= position) savedLevels.push_back(json::object());
        // Stored entries beyond the end of the list are left alone: with five stored and three
        // levels, the fourth and fifth stay in the record.
        savedLevels[position] = entry;
        // When two levels share a name, the later one wins the lookup.
        if (fieldOf(level, "name").is_string()) names_[level["name"].get<std::string>()] = static_cast<int>(position + 1);
    }
    commit();
}

void VLGameLevelsManager::commit() {
    if (params_.saveFilename) {
        writeStoredTable(context_, saved_, *params_.saveFilename, keepsFileIntact_, kLevelsOwner);
    } else {
        context_.get<VLSettingsFile>().write(params_.key, saved_);
    }
}

// A fractional stored value is truncated here, so 2.5 counts as level 2 for `move`, whereas
// `getLevel` finds no level for it.
int VLGameLevelsManager::currentIndex() const { return static_cast<int>(numberOr(saved_, "currentLevel", 0)); }

// Returns null for an index outside 1 to the number of saved entries. The pointer leads into
// `saved_`, so changes through it still need a `commit`.
json* VLGameLevelsManager::savedEntry(int index) {
    json& savedLevels = saved_["levels"];
    if (index < 1 || !savedLevels.is_array() || static_cast<size_t>(index) > savedLevels.size()) return nullptr;
    json& entry = savedLevels[static_cast<size_t>(index - 1)];
    return entry.is_object() ? &entry : nullptr;
}

// An unknown name becomes null and ends in the same error as a wrong type, before anything is
// changed. A number is stored as given: neither its range nor the level's lock is checked here,
// which is the work of `move`.
bool VLGameLevelsManager::setLevel(const json& indexOrName) {
    json index = indexOrName;
    if (indexOrName.is_string()) {
        auto found = names_.find(indexOrName.get<std::string>());
        index = found == names_.end() ? json() : json(found->second);
    }
    if (!index.is_number())
        throw Error(std::string("ERROR : VLGameLevelsManager : setLevel - number expected got ") +
                    (index.is_null() ? "nil" : index.type_name()) + " instead.");
    saved_["currentLevel"] = index;
    commit();
    return true;
}

// Builds a fresh copy, so the added fields never enter `levels_`. In a list of three, level 1 gets
// only `nextIndex` 2, level 2 gets both neighbours and level 3 gets only `previousIndex` 2.
std::optional<json> VLGameLevelsManager::getLevelForIndex(int index) const {
    if (index < 1 || static_cast<size_t>(index) > levels_.size() || !levels_[static_cast<size_t>(index - 1)].is_object())
        return std::nullopt;
    json level = levels_[static_cast<size_t>(index - 1)];
    level["index"] = index;
    if (index - 1 > 0) level["previousIndex"] = index - 1;
    if (static_cast<size_t>(index + 1) <= levels_.size()) level["nextIndex"] = index + 1;
    const json& savedLevels = fieldOf(saved_, "levels");
    if (savedLevels.is_array() && static_cast<size_t>(index) <= savedLevels.size()) {
        const json& entry = savedLevels[static_cast<size_t>(index - 1)];
        if (entry.is_object()) {
            level["locked"] = flagOf(entry, "locked");
            level["savedInfos"] = entry;
        }
    }
    return level;
}

std::optional<json> VLGameLevelsManager::getLevel() const {
    const json& current = fieldOf(saved_, "currentLevel");
    // The whole-number test comes before the conversion to int, which would otherwise turn 2.5
    // into level 2.
    if (!current.is_number() || std::floor(current.get<double>()) != current.get<double>()) return std::nullopt;
    return getLevelForIndex(current.get<int>());
}

std::optional<int> VLGameLevelsManager::levelIndexByName(const std::string& name) const {
    auto found = names_.find(name);
    return found == names_.end() ? std::nullopt : std::optional<int>(found->second);
}

std::optional<json> VLGameLevelsManager::getLevelForName(const std::string& name) const {
    auto index = levelIndexByName(name);
    return index ? getLevelForIndex(*index) : std::nullopt;
}

void VLGameLevelsManager::setLevelLockedByIndex(int index, bool locked) {
    // Both copies of the lock are updated, since `levels()` shows one and `getLevelForIndex` and
    // `move` go by the other. An index out of range changes neither.
    if (json* entry = savedEntry(index)) (*entry)["locked"] = locked;
    if (index >= 1 && static_cast<size_t>(index) <= levels_.size() && levels_[static_cast<size_t>(index - 1)].is_object())
        levels_[static_cast<size_t>(index - 1)]["locked"] = locked;
    commit();
}

void VLGameLevelsManager::setLevelLockedByName(const std::string& name, bool locked) {
    if (auto index = levelIndexByName(name)) setLevelLockedByIndex(*index, locked);
}

// Refuses to leave the list or to enter a locked level, unless `unlock` is set, which opens the
// target for good. From level 2 of 3, a step of 1 gives target 3; from level 3 it gives 4 and
// returns false with nothing saved. A level without a saved entry counts as open.
bool VLGameLevelsManager::move(int step, bool unlock) {
    const int target = currentIndex() + step;
    if (target < 1 || static_cast<size_t>(target) > levels_.size()) return false;
    const json* entry = savedEntry(target);
    if (entry != nullptr && flagOf(*entry, "locked")) {
        if (!unlock) return false;
        setLevelLockedByIndex(target, false);
    }
    return setLevel(target);
}

}  // namespace vl
