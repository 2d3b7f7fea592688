// Tests of the wave table and its cursor.
#include "pondvault/run/GameWaves.h"

#include <cmath>

#include <gtest/gtest.h>

TEST(GameWaves, TheCursorStaysWithinTheSixWaves) {
    pv::GameWavesManager manager(&pv::gameWaves());
    EXPECT_EQ(manager.currentIndex(), 1);
    EXPECT_EQ(manager.currentWave(), &pv::gameWaves()[0]);
    for (long index : {0L, -1L, 7L}) {
        EXPECT_EQ(manager.goToWave(index), std::nullopt) << index;
        EXPECT_EQ(manager.currentIndex(), 1) << index;
    }
    EXPECT_EQ(manager.goToPreviousWave(), std::nullopt);
    EXPECT_EQ(manager.goToWave(6), true);
    EXPECT_EQ(manager.goToNextWave(), std::nullopt);
    EXPECT_EQ(manager.currentIndex(), 6);
    manager.resetWaves();
    EXPECT_EQ(manager.currentIndex(), 1);

    pv::GameWavesManager empty;
    EXPECT_EQ(empty.currentWave(), nullptr);
    EXPECT_EQ(empty.goToNextWave(), std::nullopt);
}

// The run's schedule: each goal counts from the whole distance of the tick that found the last one reached.
TEST(GameWaves, WavesBeginNearTheSumsOfTheirGoals) {
    pv::GameWavesManager manager(&pv::gameWaves());
    double goal = manager.currentWave()->distanceGoal;
    std::vector<double> starts{0};
    for (double distance = 0; distance < 130000; distance += 7.3) {  // 73 units a second, every 100 ms tick
        if (distance < goal) continue;
        manager.goToNextWave();
        goal = std::floor(distance) + manager.currentWave()->distanceGoal;
        starts.push_back(distance);
    }
    const double expected[] = {0, 20000, 30000, 40000, 60000, 80000, 100000, 120000};
    ASSERT_GE(starts.size(), 8u);
    for (std::size_t i = 0; i < 8; ++i) EXPECT_NEAR(starts[i], expected[i], 8 * static_cast<double>(i)) << i;
    EXPECT_EQ(manager.currentIndex(), 6);
    EXPECT_DOUBLE_EQ(pv::gameWaves()[0].stages[1].patternOffset.max, 0);  // leaves touch in wave 1
    EXPECT_DOUBLE_EQ(pv::gameWaves()[5].stages[2].patternOffset.max, 1100);
}
