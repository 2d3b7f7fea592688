// VLPlayerLevelManager: level and experience by thresholds (see the header).
#include "vlplinthlibrary/progression/VLPlayerLevelManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/Runtime.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/persistence/VLSettingsFile.h"
#include "vlplinthlibrary/progression/VLProgressionRecords.h"

namespace vl {

using nlohmann::json;

// Reads the record stored under the key, or makes and saves a fresh one. A stored record keeps its
// level, experience and cached thresholds, while the parameter copies in it are overwritten in
// memory and reach the store with the next save.
VLPlayerLevelManager::VLPlayerLevelManager(Context& context, VLPlayerLevelParams params)
    : context_(context), params_(std::move(params)) {
    // A progression that is not a JSON object is replaced by the default geometric one (base 1.32)
    // before anything reads it.
    if (!params_.experienceProgression.is_object()) params_.experienceProgression = VLPlayerLevelParams{}.experienceProgression;
    json stored = context_.get<VLSettingsFile>().read(params_.key);
    // A numeric currentLevel is what marks a stored value as a usable record; otherwise a fresh
    // record is written over it at once.
    if (stored.is_object() && fieldOf(stored, "currentLevel").is_number()) {
        record_ = std::move(stored);
    } else {
        record_ = freshRecord();
        save();
    }
    copyParameters();
}

// Seeds two thresholds because nextGap works from the gap between two neighbours. The defaults
// give {"1": 0, "2": 1500} and an experienceDeltaToLevelUp of 1500.
json VLPlayerLevelManager::freshRecord() const {
    return {{"currentLevel", params_.initialLevel},
            {"currentExperience", params_.initialExperience},
            {"currentExperienceDelta", 0},
            {"experienceDeltaToLevelUp", params_.initialExperienceToLevelUp - params_.initialExperience},
            {"experienceForLevel",
             {{std::to_string(params_.initialLevel), params_.initialExperience},
              {std::to_string(params_.initialLevel + 1), params_.initialExperienceToLevelUp}}}};
}

// These copies make the parameters visible through savedInfo() and in the store; the calculations
// here read params_ instead.
void VLPlayerLevelManager::copyParameters() {
    record_["initialLevel"] = params_.initialLevel;
    record_["minLevel"] = params_.minLevel;
    if (params_.maxLevel) record_["maxLevel"] = *params_.maxLevel;
    else record_.erase("maxLevel");  // unlimited
    record_["initialExperience"] = params_.initialExperience;
    record_["initialExperienceToLevelUp"] = params_.initialExperienceToLevelUp;
    record_["experienceProgression"] = params_.experienceProgression;
}

void VLPlayerLevelManager::save() { context_.get<VLSettingsFile>().write(params_.key, record_); }

int VLPlayerLevelManager::getLevel() const { return static_cast<int>(numberOr(record_, "currentLevel", params_.initialLevel)); }
double VLPlayerLevelManager::getCurrentExperience() const { return numberOr(record_, "currentExperience", 0); }
double VLPlayerLevelManager::getExperienceDelta() const { return numberOr(record_, "currentExperienceDelta", 0); }
// The whole gap from this level's threshold to the next, as set by freshRecord or increaseLevel;
// gains within the level do not lower it.
double VLPlayerLevelManager::getExperienceDeltaToLevelUp() const { return numberOr(record_, "experienceDeltaToLevelUp", 0); }

bool VLPlayerLevelManager::isMaxed() const { return params_.maxLevel && getLevel() >= *params_.maxLevel; }

// The upper bound is applied last, so maxLevel wins if the two bounds ever cross.
int VLPlayerLevelManager::clampLevel(int level) const {
    level = std::max(level, params_.minLevel);
    return params_.maxLevel ? std::min(level, *params_.maxLevel) : level;
}

// Gives the experience between level - 1 and `level` from the gap just before it. After a gap of
// 1500, the default gives 1500 * 1.32 = 1980, and a linear base of 500 gives 2000. The ceiling
// limits these two types and is not applied to constant or tabled gaps.
double VLPlayerLevelManager::nextGap(double previousGap, int level) const {
    const json& progression = params_.experienceProgression;
    const std::string type = fieldOf(progression, "type").is_string() ? progression["type"].get<std::string>() : "";
    const json& options = fieldOf(progression, "params");
    const double ceiling = numberOr(options, "ceiling", std::numeric_limits<double>::infinity());
    if (type == kLinearProgression) return std::min(ceiling, previousGap + numberOr(options, "base", 0));
    if (type == kConstantProgression) return numberOr(options, "base", 0);
    if (type == kTabledProgression) {
        const json& table = fieldOf(options, "progressionTable");
        // Table entries count from level 1, so level 3 reads index 2. A level outside the table,
        // or an entry that is not a number, repeats the previous gap.
        const bool present = table.is_array() && level >= 1 && static_cast<size_t>(level) <= table.size() &&
                             table[static_cast<size_t>(level - 1)].is_number();
        return present ? table[static_cast<size_t>(level - 1)].get<double>() : previousGap;
    }
    // An unknown or missing type also ends here and is treated as geometric.
    return std::min(ceiling, previousGap * numberOr(options, "base", 1.32));
}

// With the defaults and a fresh cache, level 4 starts from 0 and 1500: level 3 is 1500 + 1980 =
// 3480, and level 4 is 3480 + 2613.6 = 6093.6. A level above maxLevel is clamped and answers the
// top level's threshold.
double VLPlayerLevelManager::getExperienceForLevel(int level, std::optional<int> fromLevel) {
    level = clampLevel(level);
    json& cache = record_["experienceForLevel"];
    if (!cache.is_object()) cache = json::object();
    // JSON object keys are strings, so levels are looked up in decimal form; an entry that is not
    // a number counts as unknown.
    const auto cached = [&cache](int n) -> const json* {
        auto found = cache.find(std::to_string(n));
        return found != cache.end() && found->is_number() ? &*found : nullptr;
    };
    if (const json* known = cached(level)) return known->get<double>();
    if (level <= params_.initialLevel) return params_.initialExperience;

    // Walk up from the highest level below `level` whose threshold and whose
    // predecessor's are both known (or from `fromLevel`), caching each level.
    int start = std::min(fromLevel ? clampLevel(*fromLevel) : level - 1, level - 1);
    while (start > params_.initialLevel + 1 && !(cached(start) && cached(start - 1))) --start;
    // No neighbouring pair was found, so the walk restarts from the configured seeds, keeping a
    // threshold already cached for the second one.
    if (!(cached(start) && cached(start - 1))) {
        start = params_.initialLevel + 1;
        cache[std::to_string(params_.initialLevel)] = params_.initialExperience;
        if (!cached(start)) cache[std::to_string(start)] = params_.initialExperienceToLevelUp;
    }
    double previous = cached(start - 1)->get<double>();
    double threshold = cached(start)->get<double>();
    for (int n = start + 1; n <= level; ++n) {
        const double next = threshold + nextGap(threshold - previous, n);
        previous = threshold;
        threshold = next;
        cache[std::to_string(n)] = threshold;
    }
    // Reached only after a cache miss, so a query for a new level also writes the store.
    save();
    return threshold;
}

double VLPlayerLevelManager::getExperienceToLevelUp() {
    const int level = getLevel();
    return getExperienceForLevel(level + 1, level);
}

// Changes the level alone: experience, both deltas and the cache stay as they were.
void VLPlayerLevelManager::setLevel(std::optional<int> level) {
    if (!level || *level < params_.minLevel || (params_.maxLevel && *level > *params_.maxLevel)) return;
    record_["currentLevel"] = *level;
    save();
}

void VLPlayerLevelManager::increaseLevel() {
    const int target = getLevel() + 1;
    if (target < params_.minLevel || (params_.maxLevel && target > *params_.maxLevel)) return;
    // Both thresholds are fetched before the record changes, because a cache miss saves the record
    // and would otherwise store a half-updated level.
    const double threshold = getExperienceForLevel(target, target - 1);
    // When target is maxLevel, target + 1 is clamped back to it, so the remaining gap becomes 0.
    const double nextThreshold = getExperienceForLevel(target + 1, target);
    record_["currentExperience"] = threshold;
    record_["currentExperienceDelta"] = 0;
    record_["experienceDeltaToLevelUp"] = nextThreshold - threshold;
    record_["currentLevel"] = target;
    save();
    dispatch("levelIncrease", std::nullopt);
}

void VLPlayerLevelManager::increaseExperience(std::optional<double> gain) {
    if (!gain || *gain < 0) return;
    setCurrentExperience(getCurrentExperience() + *gain, *gain);
}

// With the defaults, going from 0 to 4000 passes 1500 and 3480 and stops below 6093.6. That gives
// level 3, a delta of 520, two levelIncrease events and one experienceIncrease event. A lower
// total never takes a level away.
void VLPlayerLevelManager::setCurrentExperience(std::optional<double> experience, double increasedExperience) {
    if (!experience) return;
    // Level-ups one at a time, without recursion; at the top level the
    // whole gain stays in the total experience.
    while (!isMaxed()) {
        const double threshold = getExperienceToLevelUp();
        // A progression whose gaps stop growing (a constant 0, say) ends the climb.
        if (threshold > *experience || threshold <= getExperienceForLevel(getLevel())) break;
        increaseLevel();
        // After a level-up the final event reports what lies beyond the last threshold crossed,
        // not the whole gain.
        increasedExperience = *experience - threshold;
    }
    // Must come before currentExperience is overwritten, since it adds the difference from the old
    // total; after a level-up that old total is the threshold just set.
    record_["currentExperienceDelta"] = getExperienceDelta() + (*experience - getCurrentExperience());
    record_["currentExperience"] = *experience;
    save();
    dispatch("experienceIncrease", increasedExperience);
}

// Drops the cached thresholds along with the progress, and dispatches no event.
json VLPlayerLevelManager::reset() {
    json previous = record_;
    record_ = freshRecord();
    copyParameters();
    save();
    return previous;
}

// Callers save first, so listeners see values already stored. Building the event may itself
// compute and save the next threshold.
void VLPlayerLevelManager::dispatch(const char* phase, std::optional<double> increasedExperience) {
    json event = {{"name", kEventName},
                  {"phase", phase},
                  {"target", targetId()},
                  {"currentLevel", getLevel()},
                  {"currentExperience", getCurrentExperience()},
                  {"currentExperienceDelta", getExperienceDelta()},
                  {"experienceDeltaToLevelUp", getExperienceDeltaToLevelUp()},
                  {"experienceToLevelUp", getExperienceToLevelUp()}};
    if (increasedExperience) event["increasedExperience"] = *increasedExperience;
    context_.runtime().events().dispatch(kEventName, event);
}

}  // namespace vl
