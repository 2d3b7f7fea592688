#include "vlplinthlibrary/core/VLRealWorldClocks.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "platform/Runtime.h"
#include "CoreFixture.h"
#include "support/TempDir.h"
#include "vlplinthlibrary/core/VLContext.h"

using nlohmann::json;
using Clocks = vl::VLRealWorldClocks;

namespace {

constexpr double kClockStart = 1'700'000'000;
constexpr double kHourMs = 3600 * 1000;

using coretest::AppRun;

struct VLRealWorldClocks : ::testing::Test {
    testsupport::TempDir dir;
    std::unique_ptr<AppRun> run = std::make_unique<AppRun>(dir.path(), kClockStart);
    std::shared_ptr<Clocks> clocks = Clocks::create(run->context);

    void restartAt(double wallSeconds) {
        clocks->gameObjectStop();
        clocks.reset();
        run = std::make_unique<AppRun>(dir.path(), wallSeconds);
        clocks = Clocks::create(run->context);
        clocks->gameObjectStart();
    }
    double fraction(const std::string& key) { return clocks->getValuesOf(*clocks->getClock(key)).elapsedFraction; }
};

}  // namespace

TEST_F(VLRealWorldClocks, ASpanOfWallClockTimeSurvivesRestarts) {
    clocks->gameObjectStart();
    clocks->setClock("offer", kHourMs);
    EXPECT_NEAR(fraction("offer"), 0, 1e-9);
    restartAt(kClockStart + 1800);
    EXPECT_NEAR(fraction("offer"), 0.5, 1e-9);
    restartAt(kClockStart + 3600 + 60);
    EXPECT_GT(fraction("offer"), 1);
    EXPECT_EQ(Clocks::clampElapsedFraction(fraction("offer")), 1);
}

TEST_F(VLRealWorldClocks, ATurnedBackClockGivesAFractionBelowTheSpan) {
    clocks->gameObjectStart();
    clocks->setClock("offer", kHourMs);
    restartAt(kClockStart - 600);
    EXPECT_LT(fraction("offer"), 0);
    EXPECT_EQ(Clocks::clampElapsedFraction(fraction("offer")), 0);
}

TEST_F(VLRealWorldClocks, APausedClockKeepsItsFractionAndResumesLater) {
    clocks->setClock("offer", kHourMs);
    run->runtime.virtualClock()->setWallSeconds(kClockStart + 900);
    clocks->pauseClock("offer");
    run->runtime.virtualClock()->setWallSeconds(kClockStart + 900 + 3600);
    const vl::ClockValues values = clocks->getValuesOf(*clocks->getClock("offer"));
    EXPECT_NEAR(values.elapsedFraction, 0.25, 1e-9);
    EXPECT_EQ(values.endTime, std::numeric_limits<double>::infinity());
    clocks->resumeClock("offer");
    EXPECT_NEAR((*clocks->getClock("offer"))["startTime"].get<double>(), kClockStart + 3600, 1e-6);
    EXPECT_NEAR((*clocks->getClock("offer"))["endTime"].get<double>(), kClockStart + 7200, 1e-6);
    EXPECT_FALSE(clocks->getClock("offer")->contains("pauseTime"));
}

TEST_F(VLRealWorldClocks, ScaleAndTranslate) {
    clocks->setClock("offer", kHourMs);
    run->runtime.virtualClock()->setWallSeconds(kClockStart + 1800);
    clocks->scaleClock("offer", 2);
    vl::ClockValues values = clocks->getValuesOf(*clocks->getClock("offer"));
    EXPECT_NEAR(values.elapsedFraction, 0.5, 1e-9);
    EXPECT_NEAR(values.endTime - values.now, 3600, 1e-6);
    clocks->translateClock("offer", -600);
    values = clocks->getValuesOf(*clocks->getClock("offer"));
    EXPECT_NEAR(values.endTime - values.now, 3000, 1e-6);
    EXPECT_NEAR(values.elapsedFraction, 4200.0 / 7200, 1e-9);
    EXPECT_THROW(clocks->translateClock("missing", 1), vl::Error);
}

TEST_F(VLRealWorldClocks, AnEmptySpanIsCompleteAtItsVeryMoment) {
    const double now = run->runtime.wallSeconds();
    clocks->setAbsoluteClock("instant", now, now);
    EXPECT_EQ(fraction("instant"), 1);
}

TEST_F(VLRealWorldClocks, StartedClocksArePostedEveryTickAndClearedOnesAreSilent) {
    std::vector<std::string> heard;
    run->context.get<vl::VLNotification>().registerListener("offer", [&](vl::VLNotification&, const json& payload) {
        heard.push_back(payload[1]);
        EXPECT_TRUE(payload[0].contains("endTime"));
    });
    clocks->setClock("offer", kHourMs);  // a new record is a change
    EXPECT_EQ(heard.size(), 1u);
    clocks->gameObjectStart();  // restores from the file: posted again
    EXPECT_EQ(heard.size(), 2u);
    run->runtime.advance(3000);
    EXPECT_EQ(heard.size(), 5u);
    clocks->gameObjectPause();
    run->runtime.advance(3000);
    EXPECT_EQ(heard.size(), 5u);
    clocks->gameObjectResume();
    clocks->clearClock("offer");
    run->runtime.advance(3000);
    EXPECT_EQ(heard.size(), 5u);
}

TEST_F(VLRealWorldClocks, UnsavedClocksAreWrittenByTheStop) {
    clocks->gameObjectStart();
    clocks->setClock("later", kHourMs, true);
    EXPECT_TRUE(vl::VLAsyncData::peekDataFile(run->context, "later", "vlrealworldclocks.json").is_null());
    clocks->gameObjectStop();
    EXPECT_TRUE(vl::VLAsyncData::peekDataFile(run->context, "later", "vlrealworldclocks.json").is_object());
    EXPECT_EQ(clocks->getClock("later"), nullptr);  // emptied in memory
}
