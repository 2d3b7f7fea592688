// OpenAlDevice: the OpenAL Soft output behind the audio channels — one
// source per channel, buffers for whole sounds and stream pieces. When no
// device opens, the audio facility runs without one (silent mode).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class OpenAlDevice {
public:
    // Answers null, with the reason, when no device or not enough sources open.
    static std::unique_ptr<OpenAlDevice> open(int sourceCount, std::string* error);
    ~OpenAlDevice();
    OpenAlDevice(const OpenAlDevice&) = delete;
    OpenAlDevice& operator=(const OpenAlDevice&) = delete;

    // A buffer of interleaved 16-bit samples; 0 when OpenAL refused it.
    unsigned makeBuffer(const std::int16_t* samples, size_t count, int channels, int rate);
    void fillBuffer(unsigned buffer, const std::int16_t* samples, size_t count, int channels, int rate);
    void deleteBuffer(unsigned buffer);
    void setMasterGain(float gain);

    // Sources are numbered from 0.
    void setGain(int source, float gain);
    void setPitch(int source, float pitch);
    void setLooping(int source, bool looping);
    void queue(int source, unsigned buffer);
    // Moves the finished buffers of the source's queue into `out`; answers their count.
    int unqueueProcessed(int source, unsigned* out, int max);
    void play(int source);
    void pause(int source);
    void rewind(int source);
    // Stops the source and empties its queue.
    void reset(int source);
    bool isStopped(int source) const;
    // Buffers waiting in the source's queue, played ones not yet taken back included.
    int queuedBuffers(int source) const;

private:
    OpenAlDevice() = default;
    struct Handles;
    std::unique_ptr<Handles> handles_;
    std::vector<unsigned> sources_;
};

}  // namespace platform
