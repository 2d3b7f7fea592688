/*
 * Shows dialogs through a runtime whose frames are advanced by hand, which separates what happens
 * inside a call from what waits for a later frame. A scripted click, a configured headless button
 * or a call such as press() supplies the answer. press() and dismiss() reach the listener before
 * they return, while scripted and cancelled answers are posted for the next frame. Answered
 * dialogs leave pending() but stay in shown().
 */
#include "platform/native/Alerts.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/Runtime.h"

using platform::AlertAnswer;
using platform::Alerts;
using platform::NativeMode;

TEST(Alerts, ScriptedAlertAnswersItsSecondButtonOnALaterFrame) {
    platform::Runtime runtime;
    Alerts alerts(runtime, {NativeMode::Scripted});
    // The click is scripted before show(), which picks it up. Buttons count from 1, so 2 is
    // "View".
    alerts.scriptClick(2);
    std::optional<AlertAnswer> answer;
    alerts.show("Push Alert", "New levels!", {"Close", "View"}, [&](const AlertAnswer& a) { answer = a; });
    EXPECT_FALSE(answer) << "an answer never arrives inside show()";
    runtime.advanceFrames(1);
    ASSERT_TRUE(answer);
    EXPECT_FALSE(answer->cancelled);
    EXPECT_EQ(answer->index, 2);
    EXPECT_EQ(answer->toEvent(), (nlohmann::json{{"name", "completion"}, {"action", "clicked"}, {"index", 2}}));
    ASSERT_EQ(alerts.shown().size(), 1u);
    EXPECT_EQ(alerts.shown()[0].title, "Push Alert");
    EXPECT_EQ(alerts.shown()[0].buttons, (std::vector<std::string>{"Close", "View"}));
    EXPECT_TRUE(alerts.pending().empty());
}

TEST(Alerts, CancelClosesTheDialogAndItsListenerHearsCancelled) {
    platform::Runtime runtime;
    Alerts alerts(runtime, {NativeMode::Desktop});
    std::vector<AlertAnswer> answers;
    const auto id = alerts.show("Title", "Text", {"OK"}, [&](const AlertAnswer& a) { answers.push_back(a); });
    // front() is dereferenced on the next line, so a null must end the test here.
    ASSERT_NE(alerts.front(), nullptr);
    EXPECT_EQ(alerts.front()->id, id);

    EXPECT_TRUE(alerts.cancel(id));
    EXPECT_TRUE(alerts.pending().empty()) << "no longer drawn";
    EXPECT_TRUE(answers.empty());
    runtime.advanceFrames(1);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_TRUE(answers[0].cancelled);
    EXPECT_EQ(answers[0].toEvent()["action"], "cancelled");

    // A cancelled id is spent: neither a second cancel nor a press finds a dialog to answer.
    EXPECT_FALSE(alerts.cancel(id));
    EXPECT_FALSE(alerts.press(id, 1));
    runtime.advanceFrames(2);
    EXPECT_EQ(answers.size(), 1u) << "answered once";
}

TEST(Alerts, ThePlayerPressesDialogsInTheOrderTheyWereShown) {
    platform::Runtime runtime;
    Alerts alerts(runtime, {NativeMode::Desktop});
    int changes = 0;
    alerts.setChangeListener([&] { ++changes; });
    std::vector<int> pressed;
    // This listener shows a new dialog while press() is still answering, so the queue grows in the
    // middle of that call.
    const auto first = alerts.show("First", "", {"A", "B"}, [&](const AlertAnswer& a) {
        pressed.push_back(a.index);
        alerts.show("Chained", "", {}, [&](const AlertAnswer& b) { pressed.push_back(10 + b.index); });
    });
    const auto second = alerts.show("Second", "", {"Only"}, [&](const AlertAnswer& a) { pressed.push_back(a.index); });
    runtime.advanceFrames(3);
    EXPECT_TRUE(pressed.empty()) << "desktop dialogs wait for the player";

    // With two buttons the valid range is 1 to 2. Presses of 0 and 3 are refused and leave the
    // dialog open for the valid press below.
    EXPECT_FALSE(alerts.press(first, 0));
    EXPECT_FALSE(alerts.press(first, 3));
    EXPECT_TRUE(alerts.press(first, 2));
    ASSERT_EQ(alerts.pending().size(), 2u);
    EXPECT_EQ(alerts.front()->id, second);
    EXPECT_EQ(alerts.pending()[1].title, "Chained");
    EXPECT_EQ(alerts.pending()[1].buttons, (std::vector<std::string>{"OK"})) << "a dialog always has a button";
    EXPECT_TRUE(alerts.press(second, 1));
    EXPECT_TRUE(alerts.dismiss(alerts.front()->id));
    // The 2 and 1 are the pressed buttons. The 10 is 10 + 0, because dismiss() answers with index
    // 0.
    EXPECT_EQ(pressed, (std::vector<int>{2, 1, 10}));
    // Three dialogs shown and three closed make six changes; the test asks only for five or more
    // reports.
    EXPECT_GE(changes, 5);
}

TEST(Alerts, HeadlessDialogsAnswerTheConfiguredButton) {
    struct Case {
        int button;
        bool cancelled;
        int index;
    };
    // Two buttons are shown, so 1 and 2 click them, while 3 (past the end) and 0 both come back as
    // cancelled with index 0.
    for (const Case& c : {Case{1, false, 1}, Case{2, false, 2}, Case{3, true, 0}, Case{0, true, 0}}) {
        platform::Runtime runtime;
        Alerts alerts(runtime, {NativeMode::Headless, c.button});
        std::optional<AlertAnswer> answer;
        alerts.show("Store", "Buy?", {"Buy", "Cancel"}, [&](const AlertAnswer& a) { answer = a; });
        runtime.advanceFrames(1);
        ASSERT_TRUE(answer) << c.button;
        EXPECT_EQ(answer->cancelled, c.cancelled) << c.button;
        EXPECT_EQ(answer->index, c.index) << c.button;
    }
}

TEST(Alerts, AScriptedDialogWithoutAnswerWaitsAndDestroyedAlertsAnswerNothing) {
    platform::Runtime runtime;
    bool answered = false;
    {
        Alerts alerts(runtime, {NativeMode::Scripted});
        alerts.show("Waits", "", {"OK"}, [&](const AlertAnswer&) { answered = true; });
        runtime.advanceFrames(2);
        EXPECT_FALSE(answered);
        EXPECT_EQ(alerts.pending().size(), 1u);
        alerts.scriptClick(1);
        // No frame runs before the block ends, so this answer is still posted when the alerts are
        // destroyed. The runtime and the flag are declared outside the block because they must
        // outlive it.
        alerts.show("Answered later", "", {"OK"}, [&](const AlertAnswer&) { answered = true; });
    }
    runtime.advanceFrames(2);  // the posted answer finds the alerts gone
    EXPECT_FALSE(answered);
}
