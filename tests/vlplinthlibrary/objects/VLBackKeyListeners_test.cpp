/*
 * Sends "key" events through a runtime and checks which back-key listener runs, whether the event
 * counts as consumed and when the exit alert opens. Listeners form a chain in which only the first
 * is called; locks and blockers silence it. The fixture's tests replace the alert presenter with
 * one that records each alert and its callback, so a test plays the user by calling answer. The
 * two VLBackKeyListenersAlerts tests keep the default presenter and go through platform::Alerts
 * instead.
 */
#include "vlplinthlibrary/objects/VLBackKeyListeners.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "ObjectsFixture.h"
#include "platform/Device.h"
#include "platform/native/AlertView.h"
#include "platform/native/Alerts.h"
#include "vlplinthlibrary/core/VLConfigRoot.h"
#include "vlplinthlibrary/core/VLError.h"

using nlohmann::json;
using vl::makeBackKeyListener;

namespace {

// One recorded alert. Calling answer with a button number, counted from 1, stands for the user's
// click.
struct Alert {
    std::string title, message;
    std::vector<std::string> buttons;
    std::function<void(int)> answer;
};

// world is declared first because keys is a reference taken from its context, and so that it is
// destroyed after the other members.
struct VLBackKeyListeners : ::testing::Test {
    testsupport::ObjectsWorld world;
    vl::VLBackKeyListeners& keys = world.context.get<vl::VLBackKeyListeners>();
    std::vector<Alert> alerts;
    std::vector<std::string> calls;

    // Nothing is answered by itself: an alert stays open, as far as keys knows, until the test
    // calls its stored callback.
    VLBackKeyListeners() {
        keys.setAlertPresenter([this](const std::string& title, const std::string& message,
                                      const std::vector<std::string>& buttons, std::function<void(int)> answer) {
            alerts.push_back({title, message, buttons, std::move(answer)});
        });
    }
    // Returns what the dispatch gives back: true when the key was consumed, null when nobody took
    // it. The phase defaults to "up", the one that triggers listeners.
    json press(const std::string& keyName, const std::string& phase = "up") {
        return world.runtime.events().dispatch("key", json{{"keyName", keyName}, {"phase", phase}});
    }
    // Each call makes a new listener, even for the same name, so a test that wants to remove one
    // later must keep the returned object.
    vl::BackKeyListener logger(const std::string& name) {
        return makeBackKeyListener([this, name] { calls.push_back(name); });
    }
};

TEST_F(VLBackKeyListeners, OnlyTheFirstListenerIsCalledThenTheConfirmExitAlert) {
    auto a = logger("A");
    auto b = logger("B");
    // Inserting without a position puts a listener at the front: b then a gives the order A, B.
    // The home listener added next waits behind both, so the three presses reach A, then B, then
    // the alert.
    keys.insertBackKeyListener(b);
    keys.insertBackKeyListener(a);
    keys.addHomeBackKeyListener();
    EXPECT_EQ(press("back"), true);
    keys.removeBackKeyListener(a);
    press("back");
    keys.removeBackKeyListener(b);
    press("back");
    EXPECT_EQ(calls, (std::vector<std::string>{"A", "B"}));
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].title, "VLBackKeyListenerExitTitle");
    EXPECT_EQ(alerts[0].message, "VLBackKeyListenerExitDescription");
    EXPECT_EQ(alerts[0].buttons,
              (std::vector<std::string>{"VLBackKeyListenerConfirmExit", "VLBackKeyListenerCancelExit"}));
}

TEST_F(VLBackKeyListeners, TheAlertOpensOnceAtATimeAndExitsOnTheFirstButton) {
    keys.addConfirmExit();
    press("back");
    // Pressed again while the alert is unanswered, which must not open a second one.
    press("back");
    ASSERT_EQ(alerts.size(), 1u);
    // Cancelling also clears the mark that an alert is open; without that the next press would be
    // ignored.
    alerts[0].answer(2);  // cancel
    EXPECT_FALSE(world.runtime.exitRequested());
    press("back");
    ASSERT_EQ(alerts.size(), 2u);
    alerts[1].answer(1);
    EXPECT_TRUE(world.runtime.exitRequested());
    EXPECT_FALSE(keys.isConfirmExitShown());
}

