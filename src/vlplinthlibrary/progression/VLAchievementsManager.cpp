// VLAchievementsManager: missions over posted game events (see the header).
#include "vlplinthlibrary/progression/VLAchievementsManager.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/Json.h"
#include "platform/Runtime.h"
#include "vlplinthlibrary/analytics/VLAnalytics.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/economy/VLEconomyConfig.h"
#include "vlplinthlibrary/persistence/VLSettingsFile.h"
#include "vlplinthlibrary/progression/VLProgressionRecords.h"

namespace vl {

using nlohmann::json;

namespace {

// Turns posted game events into saved mission progress and announces the missions that finish.
// postEvent finds the active missions in lookup_, updates their plain conditions and steps inside
// saved_, and passes those that now hold to completeAchievements, which saves before it
// dispatches. missions_ owns the mission records, while current_ and lookup_ only hold pointers
// into it, so its elements must not move while those lists exist. Loading has to come before
// cleaning, because it gives missions their ids and reads the progress that cleaning changes.
constexpr const char* kAchievementsOwner = "VLAchievementsManager";
// Keys of the saved progress, made once: the posts of a run look them up
// without building key texts.
const std::string kAccumulated = "accumulatedValue";
const std::string kLastValue = "lastValue";
const std::string kCompleted = "completed";
const std::string kConditions = "conditions";
const std::string kSteps = "sequentialConditions";

// Returns a reference into the condition itself, or to the static fallback, so the result is valid
// only while the condition lives unchanged.
const std::string& evalFuncOf(const json& condition) {
    static const std::string fallback = "evalGreaterOrEqual";
    const json& name = fieldOf(condition, "evalFunc");
    return name.is_string() ? name.get_ref<const std::string&>() : fallback;
}

// Equality works on any JSON type and compares numbers by value, so a goal of 3 equals a sum of
// 3.0. An unknown comparison name falls through to greater-or-equal.
bool evaluate(const std::string& evalFunc, const json& x, const json& goal) {
    if (evalFunc == "evalEqual") return x == goal;
    if (evalFunc == "evalNotEqual") return x != goal;
    if (!x.is_number() || !goal.is_number()) return false;  // the ordering comparisons need numbers
    const double a = x.get<double>();
    const double b = goal.get<double>();
    if (evalFunc == "evalGreater") return a > b;
    if (evalFunc == "evalLower") return a < b;
    if (evalFunc == "evalLowerOrEqual") return a <= b;
    return a >= b;  // evalGreaterOrEqual, the default
}

// Completion is worked out again on each update, not latched. With a cumulative goal of 10 and 7
// saved, a value of 3 gives 10 and completes. Without `cumulative`, a goal of 5 is met by 6 and
// unmet again by a following 2.
void updateCondition(const json& condition, json& entry, const json& value) {
    json compared;
    if (flagOf(condition, "cumulative")) {
        // A value that is not a number adds nothing to the sum, but the condition is still
        // evaluated against the sum so far.
        const double sum = numberOr(entry, "accumulatedValue", 0) + (value.is_number() ? value.get<double>() : 0.0);
        slotOf(entry, kAccumulated) = sum;
        compared = sum;
    } else {
        slotOf(entry, kLastValue) = value;
        compared = value;
    }
    slotOf(entry, kCompleted) = evaluate(evalFuncOf(condition), compared, fieldOf(condition, "value"));
}

// Resets the progress of the conditions of `conditions` that do not persist.
void cleanConditions(const json& conditions, json& savedMap) {
    if (!savedMap.is_object()) savedMap = json::object();
    if (!conditions.is_object()) return;
    // Walks the configured conditions, not the saved ones, so saved entries whose condition is
    // gone from the configuration stay untouched. A persisting condition without progress only
    // gets an empty entry here.
    for (auto it = conditions.begin(); it != conditions.end(); ++it) {
        json& entry = savedMap[it.key()];
        if (!entry.is_object()) entry = json::object();
        if (!flagOf(it.value(), "persists")) {
            slotOf(entry, kAccumulated) = 0;
            slotOf(entry, kCompleted) = false;
        }
    }
}

// A group that is missing or empty counts as complete, so an empty step never holds up the steps
// behind it. A condition with no saved entry counts as not complete.
bool allCompleted(const json& conditions, const json& savedMap) {
    if (!conditions.is_object()) return true;
    for (auto it = conditions.begin(); it != conditions.end(); ++it) {
        if (!savedMap.is_object()) return false;
        auto entry = savedMap.find(it.key());
        if (entry == savedMap.end() || !flagOf(*entry, "completed")) return false;
    }
    return true;
}

// The saved step map at `k`, made when missing.
json& stepEntry(json& savedInfo, size_t k) {
    json& steps = slotOf(savedInfo, kSteps);
    // Growing the array can move its elements, so a step reference from an earlier call must not
    // be used after a call with a higher k. updateSteps therefore fetches its step anew on each
    // pass.
    if (!steps.is_array()) steps = json::array();
    while (steps.size() <= k) steps.push_back(json::object());
    if (!steps[k].is_object()) steps[k] = json::object();
    return steps[k];
}

// Read-only lookup that never adds an entry, which lets the const percent methods use it. The
// shared static empty object keeps the returned reference valid when nothing is found.
const json& entryIn(const json& savedMap, const std::string& key) {
    static const json empty = json::object();
    if (!savedMap.is_object()) return empty;
    auto found = savedMap.find(key);
    return found == savedMap.end() ? empty : *found;
}

const json& stepIn(const json& savedSteps, size_t k) {
    static const json empty = json::object();
    return savedSteps.is_array() && k < savedSteps.size() ? savedSteps[k] : empty;
}

// The condition percents of a group, only the persisting ones when `persistOnly`.
double groupPercent(const json& conditions, const json& savedMap, bool persistOnly) {
    if (!conditions.is_object()) return 0;
    double sum = 0;
    int counted = 0;
    for (auto it = conditions.begin(); it != conditions.end(); ++it) {
        if (persistOnly && !flagOf(it.value(), "persists")) continue;
        sum += VLAchievementsManager::getConditionCompletePercent(it.value(), entryIn(savedMap, it.key()));
        ++counted;
    }
    // Averages over the conditions that were counted: 100 and 50 give 75. When none persists under
    // `persistOnly`, counted is 0 and the sum of 0 is returned without a division.
    return counted > 1 ? sum / counted : sum;
}

// Each step weighs the same whatever number of conditions it has, and steps not yet begun count
// too: 100, 50 and 0 give 50. Under `persistOnly` a step without persisting conditions adds 0 but
// still counts in the divisor.
double stepsPercent(const json& steps, const json& savedSteps, bool persistOnly) {
    if (!steps.is_array() || steps.empty()) return 0;
    double sum = 0;
    for (size_t k = 0; k < steps.size(); ++k) sum += groupPercent(steps[k], stepIn(savedSteps, k), persistOnly);
    return sum / static_cast<double>(steps.size());
}

}  // namespace

// A configuration that is neither a record nor a list becomes an empty record, which leaves the
// manager without missions. The defaults are written into config_ only for a record, since a bare
// list has no place for named fields.
VLAchievementsManager::VLAchievementsManager(Context& context, const json& configuration)
    : context_(context), config_(configuration.is_object() || configuration.is_array() ? configuration : json::object()) {
    if (config_.is_object()) {
        if (!config_.contains("currentLevelKey")) config_["currentLevelKey"] = kDefaultLevelKey;
        if (!config_.contains("json")) config_["json"] = kDefaultFile;
    }
    auto& events = context.runtime().events();
    // The callback captures `this`, so the manager must stay at one address while it is
    // registered; the class cannot be copied.
    systemListener_ = platform::ScopedListener(events, events.addListener("system", [this](const platform::Event& event) {
        const std::string type = event.data.value("type", std::string());
        if (type == platform::system_event::kSuspend || type == platform::system_event::kExit) save();
    }));
    init();
}

VLAchievementsManager::~VLAchievementsManager() = default;

// 3, 3.0 and "3" all give the key "3", so a mission keeps its progress when its id changes between
// these forms. A fraction, a whole number of 1e15 or more, or another JSON type is keyed by its
// encoded JSON text.
std::string VLAchievementsManager::idKey(const json& id) {
    if (id.is_string()) return id.get<std::string>();
    if (id.is_number()) {
        const double value = id.get<double>();
        if (std::floor(value) == value && std::fabs(value) < 1e15) return std::to_string(static_cast<std::int64_t>(value));
    }
    return platform::encodeJson(id);
}

std::string VLAchievementsManager::fileName() const {
    return config_.is_object() ? config_.value("json", std::string(kDefaultFile)) : std::string(kDefaultFile);
}

void VLAchievementsManager::load() {
    // The records are filled only while missions_ is empty, so a later init or reset rereads the
    // progress but leaves the pointers in current_ and lookup_ valid.
    if (missions_.empty()) {
        const json& list = config_.is_object() ? (config_.contains("achievements") ? config_["achievements"] : json())
                                               : config_;
        if (list.is_array()) {
            for (const json& mission : list)
                if (mission.is_object()) missions_.push_back(mission);
        }
    }
    StoredTable stored = readStoredTable(context_, fileName(), kAchievementsOwner);
    saved_ = std::move(stored.table);
    keepsFileIntact_ = stored.keepsFileIntact;
    for (size_t position = 0; position < missions_.size(); ++position) {
        json& mission = missions_[position];
        // A mission without an id gets its place in the list, counted from 1, so the third becomes
        // 3. Inserting or reordering such missions therefore ties saved progress to other
        // missions.
        if (!mission.contains("id")) mission["id"] = static_cast<int>(position + 1);
        json& info = saved_[idKey(mission["id"])];
        if (!info.is_object()) info = json::object();
    }
}

// The level scan gives the highest level number, not how many levels there are: missions on levels
// 0, 0 and 2 give 2. Calling this again also turns the banner flag back on.
void VLAchievementsManager::init() {
    load();
    clean();
    save();
    totalLevels_ = 0;
    for (const json& mission : missions_) totalLevels_ = std::max(totalLevels_, static_cast<int>(numberOr(mission, "level", 0)));
    currentLevel_ = getCurrentLevel();
    showBanner_ = true;
}

bool VLAchievementsManager::save() { return writeStoredTable(context_, saved_, fileName(), keepsFileIntact_, kAchievementsOwner); }

json& VLAchievementsManager::savedInfoOf(const json& achievement) {
    json& info = slotOf(saved_, idKey(fieldOf(achievement, "id")));
    if (!info.is_object()) info = json::object();
    return info;
}

// Only condition entries are reset; the mission's own `completed` flag stays, so a finished
// mission remains finished even when its conditions start over.
void VLAchievementsManager::clean() {
    for (json& mission : missions_) {
        json& info = savedInfoOf(mission);
        cleanConditions(fieldOf(mission, "conditions"), info["conditions"]);
        const json& steps = fieldOf(mission, "sequentialConditions");
        if (!steps.is_array()) continue;
        for (size_t k = 0; k < steps.size(); ++k) cleanConditions(steps[k], stepEntry(info, k));
    }
}

// The record receives a copy of the saved progress. Posts change saved_ only, so `savedInfo` on
// the record stays as it was until the next refresh or completion.
void VLAchievementsManager::refreshRecord(json& achievement) {
    const json& info = savedInfoOf(achievement);
    achievement["savedInfo"] = info;
    achievement["completed"] = flagOf(info, "completed");
    achievement["open"] = flagOf(info, "open");
}

std::vector<json*> VLAchievementsManager::getAchievementsForLevel(int level) {
    std::vector<json*> found;
    for (json& mission : missions_) {
        if (static_cast<int>(numberOr(mission, "level", 0)) != level) continue;
        refreshRecord(mission);
        found.push_back(&mission);
    }
    return found;
}

// Each event name is taken once per mission, even when it occurs in both the plain conditions and
// several steps. Listed twice, the mission would be fed twice by one post, and a cumulative value
// of 3 would add 6.
void VLAchievementsManager::enterInLookup(json* achievement) {
    std::vector<std::string> names;
    const auto addNames = [&names](const json& conditions) {
        if (!conditions.is_object()) return;
        for (auto it = conditions.begin(); it != conditions.end(); ++it) {
            if (std::find(names.begin(), names.end(), it.key()) == names.end()) names.push_back(it.key());
        }
    };
    addNames(fieldOf(*achievement, "conditions"));
    const json& steps = fieldOf(*achievement, "sequentialConditions");
    if (steps.is_array())
        for (const json& step : steps) addNames(step);
    for (const std::string& name : names) lookup_[name].push_back(achievement);
}

std::vector<json*>& VLAchievementsManager::getCurrentAchievements(bool reload) {
    if (current_ && !reload) return *current_;
    current_.emplace();
    // The table is dropped together with the active list, as both must describe the same missions.
    // Iterators into the earlier list do not survive a reload.
    lookup_.clear();
    const json* bufferSize = config_.is_object() && config_.contains("achievementsBufferSize")
                                 ? &config_["achievementsBufferSize"]
                                 : nullptr;
    // Without a numeric buffer size no mission becomes active, so posts have no effect.
    if (bufferSize == nullptr || !bufferSize->is_number()) return *current_;
    // Negative sizes are raised to 0 before the cast, since converting a negative double to size_t
    // is undefined. Fractions are cut off, so 2.9 allows 2 missions.
    const size_t capacity = static_cast<size_t>(std::max(0.0, bufferSize->get<double>()));
    for (json* mission : getAchievementsForLevel(getCurrentLevel())) {
        if (current_->size() >= capacity) break;
        json& info = savedInfoOf(*mission);
        // Completed missions take no place in the buffer: with size 2 and the first of four
        // missions done, the second and third become active. A mission that completes later keeps
        // its place until a reload.
        if (flagOf(info, "completed")) continue;
        current_->push_back(mission);
        enterInLookup(mission);
        info["open"] = true;
        // The record was refreshed before `open` was set, so it is refreshed again to carry the
        // new flag.
        refreshRecord(*mission);
    }
    return *current_;
}

std::vector<json*> VLAchievementsManager::getCurrentCompletedAchievements() {
    std::vector<json*> completed;
    for (json* mission : getCurrentAchievements())
        if (flagOf(savedInfoOf(*mission), "completed")) completed.push_back(mission);
    return completed;
}

// Walks the steps in order and feeds the value to each one whose predecessor is complete. Finished
// steps keep receiving values, so a non-cumulative one can become incomplete again.
void VLAchievementsManager::updateSteps(json& achievement, std::string_view eventName, const json& value) {
    const json& steps = fieldOf(achievement, "sequentialConditions");
    if (!steps.is_array()) return;
    json& info = savedInfoOf(achievement);
    bool earlierComplete = true;
    for (size_t k = 0; k < steps.size(); ++k) {
        json& savedStep = stepEntry(info, k);
        if (earlierComplete) {
            auto condition = steps[k].is_object() ? steps[k].find(eventName) : steps[k].end();
            if (steps[k].is_object() && condition != steps[k].end()) {
                json& entry = slotOf(savedStep, eventName);
                if (!entry.is_object()) entry = json::object();
                updateCondition(*condition, entry, value);
            }
            // Checked even when the step has no condition on this event, because its state decides
            // whether the next step is fed or reset during this same post.
            earlierComplete = allCompleted(steps[k], savedStep);
        } else {
            // Steps behind an unfinished one lose their non-persisting progress on each post that
            // reaches the mission, so progress there cannot be kept ahead of its turn.
            cleanConditions(steps[k], savedStep);
        }
    }
}

// Needs the plain conditions and all steps to hold together at the time of the post. A mission
// with neither would pass, but no event name leads to it in lookup_, so postEvent never asks about
// it.
bool VLAchievementsManager::isComplete(const json& achievement) {
    const json& info = savedInfoOf(achievement);
    if (!allCompleted(fieldOf(achievement, "conditions"), entryIn(info, "conditions"))) return false;
    const json& steps = fieldOf(achievement, "sequentialConditions");
    if (!steps.is_array()) return true;
    const json& savedSteps = entryIn(info, "sequentialConditions");
    for (size_t k = 0; k < steps.size(); ++k)
        if (!allCompleted(steps[k], stepIn(savedSteps, k))) return false;
    return true;
}

void VLAchievementsManager::postEvent(std::string_view eventName, const json& value) {
    // Builds the active list on first use, and with it the lookup table searched next.
    getCurrentAchievements();
    auto listed = lookup_.find(eventName);
    if (listed == lookup_.end()) return;
    std::vector<json*> completed;
    for (json* mission : listed->second) {
        json& info = savedInfoOf(*mission);
        // Finished missions stay in the table until a reload, so this check keeps a further post
        // from completing and announcing them again.
        if (flagOf(info, "completed")) continue;
        const json& conditions = fieldOf(*mission, "conditions");
        auto condition = conditions.is_object() ? conditions.find(eventName) : conditions.end();
        if (conditions.is_object() && condition != conditions.end()) {
            json& savedConditions = slotOf(info, kConditions);
            if (!savedConditions.is_object()) savedConditions = json::object();
            json& entry = slotOf(savedConditions, eventName);
            if (!entry.is_object()) entry = json::object();
            updateCondition(*condition, entry, value);
        }
        updateSteps(*mission, eventName, value);
        if (isComplete(*mission)) completed.push_back(mission);
    }
    // Completion waits until the loop is over: a listener of the dispatched event may reload the
    // active missions, which would clear the very list being walked.
    if (!completed.empty()) completeAchievements(completed);
}

void VLAchievementsManager::completeAchievements(const std::vector<json*>& completed) {
    json list = json::array();
    for (json* mission : completed) {
        (*mission)["completed"] = true;
        json& info = savedInfoOf(*mission);
        // Set before the copy into `savedInfo`, so the record sent to listeners already shows the
        // mission as completed.
        info["completed"] = true;
        (*mission)["savedInfo"] = info;
        // Analytics is optional; without it the mission is still completed, saved and announced.
        if (auto* analytics = context_.find<VLAnalytics>())
            analytics->sendEventHit("VL-Achievement", "Complete Achievement", idKey(fieldOf(*mission, "id")));
        // Stores a copy of the record, so what listeners receive does not change with later
        // progress.
        list.push_back(*mission);
    }
    // Kept at once: a completion must survive a crash or a killed process.
    save();
    context_.runtime().events().dispatch(
        kEventName, json{{"name", kEventName}, {"phase", "completed"}, {"achievements", std::move(list)}, {"showBanner", showBanner_}});
}

// Looks the mission up by id, so a caller may pass a copy and the manager's own record is still
// the one marked. A record whose id matches no loaded mission is completed itself, and its
// progress is saved under its id.
void VLAchievementsManager::forceCompleteAchievement(json& achievement) {
    const std::string key = idKey(fieldOf(achievement, "id"));
    for (json& mission : missions_) {
        if (idKey(mission["id"]) == key) {
            completeAchievements({&mission});
            return;
        }
    }
    completeAchievements({&achievement});
}

int VLAchievementsManager::getCurrentLevel() {
    const std::string key = config_.is_object() ? config_.value("currentLevelKey", std::string(kDefaultLevelKey))
                                                : std::string(kDefaultLevelKey);
    auto& settings = context_.get<VLSettingsFile>();
    const json stored = settings.read(key);
    // A missing or non-numeric level is replaced by 0 in the settings, so this getter can write.
    if (!stored.is_number()) {
        settings.write(key, 0);
        return 0;
    }
    return static_cast<int>(stored.get<double>());
}

// No value means no change. The active list is not rebuilt here, so missions of the old level keep
// receiving events until a reload.
void VLAchievementsManager::setCurrentLevel(std::optional<int> level) {
    if (!level) return;
    currentLevel_ = *level;
    const std::string key = config_.is_object() ? config_.value("currentLevelKey", std::string(kDefaultLevelKey))
                                                : std::string(kDefaultLevelKey);
    context_.get<VLSettingsFile>().write(key, *level);
}

void VLAchievementsManager::updateLevel() {
    const int level = getCurrentLevel();
    std::vector<json*> missions = getAchievementsForLevel(level);
    // A level without missions never counts as finished. If the last missions are on level 2, the
    // level rises to 3 and stays there.
    if (missions.empty()) return;
    for (json* mission : missions)
        if (!flagOf(savedInfoOf(*mission), "completed")) return;
    setCurrentLevel(level + 1);
    context_.runtime().events().dispatch(kEventName, json{{"name", kEventName}, {"phase", "levelup"}});
}

void VLAchievementsManager::reset() {
    current_.reset();
    lookup_.clear();
    saved_ = json::object();
    // The emptied table has to be saved before load, which reads progress back from storage and
    // would otherwise bring the old values in again.
    save();
    load();
    setCurrentLevel(0);
}

double VLAchievementsManager::getConditionCompletePercent(const json& condition, const json& saved) {
    if (flagOf(saved, "completed")) return 100;
    const json& goalValue = fieldOf(condition, "value");
    if (!goalValue.is_number()) return 0;
    const double goal = goalValue.get<double>();
    double value = 0;
    if (saved.is_object() && saved.contains("accumulatedValue")) value = numberOr(saved, "accumulatedValue", 0);
    else if (saved.is_object() && saved.contains("lastValue")) value = numberOr(saved, "lastValue", 0);
    const std::string& evalFunc = evalFuncOf(condition);
    // The ratio is turned round for goals that are approached from above: a goal of 20 with a
    // value of 40 gives 50. The check on the value avoids a division by zero.
    if (evalFunc == "evalLowerOrEqual") return value > 0 ? 100 * goal / value : 0;
    // Adding 1 makes the result reach 100 at one below the goal, the largest whole number that
    // satisfies it: a goal of 10 gives 50 at 19 and 100 at 9.
    if (evalFunc == "evalLower") return value > -1 ? 100 * goal / (value + 1) : 0;
    // 3 of 10 gives 30. An `evalEqual` goal of 10 that has been overshot to 15 gives 150, so a
    // caller drawing a bar has to clamp. A goal of 0 or less gives 0 until the condition is
    // complete.
    return goal > 0 ? 100 * value / goal : 0;
}

double VLAchievementsManager::getConditionsCompletePercent(const json& conditions, const json& saved) {
    return groupPercent(conditions, saved, false);
}

double VLAchievementsManager::getSequentialConditionsCompletePercent(const json& steps, const json& saved) {
    return stepsPercent(steps, saved, false);
}

namespace {

// Plain conditions and steps weigh the same when both are present: 50 and 100 give 75, however
// many conditions each side has. A mission with neither reports 100.
double missionPercent(const json& achievement, const json& info, bool persistOnly) {
    const bool hasConditions = achievement.contains("conditions");
    const bool hasSteps = achievement.contains("sequentialConditions");
    if (!hasConditions && !hasSteps) return 100;
    double sum = 0;
    if (hasConditions) sum += groupPercent(achievement["conditions"], entryIn(info, "conditions"), persistOnly);
    if (hasSteps) sum += stepsPercent(achievement["sequentialConditions"], entryIn(info, "sequentialConditions"), persistOnly);
    return sum / ((hasConditions ? 1 : 0) + (hasSteps ? 1 : 0));
}

}  // namespace

// Reads saved_ without creating an entry, so a mission with no saved progress is measured against
// an empty one.
double VLAchievementsManager::getAchievementCompletePercent(const json& achievement) const {
    return missionPercent(achievement, entryIn(saved_, idKey(fieldOf(achievement, "id"))), false);
}

// Counts only conditions marked `persists`, which is the part of the progress that clean leaves in
// place.
double VLAchievementsManager::getPersistAchievementCompletePercent(const json& achievement) const {
    return missionPercent(achievement, entryIn(saved_, idKey(fieldOf(achievement, "id"))), true);
}

}  // namespace vl
