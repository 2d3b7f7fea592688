// RunEvent: the typed view of what the run controller reports through the
// notification kGameNotification. toJson() and writeTo() give its info record
// {"phase": ..., "target": the controller, fields} under the phases' names;
// fromJson() reads one back. They are the only places that know those texts.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace pv {

enum class RunPhase {
    scoreChanged,      // score: whole metres
    rewardChanged,     // score: the coins of the run so far
    reachedHighScore,  // no field
    characterDeath,    // ressurectCost: tokens asked for a revive
    gameOver,          // score, highScore, coins, tokens
};

std::string_view name(RunPhase phase);

struct RunEvent {
    RunPhase phase = RunPhase::scoreChanged;
    std::uint64_t target = 0;  // the posting controller's targetId()
    long score = 0;
    double highScore = 0;
    long coins = 0;
    long tokens = 0;
    double ressurectCost = 1;

    static RunEvent scoreChanged(long score) { return {.phase = RunPhase::scoreChanged, .score = score}; }
    static RunEvent rewardChanged(long coins) { return {.phase = RunPhase::rewardChanged, .score = coins}; }
    static RunEvent reachedHighScore() { return {.phase = RunPhase::reachedHighScore}; }
    static RunEvent characterDeath(double cost) { return {.phase = RunPhase::characterDeath, .ressurectCost = cost}; }
    static RunEvent gameOver(long score, double highScore, long coins, long tokens) {
        return {.phase = RunPhase::gameOver, .score = score, .highScore = highScore, .coins = coins, .tokens = tokens};
    }

    // The info record of the notification: the phase's text, the target and
    // the phase's own fields only.
    nlohmann::json toJson() const;
    // Writes the same into `info`; a record that already holds this phase's
    // keys is updated in place, without allocating.
    void writeTo(nlohmann::json& info) const;
    // Reads an info record back; nothing for one without a known phase. A
    // missing or non-number field keeps its default.
    static std::optional<RunEvent> fromJson(const nlohmann::json& info);
};

}  // namespace pv
