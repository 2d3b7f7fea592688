// VLExperienceManager: levels and experience (see the header).
#include "vlplinthlibrary/persistence/VLExperienceManager/VLExperienceManager.h"

#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/persistence/VLPersistenceAnalytics.h"
#include "vlplinthlibrary/core/VLNotification.h"

namespace vl {

// Both checks precede construction because the constructor dereferences persistentModel at once,
// and the id becomes the first part of each signal path.
std::unique_ptr<VLExperienceManager> VLExperienceManager::create(Context& context, VLExperienceManagerParams params) {
    if (!params.persistentModel) throw Error("ExperienceManager : Missing persistentModel");
    if (params.id.empty()) throw Error("ExperienceManager : Missing ExperienceManager id");
    return std::unique_ptr<VLExperienceManager>(new VLExperienceManager(context, std::move(params)));
}

// The state is created from params_, not from the argument, which has been moved from by then.
// This relies on params_ being declared before state_.
VLExperienceManager::VLExperienceManager(Context& context, VLExperienceManagerParams params)
    : context_(context), params_(std::move(params)), state_(params_.persistentModel->create(params_)) {}

// Setting a level always discards the experience gathered within it. Going from 2 to 5 announces
// three times; staying level or going down saves but announces nothing.
void VLExperienceManager::setLevel(int level) {
    int previous = getLevel();
    state_->setLevel(level);
    state_->setExperience(0);
    state_->save();
    auto& center = context_.get<VLNotification>();
    auto& analytics = context_.get<VLPersistenceAnalytics>();
    // One announcement per level gained, each with the level now reached.
    for (int gained = previous + 1; gained <= level; ++gained) {
        center.notify(SignalPath{params_.id, kLevelChanged}, nlohmann::json{{"level", level}});
        if (params_.analyticsEventAction) {
            analytics.hit("VL-Experience", *params_.analyticsEventAction, std::to_string(level), level);
        }
    }
}

void VLExperienceManager::setExperience(double amount) {
    state_->setExperience(amount);
    update(true);
}

// With needs of 100 and 200, 250 experience at level 1 crosses to level 2 with 150 left; 200 is
// not reached, so the loop saves and announces 150.
void VLExperienceManager::update(bool notify) {
    // Iterative form of the chained level-up: each pass crosses one level.
    for (;;) {
        double experience = getExperience();
        // Negative experience is clamped to 0 and the pass repeated with the corrected value.
        if (experience < 0) {
            state_->setExperience(0);
            notify = true;
            continue;
        }
        // At the top level the experience is saved as it stands, with no further level-up and no
        // experience signal.
        if (getLevel() >= params_.maxLevel) {
            state_->save();
            return;
        }
        double need = params_.experienceFunction(getLevel());
        if (need <= experience) {
            increaseLevel();
            // The remainder is written after the level-up, since a level change through setLevel
            // zeroes the experience.
            state_->setExperience(experience - need);
            notify = true;  // the rest arrives as a new experience change
            continue;
        }
        state_->save();
        if (notify) {
            context_.get<VLNotification>().notify(
                SignalPath{params_.id, kExperienceChanged},
                nlohmann::json{{"experience", experience}, {"level", getLevel()}, {"experienceForNextLevel", need}});
        }
        return;
    }
}

// Adds the cost of each completed level to the current remainder: level 3 with 50 left and costs
// of 100 and 200 gives 350.
double VLExperienceManager::getAccumulatedExperience() const {
    double total = getExperience();
    for (int level = 1; level < getLevel(); ++level) total += params_.experienceFunction(level);
    return total;
}

}  // namespace vl
