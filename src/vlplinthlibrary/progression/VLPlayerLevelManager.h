// VLPlayerLevelManager: the player's level and experience. Each level has a
// threshold of total experience; crossing it raises the level, and the gap
// between thresholds grows by a progression (geometric by default). The
// record lives under a settings key (default "VLPlayerLevelManager") with a
// cache of the thresholds reached so far; every change is announced as the
// runtime event "playerLevel". Thresholds are computed level by level from
// the cache, never by recursion; at the top level a gain keeps adding to the
// total experience without levelling.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace vl {

class Context;

inline constexpr const char* kGeometricProgression = "kGeometricProgression";
inline constexpr const char* kLinearProgression = "kLinearProgression";
inline constexpr const char* kConstantProgression = "kConstantProgression";
inline constexpr const char* kTabledProgression = "kTabledProgression";

struct VLPlayerLevelParams {
    std::string key = "VLPlayerLevelManager";
    int initialLevel = 1;
    int minLevel = 0;
    std::optional<int> maxLevel;  // none: no limit
    double initialExperience = 0;
    double initialExperienceToLevelUp = 1500;
    // {type, params}: geometric {base, ceiling}, linear {base, ceiling},
    // constant {base}, tabled {progressionTable}.
    nlohmann::json experienceProgression = {{"type", kGeometricProgression}, {"params", {{"base", 1.32}}}};
};

class VLPlayerLevelManager {
public:
    static constexpr const char* kEventName = "playerLevel";

    VLPlayerLevelManager(Context& context, VLPlayerLevelParams params = {});

    int getLevel() const;
    // Out of range: nothing. No event.
    void setLevel(std::optional<int> level);
    void increaseLevel();
    // An absent or negative gain is ignored.
    void increaseExperience(std::optional<double> gain);
    void setCurrentExperience(std::optional<double> experience, double increasedExperience = 0);
    double getCurrentExperience() const;
    double getExperienceDelta() const;
    double getExperienceDeltaToLevelUp() const;
    double getExperienceToLevelUp();
    // The threshold of `level`, computed upwards from the highest cached
    // levels (or from `fromLevel`) and cached.
    double getExperienceForLevel(int level, std::optional<int> fromLevel = {});
    bool isMaxed() const;
    // Starts a new record; answers the previous one.
    nlohmann::json reset();
    // The events' `target`.
    std::uint64_t targetId() const { return reinterpret_cast<std::uintptr_t>(this); }

    const nlohmann::json& savedInfo() const { return record_; }
    const std::string& key() const { return params_.key; }

private:
    nlohmann::json freshRecord() const;
    void copyParameters();
    void save();
    double nextGap(double previousGap, int level) const;
    int clampLevel(int level) const;
    void dispatch(const char* phase, std::optional<double> increasedExperience);

    Context& context_;
    VLPlayerLevelParams params_;
    nlohmann::json record_;
};

}  // namespace vl
