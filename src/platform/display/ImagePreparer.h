// ImagePreparer: gets bitmaps ready to draw before they are shown, so that
// the frame that first shows a scene neither decodes an image file nor makes
// a texture. Files are decoded on worker threads (a few, started on first
// use); on the event thread, once a frame, step() hands the decoded pixels
// to their bitmaps, has the renderer make their textures (as many as fit in
// a few milliseconds, at least one) and tells each caller whose bitmaps are
// all ready. With Decoding::AtOnce (a virtual clock, where frames take no
// real time) prepare() does all of it at once and answers ready at once.
//
// The bitmaps themselves are only touched on the event thread: a worker
// sees a copy of the file name and size, and its pixels wait in its job
// until step() takes them. A bitmap that a draw decodes first keeps its own
// pixels; the worker's are freed.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/display/Renderer.h"

namespace platform {

class ImagePreparer {
public:
    enum class Decoding { OnWorkers, AtOnce };
    using PreparationId = std::uint64_t;  // 0: none (ready already)

    explicit ImagePreparer(Decoding decoding = Decoding::OnWorkers) : decoding_(decoding) {}
    ~ImagePreparer();
    ImagePreparer(const ImagePreparer&) = delete;
    ImagePreparer& operator=(const ImagePreparer&) = delete;

    // Starts getting `bitmaps` ready for `renderer` (kept alive until then);
    // `ready` runs on the event thread once they are: inside this call (and
    // 0 is answered) when nothing is left to do or decoding is AtOnce, else
    // from a later step().
    PreparationId prepare(std::vector<std::shared_ptr<const Bitmap>> bitmaps, Renderer& renderer,
                          std::function<void()> ready);
    // Forgets a preparation: its `ready` never runs (decoding already asked
    // for goes on, and its pixels still reach their bitmaps).
    void cancel(PreparationId id);
    bool isPending(PreparationId id) const;
    bool idle() const { return preparations_.empty() && jobs_.empty(); }

    // One frame's share of the work (event thread); `renderer` null makes no
    // textures (the first draw will).
    void step(Renderer* renderer);

    Decoding decoding() const { return decoding_; }
    void setDecoding(Decoding decoding) { decoding_ = decoding; }
    // Blocks until the workers have decoded every file asked for (tests).
    void waitForWorkers();
    // Work on textures per frame before the rest waits for the next one: a
    // texture is begun only while the time it is expected to take (its
    // pixels at the pace of the textures made so far) still fits, and the
    // first of a frame always is.
    static constexpr double kTextureBudgetMs = 4;

private:
    // One file to decode; `bitmap` is read on the event thread only, the
    // rest under the mutex once the job is queued.
    struct Job {
        std::weak_ptr<const Bitmap> bitmap;
        const Bitmap* key = nullptr;
        std::string path;
        int width = 0, height = 0;
        SDL_Surface* pixels = nullptr;
        std::string error;
        bool done = false;
    };
    struct Preparation {
        PreparationId id;
        std::vector<std::shared_ptr<const Bitmap>> waiting;  // not ready yet
        std::function<void()> ready;
    };

    double expectedTextureMs(const Bitmap& bitmap) const;
    void learnTexturePace(const Bitmap& bitmap, double ms);
    void decodeOnWorker(const std::shared_ptr<const Bitmap>& bitmap);
    bool isDecoding(const Bitmap& bitmap) const;
    void takeDecodedPixels();
    void startWorkers();
    void workerLoop();

    Decoding decoding_;
    PreparationId nextId_ = 1;
    double texturePaceMsPerPixel_ = 0;  // the latest texture counting half
    std::vector<Preparation> preparations_;
    std::vector<std::shared_ptr<Job>> jobs_;  // asked for and not yet taken (event thread)

    mutable std::mutex mutex_;
    std::condition_variable wake_, finished_;
    std::deque<std::shared_ptr<Job>> queue_;  // guarded by mutex_
    int unfinished_ = 0;                      // guarded by mutex_
    bool stopping_ = false;                   // guarded by mutex_
    std::vector<std::thread> workers_;
};

}  // namespace platform