TEST(VLBackKeyListenersAlerts, ThePlatformsNativeAlertsByDefault) {
    testsupport::ObjectsWorld world;
    platform::AlertsParams params;
    params.mode = platform::NativeMode::Scripted;
    auto& alerts = world.context.set(std::make_shared<platform::Alerts>(world.runtime, params));
    auto& keys = world.context.get<vl::VLBackKeyListeners>();
    keys.addConfirmExit();
    // Clicks are queued in the order the alerts will open: the first is cancelled, the second
    // confirmed.
    alerts.scriptClick(2);
    alerts.scriptClick(1);
    auto press = [&] { world.runtime.events().dispatch("key", json{{"keyName", "back"}, {"phase", "up"}}); };
    press();
    // The scripted click arrives while frames run, not inside the key event, so the result is read
    // only after advancing.
    world.runtime.advanceFrames(2);
    EXPECT_FALSE(world.runtime.exitRequested());
    press();
    world.runtime.advanceFrames(2);
    EXPECT_TRUE(world.runtime.exitRequested());
    ASSERT_EQ(alerts.shown().size(), 2u);
    EXPECT_EQ(alerts.shown()[0].buttons,
              (std::vector<std::string>{"VLBackKeyListenerConfirmExit", "VLBackKeyListenerCancelExit"}));
}

// In the window: Escape opens the leave dialog, Escape again closes it, and it
// stays closed (the press that closes it is the dialog's alone).
TEST(VLBackKeyListenersAlerts, BackKeyOverTheDrawnDialogClosesItForGood) {
    testsupport::DisplayWorld world;
    auto& alerts = world.context.set(std::make_shared<platform::Alerts>(world.runtime));
    platform::AlertView view(world.runtime, world.display, alerts);
    world.context.get<vl::VLBackKeyListeners>().addHomeBackKeyListener();
    // Sends both halves of a real key press. The dialog has to take the "up" as well as the
    // "down", or the "up" would reach the listener and open the dialog again.
    auto escape = [&] {
        world.runtime.dispatchKey(json{{"keyName", "back"}, {"phase", "down"}});
        world.runtime.dispatchKey(json{{"keyName", "back"}, {"phase", "up"}});
        world.runtime.advanceFrames(2);
    };
    escape();
    EXPECT_TRUE(view.isShowing());
    escape();
    EXPECT_FALSE(view.isShowing());
    // Leaves time for a late reopening to show; the final count of one alert also rules out one
    // that opened and closed in between.
    world.runtime.advanceFrames(30);
    EXPECT_FALSE(view.isShowing());
    EXPECT_FALSE(world.runtime.exitRequested());
    EXPECT_EQ(alerts.shown().size(), 1u);
}

TEST_F(VLBackKeyListeners, TranslatedAlertTexts) {
    // Applied to the alert's texts when it is built. Without a translator the bare keys are shown,
    // as the first test expects.
    keys.setTranslator([](const std::string& key) { return "t:" + key; });
    keys.addConfirmExit();
    press("back");
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].title, "t:VLBackKeyListenerExitTitle");
}

TEST_F(VLBackKeyListeners, DownIsNotConsumedAndUpAlwaysIs) {
    keys.addBackKeyListener(logger("A"));
    EXPECT_TRUE(press("back", "down").is_null());
    EXPECT_TRUE(calls.empty());
    // Without an argument this clears the chain, yet the back key's "up" is still consumed, so it
    // cannot fall through to someone else. A key with another name is left alone.
    keys.removeBackKeyListener();
    EXPECT_EQ(press("back"), true);
    EXPECT_TRUE(press("escape").is_null());
}

TEST_F(VLBackKeyListeners, TheKeyBIsTheBackKeyOnlyOnTheSimulator) {
    keys.addBackKeyListener(logger("A"));
    EXPECT_TRUE(press("b").is_null());
    platform::DeviceInfo simulator;
    simulator.isSimulator = true;
    // Set after keys was created and after a first press, so the device must be looked up on each
    // press and not remembered from the start.
    world.context.set(std::make_shared<platform::DeviceInfo>(simulator));
    EXPECT_EQ(press("b"), true);
    EXPECT_EQ(calls, (std::vector<std::string>{"A"}));
}

