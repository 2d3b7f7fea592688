// Audio: 32 playback channels (numbered from 1) over OpenAL Soft, with whole
// sounds and streamed music from Ogg Vorbis files, volumes, fades, pitch,
// loops and completion callbacks. All timing (fades, durations, completion)
// runs on the runtime clock through a frame hook, so it is exact on the
// virtual clock. A whole sound's length comes from its file's headers; with
// a device its samples are decoded on a worker from its load on, and its
// first play takes them (waiting, if it must, for that one sound alone).
// Without an audio device the facility runs silent: it decodes nothing
// nobody will hear, tracks channels and time, and calls back on completion.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Events.h"
#include "platform/audio/SoundDecodeQueue.h"

namespace platform {

class Runtime;
class OpenAlDevice;
class OggStream;

struct SoundHandle {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;  // 0: never refers to anything
    bool isSet() const { return generation != 0; }
    friend bool operator==(const SoundHandle&, const SoundHandle&) = default;
};

struct AudioCompletion {
    int channel = 0;
    SoundHandle sound;
    bool completed = false;  // true when the sound ended by itself, false when stopped
};
using AudioCompletionListener = std::function<void(const AudioCompletion&)>;

struct PlayOptions {
    int channel = 0;         // 0: the first free channel that is not reserved
    int loops = 0;           // repetitions after the first play; -1 forever
    double durationMs = 0;   // 0: the whole sound (with its loops)
    double fadeInMs = 0;     // rises from silence to the channel's volume
    double pitch = 1;        // 1 is the recorded pitch; the play lasts length / pitch
    AudioCompletionListener onComplete = nullptr;
};

struct AudioParams {
    bool silent = false;  // run without a device even when one exists
};

class Audio {
public:
    static constexpr int kChannelCount = 32;

    // Hooks into `runtime`, which must outlive the audio; tries the default device.
    explicit Audio(Runtime& runtime, AudioParams params = {});
    ~Audio();
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    bool isSilent() const { return device_ == nullptr; }
    const std::string& lastError() const { return lastError_; }
    // Whole sounds whose samples reached the device so far (at their first
    // play; silent audio decodes none).
    int soundsDecoded() const { return soundsDecoded_; }

    // --- sounds ---
    // A missing file or one that is not Ogg Vorbis answers an unset handle
    // and prints a warning; sound data found damaged at its first play
    // refuses that play, with a warning.
    SoundHandle loadSound(const std::filesystem::path& path);
    SoundHandle loadStream(const std::filesystem::path& path);
    // Stops the channels playing the sound, then frees it. False for a stale handle.
    bool dispose(SoundHandle sound);
    bool isValid(SoundHandle sound) const;
    double lengthMs(SoundHandle sound) const;  // one play, at pitch 1
    // Back to the start: a stream's next play starts from its beginning, and
    // every channel playing the sound starts it over.
    bool rewind(SoundHandle sound);

    // --- playing ---
    // Answers the channel, or 0 when refused (stale handle, channel busy or
    // out of range, no free channel, a stream already playing).
    int play(SoundHandle sound, PlayOptions options = {});
    // Channel 0 means every channel; the answers count the channels affected.
    int stop(int channel = 0);
    int pause(int channel = 0);
    int resume(int channel = 0);
    bool rewindChannel(int channel);
    bool isChannelActive(int channel) const;  // playing or paused
    bool isChannelPlaying(int channel) const;
    bool isChannelPaused(int channel) const;
    // Pieces of a stream waiting on the channel's source (0 without a device).
    int queuedStreamBuffers(int channel) const;
    SoundHandle channelSound(int channel) const;

    // --- channels ---
    // Channels 1..count are left out of automatic choice (explicit plays may
    // still use them); answers the count now reserved.
    int reserveChannels(int count);
    int reservedChannels() const { return reserved_; }
    // The first free unreserved channel from `start`, or 0.
    int findFreeChannel(int start = 1) const;
    int freeChannelCount() const;

