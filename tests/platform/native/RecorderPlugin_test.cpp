/*
 * Exercises the recording plug-in, which logs calls, returns scripted answers and fires stored
 * callbacks. A fake ad network joins a typed interface to the recorder, so code that knows only
 * the interface can be driven while the test scripts and inspects the same object. A callback has
 * to be stored by init before show can fire it. With a runtime the scripted callback waits for a
 * frame; without one it has run by the time the call returns.
 */
#include "platform/native/RecorderPlugin.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/Plugins.h"
#include "platform/Runtime.h"

using platform::RecorderPlugin;

namespace {

// How a library test fakes a typed plug-in: the interface forwards to call().
class AdNetworkPlugin {
public:
    virtual ~AdNetworkPlugin() = default;
    virtual void init(const std::string& appId, platform::PluginCallback listener) = 0;
    virtual bool isLoaded(const std::string& placement) = 0;
    virtual void show(const std::string& placement) = 0;
};

// Both bases share one object: the registry hands it out as AdNetworkPlugin, while the test keeps
// the RecorderPlugin side for scripting.
class FakeAdNetwork final : public AdNetworkPlugin, public RecorderPlugin {
public:
    using RecorderPlugin::RecorderPlugin;
    void init(const std::string& appId, platform::PluginCallback listener) override {
        // The name given here is the key that fireOnCall and fire use to find the callback.
        setCallback("listener", std::move(listener));
        call("init", {appId});
    }
    // Comparing with true turns any other answer into false, including the null of an unscripted
    // call.
    bool isLoaded(const std::string& placement) override { return call("isLoaded", {placement}) == true; }
    void show(const std::string& placement) override { call("show", {placement}); }
};

}  // namespace

TEST(RecorderPlugin, RecordsEveryCallAndAnswersWhatWasScripted) {
    RecorderPlugin plugin("plugin.analytics");
    EXPECT_EQ(plugin.name(), "plugin.analytics");
    plugin.answer("getVersion", "1.2");
    // The single-use answer wins although the standing one was set first; once spent, the standing
    // answer returns.
    plugin.answerOnce("getVersion", "first");
    plugin.handle("add", [](const nlohmann::json& args) { return args[0].get<int>() + args[1].get<int>(); });

    EXPECT_EQ(plugin.call("getVersion"), "first");
    EXPECT_EQ(plugin.call("getVersion"), "1.2");
    EXPECT_EQ(plugin.call("add", {2, 3}), 5);
    // An unscripted function still gets logged and answers null.
    EXPECT_TRUE(plugin.call("logEvent", {"vl_start", {{"n", 1}}}).is_null());

    EXPECT_EQ(plugin.callCount("getVersion"), 2u);
    EXPECT_EQ(plugin.lastArgs("logEvent"), nlohmann::json({"vl_start", {{"n", 1}}}));
    EXPECT_TRUE(plugin.lastArgs("never").is_null());
    // Entry 2 is the add call, because the two getVersion calls hold entries 0 and 1.
    EXPECT_EQ(plugin.log()[2], (nlohmann::json{{"function", "add"}, {"args", {2, 3}}}));
    plugin.clearCalls();
    EXPECT_TRUE(plugin.calls().empty());
}

TEST(RecorderPlugin, ScriptedCallbacksFireOnALaterFrameOrWhenTheTestSays) {
    platform::Runtime runtime;
    auto fake = std::make_shared<FakeAdNetwork>("VLNChartboost", &runtime);
    platform::PluginRegistry registry;
    registry.registerInstance(fake->name(), fake);
    auto network = registry.load<AdNetworkPlugin>("VLNChartboost");
    ASSERT_TRUE(network);

    std::vector<nlohmann::json> events;
    network->init("app-1", [&](const nlohmann::json& event) { events.push_back(event); });
    fake->answer("isLoaded", true);
    fake->fireOnCall("show", "listener", {{"phase", "shown"}});
    EXPECT_TRUE(network->isLoaded("Default"));
    network->show("Default");
    EXPECT_TRUE(events.empty()) << "a plug-in answers after the call returns";
    runtime.advanceFrames(1);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["phase"], "shown");

    // Firing by hand is synchronous: the second event is there with no frame in between. The
    // result tells whether a callback of that name exists.
    EXPECT_TRUE(fake->fire("listener", {{"phase", "closed"}}));
    EXPECT_EQ(events.size(), 2u);
    EXPECT_FALSE(fake->fire("missing", {}));
    EXPECT_EQ(fake->log(), nlohmann::json::parse(R"([{"function":"init","args":["app-1"]},
        {"function":"isLoaded","args":["Default"]},{"function":"show","args":["Default"]}])"));
}

TEST(RecorderPlugin, WithoutARuntimeCallbacksFireRightAfterTheCall) {
    // No runtime is passed, so there is no later frame to wait for and show itself leads to the
    // callback.
    FakeAdNetwork fake("VLNVungle");
    int fired = 0;
    fake.init("app", [&](const nlohmann::json&) { ++fired; });
    fake.fireOnCall("show", "listener", {{"phase", "shown"}});
    fake.show("x");
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(fake.callCount("show"), 1u);
}
