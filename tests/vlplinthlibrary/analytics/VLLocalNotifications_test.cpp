// Tests of local notifications: time windows, repeats, the switch, the
// scheduler choice and the weekly reminder the game's entry keeps.
#include "vlplinthlibrary/analytics/VLLocalNotifications.h"

#include "platform/DateTime.h"
#include "platform/native/LocalNotifications.h"
#include "vlplinthlibrary/analytics/AnalyticsFixture.h"
#include "vlplinthlibrary/analytics/VLAnalytics.h"
#include "vlplinthlibrary/analytics/VLAnalyticsModules.h"
#include "vlplinthlibrary/core/VLModuleRegistry.h"
#include "vlplinthlibrary/core/VLStartupContracts.h"
#include "vlplinthlibrary/persistence/VLSettingsFile.h"

namespace {

using analyticstest::AnalyticsRun;
using json = nlohmann::json;

// Schedules through the module under test and reads the outcome back from a scripted system
// scheduler, so what was promised in the result and what was really queued can be compared.
// Notifications puts that scheduler into the run's context and asks the context for the module on
// each use, which lets a test put in its own instance first. Times are delays in seconds from the
// run's clock. The two records differ on purpose: one lacks a custom name, the other brings its
// own.
const char* kConfig = R"({
  "BasicLocalNotification": {"alert": "Come and play Pond Vault!", "badge": 0, "sound": "default"},
  "Named": {"alert": "hi", "custom": {"pretty": "Kept"}}
})";

// Keeps each tracked event as a [name, parameters] pair, so a test can check both how many were
// sent and what they held. Purchases are ignored.
class CountingBackend : public vl::AnalyticsBackend {
public:
    std::string name() const override { return "omniata"; }
    void track(const std::string& eventName, json& parameters) override {
        events.push_back({eventName, parameters});
    }
    void logPurchase(const std::string&, std::optional<double>, const std::string&, const json&) override {}
    std::vector<json> events;
};

struct Notifications {
    // The member run is declared before system, so it already exists when the scheduler is built
    // from its runtime and files. The config is written before a test first asks for the module.
    explicit Notifications(const testsupport::TempDir& dir) : run(dir) {
        analyticstest::writeResource(dir, "VLConfig/VLLocalNotificationsConfig.json", kConfig);
        system = std::make_shared<platform::LocalNotifications>(run.runtime, run.files,
                                                               platform::LocalNotificationsParams{platform::NativeMode::Scripted});
        run.context.set(system);
    }
    vl::VLLocalNotifications& notes() { return run.context.get<vl::VLLocalNotifications>(); }
    // The delay from now to a local time `days` days ahead.
    double delayTo(int days, int hour, int minute) {
        const double now = run.runtime.wallSeconds();
        // Whole days are added first and the clock fields replaced afterwards, so the result lands
        // on the intended calendar day. At 15:00, delayTo(2, 10, 0) gives 43 hours, or 154800
        // seconds, if the clocks do not change in between.
        platform::DateParts parts = platform::localDate(now + days * 86400.0);
        parts.hour = hour;
        parts.minute = minute;
        parts.second = 0;
        return platform::makeLocalTime(parts) - now;
    }
    // Due times are stored as absolute seconds, so the current time is subtracted to make them
    // comparable with the delays passed in.
    double dueOf(size_t index) const { return system->scheduled().at(index).dueSeconds - run.runtime.wallSeconds(); }

    AnalyticsRun run;
    std::shared_ptr<platform::LocalNotifications> system;
};

