// WPDisplayWrapper: screen capture to a file on the second platform. A
// capture switches background rendering off ("WP8-Display.
// SetBackgroundRendering" {enable false}), then asks the native side once a
// frame to write it ("WP8-Display.TryCaptureScreen" {filename, xMin, xMax,
// yMin, yMax}: device pixels from the top-left corner, all 0 for the whole
// screen) until it answers true, and then switches background rendering on
// again. One capture is pending at a time. Callbacks receive whether the file
// was written: a capture replaced by a newer one reports false at once, and
// one the native side has not written after kMaxAttempts frames gives up and
// reports false, so no caller waits for ever.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/Events.h"
#include "platform/Files.h"
#include "vlplinthlibrary/ads/VLWPWrappers.h"

namespace platform {
class DisplayObject;
class Image;
struct Bounds;
}

namespace vl {

struct CaptureRegion {
    double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
};

// Where `save` writes: the record form {filename, baseDir}.
struct SaveTarget {
    std::string filename;
    platform::Directory baseDir = platform::Directory::Documents;
};

class WPDisplayWrapper {
public:
    using Completion = std::function<void(bool written)>;
    static constexpr int kMaxAttempts = 60;

    explicit WPDisplayWrapper(Context& context);
    ~WPDisplayWrapper();
    WPDisplayWrapper(const WPDisplayWrapper&) = delete;
    WPDisplayWrapper& operator=(const WPDisplayWrapper&) = delete;

    // Captures the region `displayObject` covers (the whole screen without
    // one) to `filename` in `baseDir`; the file counts as unavailable until
    // a capture has written it (a failed one leaves it unavailable).
    void save(const platform::DisplayObject* displayObject, const std::string& filename,
              platform::Directory baseDir = platform::Directory::Documents);
    void save(const platform::DisplayObject* displayObject, const SaveTarget& target);
    // The platform's own capture of `screenBounds` (content units), anchored
    // at its top-left corner and placed at (xMin, yMin); null without a
    // display or when the bounds show nothing. The desktop keeps no photo
    // album, so `saveToAlbum` stores nothing.
    std::shared_ptr<platform::Image> captureBounds(const platform::Bounds& screenBounds, bool saveToAlbum = false);
    void captureScreenToFile(const std::string& path, Completion callback);
    void captureScreenRegionToFile(const std::string& path, const CaptureRegion& region, Completion callback);

    // Add and remove the per-frame capture step; started when made.
    void start();
    void stop();

    bool isFileAvailable() const { return fileAvailable_; }
    // Runs `callback` once when the last save completes (at once when it has).
    void waitForFile(Completion callback);
    bool capturePending() const { return pending_.has_value(); }

private:
    struct Pending {
        std::string path;
        CaptureRegion region;
        Completion callback;
        int attempts = 0;
    };

    void step();
    void finish(bool written);
    CaptureRegion regionOf(const platform::DisplayObject* displayObject) const;

    VLWPWrappers bridge_;
    std::optional<Pending> pending_;
    std::optional<platform::ListenerId> frameListener_;
    bool fileAvailable_ = true;
    Completion waiting_;
};

}  // namespace vl
