// Tests of the bridge protocol: synchronous answers, listeners that stay.
#include "vlplinthlibrary/ads/VLWPWrappers.h"

#include "BridgeFixture.h"

namespace {

using nlohmann::json;

// Two tests drive the bridge in both directions over the runtime's event dispatcher: send() puts
// out an event and returns what a listener wrote into it, and listen() hands dispatched events to
// callbacks for as long as the bridge object lives.
class VLWPWrappers : public bridgetest::BridgeFixture {};

TEST_F(VLWPWrappers, AnEventIsAnsweredInsideTheDispatchAndAnUnhandledOneAnswersNothing) {
    vl::VLWPWrappers bridge(context());
    EXPECT_TRUE(bridge.send("WP8-getAnonId").is_null()) << "no native side yet";
    json seen;
    platform::ScopedListener nativeSide(runtime().events(), runtime().events().addListener(
        "WP8-echo", [&](const platform::Event& event) {
            seen = event.data;
            event.answer = event.data["value"];
        }));
    // The listener copies the value field into event.answer, so send() returns the nested record
    // within the same call, with no frame run in between.
    EXPECT_EQ(bridge.send("WP8-echo", {{"value", {{"nested", {1, 2}}}}}), json({{"nested", {1, 2}}}));
    EXPECT_EQ(seen, json({{"name", "WP8-echo"}, {"value", {{"nested", {1, 2}}}}})) << "fields pass unchanged";
}

TEST_F(VLWPWrappers, EveryRegisteredCallbackHearsTheEventUntilTheBridgeGoes) {
    int first = 0, second = 0;
    {
        vl::VLWPWrappers bridge(context());
        bridge.listen("WP8Vmax-didCloseEvent", [&](const json&) { ++first; });
        bridge.listen("WP8Vmax-didCloseEvent", [&](const json&) { ++second; });
        runtime().events().dispatch("WP8Vmax-didCloseEvent", json::object());
        runtime().events().dispatch("WP8Vmax-didCloseEvent", json::object());
    }
    // The bridge went out of scope above and took both registrations with it, so this third
    // dispatch leaves each counter at 2.
    runtime().events().dispatch("WP8Vmax-didCloseEvent", json::object());
    EXPECT_EQ(first, 2);
    EXPECT_EQ(second, 2);
    EXPECT_EQ(runtime().events().listenerCount("WP8Vmax-didCloseEvent"), 0u);
}

}  // namespace
