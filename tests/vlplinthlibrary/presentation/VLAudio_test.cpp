// Tests of VLAudio: switches, muted groups, suspend and video pauses, pitch,
// fade-in, play intervals, variation sets, channel lists, and the game's descriptors.
#include "vlplinthlibrary/presentation/VLAudio.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/Runtime.h"
#include "platform/audio/Audio.h"
#include "vlplinthlibrary/VLLibraryModules.h"
#include "vlplinthlibrary/core/CoreFixture.h"
#include "vlplinthlibrary/core/VLNotification.h"
#include "vlplinthlibrary/core/VLRequire.h"
#include "vlplinthlibrary/persistence/VLSettingsFile.h"
#include "PvBuildPaths.h"

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// Drives the audio player against a silent audio device and a clock advanced by hand, then reads
// the channels to see what would be heard. Sounds are descriptors made from JSON and shared by
// reference; the player decides whether a play is accepted, picks a channel and remembers which
// descriptor owns it. Switches, muted groups and intervals can refuse a play, while suspend and
// video notifications pause channels already running. The last test loads the game's real
// configuration in place of descriptors made here.
const std::string kSounds = std::string(PV_GENERATED_ASSETS_DIR) + "/Sounds/";

class VLAudioPlayer : public coretest::CoreFixture {
protected:
    VLAudioPlayer() {
        // The library's modules must be registered before a test asks the context for them.
        context.get<vl::VLModuleRegistry>().addDefaults(
            [](vl::VLModuleRegistry& registry) { vl::registerLibraryModules(registry); });
        audio = &context.set(std::make_shared<platform::Audio>(runtime, platform::AudioParams{.silent = true}));
    }
    // Starts the player on request and not in the constructor, so a test can write settings first
    // and have the player begin with them.
    vl::VLAudio& player() {
        auto& player = context.get<vl::VLAudio>();
        player.start();
        return player;
    }
    // extra is a copy, so setting the file does not change the caller's JSON; a "file" already in
    // it would be overwritten.
    static vl::SoundRef effect(const std::string& file = "sfx_coin1.ogg", json extra = json::object()) {
        extra["file"] = kSounds + file;
        return vl::SoundInfo::fromJson(extra);
    }
    // isBackground puts the sound under the music switch instead of the effects switch.
    static vl::SoundRef music() { return effect("bgm_menu.ogg", {{"isBackground", true}, {"loops", -1}}); }
    // Keeps two outcomes apart: -1 means the play was refused, while 0 is an accepted request that
    // found no free channel.
    static int channelOf(const std::optional<vl::PlayResult>& played) { return played ? played->channel : -1; }
    // The channels the player last started `sound` on.
    static std::vector<int> ownedBy(const vl::VLAudio& sounds, const vl::SoundRef& sound) {
        std::vector<int> channels;
        // Channels are numbered from 1 up to and including kChannelCount.
        for (int channel = 1; channel <= platform::Audio::kChannelCount; ++channel) {
            if (sounds.channelOwner(channel) == sound) channels.push_back(channel);
        }
        return channels;
    }

    platform::Audio* audio = nullptr;
};

TEST_F(VLAudioPlayer, MusicSwitchOffSilencesMusicButNotEffects) {
    // Must come before player(), which starts the player with the stored switch.
    context.get<vl::VLSettingsFile>().write(vl::VLAudio::kBgmKey, false);
    auto& sounds = player();
    auto song = music();
    auto coin = effect();
    sounds.loadSound(song);
    sounds.loadSound(coin);
    // The song is loaded, so the refusal comes from the switch alone.
    EXPECT_FALSE(sounds.playSound(song).has_value());
    const int channel = channelOf(sounds.playSound(coin));
    ASSERT_GT(channel, 0);
    EXPECT_TRUE(audio->isChannelPlaying(channel));

    // Turning effects off stops them, but not one that asks to be kept.
    auto kept = effect("sfx_coin1.ogg", {{"dontStopSoundWhenDisablingSfx", true}, {"loops", -1}});
    sounds.loadSound(kept);
    const int keptChannel = channelOf(sounds.playSound(kept));
    // Stops the coin's channel, leaves the kept loop running, refuses new effects and stores the
    // switch for later runs.
    sounds.setEnableSfx(false);
    EXPECT_FALSE(audio->isChannelActive(channel));
    EXPECT_TRUE(audio->isChannelPlaying(keptChannel));
    EXPECT_FALSE(sounds.playSound(coin).has_value());
    EXPECT_EQ(context.get<vl::VLSettingsFile>().read(vl::VLAudio::kSfxKey), json(false));
}

