// Tests of the audio channels on the null device and in silent mode: plays
// with pitch and loops ending with their completion, fades, reservation,
// streams and refused loads. Time is the runtime's virtual clock.
#include "platform/audio/Audio.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/Runtime.h"
#include "platform/audio/SoundDecoder.h"
#include "support/TempDir.h"
#include "PvBuildPaths.h"

using namespace platform;

namespace {

std::filesystem::path soundFile(const char* name) {
    return std::filesystem::path(PV_GENERATED_ASSETS_DIR) / "Sounds" / name;
}

// Every behaviour holds with a device (the null one in tests) and without.
class AudioModes : public ::testing::TestWithParam<bool> {
protected:
    Runtime runtime;
    Audio audio{runtime, AudioParams{.silent = GetParam()}};
};

}  // namespace

TEST_P(AudioModes, PlaysWithPitchAndLoopsUntilItsCompletion) {
    const SoundHandle tap = audio.loadSound(soundFile("tap.ogg"));
    ASSERT_TRUE(tap.isSet()) << audio.lastError();
    const double length = audio.lengthMs(tap);
    ASSERT_GT(length, 20);
    struct Case {
        double pitch;
        int loops;
    };
    for (const Case c : {Case{1.0, 0}, Case{1.1, 2}, Case{1.3, 1}}) {
        std::optional<AudioCompletion> done;
        double doneAt = 0;
        const double startedAt = runtime.nowMs();
        const int channel = audio.play(tap, {.loops = c.loops, .pitch = c.pitch, .onComplete = [&](const AudioCompletion& e) {
                                                 done = e;
                                                 doneAt = runtime.nowMs();
                                             }});
        ASSERT_GE(channel, 1);
        EXPECT_TRUE(audio.isChannelPlaying(channel));
        EXPECT_DOUBLE_EQ(audio.pitch(channel), c.pitch);
        const double expected = length * (c.loops + 1) / c.pitch;
        runtime.advance(expected - 20);
        EXPECT_FALSE(done.has_value()) << "pitch " << c.pitch;
        runtime.advance(60);
        ASSERT_TRUE(done.has_value()) << "pitch " << c.pitch;
        EXPECT_TRUE(done->completed);
        EXPECT_EQ(done->channel, channel);
        EXPECT_EQ(done->sound, tap);
        EXPECT_NEAR(doneAt - startedAt, expected, Runtime::kFrameMs + 1);
        EXPECT_FALSE(audio.isChannelActive(channel));
    }
}

TEST_P(AudioModes, EndlessLoopsRunUntilStoppedAndPausedTimeDoesNotCount) {
    const SoundHandle tap = audio.loadSound(soundFile("tap.ogg"));
    std::vector<bool> completions;
    const int channel = audio.play(tap, {.loops = -1, .onComplete = [&](const AudioCompletion& e) {
                                             completions.push_back(e.completed);
                                         }});
    runtime.advance(audio.lengthMs(tap) * 10);
    EXPECT_TRUE(audio.isChannelPlaying(channel));
    EXPECT_EQ(audio.pause(), 1);
    EXPECT_TRUE(audio.isChannelPaused(channel));
    EXPECT_EQ(audio.pause(channel), 0);  // already paused
    EXPECT_EQ(audio.resume(), 1);
    EXPECT_EQ(audio.stop(channel), 1);
    EXPECT_EQ(audio.stop(channel), 0);
    EXPECT_EQ(completions, std::vector<bool>{false});

    // A limited play stops after its duration, paused time left out.
    bool ended = false;
    const int limited = audio.play(tap, {.loops = -1, .durationMs = 500, .onComplete = [&](const AudioCompletion&) {
                                             ended = true;
                                         }});
    runtime.advance(300);
    audio.pause(limited);
    runtime.advance(1000);
    EXPECT_FALSE(ended);
    audio.resume(limited);
    runtime.advance(250);
    EXPECT_TRUE(ended);
}

