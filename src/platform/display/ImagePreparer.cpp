// ImagePreparer: decoding on workers, pixels and textures handed over on the
// event thread within a per-frame budget.
#include "platform/display/ImagePreparer.h"

#include <algorithm>
#include <chrono>

#include <SDL.h>
#include <SDL_image.h>

namespace platform {

// Workers drop queued jobs once stopping_ is set, but one in the middle of a decode still stores
// its pixels. Joining first therefore makes sure that the loop below sees and frees every surface
// not yet handed over.
ImagePreparer::~ImagePreparer() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& worker : workers_) worker.join();
    for (const auto& job : jobs_) {
        if (job->pixels != nullptr) SDL_FreeSurface(job->pixels);
    }
}

ImagePreparer::PreparationId ImagePreparer::prepare(std::vector<std::shared_ptr<const Bitmap>> bitmaps,
                                                    Renderer& renderer, std::function<void()> ready) {
    // Sorting by address brings repeats together for unique(), so each bitmap is waited for once.
    std::sort(bitmaps.begin(), bitmaps.end());
    bitmaps.erase(std::unique(bitmaps.begin(), bitmaps.end()), bitmaps.end());
    std::erase_if(bitmaps, [&](const auto& bitmap) { return !bitmap || renderer.isPrepared(*bitmap); });
    if (decoding_ == Decoding::AtOnce || bitmaps.empty()) {
        for (const auto& bitmap : bitmaps) renderer.prepare(*bitmap);
        // Runs inside the call, before the caller has the answer; 0 means that nothing is left
        // pending.
        if (ready) ready();
        return 0;
    }
    for (const auto& bitmap : bitmaps) {
        // Preparations may share a bitmap; a job already under way serves them all.
        if (bitmap->needsDecoding() && !isDecoding(*bitmap)) decodeOnWorker(bitmap);
    }
    const PreparationId id = nextId_++;
    preparations_.push_back(Preparation{id, std::move(bitmaps), std::move(ready)});
    return id;
}

// The callback is dropped without being called, while decoding already begun runs on. A
// preparation completed in the current step() has left the list, so its callback still runs.
void ImagePreparer::cancel(PreparationId id) {
    std::erase_if(preparations_, [id](const Preparation& preparation) { return preparation.id == id; });
}

bool ImagePreparer::isPending(PreparationId id) const {
    return std::any_of(preparations_.begin(), preparations_.end(),
                       [id](const Preparation& preparation) { return preparation.id == id; });
}

void ImagePreparer::step(Renderer* renderer) {
    if (idle()) return;
    takeDecodedPixels();
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    auto msSince = [](Clock::time_point from) { return std::chrono::duration<double, std::milli>(Clock::now() - from).count(); };
    bool madeOne = false;
    auto fits = [&](const Bitmap& bitmap) {
        // The first texture of a step is made whatever its expected cost, so one larger than the
        // whole budget cannot hold up its preparation forever. Later ones must fit into the time
        // left.
        return !madeOne || msSince(start) + expectedTextureMs(bitmap) < kTextureBudgetMs;
    };
    std::vector<std::function<void()>> readyNow;
    for (auto preparation = preparations_.begin(); preparation != preparations_.end();) {
        auto& waiting = preparation->waiting;
        for (auto it = waiting.begin(); it != waiting.end();) {
            const Bitmap& bitmap = **it;
            // Asked first: a window's renderer frees the pixels of a bitmap once its texture holds them.
            if (renderer != nullptr && renderer->isPrepared(bitmap)) {
                it = waiting.erase(it);
            } else if (bitmap.needsDecoding()) {
                // Covers a bitmap that needs decoding with no job for it, so it does not wait for
                // nothing.
                if (!isDecoding(bitmap)) decodeOnWorker(*it);
                ++it;
            } else if (renderer == nullptr) {
                // Without a renderer there is no texture to make, and decoded pixels are enough.
                it = waiting.erase(it);
            } else if (fits(bitmap)) {
                const auto began = Clock::now();
                renderer->prepare(bitmap);
                learnTexturePace(bitmap, msSince(began));
                madeOne = true;
                it = waiting.erase(it);
            } else {
                ++it;
            }
        }
        if (waiting.empty()) {
            readyNow.push_back(std::move(preparation->ready));
            preparation = preparations_.erase(preparation);
        } else {
            ++preparation;
        }
    }
    // Last, as a callback may ask for another preparation.
    for (auto& ready : readyNow) {
        if (ready) ready();
    }
}

