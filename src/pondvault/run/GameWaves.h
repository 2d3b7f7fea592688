// GameWaves: the run's difficulty by distance in six waves. Each wave says
// how far the frog travels before the next begins and, for each of the eight
// obstacle stages, the range the gap between two neighbouring patterns is
// drawn from (world units, used as they stand). GameWavesManager is a cursor
// over such a list, counted from 1; past the last wave it stays there.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace pv {

struct PatternOffset {
    double min = 0, max = 0;
};

struct WaveStage {
    PatternOffset patternOffset;
};

struct Wave {
    double distanceGoal = 0;
    std::array<WaveStage, 8> stages{};  // in the run's stage order
};

// The six waves of a run.
const std::vector<Wave>& gameWaves();
// The same as data: a list of {distanceGoal, stages = [{patternOffset = {min, max}}]}.
nlohmann::json gameWavesJson();

class GameWavesManager {
public:
    explicit GameWavesManager(const std::vector<Wave>* waves = nullptr) { loadWaves(waves); }

    // Keeps the list (not a copy; null is an empty list) and goes back to wave 1.
    void loadWaves(const std::vector<Wave>* waves);
    void resetWaves();
    // True and the cursor on `index` when 1 <= index <= the number of waves; otherwise nothing changes.
    std::optional<bool> goToWave(long index);
    std::optional<bool> goToNextWave() { return currentIndex_ ? goToWave(*currentIndex_ + 1) : std::nullopt; }
    std::optional<bool> goToPreviousWave() { return currentIndex_ ? goToWave(*currentIndex_ - 1) : std::nullopt; }

    const Wave* currentWave() const { return currentWave_; }
    std::optional<long> currentIndex() const { return currentIndex_; }

private:
    const std::vector<Wave>* waves_ = nullptr;
    const Wave* currentWave_ = nullptr;
    std::optional<long> currentIndex_;
};

}  // namespace pv
