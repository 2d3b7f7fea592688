// SoundDecodeQueue: decodes whole sounds on one worker thread, in the order
// they were asked for, so that loading a sound costs the event thread only
// its headers. Taking a sound's samples waits for its decoding; one the
// worker has not begun yet is decoded on the spot instead, so a first play
// never waits behind other sounds.
#pragma once

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/audio/SoundDecoder.h"

namespace platform {

class SoundDecodeQueue {
public:
    class Job;

    SoundDecodeQueue() = default;
    ~SoundDecodeQueue();
    SoundDecodeQueue(const SoundDecodeQueue&) = delete;
    SoundDecodeQueue& operator=(const SoundDecodeQueue&) = delete;

    // Queues the file's decoding; the worker starts with the first job.
    std::shared_ptr<Job> submit(const std::filesystem::path& path);
    // The decoded sound (nothing, with the reason in `error`, for a damaged
    // file); each job is taken once.
    std::optional<DecodedSound> take(Job& job, std::string* error);
    // The job's result is no longer wanted: a queued job is never decoded.
    void drop(Job& job);
    // Decodings the worker has finished so far (a test's view).
    int decodedOnWorker() const;

private:
    void work();

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::shared_ptr<Job>> queue_;
    std::thread worker_;
    bool stopping_ = false;
    int decodedOnWorker_ = 0;
};

class SoundDecodeQueue::Job {
    friend class SoundDecodeQueue;
    enum class State { Queued, Decoding, Done, Taken };
    std::filesystem::path path_;
    State state_ = State::Queued;
    std::optional<DecodedSound> result_;
    std::string error_;
};

}  // namespace platform
