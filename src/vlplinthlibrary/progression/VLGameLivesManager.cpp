// VLGameLivesManager: the bounded lives counter (see the header).
#include "vlplinthlibrary/progression/VLGameLivesManager.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/Runtime.h"
#include "vlplinthlibrary/core/VLContext.h"

namespace vl {

// Keeps the counter within its bounds by sending each change, the constructor's included, through
// `setLives`, which clamps the value and then dispatches events. Starting with 5 lives and a
// ceiling of 3 gives 3 and a "changed" event, while `initialLives_` stays 5 and is clamped again
// on each reset.
VLGameLivesManager::VLGameLivesManager(Context& context, VLGameLivesParams params)
    : context_(context),
      lives_(params.lives),
      initialLives_(params.lives),
      maxLives_(params.maxLives),
      minLives_(params.minLives) {
    setLives(initialLives_);
}

void VLGameLivesManager::setLives(double value) {
    // The floor is applied last, so it wins if it lies above the ceiling.
    const double bounded = std::max(minLives_, std::min(maxLives_, value));
    auto& events = context_.runtime().events();
    if (bounded != lives_) {
        const bool increased = bounded > lives_;
        // Stored before the dispatch, so a listener that calls `lives()` reads the new number.
        lives_ = bounded;
        events.dispatch(kLivesEvent, nlohmann::json{{"name", kLivesEvent},
                                                   {"phase", kLivesEventPhaseChanged},
                                                   {"target", targetId()},
                                                   {"lives", lives_},
                                                   {"initialLives", initialLives_},
                                                   {"increased", increased}});
    }
    if (lives_ == minLives_) {
        events.dispatch(kLivesEvent, nlohmann::json{{"name", kLivesEvent},
                                                   {"phase", kLivesEventPhaseEnded},
                                                   {"target", targetId()},
                                                   {"lives", lives_},
                                                   {"initialLives", initialLives_}});
    }
}

}  // namespace vl