    // --- volume and pitch (volumes 0..1) ---
    void setMasterVolume(double volume);
    double masterVolume() const { return master_; }
    void setVolume(int channel, double volume);  // channel 0: every channel
    double volume(int channel) const;
    void setMaxVolume(int channel, double volume);
    double maxVolume(int channel) const;
    void setMinVolume(int channel, double volume);
    double minVolume(int channel) const;
    // Fades the channel's volume to `volume` over `timeMs`; channel 0 fades
    // every active channel. Answers the count of channels fading.
    int fade(int channel, double volume, double timeMs);
    // Fades to silence, then stops (the channel's volume comes back for its next play).
    int fadeOut(int channel, double timeMs);
    void setPitch(int channel, double pitch);
    double pitch(int channel) const;

private:
    static constexpr int kStreamBuffers = 4;
    static constexpr long kStreamBufferFrames = 8192;

    enum class ChannelState { Idle, Playing, Paused };
    struct Fade {
        bool active = false;
        double from = 0, to = 0;
        double elapsedMs = 0, timeMs = 0;
        bool stopAtEnd = false;
        double restoreVolume = 1;
    };
    struct Channel {
        ChannelState state = ChannelState::Idle;
        SoundHandle sound;
        bool streaming = false;
        double volume = 1, minVolume = 0, maxVolume = 1;
        double pitch = 1;
        double playedMs = 0;      // sound time played, pitch included
        double totalMs = 0;       // sound time to play; < 0 forever
        double wallMs = 0;        // runtime time spent playing
        double durationMs = 0;    // 0: no limit
        int loops = 0;            // as asked by the play
        bool endsByTime = false;  // looped on the source, so only the clock can end it
        int streamLoopsLeft = 0;  // for streams: -1 forever
        bool streamEnded = false;
        int streamBuffersUnfilled = 0;  // not queued yet since the stream (re)started
        double lastTickMs = 0;    // runtime time counted up to
        Fade fade;
        AudioCompletionListener onComplete = nullptr;
    };
    struct Sound {
        std::uint32_t generation = 1;
        bool loaded = false;
        bool streamed = false;
        double lengthMs = 0;
        unsigned buffer = 0;  // whole sounds with a device, from their first play
        std::shared_ptr<SoundDecodeQueue::Job> decoding;  // until then
        std::unique_ptr<OggStream> stream;
        std::array<unsigned, kStreamBuffers> streamBuffers{};
        // A stream not played yet: its first piece is decoded into its first
        // buffer by a frame after the load, the decoder left just after it.
        bool primeDue = false;
        bool primed = false;
        int playingChannel = 0;  // streams play on one channel at a time
    };

    SoundHandle load(const std::filesystem::path& path, bool streamed);
    SoundHandle refuseLoad(const std::filesystem::path& path, const std::string& reason);
    // Gives a whole sound its device buffer; false when its data is damaged.
    bool takeDecoded(Sound& sound);
    Sound* soundAt(SoundHandle handle);
    const Sound* soundAt(SoundHandle handle) const;
    Channel* channelAt(int channel);
    const Channel* channelAt(int channel) const;
    bool channelIsFree(int channel) const;
    void startSource(int channel, Sound& sound, int loops);
    long decodeInto(Sound& sound, unsigned buffer);
    void fillStreamBuffer(Channel& channel, Sound& sound, unsigned buffer, int source);
    void refillStream(int channel, bool queueUnfilled);
    void primeNextStream();
    void update(double nowMs);
    // Counts the time since the channel's last tick; false when that ended the channel.
    bool tick(int channel, double nowMs);
    void advanceFade(int channel, double deltaMs);
    bool hasEnded(int channel);
    void finish(int channel, bool completed);
    void applyGain(int channel);
    template <typename Fn>
    int forChannels(int channel, Fn fn);

    Runtime& runtime_;
    SoundDecodeQueue decoder_;  // before the device: its jobs hold no device state
    std::unique_ptr<OpenAlDevice> device_;
    std::array<Channel, kChannelCount> channels_;
    std::deque<Sound> sounds_;
    std::vector<std::uint32_t> freeSounds_;
    std::vector<std::int16_t> streamScratch_;
    int streamsToPrime_ = 0;
    int reserved_ = 0;
    double master_ = 1;
    std::string lastError_;
    int soundsDecoded_ = 0;
    ListenerId frameHook_ = 0;
};

}  // namespace platform