TEST(VLLocalNotifications, OccurrencesOutsideTheirWindowMove) {
    testsupport::TempDir dir;
    Notifications n(dir);
    const json windowed = {{"alert", "w"}, {"timeWindow", {{"from", 10}, {"to", 20}}}};
    struct Case {
        int hour, minute;
        double expectedDelay;
        bool rescheduled;
    };
    // The window runs from 10 to 20. 08:30 is too early and moves 90 minutes on, to 10:00 of the
    // same day; 21:15 is too late and moves to 10:00 of the following day, hence delayTo(3, ...);
    // 12:00 stays. Starting two days ahead keeps the delays positive at whatever hour the test
    // runs.
    const std::vector<Case> cases{
        {8, 30, n.delayTo(2, 10, 0), true},
        {21, 15, n.delayTo(3, 10, 0), true},
        {12, 0, n.delayTo(2, 12, 0), false},
    };
    for (const Case& c : cases) {
        // The previous case's entry has to go, or the size check and dueOf(0) below would see it.
        n.system->cancelAll();
        auto result = n.notes().registerNotification(windowed, n.delayTo(2, c.hour, c.minute));
        ASSERT_TRUE(result);
        EXPECT_TRUE(result->first);
        const json& info = result->second.at(0);
        EXPECT_NEAR(info["secondsFromNow"].get<double>(), c.expectedDelay, 1e-6) << c.hour;
        // The key appears just for an occurrence that was moved; an unmoved one lacks it rather
        // than holding false.
        EXPECT_EQ(info.contains("rescheduled"), c.rescheduled) << c.hour;
        ASSERT_EQ(n.system->scheduled().size(), 1u);
        EXPECT_NEAR(n.dueOf(0), c.expectedDelay, 1e-3);
    }

    n.system->cancelAll();
    json strict = windowed;
    // With this flag the early occurrence is refused instead of moved. The call still returns a
    // result, whose first part is false and whose record says it was not scheduled.
    strict["timeWindow"]["dontReschedule"] = true;
    auto refused = n.notes().registerNotification(strict, n.delayTo(2, 8, 30));
    ASSERT_TRUE(refused);
    EXPECT_FALSE(refused->first);
    EXPECT_EQ(refused->second.at(0)["scheduled"], false);
    EXPECT_TRUE(n.system->scheduled().empty());
}

TEST(VLLocalNotifications, RepeatsAndRefusedCalls) {
    testsupport::TempDir dir;
    Notifications n(dir);
    // Two repeats come on top of the first occurrence, so three entries are due, at 600, 87000 and
    // 173400 seconds.
    auto result = n.notes().registerNotification({{"alert", "r"}}, 600, 2, 86400);
    ASSERT_TRUE(result && result->first);
    ASSERT_EQ(n.system->scheduled().size(), 3u);
    for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(n.dueOf(i), 600 + 86400.0 * i, 1e-3);

    // An infinite delay or a record that is not an object gives an empty optional, unlike a window
    // refusal, which gives a filled one. In debug mode the bad record throws instead.
    EXPECT_FALSE(n.notes().registerNotification({{"alert", "x"}}, INFINITY));
    EXPECT_FALSE(n.notes().registerNotification("not a record", 10));
    n.run.setDebug(true);
    EXPECT_THROW(n.notes().registerNotification("not a record", 10), vl::Error);
    EXPECT_EQ(n.system->scheduled().size(), 3u);
}

TEST(VLLocalNotifications, RecordsKeepTheirNamesAndAndroidDropsTheDefaultSound) {
    testsupport::TempDir dir;
    Notifications n(dir);
    // A record without a custom "pretty" value gets its own key there, while one that has a value
    // keeps it.
    EXPECT_EQ(n.notes().records()["BasicLocalNotification"]["custom"]["pretty"], "BasicLocalNotification");
    EXPECT_EQ(n.notes().records()["Named"]["custom"]["pretty"], "Kept");
    n.notes().registerNotification(n.notes().records()["BasicLocalNotification"], 60);
    const json& options = n.system->scheduled().at(0).options;
    EXPECT_FALSE(options.contains("sound"));
    EXPECT_EQ(options["alert"], "Come and play Pond Vault!");
    EXPECT_EQ(options["custom"]["pretty"], "BasicLocalNotification");
}

TEST(VLLocalNotifications, TheSwitchGatesSchedulingAndTheBadge) {
    testsupport::TempDir dir;
    Notifications n(dir);
    auto backend = std::make_shared<CountingBackend>();
    n.run.context.get<vl::VLAnalytics>().addModule(backend);
    EXPECT_TRUE(n.notes().getEnableLocalNotifications());

    // The switch is on already. The one-argument call stays silent, and the call with a second
    // true sends the event although the value does not change, so reporting hangs on that argument
    // and not on a change.
    n.notes().setEnableLocalNotifications(true);
    EXPECT_TRUE(backend->events.empty());
    n.notes().setEnableLocalNotifications(true, true);
    ASSERT_EQ(backend->events.size(), 1u);
    EXPECT_EQ(backend->events[0], json({"vl_change_local_notification", {{"vl_local_notification", true}}}));

    n.notes().registerNotification({{"alert", "a"}}, 60);
    // Switching off also cancels what is already queued; the entry registered just above must be
    // gone.
    n.notes().setEnableLocalNotifications(false);
    EXPECT_TRUE(n.system->scheduled().empty());
    auto refused = n.notes().registerIfEnabled({{"alert", "a"}}, 60);
    ASSERT_TRUE(refused);
    EXPECT_EQ(*refused, (vl::VLLocalNotifications::Result{false, {{"disabled", true}}}));
    // The badge is set past the module so that clearBadge has something to clear. With the switch
    // off it leaves the 4 alone.
    n.system->setBadge(4);
    n.notes().clearBadge();
    EXPECT_EQ(n.system->badge(), 4);
    // The switch is also written to the settings file under its key.
    EXPECT_EQ(n.run.context.get<vl::VLSettingsFile>().read(vl::VLLocalNotifications::kEnabledKey), false);
}

