// Tests of the local-notification bridge, alone and behind the library's
// local-notification wrapper on the second platform.
#include "vlplinthlibrary/ads/WPLocalNotifications.h"

#include "BridgeFixture.h"
#include "vlplinthlibrary/analytics/VLNativeLocalNotifications.h"

namespace {

using nlohmann::json;

// The bridge turns its first argument into one of two event fields, secondsFromNow for a number
// and coordinatedUniversalTime for a date record, and merges the caller's options beside it. The
// native side answers with an id that cancelNotification() takes back. The fixture's notifications
// object shows what was really scheduled.
class WPLocalNotifications : public bridgetest::BridgeFixture {};

TEST_F(WPLocalNotifications, ANumberIsADelayAndARecordIsADate) {
    auto& side = nativeSide();
    vl::WPLocalNotifications bridge(context());
    const json id = bridge.scheduleNotification(3600, {{"alert", "Come back"}});
    ASSERT_TRUE(id.is_number());
    // The title was not among the options; the bridge supplies it, while the alert passes
    // unchanged.
    EXPECT_EQ(side.calls().back().data,
              json({{"name", "WP8-scheduleNotification"}, {"secondsFromNow", 3600}, {"alert", "Come back"}, {"title", "Pond Vault"}}));
    const json date = {{"year", 2030}, {"month", 1}, {"day", 2}, {"hour", 3}, {"min", 4}, {"sec", 5}};
    bridge.scheduleNotification(date, {{"alert", "Later"}});
    EXPECT_EQ(side.calls().back().data["coordinatedUniversalTime"], date);
    EXPECT_FALSE(side.calls().back().data.contains("secondsFromNow"));
    EXPECT_EQ(notifications->scheduled().size(), 2u);
    // Cancelling by the first id takes the list from two entries to one and leaves the dated one.
    EXPECT_EQ(bridge.cancelNotification(id), true);
    EXPECT_EQ(notifications->scheduled().size(), 1u);
}

TEST_F(WPLocalNotifications, AnyOtherFirstArgumentStopsAndSendsNothing) {
    auto& side = nativeSide();
    vl::WPLocalNotifications bridge(context());
    try {
        bridge.scheduleNotification("tomorrow", json::object());
        FAIL() << "expected an error";
    } catch (const vl::Error& error) {
        EXPECT_STREQ(error.what(), "Invalid first argument to WPLocalNotifications.scheduleNotification: "
                                   "expected either number or table, got string");
    }
    // The type is checked before anything is dispatched, so the native side never hears of the
    // refused call.
    EXPECT_EQ(side.callCount("WP8-scheduleNotification"), 0u);
}

TEST_F(WPLocalNotifications, TheLibrarysSchedulerUsesTheBridgeWithoutTheMakersPlugin) {
    nativeSide();
    vl::VLNativeLocalNotifications scheduler(context());
    EXPECT_TRUE(scheduler.isAvailable());
    // The number returned is the native side's id, passed up through the scheduler.
    EXPECT_TRUE(scheduler.scheduleNotification(60, {{"alert", "Come and play Pond Vault!"}}).is_number());
    ASSERT_EQ(notifications->scheduled().size(), 1u);
    EXPECT_EQ(notifications->scheduled()[0].options["alert"], "Come and play Pond Vault!");
}

}  // namespace