TEST_F(VLBackKeyListeners, ModuleLocksHoldEveryInstanceInstanceLocksOnlyTheirOwn) {
    // A second instance has its own chain and hears keys only while its game object is started.
    auto other = keys.newInstance();
    other->gameObject().start();
    keys.addBackKeyListener(logger("shared"));
    other->addBackKeyListener(logger("other"));

    // A lock taken through the module holds the other instance too, so neither listener runs. The
    // lock on other below stops only that one, and "shared" is logged.
    keys.lock("button");
    press("back");
    EXPECT_TRUE(calls.empty());
    keys.unlock("button");

    other->lock("content");
    press("back");
    EXPECT_EQ(calls, (std::vector<std::string>{"shared"}));

    other->unlock("content");
    // Unlocked again but stopped, so the next press adds only a second "shared".
    other->gameObject().stop();
    press("back");
    EXPECT_EQ(calls, (std::vector<std::string>{"shared", "shared"}));
}

TEST_F(VLBackKeyListeners, BlockersAreNotCountedAndObjectTokensLapse) {
    keys.addBackKeyListener(logger("A"));
    keys.addBackKeyBlocker();
    keys.addBackKeyBlocker();
    // Two blockers and a single removal leave the key free: adding twice sets the same block, it
    // does not count up.
    keys.removeBackKeyBlocker();
    press("back");
    EXPECT_EQ(calls.size(), 1u);

    // An object used as a lock is not kept alive by it. Once the last owner lets go, the lock is
    // gone without an unlock, so a destroyed owner cannot block the key for good.
    auto token = std::make_shared<int>(1);
    keys.lock(token);
    EXPECT_TRUE(keys.isLockedBy(token));
    press("back");
    EXPECT_EQ(calls.size(), 1u);
    token.reset();
    EXPECT_FALSE(keys.isLocked());
    press("back");
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(VLBackKeyListeners, DebugBuildsRejectDoubleLocksAndStrayUnlocks) {
    keys.lock("y");
    keys.lock("y");  // a release build ignores it
    auto* root = world.context.find<vl::VLConfigRoot>();
    // The context may hold no configuration yet, so one is added before the flag is set.
    if (root == nullptr) root = &world.context.set(std::make_shared<vl::VLConfigRoot>());
    root->configVL.debug = true;
    // Built after debug is on, and it hides the fixture's keys, which had just ignored a double
    // lock in release mode. From here a lock already held and an unlock of nothing both throw.
    auto& keys = world.context.set(std::make_shared<vl::VLBackKeyListeners>(world.context));
    EXPECT_TRUE(keys.debug()) << "debug builds are those of configVL's debug";
    keys.lock("x");
    EXPECT_THROW(keys.lock("x"), vl::Error);
    keys.unlock("x");
    EXPECT_THROW(keys.unlock("x"), vl::Error);
    // The blocker set through the shared instance is the one the module call meets, hence the
    // error on the second.
    keys.getSharedInstance().addBackKeyBlocker();
    EXPECT_THROW(keys.addBackKeyBlocker(), vl::Error);
}

TEST_F(VLBackKeyListeners, ChainEditing) {
    auto x = logger("X");
    for (const char* name : {"1", "2", "3"}) keys.insertBackKeyListener(logger(name));
    // Adding replaces the whole chain, so "1", "2" and "3" are gone and x stands alone; inserting
    // keeps what is there.
    keys.addBackKeyListener(x);
    EXPECT_EQ(keys.getSharedInstance().listeners(), (std::vector<vl::BackKeyListener>{x}));
    // The same listener may stand in the chain twice, and a removal takes out one entry: [x]
    // becomes [x, x], then [x] again.
    keys.insertBackKeyListener(x);
    keys.removeBackKeyListener(x);
    EXPECT_EQ(keys.getSharedInstance().listeners().size(), 1u);
    // A position past the end is accepted and means the end, so X is still the one called.
    keys.insertBackKeyListener(logger("end"), 10);
    EXPECT_EQ(keys.getSharedInstance().listeners().size(), 2u);
    press("back");
    EXPECT_EQ(calls, (std::vector<std::string>{"X"}));
}

TEST_F(VLBackKeyListeners, AListenerMayRemoveItselfWhileCalled) {
    vl::BackKeyListener self;
    // Captures self by reference because it is assigned only after the lambda is made; a copy
    // would hold the empty value and remove nothing.
    self = makeBackKeyListener([this, &self] {
        calls.push_back("self");
        keys.removeBackKeyListener(self);
    });
    keys.insertBackKeyListener(self);
    keys.addHomeBackKeyListener();
    // The first press runs self, which leaves the chain during its own call; the home listener
    // behind it must not run in that same press. The second press then opens the single alert.
    press("back");
    press("back");
    EXPECT_EQ(calls, (std::vector<std::string>{"self"}));
    EXPECT_EQ(alerts.size(), 1u);
}

}  // namespace