TEST_P(AudioModes, FadesMoveTheVolumeOnTheRuntimeClock) {
    const SoundHandle music = audio.loadStream(soundFile("bgm_menu.ogg"));
    ASSERT_TRUE(music.isSet()) << audio.lastError();
    const int channel = audio.play(music, {.loops = -1, .fadeInMs = 400});
    ASSERT_GE(channel, 1);
    EXPECT_DOUBLE_EQ(audio.volume(channel), 0);
    runtime.advance(200 + Runtime::kFrameMs);
    EXPECT_NEAR(audio.volume(channel), 0.5, 0.05);
    runtime.advance(300);
    EXPECT_DOUBLE_EQ(audio.volume(channel), 1);

    EXPECT_EQ(audio.fade(channel, 0.2, 1000), 1);
    runtime.advance(500);
    EXPECT_NEAR(audio.volume(channel), 0.6, 0.02);
    runtime.advance(600);
    EXPECT_DOUBLE_EQ(audio.volume(channel), 0.2);

    bool stopped = false;
    audio.stop(channel);
    audio.setVolume(channel, 0.8);
    const int again = audio.play(music, {.channel = channel, .onComplete = [&](const AudioCompletion& e) {
                                             stopped = !e.completed;
                                         }});
    EXPECT_EQ(again, channel);
    EXPECT_EQ(audio.fadeOut(channel, 500), 1);
    runtime.advance(250);
    EXPECT_NEAR(audio.volume(channel), 0.4, 0.03);
    EXPECT_TRUE(audio.isChannelPlaying(channel));
    runtime.advance(300);
    EXPECT_TRUE(stopped);
    EXPECT_FALSE(audio.isChannelActive(channel));
    EXPECT_DOUBLE_EQ(audio.volume(channel), 0.8);  // ready for the next play

    audio.setMaxVolume(channel, 0.5);
    audio.setMinVolume(channel, 0.1);
    EXPECT_DOUBLE_EQ(audio.maxVolume(channel), 0.5);
    EXPECT_DOUBLE_EQ(audio.minVolume(channel), 0.1);
    audio.setMasterVolume(3);
    EXPECT_DOUBLE_EQ(audio.masterVolume(), 1);
}

TEST_P(AudioModes, PlaysAreRefusedWhenEveryChannelIsReservedOrBusy) {
    const SoundHandle tap = audio.loadSound(soundFile("tap.ogg"));
    EXPECT_EQ(audio.reserveChannels(Audio::kChannelCount), Audio::kChannelCount);
    EXPECT_EQ(audio.findFreeChannel(), 0);
    EXPECT_EQ(audio.play(tap), 0);
    EXPECT_EQ(audio.play(tap, {.channel = 5, .loops = -1}), 5);  // a reserved channel by name
    EXPECT_EQ(audio.play(tap, {.channel = 5}), 0);               // but not while it is busy
    EXPECT_EQ(audio.play(tap, {.channel = 33}), 0);

    audio.reserveChannels(2);
    EXPECT_EQ(audio.findFreeChannel(), 3);
    EXPECT_EQ(audio.findFreeChannel(6), 6);
    int played = 0;
    while (audio.play(tap, {.loops = -1}) != 0) {
        ++played;
    }
    EXPECT_EQ(played, Audio::kChannelCount - 3);  // channels 3..32 but 5
    EXPECT_EQ(audio.freeChannelCount(), 0);
    EXPECT_EQ(audio.stop(), Audio::kChannelCount - 2);
    EXPECT_EQ(audio.freeChannelCount(), Audio::kChannelCount - 2);
}

TEST_P(AudioModes, StreamsPlayOnOneChannelAtATimeAndEnd) {
    const SoundHandle music = audio.loadStream(soundFile("bgm_game.ogg"));
    ASSERT_TRUE(music.isSet());
    bool completed = false;
    const int channel = audio.play(music, {.onComplete = [&](const AudioCompletion& e) { completed = e.completed; }});
    ASSERT_GE(channel, 1);
    EXPECT_EQ(audio.play(music), 0);
    runtime.advance(audio.lengthMs(music) / 2);
    EXPECT_TRUE(audio.rewind(music));  // starts over
    runtime.advance(audio.lengthMs(music) - 100);
    EXPECT_FALSE(completed);
    runtime.advance(150);
    EXPECT_TRUE(completed);
    EXPECT_GE(audio.play(music), 1);
}