TEST_F(VLAudioPlayer, MutedGroupStaysSilentEvenWhenPlayedDirectly) {
    auto& sounds = player();
    auto coin = effect("sfx_coin1.ogg", {{"loops", -1}});
    auto first = std::make_shared<vl::SoundGroup>(vl::SoundGroup{coin});
    // The same descriptor is in both groups, which lets the test mute it through one while the
    // other stays unmuted.
    auto second = std::make_shared<vl::SoundGroup>(vl::SoundGroup{coin});
    sounds.loadSoundGroup(first);
    const int channel = channelOf(sounds.playSound(coin));
    ASSERT_GT(channel, 0);

    // Muting stops what the group already plays, although only the first group was loaded.
    sounds.muteGroup(second);
    EXPECT_FALSE(audio->isChannelActive(channel));
    EXPECT_TRUE(sounds.isGroupMuted(second));
    EXPECT_FALSE(sounds.isGroupMuted(first));
    // One muted group is enough to refuse the sound, even when it is played directly and also
    // belongs to an unmuted group.
    EXPECT_FALSE(sounds.playSound(coin).has_value());
    sounds.unmuteGroup(second);
    EXPECT_GT(channelOf(sounds.playSound(coin)), 0);
}

TEST_F(VLAudioPlayer, SuspendAndVideoPauseExactlyWhatPlayed) {
    auto& sounds = player();
    auto loop = effect("sfx_coin1.ogg", {{"loops", -1}});
    sounds.loadSound(loop);
    const int playing = channelOf(sounds.playSound(loop));
    // Playing the same sound again takes a second channel, so one copy can be paused by hand while
    // the other runs.
    const int paused = channelOf(sounds.playSound(loop));
    sounds.pauseChannels({paused});

    runtime.dispatchSystemEvent(platform::system_event::kSuspend);
    EXPECT_TRUE(audio->isChannelPaused(playing));
    runtime.dispatchSystemEvent(platform::system_event::kResume);
    EXPECT_TRUE(audio->isChannelPlaying(playing));
    // Resume restarts what suspend itself paused; the channel paused by hand stays paused.
    EXPECT_TRUE(audio->isChannelPaused(paused));

    auto& center = context.get<vl::VLNotification>();
    // During a video both switches read as off and new plays are refused; the end of the video
    // brings back the switches and the channels that it paused.
    center.notify("kVLAdsWillStartVideo");
    EXPECT_FALSE(sounds.getEnableBgm());
    EXPECT_FALSE(sounds.getEnableSfx());
    EXPECT_TRUE(audio->isChannelPaused(playing));
    EXPECT_FALSE(sounds.playSound(loop).has_value());
    center.notify("kVLAdsDidStopVideo");
    EXPECT_TRUE(sounds.getEnableSfx());
    EXPECT_TRUE(audio->isChannelPlaying(playing));
    EXPECT_TRUE(audio->isChannelPaused(paused));
}

TEST_F(VLAudioPlayer, PitchAndVolumeReachTheChannel) {
    auto& sounds = player();
    auto coin = effect();
    sounds.loadSound(coin);
    // The arguments are volume, then pitch. Without a fade-in the volume is set at once, both as
    // the channel's volume and as its maximum.
    const int channel = channelOf(sounds.playSound(coin, 0.4, 1.3));
    ASSERT_GT(channel, 0);
    EXPECT_DOUBLE_EQ(audio->pitch(channel), 1.3);
    EXPECT_DOUBLE_EQ(audio->volume(channel), 0.4);
    EXPECT_DOUBLE_EQ(audio->maxVolume(channel), 0.4);
    EXPECT_EQ(sounds.channelOwner(channel), coin);
}

TEST_F(VLAudioPlayer, AFadeInRisesFromSilenceToThePlayVolumeThroughTheChannelsSource) {
    auto& sounds = player();
    auto theme = effect("bgm_menu.ogg", {{"loops", -1}, {"fadein", 1000}});
    sounds.loadSound(theme);
    auto played = sounds.playSound(theme, 0.4, 1.1);
    ASSERT_TRUE(played && played->channel > 0);
    const int channel = played->channel;
    EXPECT_DOUBLE_EQ(audio->volume(channel), 0);
    // Halfway through the 1000 ms fade the channel volume is about 0.5. The fade runs from 0 to 1,
    // and the play volume 0.4 acts as a cap through maxVolume.
    runtime.advance(500);
    EXPECT_NEAR(audio->volume(channel), 0.5, 0.05);  // heard at most at 0.4
    // 1100 ms in all, past the end of the fade, so the volume rests at exactly 1.
    runtime.advance(600);
    EXPECT_DOUBLE_EQ(audio->volume(channel), 1);
    EXPECT_DOUBLE_EQ(audio->maxVolume(channel), 0.4);
    EXPECT_DOUBLE_EQ(played->source.pitch(), 1.1);
    // The source returned by the play acts on the live channel, so the pitch can still be changed
    // after the start.
    played->source.setPitch(1.3);
    EXPECT_DOUBLE_EQ(audio->pitch(channel), 1.3);
}

