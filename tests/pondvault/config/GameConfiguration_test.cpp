// Tests of the run's configuration record, its tuning numbers, the height
// bands and the level list.
#include "pondvault/config/GameConfiguration.h"

#include <map>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/Files.h"
#include "platform/Runtime.h"
#include "pondvault/config/Constants.h"
#include "pondvault/config/GameConstants.h"
#include "vlplinthlibrary/core/VLConfigRoot.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLModuleRegistry.h"
#include "vlplinthlibrary/core/VLStartupContracts.h"
#include "PvBuildPaths.h"

using namespace pv;

// Builds run configurations in two ways and compares the durations they hold: from a plain lookup
// function, and from a context whose module registry may or may not supply upgrade levels. Both
// ways turn an item's level into milliseconds stored under a collectible's name. The level list is
// checked separately, as JSON.
TEST(GameConfiguration, DurationsFollowEachPowerUpsOwnUpgradeLevel) {
    struct Case {
        int bubble, magnet, turbo;
        double bubbleMs, magnetMs, turboMs;
    };
    // Each level adds a fixed step: 2750 ms for the bubble, 6250 for the magnet, 3125 for the
    // turbo. A turbo at level 4 lasts 3670 + 3 * 3125 = 13045 ms. The last row shows levels held
    // within 1 to 4: 0 and -1 count as 1, and 9 counts as 4.
    const Case cases[] = {
        {1, 1, 1, 2500, 6250, 3670},      {4, 4, 4, 10750, 25000, 13045}, {1, 3, 1, 2500, 18750, 3670},
        {1, 1, 2, 2500, 6250, 6795},      {3, 2, 4, 8000, 12500, 13045},  {0, 9, -1, 2500, 25000, 3670},
    };
    for (const Case& c : cases) {
        std::map<std::string, int, std::less<>> levels{
            {std::string(kUpgradableItemBubble), c.bubble},
            {std::string(kUpgradableItemMagnet), c.magnet},
            {std::string(kUpgradableItemTurbo), c.turbo}};
        // The lookup dereferences what find returns without a check, so create may ask only for
        // the three items in the map.
        RunConfiguration record =
            GameConfiguration::create([&](std::string_view item) { return levels.find(item)->second; });
        EXPECT_EQ(record.powerUpDurations.at(std::string(kCollectibleType1)), c.bubbleMs);
        EXPECT_EQ(record.powerUpDurations.at(std::string(kCollectibleType7)), c.magnetMs);
        EXPECT_EQ(record.powerUpDurations.at(std::string(kCollectibleType2)), c.turboMs);
        EXPECT_EQ(record.powerUpDurations.size(), 3u);
        EXPECT_EQ(record.gameChronometer.tick, 100);
        EXPECT_EQ(record.gameChronometer.initialTime, 0);
        EXPECT_EQ(record.highScoreCategory, kHighScoreCategory);
    }
}

TEST(GameConfiguration, WithoutTheUpgradesModuleEveryPowerUpIsAtLevelOne) {
    // The context is given the addresses of runtime and files, so both are declared before it and
    // outlive it.
    platform::Runtime runtime;
    platform::Files files(platform::Files::layoutFor(testing::TempDir() + "/gc-data", PV_GENERATED_ASSETS_DIR));
    vl::Context context(vl::ContextPlatform{&runtime, &files});
    context.set(std::make_shared<vl::VLConfigRoot>());
    RunConfiguration first = GameConfiguration::create(context);
    EXPECT_EQ(first.powerUpDurations.at(std::string(kCollectibleType1)), 2500);
    EXPECT_EQ(first.powerUpDurations.at(std::string(kCollectibleType2)), 3670);
    EXPECT_EQ(first.powerUpDurations.at(std::string(kCollectibleType7)), 6250);
    // Records are independent of one another.
    RunConfiguration second = GameConfiguration::create(context);
    first.powerUpDurations[std::string(kCollectibleType1)] = 1;
    EXPECT_EQ(second.powerUpDurations.at(std::string(kCollectibleType1)), 2500);
}

TEST(GameConfiguration, LevelsComeFromTheUpgradableItemsModule) {
    struct Levels : vl::contract::UpgradeLevels {
        // The magnet gets a level of its own, so the durations below show that levels are asked
        // for by item: 25000 ms at level 4 for the magnet, 5250 and 6795 at level 2 for the
        // others.
        int currentLevel(std::string_view item) override { return item == kUpgradableItemMagnet ? 4 : 2; }
    };
    platform::Runtime runtime;
    platform::Files files(platform::Files::layoutFor(testing::TempDir() + "/gc-data2", PV_GENERATED_ASSETS_DIR));
    vl::Context context(vl::ContextPlatform{&runtime, &files});
    context.set(std::make_shared<vl::VLConfigRoot>());
    auto levels = std::make_shared<Levels>();
    // The loader holds its own shared pointer to the levels and offers them under the
    // UpgradeLevels contract. It must be registered before create is called.
    context.get<vl::VLModuleRegistry>().add("vlplinthlibrary.VLUpgradableItems", [levels](vl::ModuleLoad&) {
        return vl::Module::of(levels).with<vl::contract::UpgradeLevels>(levels);
    });
    RunConfiguration record = GameConfiguration::create(context);
    EXPECT_EQ(record.powerUpDurations.at(std::string(kCollectibleType7)), 25000);
    EXPECT_EQ(record.powerUpDurations.at(std::string(kCollectibleType1)), 5250);
    EXPECT_EQ(record.powerUpDurations.at(std::string(kCollectibleType2)), 6795);
}

TEST(GameConfiguration, TwentyLevelsOnlyTheFirstUnlocked) {
    nlohmann::json levels = gameLevels();
    ASSERT_EQ(levels.size(), 20u);
    // The open level has no "locked" key at all, so readers must test for the key and not just its
    // value.
    EXPECT_FALSE(levels[0].contains("locked"));
    for (std::size_t i = 1; i < levels.size(); ++i) EXPECT_EQ(levels[i]["locked"], true);
    EXPECT_EQ(levels[7]["myInfo3"], nlohmann::json({1, 2, 3, 4, 5}));
}
