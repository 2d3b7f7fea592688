// Tests of the run's sound: the run music at the start, the run's sound
// group paused and resumed with the run, the music faded at a death, played
// again after the revive sound and stopped at the end, and nothing of a run
// left sounding once the game scene is left. The real sound player plays on
// a silent audio device, which still keeps channels, volumes and time.
#include <memory>
#include <string_view>

#include "RunPlay.h"
#include "platform/audio/Audio.h"
#include "platform/scene/SceneManager.h"
#include "pondvault/run/BubbleEffect.h"
#include "pondvault/run/MagneticEffect.h"
#include "pondvault/screens/ScreenGame/ScreenGame.h"
#include "pondvault/screens/ScreenModules.h"
#include "vlplinthlibrary/core/VLConfiguration.h"
#include "vlplinthlibrary/core/VLModuleRegistry.h"
#include "vlplinthlibrary/core/VLStartupContracts.h"
#include "vlplinthlibrary/persistence/VLSettingsFile.h"
#include "vlplinthlibrary/presentation/VLAudio.h"

namespace {

// A run's world with the game's sounds declared on the real sound player.
struct SoundWorld {
    SoundWorld() {
        world.context.get<vl::VLSettingsFile>();
        device = &world.context.set(
            std::make_shared<platform::Audio>(world.runtime, platform::AudioParams{.silent = true}));
        player = &world.context.get<vl::VLAudio>();
        player->start();
        player->declareFromConfig(vl::configurationModule(world.context, vl::VLAudio::kConfigName));
        auto shared = world.context.findShared<vl::VLAudio>();
        world.context.get<vl::VLModuleRegistry>().add("vlplinthlibrary.VLAudio", [shared](vl::ModuleLoad&) {
            return vl::Module::of(shared).with<vl::contract::SoundPlayer>(shared);
        });
    }
    // What the home screen does before any run.
    void loadGroups() {
        for (std::string_view name : {"kGeneralSoundGroup", "kGameSoundGroup"}) player->loadSoundGroup(player->group(name));
    }
    // The channel the descriptor plays or waits paused on, or 0 (a fade forgets the owner at once).
    int channelOf(std::string_view name) const {
        const vl::SoundRef sound = player->sound(name);
        for (int channel = 1; channel <= platform::Audio::kChannelCount; ++channel) {
            if (player->channelOwner(channel) == sound && device->isChannelActive(channel)) return channel;
        }
        return 0;
    }
    bool playing(std::string_view name) const { return channelOf(name) != 0 && device->isChannelPlaying(channelOf(name)); }
    bool paused(std::string_view name) const { return channelOf(name) != 0 && device->isChannelPaused(channelOf(name)); }
    double volume(std::string_view name) const { return device->volume(channelOf(name)); }

    runplay::World world{10};
    platform::Audio* device = nullptr;
    vl::VLAudio* player = nullptr;
};

void notify(SoundWorld& s, std::string_view name, const nlohmann::json& info = nullptr) {
    s.world.context.get<vl::VLNotification>().notify(name, info);
}

}  // namespace

TEST(GameSound, ARunStartsItsMusicSoftlyAndFadesTheMenuMusicOut) {
    SoundWorld s;
    s.loadGroups();
    s.player->playSound(s.player->sound("kBGMMenu"));
    const int menu = s.channelOf("kBGMMenu");
    ASSERT_NE(menu, 0);
    auto game = runplay::startRun(s.world);
    EXPECT_TRUE(s.playing("kBGMGame"));
    EXPECT_DOUBLE_EQ(s.volume("kBGMGame"), 0.4);
    s.world.runtime.advance(250);
    EXPECT_TRUE(s.device->isChannelPlaying(menu)) << "still fading";
    EXPECT_LT(s.device->volume(menu), 1.0);
    s.world.runtime.advance(300);
    EXPECT_FALSE(s.device->isChannelActive(menu));
    EXPECT_TRUE(s.playing("kBGMGame"));
}

TEST(GameSound, PausingTheRunPausesItsLoopsAndMusicAndResumingGoesOnWithThem) {
    SoundWorld s;
    s.loadGroups();
    auto game = runplay::startRun(s.world);
    s.world.runtime.advance(200);
    game->startSpecial(pv::kCollectibleType1);  // the bubble's loop
    game->startSpecial(pv::kCollectibleType7);  // the magnet's loop
    for (std::string_view name : {"kBGMGame", "kSFXBubbleLoop", "kSFXMagnetLoop"}) ASSERT_TRUE(s.playing(name)) << name;

    notify(s, pv::kPauseNotification);
    for (std::string_view name : {"kBGMGame", "kSFXBubbleLoop", "kSFXMagnetLoop"}) EXPECT_TRUE(s.paused(name)) << name;
    s.world.runtime.advance(3000);
    for (std::string_view name : {"kBGMGame", "kSFXBubbleLoop", "kSFXMagnetLoop"}) EXPECT_TRUE(s.paused(name)) << name;

    notify(s, pv::kResumeNotification);
    for (std::string_view name : {"kBGMGame", "kSFXBubbleLoop", "kSFXMagnetLoop"}) EXPECT_TRUE(s.playing(name)) << name;
}