TEST(VLLocalNotifications, SchedulerChoiceAndTheIosProbe) {
    {
        testsupport::TempDir dir;
        Notifications n(dir);
        auto native = n.run.fake(vl::VLNativeLocalNotifications::kPluginName);
        auto plugin = n.run.fake(vl::VLLocalNotifications::kPlatformPlugin);
        EXPECT_EQ(n.notes().schedulerKind(), "plugin");  // Android API level 0 (unreported)
    }
    {
        testsupport::TempDir dir;
        Notifications n(dir);
        auto native = n.run.fake(vl::VLNativeLocalNotifications::kPluginName);
        // This instance replaces the context's module before notes() is called. The same plug-in
        // was passed over in the block above; the 21 given here makes it the choice.
        n.run.context.set(std::make_shared<vl::VLLocalNotifications>(
            n.run.context, vl::VLLocalNotificationsParams{vl::VLNativeLocalNotificationsParams{21}}));
        EXPECT_EQ(n.notes().schedulerKind(), "native");
        n.notes().registerNotification({{"alert", "a"}}, 30);
        EXPECT_EQ(native->lastArgs("scheduleNotification"), json({30.0, {{"alert", "a"}}}));
    }
    {
        testsupport::TempDir dir;
        Notifications n(dir);
        n.run.setDebug(true);
        n.run.devices().android = false;
        n.run.devices().ios = true;
        // An unrelated entry is queued before the probe, so the checks below show that the probe
        // removes its own entry and spares the others.
        n.system->schedule(1000, {{"alert", "other"}});
        EXPECT_EQ(n.notes().schedulerKind(), "builtin");
        ASSERT_EQ(n.system->scheduled().size(), 1u);  // the probe came and went
        EXPECT_EQ(n.system->scheduled()[0].options["alert"], "other");
        EXPECT_TRUE(n.run.printed("VLLocalNotifications - ERROR: plugin.notifications is missing"));
    }
}

TEST(VLLocalNotifications, TheEntrysReminderStaysSingleAndTheBadgeClearsOnResume) {
    testsupport::TempDir dir;
    Notifications n(dir);
    vl::VLModuleRegistry& registry = n.run.context.get<vl::VLModuleRegistry>();
    vl::registerAnalyticsModules(registry);
    // The module is reached through the registry and its contract, the way the entry gets it, and
    // not through its concrete type.
    auto notes = registry.load("vlplinthlibrary.VLLocalNotifications").module.as<vl::contract::LocalNotifications>();
    ASSERT_TRUE(notes);
    const json reminder = json::parse(kConfig)["BasicLocalNotification"];  // as the entry reads it
    // The entry: on suspend and exit the weekly reminder replaces every
    // scheduled notification; on start and resume the badge is cleared.
    platform::ScopedListener entry(n.run.runtime.events(), n.run.runtime.events().addListener("system", [&](const platform::Event& event) {
        const std::string type = event.data.value("type", "");
        if (type == platform::system_event::kSuspend || type == platform::system_event::kExit) {
            // Cancelling before registering keeps the reminder single; without it the second
            // suspend would leave two entries.
            notes->unregisterAll();
            // 604800 is 7 times 86400 seconds. Zero repeats queue one entry, which is renewed at
            // the next suspend or exit.
            notes->registerIfEnabled(reminder, 604800, 0, 0);
        } else if (type == platform::system_event::kResume) {
            notes->clearBadge();
        }
    }));

    n.run.runtime.dispatchSystemEvent(platform::system_event::kSuspend);
    // Time passes between the suspends, so a due time of a full 604800 seconds from now can come
    // only from the second registration.
    n.run.runtime.advance(2000);
    n.run.runtime.dispatchSystemEvent(platform::system_event::kSuspend);
    ASSERT_EQ(n.system->scheduled().size(), 1u);
    EXPECT_NEAR(n.dueOf(0), 604800, 1e-3);
    EXPECT_EQ(n.system->scheduled()[0].options["custom"]["pretty"], "BasicLocalNotification");

    n.system->setBadge(1);
    n.run.runtime.dispatchSystemEvent(platform::system_event::kResume);
    EXPECT_EQ(n.system->badge(), 0);
}

}  // namespace
