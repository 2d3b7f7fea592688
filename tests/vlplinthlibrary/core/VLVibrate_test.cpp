// Tests of the vibration switch and its setting.
#include "vlplinthlibrary/core/VLVibrate.h"

#include <map>

#include "CoreFixture.h"

namespace {

class VLVibrateTest : public coretest::CoreFixture {};

TEST_F(VLVibrateTest, VibrateSettingWritesOnlyOnChangeOrForce) {
    std::map<std::string, bool> settings;
    int writes = 0, buzzes = 0;
    auto& vibrate = context.get<vl::VLVibrate>();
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
    vibrate.setEnabled(true, true);
    EXPECT_EQ(writes, 1);
    vibrate.vibrate();
    vibrate.setEnabled(false);
    vibrate.vibrate();
    EXPECT_EQ(buzzes, 1);
    EXPECT_EQ(settings["kVLVibrateEnabled"], false);
    EXPECT_FALSE(vibrate.init());
}

}  // namespace