// What the run asks by name: a pitch and a volume, a follow-up once a sound
// has played out (never after a stop), a fade, and groups paused as one.
TEST_F(VLAudioPlayer, NamedPlaysKeepTheirPitchFollowUpsAndGroups) {
    auto& sounds = player();
    auto coin = effect();
    auto loop = effect("sfx_bubble_loop.ogg", {{"loops", -1}});
    sounds.declare("coin", coin);
    sounds.declare("loop", loop);
    sounds.declareGroup("run", std::make_shared<vl::SoundGroup>(vl::SoundGroup{coin, loop}));
    // Loaded up front, so the named plays below do not have to load the sounds themselves.
    sounds.loadSoundGroup(sounds.group("run"));
    vl::contract::SoundPlayer& byName = sounds;

    byName.playSoundWith("coin", 0.5, 1.3);
    // at(0) throws when the sound owns no channel, so a refused play fails here instead of reading
    // a wrong channel.
    const int pitched = ownedBy(sounds, coin).at(0);
    EXPECT_DOUBLE_EQ(audio->pitch(pitched), 1.3);
    EXPECT_DOUBLE_EQ(audio->volume(pitched), 0.5);
    // Frees the channel so that the next lookup by owner finds the new play and not this one.
    sounds.stopSound(coin);

    int ended = 0;
    byName.playSoundThen("coin", 1, [&] { ++ended; });
    // The wait is taken from the sound's real length plus 50 ms, so the follow-up is due whatever
    // the file's duration.
    runtime.advance(audio->lengthMs(audio->channelSound(ownedBy(sounds, coin).at(0))) + 50);
    EXPECT_EQ(ended, 1);
    byName.playSoundThen("coin", 1, [&] { ++ended; });
    sounds.stopSound(coin);
    // Long enough for a follow-up that was still pending to show itself.
    runtime.advance(2000);
    EXPECT_EQ(ended, 1) << "a stopped sound has no follow-up";

    byName.playSound("loop");
    const int looping = ownedBy(sounds, loop).at(0);
    byName.pauseGroupNamed("run");
    EXPECT_TRUE(audio->isChannelPaused(looping));
    byName.resumeGroupNamed("run");
    EXPECT_TRUE(audio->isChannelPlaying(looping));
    byName.stopSoundWithFadeOut("loop", 500);
    // At 250 of 500 ms the loop is quieter but still playing; at 550 ms its channel has been
    // released.
    runtime.advance(250);
    EXPECT_TRUE(audio->isChannelPlaying(looping));
    EXPECT_LT(audio->volume(looping), 1.0);
    runtime.advance(300);
    EXPECT_FALSE(audio->isChannelActive(looping));
    byName.playSound("loop");
    byName.stopGroupNamed("run");
    // Stopping the group also clears the ownership of its channels, not just the sound.
    EXPECT_TRUE(ownedBy(sounds, loop).empty());

    // An unknown group name leaves a console message and does not throw.
    byName.pauseGroupNamed("nothing");
    EXPECT_TRUE(consoleHas("no sound group named 'nothing'"));
}

TEST_F(VLAudioPlayer, MinimumIntervalCountsFromTheLastAcceptedPlay) {
    auto& sounds = player();
    auto coin = effect("sfx_coin1.ogg", {{"minimumInterval", 100}});
    sounds.loadSound(coin);
    const double start = runtime.nowMs();
    struct Case {
        double atMs;
        bool accepted;
    };
    // Never played counts as played at 0 ms.
    for (const Case& step : std::vector<Case>{{50, false}, {500, true}, {600, false}, {601, true}}) {
        // Advances by the difference to the wanted time, since atMs counts from start and not from
        // the previous step.
        runtime.advance(start + step.atMs - runtime.nowMs());
        EXPECT_EQ(sounds.playSound(coin).has_value(), step.accepted) << "at " << step.atMs;
    }
}

