// Tests of cloud save with a fake back-end: availability, commits (once and
// periodic), the periodic failure and the restore paths.
#include <gtest/gtest.h>

#include "vlplinthlibrary/persistence/VLCloudSave.h"
#include "vlplinthlibrary/persistence/VLPersistenceAnalytics.h"
#include "platform/native/Alerts.h"
#include "vlplinthlibrary/core/VLConfigRoot.h"
#include "vlplinthlibrary/core/VLConfigSelectorByStore.h"
#include "vlplinthlibrary/core/VLDevices.h"
#include "vlplinthlibrary/core/VLModuleRegistry.h"
#include "vlplinthlibrary/core/VLNotification.h"
#include "vlplinthlibrary/persistence/VLSaveArchive.h"
#include "vlplinthlibrary/persistence/VLSettingsFile.h"
#include "vlplinthlibrary/persistence/VLTableToDisk.h"
#include "vlplinthlibrary/persistence/VLVersion.h"
#include "PersistenceFixture.h"

using nlohmann::json;
using testsupport::PersistenceRun;
using testsupport::TempDir;

namespace {

// Keeps saves in memory and holds the callback of a load until the test calls it, so a test
// decides when a load ends and with what result.
class FakeBackend : public vl::CloudSaveBackend {
public:
    std::string name() const override { return "dummy"; }
    void save(const std::string& data) override { saved.push_back(data); }
    // There is one slot: a later load replaces the callback of the earlier one, and nothing
    // answers until the test invokes pending itself.
    void load(std::function<void(bool, std::optional<std::string>)> callback) override { pending = std::move(callback); }
    bool isAvailableForThisPlatform() const override { return true; }
    bool isAvailable() const override { return available; }
    std::string getStringFor(const std::string& key) const override { return "text for " + key; }

    bool available = true;
    std::vector<std::string> saved;
    std::function<void(bool, std::optional<std::string>)> pending;
};

// A persistence run with cloud save wired to the fake back-end and counters for what it sets off.
// The callbacks installed by the constructor capture this, so a run has to stay where it was
// constructed.
struct CloudRun : PersistenceRun {
    std::shared_ptr<FakeBackend> backend = std::make_shared<FakeBackend>();
    std::vector<std::string> hits;
    std::vector<std::string> loadedPaths;
    int exits = 0;
    int commits = 0;

    CloudRun(const TempDir& dir, std::string store = "google") : PersistenceRun(dir) {
        // A hit is recorded as the action, a space and the label, or the action alone when there
        // is no label. Category and value are dropped, so the tests cannot tell hits apart by
        // them.
        context.get<vl::VLPersistenceAnalytics>().sendEventHit =
            [this](const std::string&, const std::string& action, const std::optional<std::string>& label,
                   const std::optional<double>&) { hits.push_back(action + (label ? " " + *label : "")); };
        // The exit callback only counts, which lets a test go on and inspect the disk after a
        // restore has asked to exit.
        context.set(std::make_shared<vl::VLSaveArchive>(
            context, vl::VLSaveArchiveParams{[] { return std::vector<std::string>{}; }, [this] { ++exits; }}));
        vl::VLVersionConfig config;
        context.set(std::make_shared<vl::VLVersion>(context, vl::VLVersionParams{config, "1.0"}));
        vl::VLCloudSaveParams params;
        params.store = std::move(store);
        // The path is recorded before the back-end is handed out, so an empty loadedPaths proves
        // that no back-end was asked for. The same fake is returned whatever the path.
        params.loadBackend = [this](const std::string& path) -> std::shared_ptr<vl::CloudSaveBackend> {
            loadedPaths.push_back(path);
            return backend;
        };
        context.set(std::make_shared<vl::VLCloudSave>(context, params));
        context.get<vl::VLNotification>().registerListener("kVLCommitDataToDisk", [this](vl::VLNotification&, const json&) { ++commits; });
    }
    vl::VLCloudSave& cloud() { return context.get<vl::VLCloudSave>(); }
};

}  // namespace

// Covers a store without a back-end and one with it. Asking before init throws, whereas after init
// a missing back-end is an ordinary false, and only commit still throws.
TEST(VLCloudSave, AvailabilityDependsOnTheStoresBackend) {
    TempDir dir;
    CloudRun none(dir, "amazon");
    EXPECT_THROW(none.cloud().isCurrentlyAvailable(), vl::Error);
    none.cloud().init();
    EXPECT_FALSE(none.cloud().isCurrentlyAvailable());
    EXPECT_FALSE(none.cloud().getBackendName());
    EXPECT_TRUE(none.loadedPaths.empty());
    EXPECT_THROW(none.cloud().commit(), vl::Error);

    TempDir other;
    CloudRun google(other);
    google.cloud().init();
    EXPECT_EQ(google.loadedPaths, std::vector<std::string>{"vlplinthlibrary.VLPluginWrappers.GoogleGameNetworkCloudSave"});
    EXPECT_EQ(google.cloud().getBackendName(), "dummy");
    EXPECT_EQ(google.cloud().getStringFor(vl::VLCloudSave::Strings::UnavailableReasons), "text for UnavailableReasons");
    // The fake has a text for any key, so this throw comes from the check of the key in
    // VLCloudSave itself.
    EXPECT_THROW(google.cloud().getStringFor("Other"), vl::Error);
    EXPECT_STREQ(vl::VLCloudSave::Strings::UnavailableReasons, "UnavailableReasons");
}

