// Tests of the timed crates over the library context: the stock refilling
// across a restart by whole periods (the rest dropped), the check's notifications, taking
// crates, the time to a full stock and the level ladder with its loot.
#include "pondvault/screens/CratesManager.h"

#include <gtest/gtest.h>

#include "vlplinthlibrary/core/VLNotification.h"
#include "vlplinthlibrary/core/VLTimer.h"
#include "vlplinthlibrary/economy/EconomyFixture.h"
#include "vlplinthlibrary/economy/VLCredits.h"

namespace {

using nlohmann::json;

// Loads the crates module on a virtual clock and checks how its stock, its times and its level
// change as wall time is moved by hand. A test starts the game with startAt, sets the stock
// directly as a credit, moves the wall clock and then advances the runtime by one check interval,
// because the refill is seen only once the check has run. A second startAt in the same test stands
// for closing and reopening the game. What the module announces is gathered in `heard`, in order
// of arrival.
class CratesManager : public economytest::EconomyFixture {
protected:
    // One start of the game at `wall` seconds, with the crates module loaded.
    pv::CratesManager& startAt(double wall) {
        start();
        // The clock is set before the module is required, so any time it reads while loading is
        // already `wall`.
        run->runtime.virtualClock()->setWallSeconds(wall);
        pv::registerCratesManager(get<vl::VLModuleRegistry>());
        vl::Module module = require(pv::CratesManager::kModuleName);
        EXPECT_TRUE(module.as<pv::CratesManager>());
        for (std::string_view name : {pv::kTimeToUpdateCrateNotification, pv::kNumberOfCratesNotification}) {
            get<vl::VLNotification>().registerListener(
                name, [this, name](vl::VLNotification&, const json& value) { heard.emplace_back(name, value); });
        }
        return *module.as<pv::CratesManager>();
    }
    vl::VLCredits& credits() { return get<vl::VLCredits>(); }
    double crates() { return credits().getCredits(std::string(pv::kCreditCrates)); }

