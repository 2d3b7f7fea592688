// VLAchievementsManager: the game's missions. A mission holds conditions over
// named game events (plain ones that must all hold, and steps that must
// complete in order); the game posts events with a value, and the manager
// feeds them into the few missions active at the time (a buffer taken in list
// order from the current mission level), marks missions complete, sends one
// analytics hit per completed mission and announces each batch as the runtime
// event "achievements". Progress per condition is kept in a table file
// (default "VLAchievementsManagerFile.json") keyed by mission id, saved at
// start-up, on reset, when a mission completes, on suspend and on exit; the
// current mission level is a settings key. A progress file that cannot be
// read is kept aside by table storage and never written over.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Events.h"

namespace vl {

class Context;

class VLAchievementsManager {
public:
    static constexpr const char* kConfigName = "VLAchievementsManagerConfig";
    static constexpr const char* kDefaultFile = "VLAchievementsManagerFile.json";
    static constexpr const char* kDefaultLevelKey = "VLAchievementsManagerCurrentLevel";
    static constexpr const char* kEventName = "achievements";

    // `configuration`: {achievementsBufferSize, achievements, json,
    // currentLevelKey}, or a bare list of missions. Loads, cleans and saves.
    VLAchievementsManager(Context& context, const nlohmann::json& configuration);
    ~VLAchievementsManager();
    VLAchievementsManager(const VLAchievementsManager&) = delete;
    VLAchievementsManager& operator=(const VLAchievementsManager&) = delete;

    void init();
    // False when the progress did not reach the disk.
    bool save();
    // Feeds `value` to the active missions with a condition on `eventName`.
    void postEvent(std::string_view eventName, const nlohmann::json& value);
    void reset();
    // Resets every condition without `persists`, in every mission.
    void clean();

    int getCurrentLevel();
    void setCurrentLevel(std::optional<int> level);
    void updateLevel();

    // Missions of a level in list order, their saved flags refreshed.
    std::vector<nlohmann::json*> getAchievementsForLevel(int level);
    // The active missions, built on first use and when `reload` is set.
    // Callers may reorder the list (the manager does not rely on its order)
    // and add fields to the records.
    std::vector<nlohmann::json*>& getCurrentAchievements(bool reload = false);
    // Event name -> the active missions with a condition on it; rebuilt with the active list.
    const auto& eventsLookupTable() {
        getCurrentAchievements();
        return lookup_;
    }
    std::vector<nlohmann::json*> getCurrentCompletedAchievements();
    void updateCurrentAchievements() { getCurrentAchievements(true); }
    // Completes the mission at once, whatever its conditions say.
    void forceCompleteAchievement(nlohmann::json& achievement);

    // Percent progress (real numbers, not clamped to 0..100).
    static double getConditionCompletePercent(const nlohmann::json& condition, const nlohmann::json& saved);
    static double getConditionsCompletePercent(const nlohmann::json& conditions, const nlohmann::json& saved);
    static double getSequentialConditionsCompletePercent(const nlohmann::json& steps, const nlohmann::json& saved);
    double getAchievementCompletePercent(const nlohmann::json& achievement) const;
    double getPersistAchievementCompletePercent(const nlohmann::json& achievement) const;

    void setShowBanner(bool show) { showBanner_ = show; }
    bool showBanner() const { return showBanner_; }

    const nlohmann::json& config() const { return config_; }
    std::vector<nlohmann::json>& loadedAchievements() { return missions_; }
    const nlohmann::json& savedAchievementsInfo() const { return saved_; }
    int totalLevels() const { return totalLevels_; }
    // The saved-progress key of a mission id (a number or a text).
    static std::string idKey(const nlohmann::json& id);

private:
    void load();
    nlohmann::json& savedInfoOf(const nlohmann::json& achievement);
    void refreshRecord(nlohmann::json& achievement);
    void enterInLookup(nlohmann::json* achievement);
    bool isComplete(const nlohmann::json& achievement);
    void updateSteps(nlohmann::json& achievement, std::string_view eventName, const nlohmann::json& value);
    void completeAchievements(const std::vector<nlohmann::json*>& completed);
    std::string fileName() const;

    Context& context_;
    nlohmann::json config_;
    std::vector<nlohmann::json> missions_;  // fixed after load: active lists point into it
    nlohmann::json saved_ = nlohmann::json::object();
    bool keepsFileIntact_ = false;
    std::optional<std::vector<nlohmann::json*>> current_;
    // Found by a name's view, so a post builds no text.
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
    };
    using Lookup = std::unordered_map<std::string, std::vector<nlohmann::json*>, NameHash, std::equal_to<>>;
    Lookup lookup_;
    int currentLevel_ = 0;
    int totalLevels_ = 0;
    bool showBanner_ = false;
    platform::ScopedListener systemListener_;
};

}  // namespace vl
