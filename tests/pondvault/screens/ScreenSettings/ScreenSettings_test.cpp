// Tests of the settings screen: the switches open in the services' states
// and change them, reminders switched off cancel what was scheduled, the
// back key goes home like Back, Restore asks the store once while a
// restore runs and the screen says nothing of its own when it ends.
#include "pondvault/screens/ScreenSettings/ScreenSettings.h"

#include "../ScreensWorld.h"
#include <algorithm>

#include "platform/native/LocalNotifications.h"
#include "vlplinthlibrary/analytics/VLLocalNotifications.h"
#include "vlplinthlibrary/controls/VLStateButton.h"
#include "vlplinthlibrary/economy/VLShop.h"
#include "vlplinthlibrary/presentation/VLAudio.h"

namespace {

bool on(vl::VLStateButton* toggle) {
    return toggle != nullptr && toggle->currentState() && std::get<bool>(*toggle->currentState());
}

struct Settings {
    Settings() {
        world.start();
        world.press("btSettings");
        world.settle();
    }
    pv::ScreenSettings& screen() { return *world.screen<pv::ScreenSettings>(pv::settingsScreenVeskFile); }
    // Presses the shown state's button of a switch.
    void flip(vl::VLStateButton* toggle) {
        ASSERT_NE(toggle, nullptr);
        const platform::Bounds bounds = toggle->currentStateButton()->contentBounds();
        world.touch((bounds.xMin + bounds.xMax) / 2, (bounds.yMin + bounds.yMax) / 2);
    }
    screens::World world;
};

}  // namespace

TEST(ScreenSettings, SwitchesOpenInTheServicesStatesAndChangeThem) {
    Settings settings;
    ASSERT_EQ(settings.world.scene(), pv::settingsScreenVeskFile);
    auto& audio = settings.world.context.get<vl::VLAudio>();
    EXPECT_EQ(on(settings.screen().musicSwitch()), audio.getEnableBgm());
    EXPECT_EQ(on(settings.screen().effectsSwitch()), audio.getEnableSfx());
    EXPECT_TRUE(on(settings.screen().remindersSwitch()));
    settings.flip(settings.screen().musicSwitch());
    settings.flip(settings.screen().effectsSwitch());
    EXPECT_FALSE(audio.getEnableBgm());
    EXPECT_FALSE(audio.getEnableSfx());
    EXPECT_FALSE(on(settings.screen().musicSwitch()));
    settings.flip(settings.screen().effectsSwitch());
    EXPECT_TRUE(audio.getEnableSfx());
}

TEST(ScreenSettings, RemindersOffCancelsEveryScheduledNotification) {
    Settings settings;
    auto& notes = settings.world.context.get<vl::VLLocalNotifications>();
    notes.registerNotification({{"alert", "Come and play Pond Vault!"}}, 604800);
    settings.flip(settings.screen().remindersSwitch());
    EXPECT_FALSE(notes.getEnableLocalNotifications());
    EXPECT_FALSE(on(settings.screen().remindersSwitch()));
    EXPECT_TRUE(settings.world.native.localNotifications().scheduled().empty());
}

TEST(ScreenSettings, TheBackKeyGoesHomeLikeBack) {
    Settings settings;
    settings.world.backKey();
    settings.world.settle();
    EXPECT_EQ(settings.world.scene(), pv::homeScreenVeskFile);
    EXPECT_FALSE(settings.world.runtime.exitRequested());
}

TEST(ScreenSettings, RestoreTwiceWithinTenSecondsAsksTheStoreOnce) {
    Settings settings;
    auto restores = [&] {
        const auto& calls = settings.world.native.store().calls();
        return std::count_if(calls.begin(), calls.end(), [](const platform::NativeCall& call) { return call.name == "restore"; });
    };
    settings.world.press("btRestore");
    settings.world.runtime.advance(3000);
    settings.world.press("btRestore");
    EXPECT_EQ(restores(), 1);
}

// The shop reports a restore for itself: the screen adds no alert, whatever
// came back.
TEST(ScreenSettings, RestoreReportsNothingOfItsOwn) {
    for (int givenBack : {0, 1}) {
        Settings settings;
        auto& world = settings.world;
        const std::size_t alertsBefore = world.native.alerts().shown().size();
        world.press("btRestore");
        world.settle(1000);
        if (givenBack > 0) world.context.get<vl::VLNotification>().notify(vl::kNotificationDidBuy, {{"name", "kProductRemoveAds"}});
        world.settle(vl::VLShop::kRestoreModeMs);
        EXPECT_EQ(world.native.alerts().shown().size(), alertsBefore) << givenBack;
        EXPECT_FALSE(world.context.get<vl::VLShop>().isRestoreMode());
    }
}
