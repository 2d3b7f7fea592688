/*
 * Exercises the plugin registry with two small fakes, registered either as ready instances or as
 * factories that run on first load. A load by name answers the shared plugin or null, and the
 * typed load also answers null when the plugin is of another class. Each test builds its own
 * registry, so no registration carries over between them.
 */
#include "platform/Plugins.h"

#include <gtest/gtest.h>

namespace {

class FakeNativeInfo : public platform::Plugin {
public:
    std::string name() const override { return "VLNNativeInfo"; }
    // Not part of the overriding interface, so a caller gets here through the typed load and not
    // through the base pointer that loadPlugin gives.
    std::string deviceId() const { return "fake-device"; }
};

class OtherPlugin : public platform::Plugin {
public:
    std::string name() const override { return "plugin.other"; }
};

}  // namespace

TEST(Plugins, UnknownNameAnswersNull) {
    platform::PluginRegistry registry;
    EXPECT_EQ(registry.loadPlugin("VLNMissing"), nullptr);
    EXPECT_FALSE(registry.has("VLNMissing"));
    EXPECT_EQ(registry.load<FakeNativeInfo>("VLNMissing"), nullptr);
}

TEST(Plugins, FactoryRunsOnceAndItsPluginIsKept) {
    platform::PluginRegistry registry;
    int runs = 0;
    registry.registerFactory("VLNNativeInfo", [&runs] {
        ++runs;
        return std::make_shared<FakeNativeInfo>();
    });
    EXPECT_TRUE(registry.has("VLNNativeInfo"));
    EXPECT_EQ(runs, 0);  // nothing is built before it is asked for
    auto first = registry.loadPlugin("VLNNativeInfo");
    auto second = registry.loadPlugin("VLNNativeInfo");
    EXPECT_EQ(runs, 1);
    ASSERT_NE(first, nullptr);
    // Compares the pointers: both loads share one object, so state kept in a plugin is seen by its
    // later users.
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->name(), "VLNNativeInfo");
}

TEST(Plugins, FactoryThatMakesNothingIsAbsentAndNotRetried) {
    platform::PluginRegistry registry;
    int runs = 0;
    registry.registerFactory("plugin.broken", [&runs]() -> std::shared_ptr<platform::Plugin> {
        ++runs;
        return nullptr;
    });
    EXPECT_EQ(registry.loadPlugin("plugin.broken"), nullptr);
    EXPECT_EQ(registry.loadPlugin("plugin.broken"), nullptr);
    // The null answer is remembered like a plugin would be. After it, has() turns false, although
    // a registered factory that has not run yet counts as present.
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(registry.has("plugin.broken"));
}

TEST(Plugins, FakeInstanceIsReachedThroughItsInterface) {
    platform::PluginRegistry registry;
    auto fake = std::make_shared<FakeNativeInfo>();
    registry.registerInstance("VLNNativeInfo", fake);
    auto loaded = registry.load<FakeNativeInfo>("VLNNativeInfo");
    ASSERT_EQ(loaded, fake);
    EXPECT_EQ(loaded->deviceId(), "fake-device");
    // Asking for the wrong interface answers null instead of a bad cast.
    EXPECT_EQ(registry.load<OtherPlugin>("VLNNativeInfo"), nullptr);

    registry.unregister("VLNNativeInfo");
    EXPECT_EQ(registry.loadPlugin("VLNNativeInfo"), nullptr);
    registry.unregister("VLNNativeInfo");  // twice is harmless
}

TEST(Plugins, FactoryMayLoadOtherPlugins) {
    platform::PluginRegistry registry;
    registry.registerInstance("plugin.other", std::make_shared<OtherPlugin>());
    // The factory runs inside load() and calls back into the same registry, once to look up and
    // once to add an entry. The registry must therefore cope with its entries changing, and with
    // being re-entered, while a factory is running.
    registry.registerFactory("VLNNativeInfo", [&registry]() -> std::shared_ptr<platform::Plugin> {
        EXPECT_NE(registry.loadPlugin("plugin.other"), nullptr);
        registry.registerInstance("plugin.late", std::make_shared<OtherPlugin>());
        return std::make_shared<FakeNativeInfo>();
    });
    EXPECT_NE(registry.load<FakeNativeInfo>("VLNNativeInfo"), nullptr);
    EXPECT_TRUE(registry.has("plugin.late"));
}
