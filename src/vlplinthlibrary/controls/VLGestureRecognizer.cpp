// VLGestureRecognizer: the area test, per-finger classification and the
// common-gesture analysis.
#include "vlplinthlibrary/controls/VLGestureRecognizer.h"

#include <cmath>

#include "platform/display/Display.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLError.h"

namespace vl {

namespace {

// Turns the touch events that reach parentGroup into one gesture shared by the fingers taking
// part. start() attaches touchEventListener(), which keeps each finger's latest event and
// classification in touches_ and has analiseGestures() compare them. startRecognizing gates this:
// a touch beginning inside the area opens it, and a reported gesture or the end of all stored
// fingers closes it. touchIDs_ separately records the captured fingers, so that stop() can release
// them.
bool isEnd(platform::TouchPhase phase) {
    return phase == platform::TouchPhase::Ended || phase == platform::TouchPhase::Cancelled;
}

}  // namespace

VLGestureRecognizer::VLGestureRecognizer(Context& context, VLGestureRecognizerParams params)
    : context_(context), p_(std::move(params)) {
    // The test reads p_ because params has already been moved from.
    if (!p_.group || !p_.parentGroup) throw Error("ERROR : VLGestureRecognizer : new - group and parentGroup are required");
}

VLGestureRecognizer::~VLGestureRecognizer() { stop(); }

void VLGestureRecognizer::start() {
    // listener_ is 0 while detached, so a second start() adds no second listener but still forgets
    // the stored fingers.
    if (listener_ == 0) {
        // The recognizer's owner keeps it alive while it listens; stop() (or
        // the destructor) detaches before it goes.
        listener_ = p_.parentGroup->addTouchListener([this](const platform::TouchEvent& e) { return touchEventListener(e); });
    }
    touches_.clear();
}

void VLGestureRecognizer::stop(bool /*keepMultiTouchEnabled*/) {
    if (listener_ != 0) p_.parentGroup->removeListener(listener_);
    listener_ = 0;
    for (const auto& [id, held] : touchIDs_) capture(id, false);
    touchIDs_.clear();
}

void VLGestureRecognizer::capture(int touchId, bool on) {
    auto* display = context_.find<platform::Display>();
    if (display == nullptr) return;
    // Releasing gives up only a focus that parentGroup still holds; one that has passed to another
    // object stays there.
    if (on) {
        display->touch().setFocus(p_.parentGroup, touchId);
    } else if (display->touch().focus(touchId) == p_.parentGroup.get()) {
        display->touch().setFocus(nullptr, touchId);
    }
}

// With the default limits, a travel of (40, 10) is flat enough for a right swipe and (40, 35) is a
// bottom right one. (40, 25) shows nothing: it is too steep for the first and too short downwards
// for the second.
std::string VLGestureRecognizer::classify(double dx, double dy) const {
    const double minH = p_.minHorizontalDeltaForSwipe, limitV = p_.verticalLimitForHorizontalSwipe;
    const double minV = p_.minVerticaDeltaForSwipe, limitH = p_.horizontalLimitForVerticalSwipe;
    // The sign tests keep a finger without travel from counting as a swipe even when a minimum is
    // 0.
    const bool right = dx > 0 && dx >= minH, left = dx < 0 && -dx >= minH;
    const bool down = dy > 0 && dy >= minV, up = dy < 0 && -dy >= minV;
    const bool flatV = -limitV <= dy && dy <= limitV, flatH = -limitH <= dx && dx <= limitH;
    if (right && flatV) return kGestureSwipeRight;
    if (right && down) return kGestureSwipeBottomRight;
    if (right && up) return kGestureSwipeUpperRight;
    if (left && down) return kGestureSwipeBottomLeft;
    if (left && up) return kGestureSwipeUpperLeft;
    if (left && flatV) return kGestureSwipeLeft;
    if (down && flatH) return kGestureSwipeDown;
    if (up && flatH) return kGestureSwipeUp;
    return "";
}

bool VLGestureRecognizer::touchEventListener(const platform::TouchEvent& event) {
    if (event.phase == platform::TouchPhase::Began) {
        const platform::Point local = p_.group->contentToLocal(event.x, event.y);
        if (std::abs(local.x) < p_.group->width() && std::abs(local.y) < p_.group->height()) {
            startRecognizing = true;
            touches_[event.id] = {event, ""};
        }
        // Fingers that begin outside the area are captured too; they just do not open recognition.
        touchIDs_[event.id] = true;
        capture(event.id, true);
    } else if (event.phase == platform::TouchPhase::Moved && startRecognizing) {
        touches_[event.id] = {event, classify(event.x - event.xStart, event.y - event.yStart)};
        analiseGestures();
    } else if (isEnd(event.phase) && startRecognizing) {
        auto stored = touches_.find(event.id);
        const platform::TouchEvent& start = stored != touches_.end() ? stored->second.event : event;
        // start may refer into touches_, so the distance is worked out before the entry is
        // overwritten below.
        const bool still = std::abs(event.x - start.xStart) <= p_.deltaLimitForTap &&
                           std::abs(event.y - start.yStart) <= p_.deltaLimitForTap;
        touches_[event.id] = {event, still ? kGestureTap : ""};
        analiseGestures();
    }
    if (isEnd(event.phase)) {
        capture(event.id, false);
        touchIDs_.erase(event.id);
    }
    return true;
}

void VLGestureRecognizer::analiseGestures() {
    if (touches_.empty()) return resetRecognitionIfNeeded();
    const std::string gesture = touches_.begin()->second.gesture;
    bool common = !gesture.empty();
    // In a two-finger tap the first finger to lift shows a tap while the other still shows "", so
    // nothing is reported until the second lifts as well.
    for (const auto& [id, touch] : touches_) common = common && touch.gesture == gesture;
    if (!common) return resetRecognitionIfNeeded();
    startRecognizing = false;
    VLGestureTouches recognised;
    // Recognition is closed and touches_ emptied before the callback runs, so the callback sees a
    // finished state and the same fingers' further moves are ignored.
    recognised.swap(touches_);
    if (p_.callback) p_.callback(gesture, static_cast<int>(recognised.size()), recognised);
}

void VLGestureRecognizer::resetRecognitionIfNeeded() {
    // A finger still down may yet complete the gesture, so the entries of lifted fingers are kept
    // until the last one has ended.
    for (const auto& [id, touch] : touches_) {
        if (!isEnd(touch.event.phase)) return;
    }
    startRecognizing = false;
    touches_.clear();
}

}  // namespace vl
