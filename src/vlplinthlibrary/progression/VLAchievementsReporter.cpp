// VLAchievementsReporter: completed missions to the game and social networks
// (see the header).
#include "vlplinthlibrary/progression/VLAchievementsReporter.h"

#include <nlohmann/json.hpp>

#include "platform/Runtime.h"
#include "vlplinthlibrary/core/VLConfigRoot.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLModuleRegistry.h"
#include "vlplinthlibrary/progression/VLAchievementsManager.h"
#include "vlplinthlibrary/progression/VLGameNetwork.h"
#include "vlplinthlibrary/progression/VLProgressionRecords.h"

namespace vl {

using nlohmann::json;

// Turns one "achievements" event into calls on two other modules. `init` subscribes
// `achievementCompletedListener` to the runtime's events, and `listening_` keeps a second `init`
// from subscribing twice until `shutdown` clears it. The listener goes through the event's
// missions and hands each on by the fields it carries, so a mission may reach the game network,
// the social client, both or neither.
VLAchievementsReporter::VLAchievementsReporter(Context& context) : context_(context) {}

void VLAchievementsReporter::init() {
    if (listening_) return;
    auto& events = context_.runtime().events();
    listener_ = platform::ScopedListener(
        events, events.addListener(VLAchievementsManager::kEventName,
                                   [this](const platform::Event& event) { achievementCompletedListener(event.data); }));
    listening_ = true;
}

void VLAchievementsReporter::shutdown() {
    listener_.reset();
    listening_ = false;
}

void VLAchievementsReporter::achievementCompletedListener(const json& event) {
    // An event without a phase fails this comparison too and is dropped.
    if (fieldOf(event, "phase") != "completed") return;
    const json& achievements = fieldOf(event, "achievements");
    if (!achievements.is_array()) return;
    const auto* root = context_.find<VLConfigRoot>();
    // Without a configuration root the default module prefix is used, so "VLGameNetwork" loads as
    // "vlplinthlibrary.VLGameNetwork".
    const std::string libPath = root ? root->configVL.libPath : std::string("vlplinthlibrary.");
    auto& registry = context_.get<VLModuleRegistry>();
    const bool showBanner = flagOf(event, "showBanner");
    for (const json& mission : achievements) {
        const json& achievementID = fieldOf(mission, "achievementID");
        if (achievementID.is_string()) {
            // Loading inside the loop means that an event whose missions have no `achievementID`
            // never loads the network module.
            if (auto network = registry.load(libPath + "VLGameNetwork").module.as<VLGameNetwork>())
                network->unlockAchievement(achievementID.get<std::string>(), {}, showBanner);
        }
        const json& url = fieldOf(mission, "facebookURL");
        if (url.is_string()) {
            auto social = registry.load(libPath + "VLFB").module.as<SocialAchievements>();
            if (social && social->didLogin()) social->completeAchievement(url.get<std::string>());
        }
    }
}

}  // namespace vl
