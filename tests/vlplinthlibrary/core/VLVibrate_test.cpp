// Tests of the vibration switch and its setting.
#include "vlplinthlibrary/core/VLVibrate.h"

#include <map>

#include "CoreFixture.h"
#include "platform/native/NativeUi.h"
#include "vlplinthlibrary/VLLibraryModules.h"
#include "vlplinthlibrary/core/VLRequire.h"
#include "vlplinthlibrary/persistence/VLSettingsFile.h"

namespace {

// Checks the vibration switch first with its settings and vibrator replaced by lambdas over a map
// and counters, then loaded by name with the real settings file and the platform's vibrator. In
// both the switch decides whether a vibrate call gets through, and its state is kept under a
// settings key.
class VLVibrate : public coretest::CoreFixture {};

TEST_F(VLVibrate, VibrateSettingWritesOnlyOnChangeOrForce) {
    std::map<std::string, bool> settings;
    int writes = 0, buzzes = 0;
    auto& vibrate = context.get<vl::VLVibrate>();
    // A missing key gives nullopt and not false, so init() can tell "never stored" from "switched
    // off". With the map still empty it answers true.
    vibrate.setSettings({[&](const std::string& key) -> std::optional<bool> {
                             auto it = settings.find(key);
                             return it == settings.end() ? std::nullopt : std::optional<bool>(it->second);
                         },
                         [&](const std::string& key, bool value) {
                             settings[key] = value;
                             ++writes;
                         }});
    vibrate.setVibrator([&] { ++buzzes; });
    EXPECT_TRUE(vibrate.init());
    vibrate.setEnabled(true);
    EXPECT_EQ(writes, 0);
    // The value is unchanged, so the call above wrote nothing. The second argument forces the
    // write.
    vibrate.setEnabled(true, true);
    EXPECT_EQ(writes, 1);
    vibrate.vibrate();
    vibrate.setEnabled(false);
    vibrate.vibrate();
    // Of the two vibrate calls only the one made while the switch was on reaches the vibrator.
    EXPECT_EQ(buzzes, 1);
    EXPECT_EQ(settings["kVLVibrateEnabled"], false);
    EXPECT_FALSE(vibrate.init());
}

// Loaded by name, the switch lives in the player's settings file and the
// vibration reaches the platform's vibrator.
TEST_F(VLVibrate, TheLoadedModuleUsesTheSettingsFileAndThePlatformsVibrator) {
    auto& ui = context.set(std::make_shared<platform::NativeUi>(runtime, files));
    vl::registerLibraryModules(context.get<vl::VLModuleRegistry>());
    context.get<vl::VLRequire>().require("vlplinthlibrary.VLSettingsFile");
    // Stored before the switch is loaded, because loading is when it picks up its state. The
    // settings module therefore has to be required first.
    context.get<vl::VLSettingsFile>().write(vl::VLVibrate::kSettingsKey, false);
    ASSERT_TRUE(context.get<vl::VLRequire>().require("vlplinthlibrary.VLVibrate"));
    auto& vibrate = context.get<vl::VLVibrate>();
    EXPECT_FALSE(vibrate.getEnabled());
    vibrate.vibrate();
    EXPECT_EQ(ui.vibrationCount(), 0);
    vibrate.setEnabled(true);
    vibrate.vibrate();
    EXPECT_EQ(ui.vibrationCount(), 1);
    EXPECT_EQ(context.get<vl::VLSettingsFile>().read(vl::VLVibrate::kSettingsKey), true);
}

}  // namespace
