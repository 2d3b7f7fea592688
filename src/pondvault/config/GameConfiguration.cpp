// GameConfiguration: the per-visit run record and the level list.
#include "pondvault/config/GameConfiguration.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "pondvault/config/Constants.h"
#include "vlplinthlibrary/core/VLConfigRoot.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLRequire.h"
#include "vlplinthlibrary/core/VLStartupContracts.h"

namespace pv {

RunConfiguration GameConfiguration::create(const UpgradeLevelOf& levelOf) {
    // An empty levelOf counts as level 1. An answer of 0 becomes 1 and 7 becomes 4, so a bubble
    // lasts 2500 to 10750 ms.
    auto level = [&](std::string_view item) { return std::clamp(levelOf ? levelOf(item) : 1, 1, 4); };
    RunConfiguration configuration;
    configuration.highScoreCategory = std::string(kHighScoreCategory);
    // emplace builds the std::string key from the string_view, a conversion that is explicit and
    // so not available to operator[].
    configuration.powerUpDurations.emplace(kCollectibleType1, bubbleDuration(level(kUpgradableItemBubble)));
    configuration.powerUpDurations.emplace(kCollectibleType7, magnetDuration(level(kUpgradableItemMagnet)));
    configuration.powerUpDurations.emplace(kCollectibleType2, turboDuration(level(kUpgradableItemTurbo)));
    return configuration;
}

RunConfiguration GameConfiguration::create(vl::Context& context) {
    const auto* root = context.find<vl::VLConfigRoot>();
    const std::string libPath = root ? root->configVL.libPath : "vlplinthlibrary.";
    auto levels = context.get<vl::VLRequire>().require<vl::contract::UpgradeLevels>(libPath + "VLUpgradableItems");
    // The lambda borrows levels by reference, which is enough because create calls it only before
    // returning.
    return create([&](std::string_view item) { return levels ? levels->currentLevel(item) : 1; });
}

nlohmann::json gameLevels() {
    nlohmann::json levels = nlohmann::json::array();
    for (int i = 1; i <= 20; ++i) {
        // Pairs that begin with a string make a JSON object, while the list of numbers stays an
        // array. Level 1 gets no "locked" key at all, so readers must treat its absence as
        // unlocked.
        nlohmann::json level{{"myInfo1", "myInfo1"}, {"myInfo2", 0}, {"myInfo3", {1, 2, 3, 4, 5}}};
        if (i > 1) level["locked"] = true;
        levels.push_back(std::move(level));
    }
    return levels;
}

}  // namespace pv