// A stream starts with one piece, decoded then or by a frame after its load;
// the frames after its start queue the rest.
TEST_P(AudioModes, AStreamsPiecesAreQueuedOverTheFramesAfterItsStart) {
    const int pieces = GetParam() ? 0 : 4;
    const SoundHandle music = audio.loadStream(soundFile("bgm_game.ogg"));
    const SoundHandle menu = audio.loadStream(soundFile("bgm_menu.ogg"));
    ASSERT_TRUE(music.isSet() && menu.isSet());
    const int channel = audio.play(music, {.loops = -1});
    ASSERT_GE(channel, 1);
    EXPECT_EQ(audio.queuedStreamBuffers(channel), std::min(pieces, 1));
    runtime.advanceFrames(5);
    EXPECT_EQ(audio.queuedStreamBuffers(channel), pieces);
    EXPECT_TRUE(audio.rewind(music));
    EXPECT_EQ(audio.queuedStreamBuffers(channel), std::min(pieces, 1));
    runtime.advanceFrames(5);
    EXPECT_EQ(audio.queuedStreamBuffers(channel), pieces);

    const int later = audio.play(menu);  // its first piece was decoded by those frames
    ASSERT_GE(later, 1);
    EXPECT_EQ(audio.queuedStreamBuffers(later), std::min(pieces, 1));
    runtime.advanceFrames(5);
    EXPECT_EQ(audio.queuedStreamBuffers(later), pieces);
    EXPECT_TRUE(audio.isChannelPlaying(later));
}

TEST_P(AudioModes, MissingAndDamagedFilesAnswerNothing) {
    testsupport::TempDir dir;
    const auto damaged = dir.path() / "damaged.ogg";
    std::ofstream(damaged) << "OggS but not really a sound";
    for (const auto& path : {dir.path() / "absent.ogg", damaged}) {
        testing::internal::CaptureStderr();
        EXPECT_FALSE(audio.loadSound(path).isSet());
        EXPECT_FALSE(audio.loadStream(path).isSet());
        EXPECT_NE(testing::internal::GetCapturedStderr().find("WARNING : Audio : cannot load"), std::string::npos);
        EXPECT_NE(audio.lastError().find(path.filename().string()), std::string::npos);
    }

    // A disposed sound stops its channels, and its stale handle does nothing.
    const SoundHandle tap = audio.loadSound(soundFile("tap.ogg"));
    const int channel = audio.play(tap, {.loops = -1});
    EXPECT_TRUE(audio.dispose(tap));
    EXPECT_FALSE(audio.isChannelActive(channel));
    EXPECT_FALSE(audio.dispose(tap));
    testing::internal::CaptureStderr();
    EXPECT_EQ(audio.play(tap), 0);
    testing::internal::GetCapturedStderr();
    const SoundHandle reloaded = audio.loadSound(soundFile("tap.ogg"));
    EXPECT_EQ(reloaded.index, tap.index);
    EXPECT_NE(reloaded, tap);
}