TEST(VLCloudSave, PeriodicCommitRunsAtOnceThenEveryIntervalAndStopsWhenUnavailable) {
    TempDir dir;
    CloudRun run(dir);
    // The setting has to be on disk before init, because init makes the first commit at once when
    // it finds periodic commits enabled.
    run.context.get<vl::VLSettingsFile>().write("VLCloudSavePeriodicCommitEnabled", true);
    run.context.get<vl::VLTableToDisk>().write({{"coins", 1}}, "VLCreditsFile.json");
    EXPECT_EQ(vl::VLCloudSaveConfig{}.periodicSaveIntervalInMilliseconds, 300000);
    // An interval of 2000 ms replaces the default of 300000, so a few steps of the simulated clock
    // are enough.
    run.cloud().init({2000});
    EXPECT_EQ(run.backend->saved.size(), 1u);
    EXPECT_EQ(run.commits, 1);
    // The extra 20 ms carry the clock safely past the interval: at 2020 the second save has been
    // made, the first being the one from init.
    run.runtime.advance(2000 + 20);
    EXPECT_EQ(run.backend->saved.size(), 2u);

    int failures = 0;
    run.context.get<vl::VLNotification>().registerListener({"VLCloudSave", "PeriodicSaveFailed"}, [&](vl::VLNotification&, const json&) { ++failures; });
    run.backend->available = false;
    // The clock goes from 2020 to 4020, past the next interval, which now finds the back-end
    // unavailable. That one failure is notified, switches the setting off and stops the timer.
    run.runtime.advance(2000);
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(run.hits.back(), "Changed Periodic Commit false");
    EXPECT_FALSE(run.cloud().getPeriodicCommitEnabled());
    EXPECT_FALSE(run.cloud().periodicCommitRunning());
}

TEST(VLCloudSave, RestoreAppliesACompatibleArchiveAfterConfirmation) {
    TempDir source;
    std::string archive;
    {
        // The source run ends with this scope, so the encoded string is all that passes from one
        // directory to the other.
        CloudRun run(source);
        run.context.get<vl::VLVersion>().init();
        run.context.get<vl::VLTableToDisk>().write({{"coins", 42}}, "VLCreditsFile.json");
        archive = run.context.get<vl::VLSaveArchive>().createEncodedArchiveFromDisk();
    }
    TempDir target;
    CloudRun run(target);
    run.cloud().init();
    std::function<void()> accept;
    // The first two handlers, for failures, stay empty. The third stands in for the confirmation
    // dialog and stores the continuation, which splits the restore into a step before and a step
    // after the player agrees.
    run.cloud().restore({{}, {}, [&](std::function<void()> onAccept) { accept = onAccept; }});
    ASSERT_TRUE(run.backend->pending);
    run.backend->pending(true, archive);
    ASSERT_TRUE(accept);
    // A compatible archive alone must not trigger the exit; that waits for accept.
    EXPECT_EQ(run.exits, 0);
    accept();
    EXPECT_EQ(run.exits, 1);
    EXPECT_EQ(run.hits, (std::vector<std::string>{"Restore Request", "Restore Has Data", "Restore Apply"}));
    // A second run on the same directories reads the table from disk, so the 42 coins cannot come
    // from something the first run kept in memory.
    PersistenceRun next(target);
    EXPECT_EQ(next.context.get<vl::VLTableToDisk>().read("VLCreditsFile.json"), json({{"coins", 42}}));
}

TEST(VLCloudSave, RestoreFailuresReachTheHandlersAndChangeNothing) {
    TempDir dir;
    CloudRun run(dir);
    run.cloud().init();
    struct Case {
        bool success;
        std::optional<std::string> data;
        std::string hit;
    };
    std::string tooNew = R"({"order":[],"sizes":{},"metadataVersion":2})";
    std::string noVersion = vl::VLSaveArchive::createEncodedArchiveWithFiles({{"tables.db", "x"}}, nullptr);
    std::string tooNewContents = vl::VLSaveArchive::createEncodedArchiveWithFiles({{"tables.db", "x"}}, 9);
    // A load that reports success but brings no data counts as a load failure, like an
    // unsuccessful one. The other three cases do bring data and are refused as invalid: metadata
    // version 2, no contents version, and contents version 9.
    for (const Case& c : {Case{false, std::nullopt, "Restore Load Failure"}, Case{true, std::nullopt, "Restore Load Failure"},
                          Case{true, tooNew, "Restore Invalid Data"}, Case{true, noVersion, "Restore Invalid Data"},
                          Case{true, tooNewContents, "Restore Invalid Data"}}) {
        int failures = 0;
        int incompatible = 0;
        run.hits.clear();
        // The handlers refer to counters local to this pass, so the load has to be answered before
        // the pass ends. Reaching the confirmation fails the test, since none of these cases may
        // get that far.
        run.cloud().restore({[&] { ++failures; }, [&] { ++incompatible; }, [](std::function<void()>) { FAIL(); }});
        run.backend->pending(c.success, c.data);
        EXPECT_EQ(run.hits.back(), c.hit);
        // The sum shows that exactly one of the two handlers ran, and ran once, but not which of
        // them.
        EXPECT_EQ(failures + incompatible, 1);
    }
    EXPECT_FALSE(run.files.exists("tables.db"));
    EXPECT_EQ(run.exits, 0);
}