TEST(GameSound, ADeathFadesTheMusicAReviveBringsItBackAfterItsSoundAndTheEndStopsIt) {
    SoundWorld s;
    s.loadGroups();
    s.world.listenToRun();
    auto game = runplay::startRun(s.world);
    s.world.runtime.advance(200);
    const int music = s.channelOf("kBGMGame");
    ASSERT_NE(music, 0);
    game->killCharacter();
    s.world.runtime.advance(250);
    EXPECT_TRUE(s.device->isChannelPlaying(music)) << "still fading";
    EXPECT_LT(s.device->volume(music), 0.4);
    s.world.runtime.advance(300);
    EXPECT_FALSE(s.device->isChannelActive(music));

    s.world.runtime.advance(1000);
    ASSERT_TRUE(s.world.posted("characterDeath"));
    notify(s, pv::kContinueGameNotification, {{"continue", true}});
    EXPECT_TRUE(s.playing("kSFXRevive"));
    EXPECT_FALSE(s.playing("kBGMGame")) << "the music waits for the revive sound";
    const double reviveMs = s.device->lengthMs(s.device->channelSound(s.channelOf("kSFXRevive")));
    s.world.runtime.advance(reviveMs + 50);
    EXPECT_FALSE(s.playing("kSFXRevive"));
    ASSERT_TRUE(s.playing("kBGMGame"));
    EXPECT_DOUBLE_EQ(s.volume("kBGMGame"), 1.0);

    game->finish();
    EXPECT_FALSE(s.playing("kBGMGame")) << "stopped at once, without a fade";
}

TEST(GameSound, AReviveSoundCutShortStartsNoMusic) {
    SoundWorld s;
    s.loadGroups();
    auto game = runplay::startRun(s.world);
    game->killCharacter();
    s.world.runtime.advance(1600);
    notify(s, pv::kContinueGameNotification, {{"continue", true}});
    ASSERT_TRUE(s.playing("kSFXRevive"));
    s.player->stopGroup(s.player->group("kGameSoundGroup"));  // what the pause overlay's Exit does
    s.world.runtime.advance(5000);
    EXPECT_EQ(s.channelOf("kBGMGame"), 0);
}

// The game scene loads the run's sounds itself, and leaving it by Restart
// (the run paused, its loops held) leaves nothing of the run to sound on.
TEST(GameSound, TheGameSceneLoadsTheRunSoundsAndLeavesNoneOfThemBehind) {
    SoundWorld s;
    platform::SceneManager scenes(*s.world.display, *s.world.tweens);
    scenes.setPurgeOnSceneChange(true);
    for (std::string_view name : {pv::buffsScreenVeskFile, pv::pauseScreenVeskFile, pv::achievementsScreenVeskFile}) {
        scenes.registerScene(std::string(name), [] { return std::make_shared<platform::Scene>(); });
    }
    pv::registerGameScenes(s.world.context, scenes);
    scenes.gotoScene(std::string(pv::gameScreenVeskFile));
    s.world.runtime.advance(1000);
    EXPECT_TRUE(s.player->soundIsLoaded(s.player->sound("kSFXBubbleLoop")));
    ASSERT_TRUE(s.playing("kBGMGame"));

    auto& screen = dynamic_cast<pv::ScreenGame&>(*scenes.scene(std::string(pv::gameScreenVeskFile)));
    screen.game()->startSpecial(pv::kCollectibleType7);  // the magnet's loop
    notify(s, pv::kPauseNotification);
    ASSERT_TRUE(s.paused("kBGMGame"));
    ASSERT_TRUE(s.paused("kSFXMagnetLoop"));
    notify(s, pv::kRestartNotification);
    s.world.runtime.advance(1000);
    ASSERT_EQ(scenes.currentSceneName(), pv::achievementsScreenVeskFile);
    EXPECT_EQ(s.channelOf("kBGMGame"), 0);
    EXPECT_EQ(s.channelOf("kSFXMagnetLoop"), 0);
}