TEST_F(VLAudioPlayer, VariationSetsPickMembersInTurnOrNeverTwiceInARow) {
    auto& sounds = player();
    std::vector<vl::SoundRef> members{effect("sfx_coin1.ogg"), effect("sfx_token1.ogg"), effect("sfx_button1.ogg")};
    auto sequential = std::make_shared<vl::SoundInfo>();
    // A set has members instead of a file of its own; playing it plays one of them.
    sequential->members = members;
    sequential->mode = "sequentialLoop";
    std::vector<vl::SoundRef> heard;
    for (int i = 0; i < 5; ++i) {
        // The channel's owner is the member that was picked, not the set, which is how the test
        // sees the order.
        heard.push_back(sounds.channelOwner(channelOf(sounds.playSound(sequential))));
    }
    // Five plays over three members wrap round to the first after the third.
    EXPECT_EQ(heard, (std::vector<vl::SoundRef>{members[0], members[1], members[2], members[0], members[1]}));

    // With no mode given the pick varies, with the one promise that a member does not follow
    // itself.
    auto random = std::make_shared<vl::SoundInfo>();
    random->members = members;
    vl::SoundRef previous;
    for (int i = 0; i < 20; ++i) {
        auto owner = sounds.channelOwner(channelOf(sounds.playSound(random)));
        ASSERT_NE(owner, nullptr);
        // previous starts as null, so the first round passes for whichever member is picked.
        EXPECT_NE(owner, previous);
        previous = owner;
    }
    // Stopping the set stops its members' channels. The second call finds nothing left and returns
    // a count of 0 with false.
    EXPECT_EQ(sounds.stopSound(random).second, true);
    EXPECT_EQ(sounds.stopSound(random), (std::pair<int, bool>{0, false}));
}

TEST_F(VLAudioPlayer, ChannelListTriesCandidatesInOrder) {
    auto& sounds = player();
    // Loops for ever on channel 5, so the first candidate of the other sound stays taken.
    auto blocker = effect("sfx_coin1.ogg", {{"loops", -1}, {"channel", 5}});
    auto listed = effect("sfx_token1.ogg", {{"channel", {5, 6}}});
    sounds.loadSound(blocker);
    sounds.loadSound(listed);
    EXPECT_EQ(channelOf(sounds.playSound(blocker)), 5);
    // 5 is busy, so the list falls through to 6. The next play finds both taken and gets channel 0
    // with a console message.
    EXPECT_EQ(channelOf(sounds.playSound(listed)), 6);
    EXPECT_EQ(channelOf(sounds.playSound(listed)), 0);
    EXPECT_TRUE(consoleHas("no channel was free"));
    EXPECT_EQ(sounds.stopSound(blocker).first, 1);
    // The channel has no owner once its sound is stopped.
    EXPECT_EQ(sounds.channelOwner(5), nullptr);
}

TEST_F(VLAudioPlayer, PlayingAnUnloadedEffectLoadsItWithAWarning) {
    auto& sounds = player();
    auto coin = effect();
    EXPECT_GT(channelOf(sounds.playSound(coin)), 0);
    EXPECT_TRUE(sounds.soundIsLoaded(coin));
    EXPECT_TRUE(consoleHas("playing sound was not loaded"));
    // A descriptor with neither a file nor members gives nothing to load, and that is an error
    // instead of a warning.
    EXPECT_THROW(sounds.loadSound(std::make_shared<vl::SoundInfo>()), vl::Error);
}

TEST_F(VLAudioPlayer, EveryGameDescriptorNamesAFileThatLoads) {
    // The game's resource layout: its configuration and the built sounds.
    fs::create_directories(temp.path() / "resources" / "VLConfig");
    fs::copy_file(std::string(PV_SOURCE_ASSETS_DIR) + "/VLConfig/VLAudioConfig.json",
                  temp.path() / "resources" / "VLConfig" / "VLAudioConfig.json");
    // A link stands in for a copy of the sounds, so the configured paths resolve inside this
    // test's resource folder.
    fs::create_directory_symlink(kSounds, temp.path() / "resources" / "Sounds");
    // Required by name, as a game module would do it; the named sounds and groups are looked up
    // afterwards.
    auto module = context.get<vl::VLRequire>().require("vlplinthlibrary.VLAudio");
    ASSERT_NE(module.as<vl::contract::SoundPlayer>(), nullptr);

    auto& sounds = context.get<vl::VLAudio>();
    ASSERT_EQ(sounds.namedSounds().size(), 42u);
    auto game = sounds.group("kGameSoundGroup");
    auto general = sounds.group("kGeneralSoundGroup");
    ASSERT_TRUE(game && general);
    // The two groups hold 33 and 9 sounds, which add up to the 42 named ones.
    EXPECT_EQ(game->size(), 33u);
    EXPECT_EQ(general->size(), 9u);
    sounds.loadSoundGroup(game);
    sounds.loadSoundGroup(general);
    for (const auto& [name, sound] : sounds.namedSounds()) {
        EXPECT_TRUE(sounds.soundIsLoaded(sound)) << name << " " << sound->file;
        // The two answers must differ, so each named sound belongs to exactly one of the groups.
        EXPECT_NE(game->contains(sound), general->contains(sound)) << name;
    }
    module.as<vl::contract::SoundPlayer>()->playSound("kSFXWaterSplash");
    // Nothing has been played before in this test, so the sound gets channel 1.
    EXPECT_EQ(sounds.channelOwner(1), sounds.sound("kSFXWaterSplash"));
}

}  // namespace
