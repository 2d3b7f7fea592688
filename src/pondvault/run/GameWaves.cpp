// GameWaves: the wave table and its cursor.
#include "pondvault/run/GameWaves.h"

#include <nlohmann/json.hpp>

namespace pv {

namespace {

// Holds the fixed table of run waves and moves a one-based cursor along it. The table is built
// once, on the first request, and lives until the program ends, which suits the cursor since it
// keeps pointers into the list instead of a copy. A list passed in by a caller must likewise stay
// alive and unchanged while the manager uses it. Moves go through one range check, so a refused
// move leaves the cursor where it was.
Wave wave(double goal, std::array<PatternOffset, 8> gaps) {
    Wave made;
    made.distanceGoal = goal;
    for (std::size_t i = 0; i < gaps.size(); ++i) made.stages[i].patternOffset = gaps[i];
    return made;
}

}  // namespace

// Stage order: lily pads, leaves, clouds and balloon, moon, low fireflies,
// launch plants, firefly arcs, high fireflies and gem bugs.
const std::vector<Wave>& gameWaves() {
    static const std::vector<Wave> kWaves{
        wave(20000, {{{400, 400}, {0, 0}, {200, 800}, {3000, 4000}, {1000, 3000}, {1000, 3000}, {500, 2000}, {0, 400}}}),
        wave(10000, {{{400, 600}, {0, 200}, {200, 800}, {3000, 4000}, {800, 2800}, {800, 2800}, {400, 1800}, {0, 200}}}),
        wave(10000, {{{400, 800}, {0, 400}, {200, 800}, {3000, 4000}, {600, 2600}, {600, 2600}, {300, 1600}, {0, 100}}}),
        wave(20000, {{{400, 1000}, {100, 400}, {200, 900}, {3000, 4000}, {600, 2600}, {600, 2600}, {300, 1600}, {0, 100}}}),
        wave(20000, {{{400, 1200}, {200, 400}, {200, 1000}, {3000, 4000}, {600, 2600}, {600, 2600}, {300, 1600}, {0, 100}}}),
        wave(20000, {{{400, 1000}, {300, 450}, {200, 1100}, {3000, 4000}, {600, 2600}, {600, 2600}, {300, 1600}, {0, 100}}}),
    };
    return kWaves;
}

nlohmann::json gameWavesJson() {
    nlohmann::json waves = nlohmann::json::array();
    for (const Wave& wave : gameWaves()) {
        nlohmann::json stages = nlohmann::json::array();
        for (const WaveStage& stage : wave.stages) {
            stages.push_back({{"patternOffset", {{"min", stage.patternOffset.min}, {"max", stage.patternOffset.max}}}});
        }
        waves.push_back({{"distanceGoal", wave.distanceGoal}, {"stages", stages}});
    }
    return waves;
}

void GameWavesManager::loadWaves(const std::vector<Wave>* waves) {
    waves_ = waves;
    resetWaves();
}

void GameWavesManager::resetWaves() {
    // Cleared first because goToWave(1) changes nothing for a null or empty list; otherwise the
    // cursor would still point into the list held before.
    currentWave_ = nullptr;
    currentIndex_.reset();
    goToWave(1);
}

std::optional<bool> GameWavesManager::goToWave(long index) {
    // The null test comes first, as size() would dereference the pointer. With six waves, 6
    // selects element 5 and 7 is refused.
    if (waves_ == nullptr || index < 1 || index > static_cast<long>(waves_->size())) return std::nullopt;
    currentIndex_ = index;
    currentWave_ = &(*waves_)[static_cast<std::size_t>(index - 1)];
    return true;
}

}  // namespace pv
