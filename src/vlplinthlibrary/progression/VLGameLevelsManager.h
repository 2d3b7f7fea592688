// VLGameLevelsManager: an ordered list of levels, which one is current and
// which are locked, kept in one saved record {currentLevel, levels: [{locked,
// ...}]} under a settings key (default "VLGameLevelsManager") or in a table
// file. The caller's level records stay its own; the manager adds `index`,
// `previousIndex`, `nextIndex`, `locked` and `savedInfos` to them. Saved
// state wins over the list's initial locks. A save file that cannot be read
// is kept aside by table storage and never written over.
#pragma once

#include <optional>
#include <string>
#include <unordered_map>

#include <nlohmann/json.hpp>

namespace vl {

class Context;

struct VLGameLevelsParams {
    std::string key = "VLGameLevelsManager";
    std::optional<std::string> saveFilename;  // used instead of the settings key when given
    int initialLevel = 1;
    nlohmann::json levels = nlohmann::json::array();  // level records: {name, locked, savedInfos, ...}
};

class VLGameLevelsManager {
public:
    VLGameLevelsManager(Context& context, VLGameLevelsParams params);

    // By index or by name; saves. Throws vl::Error for anything else or an unknown name.
    bool setLevel(const nlohmann::json& indexOrName);
    std::optional<nlohmann::json> getLevel() const;
    std::optional<nlohmann::json> getLevelForIndex(int index) const;
    std::optional<nlohmann::json> getLevelForName(const std::string& name) const;
    bool goToNextLevel(bool unlock = false) { return move(1, unlock); }
    bool goToPreviousLevel(bool unlock = false) { return move(-1, unlock); }
    void setLevelLockedByIndex(int index, bool locked);
    void setLevelLockedByName(const std::string& name, bool locked);
    std::optional<int> levelIndexByName(const std::string& name) const;
    void commit();

    const nlohmann::json& levels() const { return levels_; }
    const nlohmann::json& savedInfos() const { return saved_; }

private:
    bool move(int step, bool unlock);
    int currentIndex() const;
    nlohmann::json* savedEntry(int index);

    Context& context_;
    VLGameLevelsParams params_;
    nlohmann::json levels_;
    nlohmann::json saved_ = nlohmann::json::object();
    std::unordered_map<std::string, int> names_;
    bool keepsFileIntact_ = false;
};

}  // namespace vl
