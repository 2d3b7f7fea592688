// VLAchievementsReporter: carries completed missions out of the game. On each
// "achievements" event of phase "completed" it unlocks every mission's
// game-network achievement (`achievementID`, with the event's `showBanner`)
// and, while the player is logged in to the social network, posts every
// mission's social achievement (`facebookURL`). The game network and the
// social client are reached through the module loader on first use.
#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

#include "platform/Events.h"

namespace vl {

class Context;

// What the reporter needs of the social client (a facet of its module).
struct SocialAchievements {
    virtual ~SocialAchievements() = default;
    virtual bool didLogin() = 0;
    // Records the achievement for the logged-in player; the outcome is not awaited.
    virtual void completeAchievement(const std::string& url) = 0;
};

class VLAchievementsReporter {
public:
    explicit VLAchievementsReporter(Context& context);
    // Registers the listener (once).
    void init();
    void shutdown();
    void achievementCompletedListener(const nlohmann::json& event);

private:
    Context& context_;
    platform::ScopedListener listener_;
    bool listening_ = false;
};

}  // namespace vl