namespace {
// Converted before multiplying, so that large sizes do not overflow an integer product.
double pixelsOf(const Bitmap& bitmap) { return static_cast<double>(bitmap.width) * bitmap.height; }
}  // namespace

double ImagePreparer::expectedTextureMs(const Bitmap& bitmap) const {
    return texturePaceMsPerPixel_ * pixelsOf(bitmap);
}

void ImagePreparer::learnTexturePace(const Bitmap& bitmap, double ms) {
    if (pixelsOf(bitmap) <= 0) return;
    const double pace = ms / pixelsOf(bitmap);
    // 0 means nothing measured yet, so the first pace is taken as it is. After that each new one
    // counts half: 4, then 8, then 2 give 4, 6 and 4.
    texturePaceMsPerPixel_ = texturePaceMsPerPixel_ == 0 ? pace : (texturePaceMsPerPixel_ + pace) / 2;
}

// Returns when no job is queued or being decoded. The pixels still wait in jobs_ until step()
// hands them over.
void ImagePreparer::waitForWorkers() {
    std::unique_lock<std::mutex> lock(mutex_);
    finished_.wait(lock, [this] { return unfinished_ == 0; });
}

// A job counts until takeDecodedPixels() removes it, so a finished one not yet handed over is not
// started again.
bool ImagePreparer::isDecoding(const Bitmap& bitmap) const {
    return std::any_of(jobs_.begin(), jobs_.end(), [&](const auto& job) { return job->key == &bitmap; });
}

void ImagePreparer::decodeOnWorker(const std::shared_ptr<const Bitmap>& bitmap) {
    auto job = std::make_shared<Job>();
    // Held weakly, so a job does not keep an unwanted bitmap alive. The worker uses only the
    // copied path and size, never the Bitmap itself.
    job->bitmap = bitmap;
    job->key = bitmap.get();
    job->path = bitmap->path;
    job->width = bitmap->width;
    job->height = bitmap->height;
    jobs_.push_back(job);
    if (workers_.empty()) startWorkers();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        queue_.push_back(std::move(job));
        ++unfinished_;
    }
    wake_.notify_one();
}

void ImagePreparer::takeDecodedPixels() {
    std::vector<std::shared_ptr<Job>> finished;
    {
        // Workers write done and pixels under this lock. The handover below runs outside it, so a
        // decode in surface() does not hold them up.
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto it = jobs_.begin(); it != jobs_.end();) {
            if ((*it)->done) {
                finished.push_back(std::move(*it));
                it = jobs_.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (const auto& job : finished) {
        auto bitmap = job->bitmap.lock();
        if (!bitmap) {
            if (job->pixels != nullptr) SDL_FreeSurface(job->pixels);
        } else if (job->pixels != nullptr) {
            bitmap->adoptPixels(job->pixels);
        } else {
            bitmap->surface();  // tries once more here, and reports the file that cannot be decoded
        }
        // The surface now belongs to the bitmap or is freed.
        job->pixels = nullptr;
    }
}

void ImagePreparer::startWorkers() {
    // SDL_image sets up its PNG reader on first use; that is done here, once,
    // before any worker could race to it.
    IMG_Init(IMG_INIT_PNG);
    const unsigned cores = std::thread::hardware_concurrency();
    // Leaves one core free where it can, within 1 to 4 workers: 8 cores give 4, 2 give 1, and an
    // unknown count, reported as 0, gives 1.
    const unsigned count = std::clamp(cores > 1 ? cores - 1 : 1u, 1u, 4u);
    for (unsigned i = 0; i < count; ++i) workers_.emplace_back([this] { workerLoop(); });
}

void ImagePreparer::workerLoop() {
    for (;;) {
        std::shared_ptr<Job> job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            // Tested before the queue, so shutdown does not wait for jobs not yet begun.
            if (stopping_) return;
            job = std::move(queue_.front());
            queue_.pop_front();
        }
        std::string error;
        // Decodes without the lock, so that workers run side by side and the event thread can go
        // on queueing.
        SDL_Surface* pixels = Bitmap::decodePixels(job->path, job->width, job->height, &error);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            job->pixels = pixels;
            job->error = std::move(error);
            job->done = true;
            --unfinished_;
        }
        finished_.notify_all();
    }
}

}  // namespace platform
