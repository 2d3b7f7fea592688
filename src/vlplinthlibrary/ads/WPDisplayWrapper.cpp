// WPDisplayWrapper: the capture step and its completion.
#include "vlplinthlibrary/ads/WPDisplayWrapper.h"

#include "platform/Device.h"
#include "platform/Runtime.h"
#include "platform/display/Display.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLScreenDimensions.h"

namespace vl {

// Captures the screen or a part of it to a file by asking the native side once per frame until it
// succeeds or the attempts run out. One capture is pending at a time, and a newer request replaces
// it and fails the older one. save() adds a flag and one waiting callback on top, so waitForFile()
// can be called before or after the file is written. Background rendering is off while a capture
// is pending.
WPDisplayWrapper::WPDisplayWrapper(Context& context) : bridge_(context) { start(); }

// The frame listener captures this and must be removed before the object goes.
WPDisplayWrapper::~WPDisplayWrapper() { stop(); }

void WPDisplayWrapper::start() {
    // A second start() would otherwise overwrite the handle and leave the first listener
    // impossible to remove.
    if (frameListener_) return;
    frameListener_ = bridge_.context().runtime().addEnterFrameListener([this](const platform::FrameInfo&) { step(); });
}

void WPDisplayWrapper::stop() {
    if (!frameListener_) return;
    bridge_.context().runtime().removeEnterFrameListener(*frameListener_);
    frameListener_.reset();
}

void WPDisplayWrapper::save(const platform::DisplayObject* displayObject, const std::string& filename,
                            platform::Directory baseDir) {
    // Cleared first, so waitForFile() waits for this capture instead of reporting an earlier file.
    fileAvailable_ = false;
    const std::string path = bridge_.context().files().pathFor(filename, baseDir).string();
    captureScreenRegionToFile(path, regionOf(displayObject), [this](bool written) {
        // Only a written capture makes the file available; the waiting
        // callback hears either outcome, so nobody waits for ever.
        fileAvailable_ = written;
        // Taken out of the member before the call, so the callback may register a new wait without
        // having it wiped. The explicit null is needed because a moved-from std::function has an
        // unspecified value.
        Completion waiting = std::move(waiting_);
        waiting_ = nullptr;
        if (waiting) waiting(written);
    });
}

void WPDisplayWrapper::save(const platform::DisplayObject* displayObject, const SaveTarget& target) {
    save(displayObject, target.filename, target.baseDir);
}

std::shared_ptr<platform::Image> WPDisplayWrapper::captureBounds(const platform::Bounds& screenBounds, bool) {
    auto* display = bridge_.context().find<platform::Display>();
    if (display == nullptr) return nullptr;
    auto image = display->captureBounds(screenBounds);
    if (!image) return nullptr;
    // With the anchor at the top-left corner, the position below puts the image exactly over the
    // area it was taken from.
    image->setAnchor(0, 0);
    image->setPosition(screenBounds.xMin, screenBounds.yMin);
    return image;
}

void WPDisplayWrapper::captureScreenToFile(const std::string& path, Completion callback) {
    captureScreenRegionToFile(path, CaptureRegion{}, std::move(callback));
}

void WPDisplayWrapper::captureScreenRegionToFile(const std::string& path, const CaptureRegion& region,
                                                 Completion callback) {
    bridge_.send("WP8-Display.SetBackgroundRendering", {{"enable", false}});
    // The new request is stored before the old callback runs, so that callback sees a consistent
    // state. If the old request came from save(), its failure also reaches the callback then
    // waiting.
    std::optional<Pending> replaced = std::move(pending_);
    pending_ = Pending{path, region, std::move(callback), 0};
    if (replaced && replaced->callback) replaced->callback(false);  // its caller learns it will never be written
}

void WPDisplayWrapper::waitForFile(Completion callback) {
    // Calls back before returning when the file is already there; otherwise the callback is kept
    // until the pending save ends.
    if (fileAvailable_) {
        if (callback) callback(true);
        return;
    }
    waiting_ = std::move(callback);
}

void WPDisplayWrapper::step() {
    if (!pending_) return;
    ++pending_->attempts;
    const CaptureRegion& region = pending_->region;
    const nlohmann::json answer = bridge_.send("WP8-Display.TryCaptureScreen",
                                               {{"filename", pending_->path}, {"xMin", region.xMin}, {"xMax", region.xMax},
                                                {"yMin", region.yMin}, {"yMax", region.yMax}});
    // Only a JSON true counts as written, so a null answer from an unhandled event uses up an
    // attempt. Success is tested first, so the last permitted attempt can still succeed.
    if (answer == true) {
        finish(true);
    } else if (pending_->attempts >= kMaxAttempts) {
        finish(false);
    }
}

// Clears the capture before calling back, so a callback may start the next one.
void WPDisplayWrapper::finish(bool written) {
    Completion callback = std::move(pending_->callback);
    pending_.reset();
    // Sent before the callback: if that starts another capture, its "enable false" comes later and
    // stays in force.
    bridge_.send("WP8-Display.SetBackgroundRendering", {{"enable", true}});
    if (callback) callback(written);
}

// Content units to device pixels from the screen's top-left corner.
CaptureRegion WPDisplayWrapper::regionOf(const platform::DisplayObject* displayObject) const {
    // The default region is the one captureScreenToFile() passes for the whole screen, so a null
    // object, or one with empty bounds below, captures everything.
    if (displayObject == nullptr) return {};
    Context& context = bridge_.context();
    const auto& screen = context.get<VLScreenDimensions>();
    const DisplayValues display = screen.platformDisplay();
    const auto* device = context.find<platform::DeviceInfo>();
    // Without a usable device height the content height stands in, which makes the scale 1.
    const double pixelHeight = device != nullptr && device->pixelHeight > 0 ? device->pixelHeight : screen.contentHeight();
    const double scale = screen.contentHeight() > 0 ? pixelHeight / screen.contentHeight() : 1.0;
    const platform::Bounds bounds = displayObject->contentBounds();
    if (bounds.empty()) return {};
    // With 960 device pixels for 480 content units the scale is 2; at a screen origin of -20, an
    // xMin of 10 becomes (10 + 20) * 2 = 60. The height's scale serves both axes.
    return CaptureRegion{(bounds.xMin - display.screenOriginX) * scale, (bounds.xMax - display.screenOriginX) * scale,
                         (bounds.yMin - display.screenOriginY) * scale, (bounds.yMax - display.screenOriginY) * scale};
}

}  // namespace vl
