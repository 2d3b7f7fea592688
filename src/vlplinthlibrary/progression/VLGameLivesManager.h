// VLGameLivesManager: a counter of lives held between a floor and a ceiling.
// Every change is announced as the runtime event "lives" with phase
// "changed" (and `increased`), and every arrival at the floor, changed or
// not, with phase "ended"; `target` is the counter's targetId().
#pragma once

#include <cstdint>
#include <limits>
#include <optional>

namespace vl {

class Context;

struct VLGameLivesParams {
    double lives = 1;
    double maxLives = std::numeric_limits<double>::infinity();
    double minLives = 0;
};

class VLGameLivesManager {
public:
    static constexpr const char* kLivesEvent = "lives";
    static constexpr const char* kLivesEventPhaseChanged = "changed";
    static constexpr const char* kLivesEventPhaseEnded = "ended";

    // Brings the initial number within the bounds at once (with its events).
    VLGameLivesManager(Context& context, VLGameLivesParams params = {});

    void setLives(double value);
    void increaseLives(double value = 1) { setLives(lives_ + value); }
    void decreaseLives(double value = 1) { increaseLives(-value); }
    void resetLives() { setLives(initialLives_); }

    double lives() const { return lives_; }
    double initialLives() const { return initialLives_; }
    double maxLives() const { return maxLives_; }
    double minLives() const { return minLives_; }
    std::uint64_t targetId() const { return reinterpret_cast<std::uintptr_t>(this); }

private:
    Context& context_;
    double lives_;
    double initialLives_;
    double maxLives_;
    double minLives_;
};

}  // namespace vl
