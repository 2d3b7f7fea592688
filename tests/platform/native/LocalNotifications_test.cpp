/*
 * Follows notifications from scheduling to delivery as runtime events, on a virtual clock that the
 * tests move by hand. Pending notifications and the badge are kept in LocalNotifications.json
 * inside the sandbox, so a restart is played by building a second runtime and scheduler over the
 * same sandbox. The wall clock is set before the scheduler is built, because entries already due
 * are found during construction. Changes are normally gathered and written at the next frame,
 * which is why many checks advance one frame before they look at the file.
 */
#include "platform/native/LocalNotifications.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>

#include <sys/stat.h>

#include "platform/native/NativeTestSupport.h"
#include "platform/native/NotificationEvent.h"

using platform::LocalNotifications;

namespace {

// Options shared by several tests. They come back in the delivered event beside the type and
// applicationState fields, and the nested table shows that deeper values survive too.
const nlohmann::json kReminder = {{"alert", "Come and play Pond Vault!"},
                                  {"badge", 1},
                                  {"sound", "default"},
                                  {"custom", {{"pretty", "BasicLocalNotification"}}}};

// Each atomic write puts a new file in place: a new inode number.
ino_t inodeOf(const std::filesystem::path& path) {
    // The word struct is needed here, since stat also names the function called below.
    struct stat info {};
    // A missing file gives 0, so callers must rule out 0 before they compare two results.
    return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

}  // namespace

TEST(LocalNotifications, DeliveredWhenDueOnTheVirtualClock) {
    platform::Runtime runtime;
    runtime.virtualClock()->setWallSeconds(1'700'000'000);
    nativetest::Sandbox sandbox;
    LocalNotifications notifications(runtime, sandbox.files);
    nativetest::EventLog log(runtime, platform::notification_event::kName);
    const auto id = notifications.schedule(2, kReminder);
    ASSERT_NE(id, 0u);
    // schedule() takes seconds and advance() milliseconds: 1900 is just short of the 2-second
    // delay, and the further 200 brings the total to 2100, just past it.
    runtime.advance(1900);
    EXPECT_TRUE(log.events.empty());
    runtime.advance(200);
    ASSERT_EQ(log.events.size(), 1u);
    const auto& event = log.events[0];
    EXPECT_EQ(event["type"], "local");
    EXPECT_EQ(event["applicationState"], "active");
    EXPECT_EQ(event["alert"], "Come and play Pond Vault!");
    EXPECT_EQ(event["custom"]["pretty"], "BasicLocalNotification");
    EXPECT_TRUE(notifications.scheduled().empty());
    EXPECT_EQ(notifications.badge(), 0) << "a notification seen while running leaves the badge to the game";
    runtime.advance(5000);
    EXPECT_EQ(log.events.size(), 1u) << "delivered once";
}

TEST(LocalNotifications, OneDueWhileNotRunningIsDeliveredAtTheNextStart) {
    nativetest::Sandbox sandbox;
    {
        platform::Runtime runtime;
        runtime.virtualClock()->setWallSeconds(1'700'000'000);
        LocalNotifications notifications(runtime, sandbox.files);
        // 604800 seconds are seven days, so the two entries fall due on day 7 and day 21. A
        // restart on day 8 finds the first one due and leaves the second scheduled.
        notifications.schedule(604800, kReminder);
        notifications.schedule(3 * 604800, {{"alert", "later"}});
    }
    platform::Runtime runtime;  // the game starts again eight days later
    runtime.virtualClock()->setWallSeconds(1'700'000'000 + 8 * 86400.0);
    // The log listens before the scheduler exists, so an event sent from the constructor would be
    // caught by the check that follows.
    nativetest::EventLog log(runtime, platform::notification_event::kName);
    LocalNotifications notifications(runtime, sandbox.files);
    EXPECT_TRUE(log.events.empty()) << "delivered once start-up has run";
    // The 1 comes from the badge field of kReminder and is applied during construction, a frame
    // before the event itself arrives.
    EXPECT_EQ(notifications.badge(), 1) << "the system set the badge while the game was away";
    runtime.advanceFrames(1);
    ASSERT_EQ(log.events.size(), 1u);
    // "inactive" marks a notification that fell due while the game was away; one that falls due
    // during the run says "active".
    EXPECT_EQ(log.events[0]["applicationState"], "inactive");
    EXPECT_EQ(log.events[0]["custom"]["pretty"], "BasicLocalNotification");
    ASSERT_EQ(notifications.scheduled().size(), 1u);
    EXPECT_EQ(notifications.scheduled()[0].options["alert"], "later");
}

TEST(LocalNotifications, CancelOneOrAllAndRefuseBadDelays) {
    platform::Runtime runtime;
    runtime.virtualClock()->setWallSeconds(1'700'000'000);
    nativetest::Sandbox sandbox;
    LocalNotifications notifications(runtime, sandbox.files);
    nativetest::EventLog log(runtime, platform::notification_event::kName);
    const auto first = notifications.schedule(1, {{"alert", "first"}});
    // Both are due at the same moment, so only the id can tell them apart when the first is
    // cancelled.
    notifications.schedule(1, {{"alert", "second"}});
    EXPECT_TRUE(notifications.cancel(first));
    EXPECT_FALSE(notifications.cancel(first));
    runtime.advance(1100);
    ASSERT_EQ(log.events.size(), 1u);
    EXPECT_EQ(log.events[0]["alert"], "second");

    notifications.schedule(1, {{"alert", "x"}});
    notifications.schedule(2, {{"alert", "y"}});
    notifications.cancelAll();
    // Three seconds pass both due times, so a surviving entry would have shown up in the log.
    runtime.advance(3000);
    EXPECT_EQ(log.events.size(), 1u);

    // A delay that is infinite or negative yields id 0, the value for "not scheduled", and leaves
    // no entry behind.
    EXPECT_EQ(notifications.schedule(std::numeric_limits<double>::infinity(), kReminder), 0u);
    EXPECT_EQ(notifications.schedule(-5, kReminder), 0u);
    EXPECT_TRUE(notifications.scheduled().empty());
}

TEST(LocalNotifications, ScheduledAtAUtcDate) {
    platform::Runtime runtime;
    runtime.virtualClock()->setWallSeconds(1'700'000'000);
    nativetest::Sandbox sandbox;
    LocalNotifications notifications(runtime, sandbox.files);
    notifications.scheduleAtUtc({{"year", 2030}, {"month", 1}, {"day", 2}, {"hour", 3}, {"min", 4}, {"sec", 5}},
                                {{"alert", "dated"}});
    ASSERT_EQ(notifications.scheduled().size(), 1u);
    std::tm parts{};
    // tm_year counts from 1900 and tm_mon from 0, so 130 and 0 stand for January 2030.
    parts.tm_year = 130;
    parts.tm_mon = 0;
    parts.tm_mday = 2;
    parts.tm_hour = 3;
    parts.tm_min = 4;
    parts.tm_sec = 5;
    // timegm() reads the parts as UTC. mktime() would apply the local time zone and make the
    // result depend on the machine.
    EXPECT_DOUBLE_EQ(notifications.scheduled()[0].dueSeconds, static_cast<double>(timegm(&parts)));
}

TEST(LocalNotifications, AListenerMayScheduleWhileOneIsDelivered) {
    platform::Runtime runtime;
    runtime.virtualClock()->setWallSeconds(1'700'000'000);
    nativetest::Sandbox sandbox;
    LocalNotifications notifications(runtime, sandbox.files);
    int delivered = 0;
    platform::ScopedListener listener(runtime.events(), runtime.events().addListener("notification", [&](const platform::Event&) {
        // schedule() is called here while the scheduler is still delivering, so its list changes
        // during the delivery. The count limits this to one extra notification; without it each
        // delivery would schedule another.
        if (++delivered == 1) notifications.schedule(1, {{"alert", "again"}});
    }));
    notifications.schedule(1, {{"alert", "once"}});
    // The first is due after one second and the one it schedules about a second later, so 2100
    // milliseconds cover both.
    runtime.advance(2100);
    EXPECT_EQ(delivered, 2);
}

TEST(LocalNotifications, ACorruptFileIsKeptAsideAndSchedulingGoesOn) {
    platform::Runtime runtime;
    nativetest::Sandbox sandbox;
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // scheduler reads it.
    std::ofstream(sandbox.files.pathFor("LocalNotifications.json")) << "not json";
    LocalNotifications notifications(runtime, sandbox.files);
    EXPECT_FALSE(notifications.problem().empty());
    // The unreadable content is preserved under a new name, and problem() tells the game about it.
    EXPECT_EQ(sandbox.files.read("LocalNotifications.json.recovered-1").contents, "not json");
    EXPECT_NE(notifications.schedule(10, kReminder), 0u);
}

TEST(LocalNotifications, ChangesOfOneStartReachTheFileOnceAndUnchangedOnesNever) {
    platform::Runtime runtime;
    runtime.virtualClock()->setWallSeconds(1'700'000'000);
    nativetest::Sandbox sandbox;
    const auto file = sandbox.files.pathFor("LocalNotifications.json");
    LocalNotifications notifications(runtime, sandbox.files);
    // What the game's start does: drop the old reminder, schedule a new one, clear the badge.
    notifications.schedule(60, kReminder);
    // Cancelling does not give ids back. The two schedule() calls use up two of them, hence the
    // nextId of 3 in the file although one entry is left.
    notifications.cancelAll();
    EXPECT_NE(notifications.schedule(604800, kReminder), 0u);
    notifications.setBadge(0);
    EXPECT_FALSE(std::filesystem::exists(file)) << "written together at the next frame";
    runtime.advanceFrames(1);
    // The inode is remembered so that a rewrite shows up even when the new content would be the
    // same.
    const ino_t written = inodeOf(file);
    ASSERT_NE(written, 0u);
    const auto saved = nlohmann::json::parse(sandbox.files.read("LocalNotifications.json").contents);
    EXPECT_EQ(saved["scheduled"].size(), 1u) << "the final state";
    EXPECT_EQ(saved["nextId"], 3);

    notifications.setBadge(0);
    runtime.advanceFrames(1);
    EXPECT_EQ(inodeOf(file), written) << "nothing changed: not rewritten";
    notifications.setBadge(3);
    runtime.advanceFrames(1);
    EXPECT_NE(inodeOf(file), written) << "a change is written";
}

// A start's held changes wait for the next change (the reminder made again
// when the game is left) or the scheduler's end; notifications delivered at
// the start are taken off the file at once, so none is delivered twice.
TEST(LocalNotifications, AStartsHeldChangesWaitForTheNextWriteButDeliveredOnesDoNot) {
    nativetest::Sandbox sandbox;
    const auto file = sandbox.files.pathFor("LocalNotifications.json");
    // Reads the file afresh on each call, so the checks see what was saved and not what the
    // scheduler holds in memory.
    auto scheduledInFile = [&] {
        return nlohmann::json::parse(sandbox.files.read("LocalNotifications.json").contents)["scheduled"].size();
    };
    {
        platform::Runtime runtime;
        runtime.virtualClock()->setWallSeconds(1'700'000'000);
        LocalNotifications notifications(runtime, sandbox.files);
        notifications.schedule(604800, kReminder);
        notifications.setBadge(0);
        // The hold covers the changes made so far, so even three frames write nothing.
        notifications.holdChanges();
        runtime.advanceFrames(3);
        EXPECT_FALSE(std::filesystem::exists(file)) << "held";
        // These later changes end the hold, and the next frame writes the final state: one
        // reminder, not two.
        notifications.cancelAll();  // the game is left: the reminder made again
        notifications.schedule(604800, kReminder);
        runtime.advanceFrames(1);
        EXPECT_EQ(scheduledInFile(), 1u);
        notifications.schedule(2 * 86400, {{"alert", "soon"}});
        // Held again with the two-day entry unsaved. No frame follows, so the two entries found
        // below were written by the destructor.
        notifications.holdChanges();
    }
    EXPECT_EQ(scheduledInFile(), 2u) << "written when the scheduler goes";

    platform::Runtime runtime;  // three days later: "soon" fell due while away
    // Three days on, the two-day entry is due and the seven-day one is not, so the file goes from
    // two entries to one.
    runtime.virtualClock()->setWallSeconds(1'700'000'000 + 3 * 86400.0);
    LocalNotifications notifications(runtime, sandbox.files);
    // No frame runs between this hold and the check. If the removal waited like other changes, a
    // run that ended abruptly could deliver the same notification again at the next start.
    notifications.holdChanges();
    EXPECT_EQ(scheduledInFile(), 1u) << "the delivered one is off the file at once";
}