    // A second startAt does not empty this list, so a test that expects silence clears it first.
    std::vector<std::pair<std::string_view, json>> heard;
    static constexpr double kStart = 1'800'000'000;
};

TEST_F(CratesManager, TheStockRefillsAcrossARestartByWholePeriods) {
    startAt(kStart);
    credits().setCredits(std::string(pv::kCreditCrates), 1);
    // 1500 s is 2 x 600 s plus 300 s, so the one crate in stock becomes three at the first check.
    pv::CratesManager& crates = startAt(kStart + 1500);  // closed for 25 minutes
    run->runtime.advance(pv::CratesManager::kCheckIntervalMs);
    EXPECT_EQ(this->crates(), 3) << "1500 s hold two periods";
    EXPECT_DOUBLE_EQ(crates.timeToUpdate(), 600) << "the 300 s beyond the two periods are dropped";
    // The stock is two short of its full five, and each missing crate counts as a whole period of
    // 600 s.
    EXPECT_DOUBLE_EQ(crates.timeToMaxCrates(), 2 * 600);
    ASSERT_GE(heard.size(), 2u);
    // The new time is announced before the new count; as these are the first entries, nothing was
    // sent during the earlier start either.
    EXPECT_EQ(heard[0].first, pv::kTimeToUpdateCrateNotification);
    EXPECT_EQ(heard[1], std::make_pair(pv::kNumberOfCratesNotification, json(3)));

    // The library's cancel-all of timers leaves the check running.
    get<vl::VLTimer>().cancelAll();
    // Only half a period after the refill. Had the dropped 300 s still counted, the fourth crate
    // would arrive here instead of at the next step.
    run->runtime.virtualClock()->setWallSeconds(kStart + 1500 + 300);
    run->runtime.advance(pv::CratesManager::kCheckIntervalMs);
    EXPECT_EQ(this->crates(), 3);
    EXPECT_DOUBLE_EQ(crates.timeToMaxCrates(), 2 * 600) << "whatever time has passed";
    run->runtime.virtualClock()->setWallSeconds(kStart + 1500 + 600);
    run->runtime.advance(pv::CratesManager::kCheckIntervalMs);
    EXPECT_EQ(this->crates(), 4);
    EXPECT_DOUBLE_EQ(crates.timeToMaxCrates(), 600);
}

TEST_F(CratesManager, TakingCratesAndAFullStock) {
    pv::CratesManager& crates = startAt(kStart);
    credits().setCredits(std::string(pv::kCreditCrates), 1);
    EXPECT_TRUE(crates.consumeACrate());
    EXPECT_EQ(heard.back(), std::make_pair(pv::kNumberOfCratesNotification, json(0)));
    heard.clear();
    // An empty stock refuses the request, sends no notification and stays at zero instead of going
    // negative.
    EXPECT_FALSE(crates.consumeACrate());
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(this->crates(), 0);

    credits().setCredits(std::string(pv::kCreditCrates), pv::kMaxCrates);
    EXPECT_EQ(crates.timeToMaxCrates(), 0);
    // 700 s is more than one period, so a stock with room would have grown at this check.
    run->runtime.virtualClock()->setWallSeconds(kStart + 700);
    run->runtime.advance(pv::CratesManager::kCheckIntervalMs);
    EXPECT_EQ(this->crates(), pv::kMaxCrates) << "a full stock gets nothing";
    EXPECT_DOUBLE_EQ(crates.timeToUpdate(), 600) << "but its refill time restarts";
    run->runtime.virtualClock()->setWallSeconds(kStart + 800);
    // The refill time restarted at 700 s, so at 800 s there are 600 - 100 = 500 s left; taking a
    // crate does not start a new period.
    crates.consumeACrate();
    EXPECT_DOUBLE_EQ(crates.timeToUpdate(), 500) << "the period under way brings it back";
}

TEST_F(CratesManager, TheLadderMovesUpAndKeepsItsLevelAcrossARestart) {
    pv::CratesManager& crates = startAt(kStart);
    EXPECT_EQ(crates.currentLevelIndex(), 1);
    EXPECT_EQ(crates.numberOfLevels(), 7);
    EXPECT_EQ(crates.levelUpText(), "Consuelo");
    crates.levelUp();
    EXPECT_EQ(crates.currentLevelIndex(), 2);
    EXPECT_EQ(crates.levelUpText(), "Lupita");
    // Five of these ten calls climb from level 2 to 7, and the other five must change nothing.
    for (int i = 0; i < 10; ++i) crates.levelUp();
    EXPECT_EQ(crates.currentLevelIndex(), 7) << "nothing beyond the last level";
    EXPECT_EQ(crates.currentLevel()["upgradeProduct"], "kProductCrateLevelUp6");
    EXPECT_EQ(startAt(kStart).currentLevelIndex(), 7);

    // Every level's weights add up to 100; level 1 has coins and nothing beside Maria.
    const json levels = pv::CratesManager::levelRecords();
    ASSERT_EQ(levels.size(), 7u);
    for (const json& level : levels) {
        int total = 0;
        for (const json& item : level["items"]) total += item["probability"].get<int>();
        EXPECT_EQ(total, 100) << level["name"];
    }
    // The records count from 0 while the levels count from 1, so levels[0] is level 1. With 10 for
    // the empty draw, its other two items share the remaining 90.
    EXPECT_EQ(levels[0]["items"].size(), 3u);
    EXPECT_EQ(levels[0]["items"][1]["name"], "300 Coins");
    EXPECT_EQ(levels[0]["items"][2], (json{{"name", "Nothing"}, {"probability", 10}}));
    EXPECT_EQ(levels[6]["items"].size(), 8u) << "the last level has no empty draw";
    EXPECT_FALSE(levels[0]["locked"]);
    EXPECT_TRUE(levels[1]["locked"]);
}

}  // namespace