// A file whose headers read well but whose sound data is gone loads (its
// length comes from its pages); with a device its first play is refused
// with a warning, while silent audio, which decodes nothing, plays it.
TEST_P(AudioModes, SoundDataFoundDamagedAtTheFirstPlayRefusesThatPlay) {
    std::ifstream in(soundFile("tap.ogg"), std::ios::binary);
    const std::string whole{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const size_t secondPage = whole.find("OggS", 4);
    const size_t lastPage = whole.rfind("OggS");
    ASSERT_NE(secondPage, std::string::npos);
    ASSERT_GT(lastPage, secondPage);
    testsupport::TempDir dir;
    const auto gutted = dir.path() / "gutted.ogg";
    std::ofstream(gutted, std::ios::binary) << whole.substr(0, secondPage) << whole.substr(lastPage);

    const SoundHandle sound = audio.loadSound(gutted);
    ASSERT_TRUE(sound.isSet());
    EXPECT_NEAR(audio.lengthMs(sound), audio.lengthMs(audio.loadSound(soundFile("tap.ogg"))), 0.05);
    testing::internal::CaptureStderr();
    const int channel = audio.play(sound);
    const std::string warnings = testing::internal::GetCapturedStderr();
    if (audio.isSilent()) {
        EXPECT_GT(channel, 0);
        return;
    }
    EXPECT_EQ(channel, 0);
    EXPECT_NE(warnings.find("WARNING : Audio : cannot play a sound"), std::string::npos) << warnings;
    EXPECT_EQ(audio.play(sound), 0) << "a damaged sound stays refused";
}

TEST_P(AudioModes, DisposingFromACompletionListenerFreesTheSoundOnce) {
    SoundHandle tap = audio.loadSound(soundFile("tap.ogg"));
    ASSERT_TRUE(tap.isSet());
    int completions = 0;
    PlayOptions options;
    options.onComplete = [&](const AudioCompletion&) {
        ++completions;
        audio.dispose(tap);  // the usual one-shot clean-up, while dispose already runs
    };
    ASSERT_GT(audio.play(tap, options), 0);
    EXPECT_TRUE(audio.dispose(tap));
    EXPECT_EQ(completions, 1);
    // The freed slot is handed out once: two new loads get two sounds.
    SoundHandle first = audio.loadSound(soundFile("tap.ogg"));
    SoundHandle second = audio.loadSound(soundFile("swing.ogg"));
    ASSERT_TRUE(first.isSet() && second.isSet());
    EXPECT_FALSE(first == second);
    EXPECT_TRUE(audio.dispose(first));
    EXPECT_TRUE(audio.dispose(second));
}

INSTANTIATE_TEST_SUITE_P(Audio, AudioModes, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "Silent" : "NullDevice";
                         });

TEST(Audio, OpensTheNullDeviceInTests) {
    Runtime runtime;
    Audio audio(runtime);
    EXPECT_FALSE(audio.isSilent());
}

// Each sound's length comes from its file's headers and is its decoded
// length; its samples are decoded only where they can be heard, and reach
// the device by its first play.
TEST(Audio, EveryListedSoundIsGeneratedAndDecodesOnlyWhereItCanBeHeard) {
    std::ifstream in(std::filesystem::path(PV_SOURCE_ASSETS_DIR) / "Sounds" / "sound_list.json");
    const auto list = nlohmann::json::parse(in);
    Runtime runtime;
    Audio heard(runtime);
    Audio silent(runtime, AudioParams{.silent = true});
    ASSERT_FALSE(heard.isSilent());
    ASSERT_GE(list.at("sounds").size(), 3u);
    std::vector<SoundHandle> heardSounds;
    for (const auto& sound : list.at("sounds")) {
        const auto name = sound.at("file").get<std::string>();
        const auto file = soundFile(name.c_str());
        const SoundHandle loaded = heard.loadSound(file);
        const SoundHandle probed = silent.loadSound(file);
        ASSERT_TRUE(loaded.isSet() && probed.isSet()) << name;
        const auto decoded = decodeSoundFile(file, nullptr);
        ASSERT_TRUE(decoded) << name;
        EXPECT_GT(decoded->lengthMs(), 10) << name;
        EXPECT_NEAR(heard.lengthMs(loaded), decoded->lengthMs(), 0.05) << name;
        EXPECT_NEAR(silent.lengthMs(probed), decoded->lengthMs(), 0.05) << name;
        heardSounds.push_back(loaded);
    }
    EXPECT_EQ(heard.soundsDecoded(), 0) << "nothing has played yet";
    for (const SoundHandle sound : heardSounds) {
        EXPECT_GT(heard.play(sound), 0);
        heard.stop();
    }
    EXPECT_EQ(heard.soundsDecoded(), static_cast<int>(list.at("sounds").size()));
    EXPECT_EQ(silent.soundsDecoded(), 0);
}
