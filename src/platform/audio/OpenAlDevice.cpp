// OpenAlDevice: thin calls into OpenAL Soft.
#include "platform/audio/OpenAlDevice.h"

#include <AL/al.h>
#include <AL/alc.h>

namespace platform {

// Defined here and only declared in the header, so users of OpenAlDevice.h need no OpenAL headers.
struct OpenAlDevice::Handles {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
};

// Each failure returns null while `result` goes out of scope, so the destructor releases whatever
// had been opened by then. That is why the handles are stored in the object as soon as they exist.
std::unique_ptr<OpenAlDevice> OpenAlDevice::open(int sourceCount, std::string* error) {
    auto fail = [&](const char* reason) -> std::unique_ptr<OpenAlDevice> {
        if (error != nullptr) {
            *error = reason;
        }
        return nullptr;
    };
    std::unique_ptr<OpenAlDevice> result(new OpenAlDevice());
    result->handles_ = std::make_unique<Handles>();
    Handles& handles = *result->handles_;
    handles.device = alcOpenDevice(nullptr);
    if (handles.device == nullptr) {
        return fail("no audio device could be opened");
    }
    handles.context = alcCreateContext(handles.device, nullptr);
    if (handles.context == nullptr || alcMakeContextCurrent(handles.context) == ALC_FALSE) {
        return fail("no audio context could be made");
    }
    result->sources_.resize(static_cast<size_t>(sourceCount), 0);
    // OpenAL keeps an error until it is read. Reading it here clears an older one, so the check
    // below speaks for alGenSources alone.
    alGetError();
    alGenSources(sourceCount, result->sources_.data());
    if (alGetError() != AL_NO_ERROR) {
        // The entries are still no real source names. Clearing them makes the destructor skip its
        // source loop and go straight to the context and device.
        result->sources_.clear();
        return fail("the audio device has too few sources");
    }
    return result;
}

OpenAlDevice::~OpenAlDevice() {
    if (!sources_.empty()) {
        for (int i = 0; i < static_cast<int>(sources_.size()); ++i) {
            // A source holds on to its queued buffers, so each one is stopped and emptied before
            // it is deleted. This needs the context to be current still.
            reset(i);
        }
        alDeleteSources(static_cast<ALsizei>(sources_.size()), sources_.data());
    }
    if (handles_) {
        if (handles_->context != nullptr) {
            // A context must not be current when it is destroyed, and a device closes only once
            // its contexts are gone, hence this order.
            alcMakeContextCurrent(nullptr);
            alcDestroyContext(handles_->context);
        }
        if (handles_->device != nullptr) {
            alcCloseDevice(handles_->device);
        }
    }
}

namespace {
ALenum formatOf(int channels) { return channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16; }
}  // namespace

// With null samples or a count of 0 the buffer is made but left empty, ready for a later
// fillBuffer. If the fill fails, the new buffer is deleted again, so an answer of 0 leaves nothing
// behind.
unsigned OpenAlDevice::makeBuffer(const std::int16_t* samples, size_t count, int channels, int rate) {
    ALuint buffer = 0;
    alGetError();
    alGenBuffers(1, &buffer);
    if (alGetError() != AL_NO_ERROR) {
        return 0;
    }
    if (samples != nullptr && count > 0) {
        fillBuffer(buffer, samples, count, channels, rate);
        if (alGetError() != AL_NO_ERROR) {
            alDeleteBuffers(1, &buffer);
            return 0;
        }
    }
    return buffer;
}

void OpenAlDevice::fillBuffer(unsigned buffer, const std::int16_t* samples, size_t count, int channels, int rate) {
    // `count` is in samples over all channels, not frames: 1000 stereo frames are 2000 samples and
    // 4000 bytes.
    alBufferData(buffer, formatOf(channels), samples, static_cast<ALsizei>(count * sizeof(std::int16_t)), rate);
}

void OpenAlDevice::deleteBuffer(unsigned buffer) {
    // Accepts makeBuffer's failure answer of 0. OpenAL refuses to delete a buffer still attached
    // to a source, so it has to be unqueued, or the source reset, first.
    if (buffer != 0) {
        alDeleteBuffers(1, &buffer);
    }
}

void OpenAlDevice::setMasterGain(float gain) { alListenerf(AL_GAIN, gain); }

// As in the other per-source calls, `source` indexes sources_ unchecked and must be from 0 up to
// one less than the count given to open.
void OpenAlDevice::setGain(int source, float gain) { alSourcef(sources_[static_cast<size_t>(source)], AL_GAIN, gain); }

void OpenAlDevice::setPitch(int source, float pitch) {
    alSourcef(sources_[static_cast<size_t>(source)], AL_PITCH, pitch);
}

void OpenAlDevice::setLooping(int source, bool looping) {
    alSourcei(sources_[static_cast<size_t>(source)], AL_LOOPING, looping ? AL_TRUE : AL_FALSE);
}

void OpenAlDevice::queue(int source, unsigned buffer) {
    alSourceQueueBuffers(sources_[static_cast<size_t>(source)], 1, &buffer);
}

int OpenAlDevice::unqueueProcessed(int source, unsigned* out, int max) {
    const ALuint id = sources_[static_cast<size_t>(source)];
    ALint processed = 0;
    alGetSourcei(id, AL_BUFFERS_PROCESSED, &processed);
    // OpenAL rejects a request for more buffers than are processed, and `out` has room for `max`.
    // With 3 processed and a max of 2, two are taken and the third stays for the next call.
    const int count = processed < max ? processed : max;
    if (count > 0) {
        alSourceUnqueueBuffers(id, count, out);
    }
    return count;
}

void OpenAlDevice::play(int source) { alSourcePlay(sources_[static_cast<size_t>(source)]); }

void OpenAlDevice::pause(int source) { alSourcePause(sources_[static_cast<size_t>(source)]); }

void OpenAlDevice::rewind(int source) { alSourceRewind(sources_[static_cast<size_t>(source)]); }

void OpenAlDevice::reset(int source) {
    const ALuint id = sources_[static_cast<size_t>(source)];
    // Stopping comes first, because OpenAL refuses to change the buffer of a playing or paused
    // source. Gain and pitch are not touched and carry over to the next sound.
    alSourceStop(id);
    alSourcei(id, AL_LOOPING, AL_FALSE);
    alSourcei(id, AL_BUFFER, 0);  // empties the queue
}

bool OpenAlDevice::isStopped(int source) const {
    ALint state = AL_STOPPED;
    alGetSourcei(sources_[static_cast<size_t>(source)], AL_SOURCE_STATE, &state);
    // A source never played, or rewound, is in the initial state and counts as stopped; a paused
    // one does not.
    return state == AL_STOPPED || state == AL_INITIAL;
}

int OpenAlDevice::queuedBuffers(int source) const {
    ALint queued = 0;
    alGetSourcei(sources_[static_cast<size_t>(source)], AL_BUFFERS_QUEUED, &queued);
    return queued;
}

}  // namespace platform
