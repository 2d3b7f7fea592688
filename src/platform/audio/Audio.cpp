// Audio: channels, sounds and their timing on the runtime clock, with OpenAL
// as the optional output.
#include "platform/audio/Audio.h"

#include <algorithm>
#include <utility>

#include <fmt/core.h>

#include "platform/Runtime.h"
#include "platform/audio/OpenAlDevice.h"
#include "platform/audio/SoundDecoder.h"

namespace platform {

namespace {

// On the real clock the device may lag behind the clock a little; a sound
// that should have ended this long ago ends even if its source still plays.
constexpr double kRealClockGraceMs = 250;
// Finite loops up to this count are queued on the source; more are looped
// and stopped by time.
constexpr int kMaxQueuedLoops = 64;
// play and setPitch hold a channel's pitch between these bounds, so playedMs moves forward
// whenever time does; at pitch 0 a finite sound would not reach its totalMs. A 1000 ms sound lasts
// 20 seconds at 0.05 and 125 ms at 8.
constexpr double kMinPitch = 0.05;
constexpr double kMaxPitch = 8.0;

template <typename... Args>
void warn(fmt::format_string<Args...> format, Args&&... args) {
    // The message is formatted first and then passed as an argument, so braces in a path or an
    // error text are not read as placeholders.
    fmt::print(stderr, "WARNING : Audio : {}\n", fmt::format(format, std::forward<Args>(args)...));
}

double clampVolume(double volume) { return std::clamp(volume, 0.0, 1.0); }

}  // namespace

// A device that cannot be opened is not fatal: device_ stays null, and the code below tests it
// before use while channels and time go on. The hook captures `this`, which is why the destructor
// has to remove it.
Audio::Audio(Runtime& runtime, AudioParams params) : runtime_(runtime) {
    if (!params.silent) {
        std::string error;
        device_ = OpenAlDevice::open(kChannelCount, &error);
        if (!device_) {
            warn("{}; sounds are tracked without being heard", error);
        }
    }
    // Room for one piece of two-channel sound: 8192 frames of 2 samples, 16384 values. All streams
    // share it, since a piece is handed to the device before the next is decoded.
    streamScratch_.resize(static_cast<size_t>(kStreamBufferFrames) * 2);
    frameHook_ = runtime_.addFrameHook(FramePhase::Render,
                                       [this](const FrameInfo& frame) { update(frame.timeMs); });
}

// The hook goes first so that no frame can call update on a half-destroyed object. Sounds still
// playing are cut off without their completion callbacks.
Audio::~Audio() {
    runtime_.removeFrameHook(frameHook_);
    if (!device_) {
        return;
    }
    // Sources let go of their buffers before the buffers are deleted: OpenAL refuses to delete a
    // buffer that is still attached to a source.
    for (int i = 0; i < kChannelCount; ++i) {
        device_->reset(i);
    }
    for (Sound& sound : sounds_) {
        device_->deleteBuffer(sound.buffer);
        for (unsigned buffer : sound.streamBuffers) {
            device_->deleteBuffer(buffer);
        }
    }
}

// --- sounds ---

SoundHandle Audio::loadSound(const std::filesystem::path& path) { return load(path, false); }

SoundHandle Audio::loadStream(const std::filesystem::path& path) { return load(path, true); }

// Shared failure exit of load: keeps the reason for lastError, prints it and answers an unset
// handle (generation 0), which soundAt rejects.
SoundHandle Audio::refuseLoad(const std::filesystem::path& path, const std::string& reason) {
    lastError_ = fmt::format("cannot load '{}': {}", path.string(), reason);
    warn("{}", lastError_);
    return {};
}

// Builds the sound in a local and claims a slot only once nothing can fail any more, so a refused
// load leaves sounds_ and freeSounds_ as they were.
SoundHandle Audio::load(const std::filesystem::path& path, bool streamed) {
    Sound loaded;
    std::string error;
    if (streamed) {
        loaded.stream = OggStream::open(path, &error);
        if (!loaded.stream) {
            return refuseLoad(path, error);
        }
        loaded.lengthMs = loaded.stream->lengthMs();
        if (device_) {
            // Empty buffers for now; decodeInto gives them their samples, channel count and rate
            // later.
            for (unsigned& buffer : loaded.streamBuffers) {
                buffer = device_->makeBuffer(nullptr, 0, 1, 44100);
            }
            // A 0 stands for a refused buffer. A stream needs its full set, so one refusal
            // releases them all and fails the load.
            if (std::count(loaded.streamBuffers.begin(), loaded.streamBuffers.end(), 0u) > 0) {
                for (unsigned buffer : loaded.streamBuffers) {
                    device_->deleteBuffer(buffer);
                }
                return refuseLoad(path, "the audio device refused its buffers");
            }
            // streamsToPrime_ counts the sounds with primeDue set, so flag and counter change
            // together here, in startSource, in primeNextStream and in dispose. Out of step,
            // primeNextStream would skip a waiting stream or search for one that isn't there.
            loaded.primeDue = true;
            ++streamsToPrime_;
        }
    } else {
        auto length = soundFileLengthMs(path, &error);
        if (!length) {
            return refuseLoad(path, error);
        }
        loaded.lengthMs = *length;
        // Nothing will be heard without a device: the length is all a silent sound needs.
        if (device_) loaded.decoding = decoder_.submit(path);
    }
    loaded.loaded = true;
    loaded.streamed = streamed;

    std::uint32_t index;
    // Slots of disposed sounds are reused before the deque grows. Growing a deque at its end
    // leaves references to the sounds already in it valid.
    if (!freeSounds_.empty()) {
        index = freeSounds_.back();
        freeSounds_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(sounds_.size());
        sounds_.emplace_back();
    }
    // The slot's generation must survive the move below, because a fresh Sound starts at 1 and
    // would revive old handles. A slot disposed once is at generation 2: the new handle carries 2,
    // and one kept from before, with 1, stays stale.
    loaded.generation = sounds_[index].generation;
    sounds_[index] = std::move(loaded);
    return SoundHandle{index, sounds_[index].generation};
}

// Succeeds at once when the buffer exists, and otherwise collects the decoding job. With neither
// buffer nor job an earlier attempt has failed, and the answer is false without a second warning.
bool Audio::takeDecoded(Sound& sound) {
    if (sound.buffer != 0) return true;
    if (!sound.decoding) return false;
    std::string error;
    auto decoded = decoder_.take(*sound.decoding, &error);
    // The job is given up whatever its result, so a damaged sound is reported once; its handle
    // stays valid and its length known, but later plays are refused.
    sound.decoding.reset();
    if (!decoded) {
        lastError_ = fmt::format("cannot play a sound: {}", error);
        warn("{}", lastError_);
        return false;
    }
    ++soundsDecoded_;
    sound.buffer = device_->makeBuffer(decoded->samples.data(), decoded->samples.size(), decoded->channels,
                                       decoded->rate);
    if (sound.buffer == 0) warn("the audio device refused a sound");
    return sound.buffer != 0;
}

// Turns a handle into its sound, or null when it is unset, out of range or from an earlier use of
// the slot. Callbacks may dispose sounds, so code that runs after one looks the handle up again.
Audio::Sound* Audio::soundAt(SoundHandle handle) {
    if (!handle.isSet() || handle.index >= sounds_.size()) {
        return nullptr;
    }
    Sound& sound = sounds_[handle.index];
    return sound.loaded && sound.generation == handle.generation ? &sound : nullptr;
}

const Audio::Sound* Audio::soundAt(SoundHandle handle) const {
    // The cast is harmless: the other overload modifies nothing, and the result is const again.
    return const_cast<Audio*>(this)->soundAt(handle);
}

bool Audio::isValid(SoundHandle sound) const { return soundAt(sound) != nullptr; }

double Audio::lengthMs(SoundHandle handle) const {
    const Sound* sound = soundAt(handle);
    return sound != nullptr ? sound->lengthMs : 0.0;
}

bool Audio::dispose(SoundHandle handle) {
    if (soundAt(handle) == nullptr) {
        return false;
    }
    // Completion callbacks run here and may play the sound again (on any
    // channel) or dispose it themselves: repeat until no channel holds it.
    // A callback that keeps replaying gets no further call after a few passes.
    constexpr int kPassesWithCallbacks = 4;
    // Passes 0 to 3 let callbacks run. From pass 4 on they are removed before finish, so nothing
    // can replay the sound and pass 5 at the latest finds no channel holding it.
    for (int pass = 0; soundAt(handle) != nullptr; ++pass) {
        bool playing = false;
        for (int channel = 1; channel <= kChannelCount; ++channel) {
            Channel& c = channels_[static_cast<size_t>(channel - 1)];
            if (c.sound != handle) continue;
            playing = true;
            if (pass >= kPassesWithCallbacks) c.onComplete = nullptr;
            finish(channel, false);
        }
        if (!playing) break;
    }
    if (soundAt(handle) == nullptr) return true;  // a callback disposed it already
    Sound& sound = sounds_[handle.index];  // the completion callbacks may have loaded sounds
    // A sound that was not played yet may still have its decoding job; it is dropped along with
    // the sound.
    if (sound.decoding) decoder_.drop(*sound.decoding);
    if (device_) {
        // Only now may the buffers go: the finish calls above have reset the sources that were
        // using them.
        device_->deleteBuffer(sound.buffer);
        for (unsigned buffer : sound.streamBuffers) {
            device_->deleteBuffer(buffer);
        }
    }
    if (sound.primeDue) --streamsToPrime_;
    // Raising the generation makes all handles to this sound stale. The wrap from 4294967295 skips
    // 0, which means "unset", and goes on at 1.
    const std::uint32_t next = sound.generation + 1 == 0 ? 1 : sound.generation + 1;
    // The assignment also puts the generation back to 1, so the next value has to be stored after
    // it.
    sound = Sound{};
    sound.generation = next;
    freeSounds_.push_back(handle.index);
    return true;
}

// Only channels holding the sound need work: startSource begins a stream at its start anyway, so
// an idle one has nothing to rewind. True means the handle was valid, even if no channel was
// playing it.
bool Audio::rewind(SoundHandle handle) {
    if (soundAt(handle) == nullptr) {
        return false;
    }
    for (int channel = 1; channel <= kChannelCount; ++channel) {
        if (channels_[static_cast<size_t>(channel - 1)].sound == handle) {
            rewindChannel(channel);
        }
    }
    return true;
}

// --- playing ---

Audio::Channel* Audio::channelAt(int channel) {
    // Channel numbers run from 1, while channels_ and the device's sources run from 0: channel 32
    // is entry 31. Channel 0 and other numbers out of range give null.
    return channel >= 1 && channel <= kChannelCount ? &channels_[static_cast<size_t>(channel - 1)] : nullptr;
}

const Audio::Channel* Audio::channelAt(int channel) const {
    return channel >= 1 && channel <= kChannelCount ? &channels_[static_cast<size_t>(channel - 1)] : nullptr;
}

// An invalid number counts as not free, so play's single test also covers the 0 that
// findFreeChannel answers when nothing is free.
bool Audio::channelIsFree(int channel) const {
    const Channel* c = channelAt(channel);
    return c != nullptr && c->state == ChannelState::Idle;
}

// The refusals come before the first write to the channel, so a refused play leaves it untouched.
// The channel's own volume and its limits carry over from earlier plays; the rest is set afresh
// here.
int Audio::play(SoundHandle handle, PlayOptions options) {
    Sound* sound = soundAt(handle);
    if (sound == nullptr) {
        warn("play: the sound is not loaded");
        return 0;
    }
    // A stream has one decoder position and one set of buffers, so two channels would take pieces
    // from each other.
    if (sound->streamed && sound->playingChannel != 0) {
        warn("play: the stream already plays on channel {}", sound->playingChannel);
        return 0;
    }
    // May wait for the worker to finish this sound. If the play is then refused for lack of a
    // channel, the buffer stays with the sound for the next try.
    if (device_ && !sound->streamed && !takeDecoded(*sound)) {
        return 0;
    }
    const int channel = options.channel > 0 ? options.channel : findFreeChannel(1);
    if (!channelIsFree(channel)) {
        return 0;
    }
    Channel& c = channels_[static_cast<size_t>(channel - 1)];
    const int loops = std::max(options.loops, -1);
    c.state = ChannelState::Playing;
    c.sound = handle;
    c.streaming = sound->streamed;
    c.pitch = std::clamp(options.pitch, kMinPitch, kMaxPitch);
    c.playedMs = 0;
    c.wallMs = 0;
    // In sound time, before pitch: a 1000 ms sound with loops 2 plays three times, 3000 ms.
    // Negative means it doesn't end by length.
    c.totalMs = loops < 0 ? -1.0 : sound->lengthMs * (loops + 1);
    c.durationMs = std::max(options.durationMs, 0.0);
    c.loops = loops;
    // Streams are left out because fillStreamBuffer counts their loops itself and the source
    // really runs dry at the end.
    c.endsByTime = !sound->streamed && loops > kMaxQueuedLoops;
    c.streamLoopsLeft = loops;
    c.streamEnded = false;
    // Starts the count at this moment; the value left by an earlier play would make the first tick
    // add all the time in between.
    c.lastTickMs = runtime_.nowMs();
    c.onComplete = std::move(options.onComplete);
    c.fade = Fade{};
    if (options.fadeInMs > 0) {
        // The present volume is both the target and the value to restore, so it must be read
        // before the next line sets it to 0. A stop during the rise also brings it back, through
        // finish.
        c.fade = Fade{true, 0, c.volume, 0, options.fadeInMs, false, c.volume};
        c.volume = 0;
    }
    if (sound->streamed) {
        sound->playingChannel = channel;
    }
    if (device_) {
        device_->setPitch(channel - 1, static_cast<float>(c.pitch));
        applyGain(channel);
        startSource(channel, *sound, loops);
    }
    return channel;
}

// Fills the source from the sound's beginning and plays it, for a new play and for rewindChannel
// alike. The reset comes first because on a rewind the source may still hold queued buffers.
void Audio::startSource(int channel, Sound& sound, int loops) {
    const int source = channel - 1;
    device_->reset(source);
    Channel& c = channels_[static_cast<size_t>(source)];
    if (sound.streamed) {
        // Every play of a stream starts from its beginning. One buffer
        // lasts many frames: the others are filled by the next frames'
        // ticks, so no single frame decodes them all.
        c.streamLoopsLeft = loops;
        c.streamEnded = false;
        // A play that comes before the priming cancels it. Left due, it would later decode into a
        // buffer already queued and move the decoder on, losing a piece.
        if (sound.primeDue) {
            sound.primeDue = false;
            --streamsToPrime_;
        }
        // A primed first buffer already holds the first piece and the decoder stands just behind
        // it, so it can be queued without decoding. That is true only once: the flag is cleared,
        // and later starts rewind and decode.
        if (std::exchange(sound.primed, false)) {
            device_->queue(source, sound.streamBuffers.front());
        } else {
            sound.stream->rewind();
            fillStreamBuffer(c, sound, sound.streamBuffers.front(), source);
        }
        c.streamBuffersUnfilled = kStreamBuffers - 1;
    } else if (loops < 0 || loops > kMaxQueuedLoops) {
        // A looping source doesn't stop by itself. For a finite count, endsByTime tells hasEnded
        // to go by the clock: 64 loops are still queued below, 65 take this path.
        device_->setLooping(source, true);
        device_->queue(source, sound.buffer);
    } else {
        // The same buffer is queued once for the first play and once per loop: loops 2 makes three
        // entries, which play without a gap.
        for (int i = 0; i <= loops; ++i) {
            device_->queue(source, sound.buffer);
        }
    }
    device_->play(source);
}

// Decodes the stream's next piece into `buffer`; the frames got (0 at the end).
long Audio::decodeInto(Sound& sound, unsigned buffer) {
    // read counts frames, while the device takes single samples: 8192 stereo frames are passed on
    // as 16384. At the end of the stream the buffer keeps its old contents, so callers must not
    // queue it.
    const long got = sound.stream->read(streamScratch_.data(), kStreamBufferFrames);
    if (got > 0) {
        const int channels = sound.stream->channels();
        device_->fillBuffer(buffer, streamScratch_.data(), static_cast<size_t>(got) * static_cast<size_t>(channels),
                            channels, sound.stream->rate());
    }
    return got;
}

void Audio::fillStreamBuffer(Channel& channel, Sound& sound, unsigned buffer, int source) {
    if (channel.streamEnded) {
        return;
    }
    long got = decodeInto(sound, buffer);
    // The end was reached with loops left: use one up (-1 stays, for endless), go back and decode
    // again. There is only one retry, so a stream without any samples ends here and doesn't spin.
    if (got == 0 && channel.streamLoopsLeft != 0) {
        if (channel.streamLoopsLeft > 0) {
            --channel.streamLoopsLeft;
        }
        sound.stream->rewind();
        got = decodeInto(sound, buffer);
    }
    if (got <= 0) {
        // From here on no more pieces are queued, and refillStream stops restarting the source, so
        // hasEnded can see it stop.
        channel.streamEnded = true;
        return;
    }
    device_->queue(source, buffer);
}

void Audio::primeNextStream() {
    if (streamsToPrime_ == 0 || !device_) return;
    for (Sound& sound : sounds_) {
        if (!sound.primeDue) continue;
        sound.primeDue = false;
        --streamsToPrime_;
        // If nothing could be decoded the stream stays unprimed, and its first play rewinds and
        // decodes as usual.
        sound.primed = decodeInto(sound, sound.streamBuffers.front()) > 0;
        return;  // one a frame
    }
}

void Audio::refillStream(int channel, bool queueUnfilled) {
    Channel& c = channels_[static_cast<size_t>(channel - 1)];
    Sound* sound = soundAt(c.sound);
    if (sound == nullptr) {
        return;
    }
    const int source = channel - 1;
    std::array<unsigned, kStreamBuffers> done{};
    // Buffers the source has finished with are refilled and queued again in the order they come
    // back, which keeps the pieces in sequence.
    const int count = device_->unqueueProcessed(source, done.data(), kStreamBuffers);
    for (int i = 0; i < count; ++i) {
        fillStreamBuffer(c, *sound, done[static_cast<size_t>(i)], source);
    }
    if (queueUnfilled && c.streamBuffersUnfilled > 0) {
        // Picks the next buffer not used since the start: with 3 of 4 unfilled it is index 1, then
        // 2 and 3 in later ticks. Index 0 was queued by startSource.
        fillStreamBuffer(c, *sound, sound->streamBuffers[static_cast<size_t>(kStreamBuffers - c.streamBuffersUnfilled)],
                         source);
        --c.streamBuffersUnfilled;
    }
    if (!c.streamEnded && device_->isStopped(source)) {
        device_->play(source);  // the queue ran dry during a slow frame
    }
}

int Audio::stop(int channel) {
    return forChannels(channel, [this](int i) {
        if (channels_[static_cast<size_t>(i - 1)].state == ChannelState::Idle) {
            return false;
        }
        // The callback may start a sound elsewhere. When all channels are being stopped, one
        // started on a higher number is reached by the same loop and stopped too.
        finish(i, false);
        return true;
    });
}

int Audio::pause(int channel) {
    return forChannels(channel, [this](int i) {
        Channel& c = channels_[static_cast<size_t>(i - 1)];
        // Time up to now is counted first, at the current pitch. The sound may turn out to have
        // ended just then; it is finished and not paused.
        if (c.state != ChannelState::Playing || !tick(i, runtime_.nowMs())) {
            return false;
        }
        c.state = ChannelState::Paused;
        if (device_) {
            device_->pause(i - 1);
        }
        return true;
    });
}

int Audio::resume(int channel) {
    return forChannels(channel, [this](int i) {
        Channel& c = channels_[static_cast<size_t>(i - 1)];
        if (c.state != ChannelState::Paused) {
            return false;
        }
        c.state = ChannelState::Playing;
        // Leaves the pause out of the count: paused at 1000 ms and resumed at 5000, a tick at 5016
        // adds 16 ms and not 4016.
        c.lastTickMs = runtime_.nowMs();
        if (device_) {
            device_->play(i - 1);
        }
        return true;
    });
}

bool Audio::rewindChannel(int channel) {
    Channel* c = channelAt(channel);
    if (c == nullptr || c->state == ChannelState::Idle) {
        return false;
    }
    // Both clocks restart, so a duration limit counts again from zero as well. A fade under way is
    // not touched and goes on from where it is.
    c->playedMs = 0;
    c->wallMs = 0;
    c->lastTickMs = runtime_.nowMs();
    if (device_) {
        if (Sound* sound = soundAt(c->sound)) {
            // Passes the loops first asked for, not those left, to match totalMs, which still
            // covers the whole play.
            startSource(channel, *sound, c->loops);
            // startSource leaves the source playing, so a paused channel has to be paused again.
            if (c->state == ChannelState::Paused) {
                device_->pause(channel - 1);
            }
        }
    }
    return true;
}

bool Audio::isChannelActive(int channel) const {
    const Channel* c = channelAt(channel);
    return c != nullptr && c->state != ChannelState::Idle;
}

bool Audio::isChannelPlaying(int channel) const {
    const Channel* c = channelAt(channel);
    return c != nullptr && c->state == ChannelState::Playing;
}

bool Audio::isChannelPaused(int channel) const {
    const Channel* c = channelAt(channel);
    return c != nullptr && c->state == ChannelState::Paused;
}

int Audio::queuedStreamBuffers(int channel) const {
    const Channel* c = channelAt(channel);
    if (!device_ || c == nullptr || !c->streaming) return 0;
    return device_->queuedBuffers(channel - 1);
}

SoundHandle Audio::channelSound(int channel) const {
    const Channel* c = channelAt(channel);
    return c != nullptr ? c->sound : SoundHandle{};
}

// --- channels ---

int Audio::reserveChannels(int count) {
    reserved_ = std::clamp(count, 0, kChannelCount);
    return reserved_;
}

int Audio::findFreeChannel(int start) const {
    // The search doesn't go below the reserved channels: with 4 reserved, a start of 2 begins at
    // channel 5. With all 32 reserved it answers 0.
    for (int channel = std::max(start, reserved_ + 1); channel <= kChannelCount; ++channel) {
        if (channelIsFree(channel)) {
            return channel;
        }
    }
    return 0;
}

int Audio::freeChannelCount() const {
    int count = 0;
    for (int channel = reserved_ + 1; channel <= kChannelCount; ++channel) {
        count += channelIsFree(channel) ? 1 : 0;
    }
    return count;
}

// Runs `fn` on one channel, or on all of them in rising order for channel 0, and counts the true
// answers. `fn` gets a number already checked to be in range, so the lambdas index channels_
// directly; a bad number gives 0.
template <typename Fn>
int Audio::forChannels(int channel, Fn fn) {
    if (channel == 0) {
        int count = 0;
        for (int i = 1; i <= kChannelCount; ++i) {
            count += fn(i) ? 1 : 0;
        }
        return count;
    }
    return channelAt(channel) != nullptr && fn(channel) ? 1 : 0;
}

// --- volume and pitch ---

void Audio::applyGain(int channel) {
    if (!device_) {
        return;
    }
    const Channel& c = channels_[static_cast<size_t>(channel - 1)];
    // When the minimum is above the maximum, the maximum wins: minimum 0.6 and maximum 0.4 give a
    // gain of 0.4. std::clamp also requires its low bound not to exceed the high one.
    const double low = std::min(c.minVolume, c.maxVolume);
    // Only the gain sent out is limited. The channel keeps the volume it was given, which is heard
    // again once the limits allow it.
    device_->setGain(channel - 1, static_cast<float>(std::clamp(c.volume, low, c.maxVolume)));
}

void Audio::setMasterVolume(double volume) {
    master_ = clampVolume(volume);
    if (device_) {
        device_->setMasterGain(static_cast<float>(master_));
    }
}

void Audio::setVolume(int channel, double volume) {
    forChannels(channel, [&](int i) {
        Channel& c = channels_[static_cast<size_t>(i - 1)];
        c.volume = clampVolume(volume);
        // A fade-out is left running, so its next step writes over the volume set here.
        if (c.fade.active && !c.fade.stopAtEnd) {
            c.fade = Fade{};  // the caller's volume wins over a fade under way
        }
        applyGain(i);
        return true;
    });
}

double Audio::volume(int channel) const {
    const Channel* c = channelAt(channel);
    return c != nullptr ? c->volume : 0.0;
}

void Audio::setMaxVolume(int channel, double volume) {
    forChannels(channel, [&](int i) {
        // Idle channels accept this too, and finish doesn't reset it, so the limit holds for later
        // plays.
        channels_[static_cast<size_t>(i - 1)].maxVolume = clampVolume(volume);
        applyGain(i);
        return true;
    });
}

double Audio::maxVolume(int channel) const {
    const Channel* c = channelAt(channel);
    return c != nullptr ? c->maxVolume : 0.0;
}

void Audio::setMinVolume(int channel, double volume) {
    forChannels(channel, [&](int i) {
        channels_[static_cast<size_t>(i - 1)].minVolume = clampVolume(volume);
        applyGain(i);
        return true;
    });
}

double Audio::minVolume(int channel) const {
    const Channel* c = channelAt(channel);
    return c != nullptr ? c->minVolume : 0.0;
}

int Audio::fade(int channel, double volume, double timeMs) {
    return forChannels(channel, [&](int i) {
        Channel& c = channels_[static_cast<size_t>(i - 1)];
        if (c.state == ChannelState::Idle) {
            return false;
        }
        // When this replaces a fade-out, the volume from before that fade-out is carried along for
        // a later one. At 0.8, a fadeOut, then a fade to 0.3, then another fadeOut still restore
        // 0.8.
        const double restore = c.fade.stopAtEnd ? c.fade.restoreVolume : clampVolume(volume);
        c.fade = Fade{true, c.volume, clampVolume(volume), 0, timeMs, false, restore};
        // Without a time the target is applied at once, even on a paused channel, where a timed
        // fade waits because only playing channels are ticked.
        if (timeMs <= 0) {
            advanceFade(i, 0);
        }
        return true;
    });
}

int Audio::fadeOut(int channel, double timeMs) {
    return forChannels(channel, [&](int i) {
        Channel& c = channels_[static_cast<size_t>(i - 1)];
        if (c.state == ChannelState::Idle) {
            return false;
        }
        // During a fade the present volume is only a point on the way, so the fade's own value is
        // kept: fading from 0.2 to 0.8 and interrupted at 0.5, the channel gets 0.8 back for its
        // next play.
        const double restore = c.fade.active ? c.fade.restoreVolume : c.volume;
        c.fade = Fade{true, c.volume, 0, 0, timeMs, true, restore};
        // With no time to fade, the channel is finished inside this call, and its completion
        // callback runs before fadeOut returns.
        if (timeMs <= 0) {
            advanceFade(i, 0);
        }
        return true;
    });
}

void Audio::setPitch(int channel, double pitch) {
    forChannels(channel, [&](int i) {
        Channel& c = channels_[static_cast<size_t>(i - 1)];
        // Time already played must be counted at the old pitch. After 1000 ms at pitch 1 and 500
        // ms at pitch 2, playedMs is 2000; without this tick, uncounted time would be taken at the
        // new pitch.
        if (c.state == ChannelState::Playing && !tick(i, runtime_.nowMs())) {
            return true;  // it ended just now, at its old pitch
        }
        c.pitch = std::clamp(pitch, kMinPitch, kMaxPitch);
        if (device_) {
            device_->setPitch(i - 1, static_cast<float>(c.pitch));
        }
        return true;
    });
}

double Audio::pitch(int channel) const {
    const Channel* c = channelAt(channel);
    return c != nullptr ? c->pitch : 1.0;
}

// --- time ---

void Audio::update(double nowMs) {
    for (int channel = 1; channel <= kChannelCount; ++channel) {
        if (channels_[static_cast<size_t>(channel - 1)].state == ChannelState::Playing) {
            tick(channel, nowMs);
        }
    }
    primeNextStream();
}

bool Audio::tick(int channel, double nowMs) {
    Channel& c = channels_[static_cast<size_t>(channel - 1)];
    // A frame's time may lie behind the moment a play or a pause last counted up to; such a step
    // adds nothing and doesn't run the sound backwards.
    const double deltaMs = std::max(0.0, nowMs - c.lastTickMs);
    c.lastTickMs = nowMs;
    c.wallMs += deltaMs;
    // Pitch scales only the sound time. Fades and the duration limit use the plain runtime time.
    c.playedMs += deltaMs * c.pitch;
    advanceFade(channel, deltaMs);
    if (c.state != ChannelState::Playing) {
        return false;  // the fade stopped it
    }
    if (device_ && c.streaming) {
        refillStream(channel, deltaMs > 0);  // not in the frame that started it
    }
    if (hasEnded(channel)) {
        finish(channel, true);
        return false;
    }
    return true;
}

void Audio::advanceFade(int channel, double deltaMs) {
    Channel& c = channels_[static_cast<size_t>(channel - 1)];
    if (!c.fade.active) {
        return;
    }
    c.fade.elapsedMs += deltaMs;
    // A linear course, capped at the target: from 1 to 0 over 1000 ms, 250 ms in gives t 0.25 and
    // volume 0.75. A time of 0 or less lands on the target and avoids the division.
    const double t = c.fade.timeMs > 0 ? std::min(1.0, c.fade.elapsedMs / c.fade.timeMs) : 1.0;
    c.volume = c.fade.from + (c.fade.to - c.fade.from) * t;
    applyGain(channel);
    if (t >= 1.0) {
        const bool stopNow = c.fade.stopAtEnd;
        if (!stopNow) {
            c.fade = Fade{};
        } else {
            // The fade must still be in place here, as finish reads the volume to restore from it.
            finish(channel, false);
        }
    }
}

bool Audio::hasEnded(int channel) {
    const Channel& c = channels_[static_cast<size_t>(channel - 1)];
    // The duration limit comes first and ends even an endless loop. The small margin absorbs
    // rounding in the summed frame times.
    if (c.durationMs > 0 && c.wallMs >= c.durationMs - 1e-6) {
        return true;
    }
    if (c.totalMs < 0 || c.playedMs < c.totalMs - 1e-6) {
        return false;
    }
    // Virtual time is the truth; on the real clock the device has the last word.
    if (!device_ || runtime_.isVirtual() || c.endsByTime) {
        return true;
    }
    // For a 1000 ms total, the channel ends between 1000 and 1250 ms of sound time as soon as the
    // source has stopped, and at 1250 in any case.
    return device_->isStopped(channel - 1) || c.playedMs >= c.totalMs + kRealClockGraceMs;
}

// Ends of play, stops and fade-outs all come through here. An idle channel returns at once, so one
// play reports its completion only once.
void Audio::finish(int channel, bool completed) {
    Channel& c = channels_[static_cast<size_t>(channel - 1)];
    if (c.state == ChannelState::Idle) {
        return;
    }
    if (device_) {
        device_->reset(channel - 1);
    }
    // Frees the stream for its next play; this has to precede the callback, which may start it
    // again.
    if (Sound* sound = soundAt(c.sound); sound != nullptr && sound->streamed) {
        sound->playingChannel = 0;
    }
    if (c.fade.active) {
        // A fade-out gives back the volume from before it; another fade cut short jumps to its
        // target, so the next play starts at the level asked for.
        c.volume = c.fade.stopAtEnd ? c.fade.restoreVolume : c.fade.to;
        c.fade = Fade{};
        applyGain(channel);
    }
    // The listener is moved out and the channel fully cleared before the call, because it may play
    // on this same channel or dispose the sound. Nothing touches the channel after it, or a play
    // just begun would be damaged.
    AudioCompletionListener listener = std::move(c.onComplete);
    const SoundHandle sound = c.sound;
    c.onComplete = nullptr;
    c.state = ChannelState::Idle;
    c.sound = {};
    c.streaming = false;
    c.streamBuffersUnfilled = 0;
    c.pitch = 1;
    if (device_) {
        device_->setPitch(channel - 1, 1.0f);
    }
    if (listener) {
        listener(AudioCompletion{channel, sound, completed});
    }
}

}  // namespace platform