TEST(VLCloudSave, DefaultConfirmationRejectChangesNothing) {
    TempDir dir;
    CloudRun run(dir);
    std::vector<std::string> buttons;
    std::function<void(int)> press;
    vl::VLCloudSaveParams params;
    params.store = "google";
    params.loadBackend = [&](const std::string&) -> std::shared_ptr<vl::CloudSaveBackend> { return run.backend; };
    params.showAlert = [&](const std::string&, const std::string&, const std::vector<std::string>& b, std::function<void(int)> onButton) {
        buttons = b;
        press = onButton;
    };
    // Takes the place of the instance made by CloudRun. No handlers are given to restore below, so
    // the confirmation goes through showAlert.
    auto& cloud = run.context.set(std::make_shared<vl::VLCloudSave>(run.context, params));
    cloud.init();
    // The stored version equals the version 1 of the archive below, which therefore passes as
    // compatible and reaches the confirmation.
    run.context.get<vl::VLSettingsFile>().write("VLVersionNumber", 1);
    cloud.restore();
    run.backend->pending(true, vl::VLSaveArchive::createEncodedArchiveWithFiles({{"tables.db", "x"}}, 1));
    EXPECT_EQ(buttons, (std::vector<std::string>{"VLCloudSave Restart Request Confirm", "VLCloudSave Restart Request Reject"}));
    // Buttons are numbered from 1, so 2 is the second one, Reject.
    press(2);
    EXPECT_EQ(run.exits, 0);
    // Comparing contents, rather than expecting no file, also holds when the run has a tables.db
    // of its own.
    EXPECT_NE(run.files.read("tables.db").contents, "x");
    EXPECT_EQ(run.context.get<vl::VLSettingsFile>().read("VLVersionNumber"), 1);
}

TEST(VLCloudSave, ByDefaultTheSimulatorThenTheStoreChooseTheBackEndAndAlertsArePlatformDialogs) {
    TempDir dir;
    CloudRun run(dir);
    auto& registry = run.context.get<vl::VLModuleRegistry>();
    for (const char* path : {"vlplinthlibrary.VLPluginWrappers.DummyCloudSave",
                             "vlplinthlibrary.VLPluginWrappers.GoogleGameNetworkCloudSave"}) {
        // Both modules give the same fake, so only the recorded path tells which one was chosen.
        registry.add(path, [&run, path](vl::ModuleLoad&) {
            run.loadedPaths.push_back(path);
            return vl::Module::of(run.backend).with<vl::CloudSaveBackend>(run.backend);
        });
    }
    platform::Alerts alerts(run.runtime);
    // The alerts object lives on the stack, so the shared pointer gets a deleter that does
    // nothing.
    run.context.set(std::shared_ptr<platform::Alerts>(&alerts, [](platform::Alerts*) {}));
    vl::VLDevices simulator;
    simulator.simulator = true;
    run.context.set(std::make_shared<vl::VLDevices>(simulator));
    run.context.set(std::make_shared<vl::VLConfigSelectorByStore>(vl::VLStoreFlags{{{"google", true}}}));
    auto& cloud = run.context.set(std::make_shared<vl::VLCloudSave>(run.context));
    cloud.init();
    // The context holds a copy of the devices, so the flag has to be changed there; the local
    // simulator variable no longer has any effect.
    run.context.find<vl::VLDevices>()->simulator = false;
    // A new instance chooses again: with the simulator flag off, the google store flag decides,
    // which gives the second path.
    run.context.set(std::make_shared<vl::VLCloudSave>(run.context)).init();
    EXPECT_EQ(run.loadedPaths, (std::vector<std::string>{"vlplinthlibrary.VLPluginWrappers.DummyCloudSave",
                                                         "vlplinthlibrary.VLPluginWrappers.GoogleGameNetworkCloudSave"}));

    // With neither handlers nor showAlert given, the failed load ends in a platform dialog with a
    // single button.
    run.cloud().restore();
    run.backend->pending(false, std::nullopt);
    ASSERT_EQ(alerts.pending().size(), 1u);
    EXPECT_EQ(alerts.pending().front().title, "VLCloudSave Title");  // no translations loaded: the keys
    EXPECT_EQ(alerts.pending().front().message, "VLCloudSave Restore Failure");
    EXPECT_EQ(alerts.pending().front().buttons, std::vector<std::string>{"VL Generic Confirm"});
}
