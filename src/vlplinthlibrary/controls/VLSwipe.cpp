// VLSwipe: the per-object touch listener and its two checks.
#include "vlplinthlibrary/controls/VLSwipe.h"

#include <cmath>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "platform/display/Display.h"
#include "vlplinthlibrary/core/VLContext.h"

namespace vl {

// Turns the touches of watched objects into "swipe" events, with one record per object, keyed by
// its address. onTouch drives it: a touch-down takes the focus and resets the record, moves are
// compared with the distance limits, and the release is compared with the least speed. swipe()
// gives the focus back, marks the record ended and dispatches, so later phases of that touch
// return early. A record goes when its listener is removed or its object is finalized. The
// destructor detaches from objects that still live, because their listeners hold a pointer to this
// detector.
VLSwipe::~VLSwipe() {
    for (auto& [pointer, record] : records_) {
        if (auto object = record.object.lock()) {
            object->removeListener(record.touchListener);
            object->removeListener(record.finalizeListener);
        }
    }
}

void VLSwipe::addSwipeEventListener(const std::shared_ptr<platform::DisplayObject>& object, VLSwipeParams params) {
    if (!object || hasSwipeEventListener(*object)) return;
    Record& record = records_[object.get()];
    record.object = object;
    record.params = params;
    platform::DisplayObject* raw = object.get();
    // Captures a raw pointer, since a shared one would let the object own itself through its own
    // listener.
    record.touchListener = object->addTouchListener([this, raw](const platform::TouchEvent& event) {
        onTouch(*raw, event);
        return false;
    });
    // Without this, a new object created at the same address would be taken for one already
    // watched.
    record.finalizeListener = object->addFinalizeListener([this](platform::DisplayObject& gone) { records_.erase(&gone); });
}

void VLSwipe::removeSwipeEventListener(platform::DisplayObject& object) {
    auto found = records_.find(&object);
    if (found == records_.end()) return;
    // Both ids live in the record, so the listeners must come off before it is erased.
    object.removeListener(found->second.touchListener);
    object.removeListener(found->second.finalizeListener);
    records_.erase(found);
}

void VLSwipe::capture(platform::DisplayObject& object, int id, bool on) {
    auto* display = context_.find<platform::Display>();
    if (display == nullptr) return;
    display->touch().setFocus(on ? object.shared_from_this() : nullptr, id);
}

namespace {

// The touch's own target (the object it reached), as the events' `target` field.
std::uintptr_t targetOf(const platform::DisplayObject& object, const platform::TouchEvent& event) {
    return reinterpret_cast<std::uintptr_t>(event.target != nullptr ? event.target : &object);
}

}  // namespace

void VLSwipe::swipe(platform::DisplayObject& object, Record& record, const platform::TouchEvent& event,
                    const char* direction) {
    // The focus is returned and the touch marked as ended before the dispatch, so listeners find
    // it already finished.
    capture(object, event.id, false);
    record.ended = true;
    object.events().dispatch("swipe", nlohmann::json{{"name", "swipe"},
                                                     {"direction", direction},
                                                     {"phase", platform::touchPhaseName(event.phase)},
                                                     {"x", event.x},
                                                     {"y", event.y},
                                                     {"xStart", event.xStart},
                                                     {"yStart", event.yStart},
                                                     {"time", event.time},
                                                     {"id", event.id},
                                                     {"target", targetOf(object, event)}});
}

void VLSwipe::onTouch(platform::DisplayObject& object, const platform::TouchEvent& event) {
    auto found = records_.find(&object);
    if (found == records_.end()) return;
    Record& record = found->second;
    if (event.phase == platform::TouchPhase::Began) {
        capture(object, event.id, true);
        record.startMs = event.time;
        record.ended = false;
        return;
    }
    // Also skips the release after a swipe made while moving; swipe() has already given back the
    // focus.
    if (record.ended) return;
    const double dx = event.x - event.xStart, dy = event.y - event.yStart;
    const VLSwipeParams& p = record.params;
    if (event.phase == platform::TouchPhase::Moved) {
        // A touch that reaches the object without its touch-down is timed from its first move.
        if (!record.startMs) record.startMs = event.time;
        // The default limits are infinite, so unless a limit is set just the release speed can
        // make a swipe. The two axes are tested independently.
        if (dx < -p.xLimit) swipe(object, record, event, "left");
        else if (dx > p.xLimit) swipe(object, record, event, "right");
        if (dy < -p.yLimit) swipe(object, record, event, "up");
        else if (dy > p.yLimit) swipe(object, record, event, "down");
    } else if (event.phase == platform::TouchPhase::Ended) {
        capture(object, event.id, false);
        if (!record.startMs) return;
        // A release at the touch-down's own time with travel counts as infinitely fast.
        const double seconds = (event.time - *record.startMs) / 1000;
        // Cleared so that a later touch without a touch-down is not timed from this one.
        record.startMs.reset();
        const double speedX = std::abs(dx) / seconds, speedY = std::abs(dy) / seconds;
        // The test for travel keeps a still axis from counting when the sensitivity is 0, and
        // avoids relying on 0 / 0 when no time has passed.
        if (dx != 0 && speedX >= p.speedSensitivity) swipe(object, record, event, dx < 0 ? "left" : "right");
        if (dy != 0 && speedY >= p.speedSensitivity) swipe(object, record, event, dy < 0 ? "up" : "down");
    }
}

}  // namespace vl
