// SoundDecodeQueue: one worker thread and a queue of decoding jobs.
#include "platform/audio/SoundDecodeQueue.h"

namespace platform {

// The flag is set under the lock so that the worker cannot miss it between testing its condition
// and going to sleep. A decoding in progress runs to its end before join returns; jobs still
// queued are left undecoded.
SoundDecodeQueue::~SoundDecodeQueue() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    if (worker_.joinable()) worker_.join();
}

std::shared_ptr<SoundDecodeQueue::Job> SoundDecodeQueue::submit(const std::filesystem::path& path) {
    auto job = std::make_shared<Job>();
    job->path_ = path;
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(job);
        // Starting the thread under the lock keeps two submits from both starting one. The new
        // worker blocks on the mutex until this scope ends.
        if (!worker_.joinable()) worker_ = std::thread([this] { work(); });
    }
    changed_.notify_all();
    return job;
}

void SoundDecodeQueue::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        // Tested before the queue, so stopping wins over jobs that still wait.
        if (stopping_) return;
        const std::shared_ptr<Job> job = std::move(queue_.front());
        queue_.pop_front();
        if (job->state_ != Job::State::Queued) continue;  // taken or dropped meanwhile
        job->state_ = Job::State::Decoding;
        // Decoding runs without the lock, so submit, drop and take stay usable meanwhile. The
        // Decoding state set just before keeps take from decoding the same file a second time.
        lock.unlock();
        std::string error;
        auto decoded = decodeSoundFile(job->path_, &error);
        lock.lock();
        job->result_ = std::move(decoded);
        job->error_ = std::move(error);
        if (job->state_ == Job::State::Decoding) job->state_ = Job::State::Done;
        ++decodedOnWorker_;
        changed_.notify_all();
    }
}

std::optional<DecodedSound> SoundDecodeQueue::take(Job& job, std::string* error) {
    std::unique_lock lock(mutex_);
    if (job.state_ == Job::State::Queued) {
        // Not begun: decoding it here is sooner than waiting for its turn.
        job.state_ = Job::State::Taken;
        lock.unlock();
        return decodeSoundFile(job.path_, error);
    }
    // Passes at once for a finished job; otherwise sleeps until the worker's notify_all after
    // storing the result.
    changed_.wait(lock, [&job] { return job.state_ != Job::State::Decoding; });
    job.state_ = Job::State::Taken;
    if (error != nullptr) *error = job.error_;
    return std::move(job.result_);
}

void SoundDecodeQueue::drop(Job& job) {
    std::lock_guard lock(mutex_);
    // The job stays in the queue and the worker discards it on reaching it. A decoding already
    // begun is not interrupted.
    if (job.state_ == Job::State::Queued) job.state_ = Job::State::Taken;
    job.result_.reset();
}

int SoundDecodeQueue::decodedOnWorker() const {
    std::lock_guard lock(mutex_);
    return decodedOnWorker_;
}

}  // namespace platform
