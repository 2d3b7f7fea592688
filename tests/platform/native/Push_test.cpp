/*
 * Checks that registering for push notifications answers through runtime events one frame later,
 * not inside the call. Each test hangs an event log on a runtime, makes Push objects over a
 * sandbox's files, calls them, advances one frame and reads the log. The first test makes two
 * runtimes in turn over one sandbox to show that the token persists; the second lets two scripted
 * objects share one runtime and log.
 */
#include "platform/native/Push.h"

#include <gtest/gtest.h>

#include <regex>

#include "platform/native/NativeTestSupport.h"
#include "platform/native/NotificationEvent.h"

using platform::NativeMode;
using platform::Push;

TEST(Push, TheDeviceTokenArrivesAsARemoteRegistrationEventAndStaysTheSame) {
    nativetest::Sandbox sandbox;
    std::string token;
    {
        // This runtime ends with the block while the sandbox lives on, so the Push made below it
        // can have the earlier token only from the sandbox's files.
        platform::Runtime runtime;
        nativetest::EventLog log(runtime, platform::notification_event::kName);
        Push push(runtime, sandbox.files);
        push.registerForPushNotifications();
        EXPECT_TRUE(log.events.empty()) << "never inside the call";
        runtime.advanceFrames(1);
        ASSERT_EQ(log.events.size(), 1u);
        EXPECT_EQ(log.events[0]["type"], "remoteRegistration");
        token = log.events[0]["token"];
        EXPECT_TRUE(std::regex_match(token, std::regex("[0-9a-f]{64}"))) << token;
        push.registerForPushNotifications();
        runtime.advanceFrames(1);
        ASSERT_EQ(log.events.size(), 2u) << "each registration announces the token";
        EXPECT_EQ(log.events[1]["token"], token);
    }
    platform::Runtime runtime;
    nativetest::EventLog log(runtime, platform::notification_event::kName);
    Push push(runtime, sandbox.files);
    push.registerForPushNotifications();
    runtime.advanceFrames(1);
    ASSERT_EQ(log.events.size(), 1u);
    EXPECT_EQ(log.events[0]["token"], token) << "the device keeps its token across runs";
}

TEST(Push, ScriptedTokensFailuresAndArrivingNotifications) {
    platform::Runtime runtime;
    nativetest::Sandbox sandbox;
    nativetest::EventLog log(runtime, platform::notification_event::kName);
    // Here the scripted token replaces a generated one, and the last flag makes registration fail,
    // as the second object shows.
    Push scripted(runtime, sandbox.files, {NativeMode::Scripted, "PushA.json", "abc123", false});
    Push refused(runtime, sandbox.files, {NativeMode::Scripted, "PushB.json", "", true});
    scripted.registerForPushNotifications();
    refused.registerForPushNotifications();
    scripted.deliverRemote({{"alert", "Try the new levels!"}}, true);
    runtime.advanceFrames(1);
    // Both objects report to the same log, so the events stand in call order: token, refusal,
    // remote notification.
    ASSERT_EQ(log.events.size(), 3u);
    EXPECT_EQ(log.events[0]["token"], "abc123");
    EXPECT_EQ(log.events[1]["isError"], true);
    EXPECT_FALSE(log.events[1].contains("token"));
    EXPECT_EQ(log.events[2]["type"], "remote");
    EXPECT_EQ(log.events[2]["applicationState"], "active");
    EXPECT_EQ(log.events[2]["alert"], "Try the new levels!");
    EXPECT_EQ(scripted.calls().size(), 2u);
}
