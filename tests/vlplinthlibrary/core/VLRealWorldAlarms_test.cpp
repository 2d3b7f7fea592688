#include "vlplinthlibrary/core/VLRealWorldAlarms.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "platform/Runtime.h"
#include "CoreFixture.h"
#include "support/TempDir.h"
#include "vlplinthlibrary/core/VLContext.h"

using nlohmann::json;
using Alarms = vl::VLRealWorldAlarms;

namespace {

constexpr double kStart = 1'700'000'000;

using coretest::AppRun;

struct VLRealWorldAlarms : ::testing::Test {
    testsupport::TempDir dir;
    std::unique_ptr<AppRun> run = std::make_unique<AppRun>(dir.path(), kStart);
    std::shared_ptr<Alarms> alarms = Alarms::create(run->context);
    std::vector<std::string> posted;  // "name@seconds after start"

    void listen(const std::string& name) {
        run->context.get<vl::VLNotification>().registerListener(name, [this, name](vl::VLNotification&,
                                                                                    const json& time) {
            posted.push_back(name + "@" + std::to_string(static_cast<long>(time.get<double>() - kStart)));
        });
    }
    void SetUp() override {
        for (const char* name : {"a", "b", "crate"}) listen(name);
        alarms->gameObjectStart();
    }
};

}  // namespace

TEST_F(VLRealWorldAlarms, AlarmsArePostedAtTheirTimesInTheOrderAdded) {
    alarms->newAlarm("b", 20000);
    alarms->newAlarm("a", 10000);
    alarms->newAbsoluteAlarm("crate", kStart + 10);
    run->runtime.advance(9900);
    EXPECT_TRUE(posted.empty());
    run->runtime.advance(200);
    EXPECT_EQ(posted, (std::vector<std::string>{"a@10", "crate@10"}));
    run->runtime.advance(10000);
    EXPECT_EQ(posted, (std::vector<std::string>{"a@10", "crate@10", "b@20"}));
    EXPECT_EQ(alarms->schedule().size(), 3u);  // posted alarms stay
}

TEST_F(VLRealWorldAlarms, AlarmsThatFellDueWhileClosedArePostedOnRequest) {
    alarms->newAlarm("crate", 5000);
    alarms->newAlarm("crate", 60000);
    alarms->gameObjectStop();
    alarms.reset();
    run = std::make_unique<AppRun>(dir.path(), kStart + 3600);
    for (const char* name : {"a", "crate"}) listen(name);
    alarms = Alarms::create(run->context);
    alarms->gameObjectStart();
    run->runtime.advance(1000);
    EXPECT_TRUE(posted.empty());
    alarms->notifyPastAlarmsOf("crate");
    alarms->notifyPastAlarmsOf("crate");
    EXPECT_EQ(posted, (std::vector<std::string>{"crate@5", "crate@60", "crate@5", "crate@60"}));
    alarms->cleanAlarmsOf("crate");
    EXPECT_TRUE(alarms->schedule().empty());
}

TEST_F(VLRealWorldAlarms, CleanRemovesPastAlarmsCancelRemovesFutureOnesToo) {
    alarms->newAlarm("a", 1000);
    alarms->newAlarm("a", 10000);
    run->runtime.advance(2000);
    alarms->cleanAlarmsOf("a");
    ASSERT_EQ(alarms->schedule().size(), 1u);
    alarms->cancelAllAlarmsOf("a");
    run->runtime.advance(20000);
    EXPECT_EQ(posted, (std::vector<std::string>{"a@1"}));
}

TEST_F(VLRealWorldAlarms, PathsAreEqualByContent) {
    const vl::SignalPath path{"shop", "offer"};
    alarms->newAlarm(path, 1000);
    alarms->newAlarm("a", 1000);
    const vl::SignalPath other{"shop", "offer"};
    alarms->cancelAllAlarmsOf(other);
    ASSERT_EQ(alarms->schedule().size(), 1u);
    EXPECT_EQ(alarms->schedule()[0].notification, vl::SignalPath{"a"});
}

TEST_F(VLRealWorldAlarms, APauseDelaysTheFiringWhichThenPostsEverythingDue) {
    alarms->newAlarm("a", 10000);
    alarms->newAlarm("b", 30000);
    run->runtime.advance(5000);
    alarms->gameObjectPause();
    run->runtime.advance(60000);  // both fell due while paused
    EXPECT_TRUE(posted.empty());
    alarms->gameObjectResume();
    run->runtime.advance(4900);
    EXPECT_TRUE(posted.empty());
    run->runtime.advance(200);
    EXPECT_EQ(posted, (std::vector<std::string>{"a@10", "b@30"}));
}

TEST_F(VLRealWorldAlarms, CancelAllLeavesNoTimerAndSavesAnEmptySchedule) {
    alarms->newAlarm("a", 1000);
    alarms->cancelAllAlarms();
    EXPECT_FALSE(alarms->skippedTime());
    EXPECT_EQ(alarms->timers().runningCount(), 0u);
    run->runtime.advance(5000);
    EXPECT_TRUE(posted.empty());
    const auto file = run->files.read("vlrealworldalarms.json");
    ASSERT_TRUE(file.ok());
    EXPECT_EQ(file.contents, "[]");
}

TEST_F(VLRealWorldAlarms, ListenersMayAddAlarmsWhileBeingPosted) {
    run->context.get<vl::VLNotification>().registerListener("a", [&](vl::VLNotification&, const json&) {
        if (posted.empty()) alarms->newAlarm("b", 1000);  // runs before the recorder
    });
    alarms->newAlarm("a", 1000);
    run->runtime.advance(3000);
    EXPECT_EQ(posted, (std::vector<std::string>{"a@1", "b@2"}));
}
