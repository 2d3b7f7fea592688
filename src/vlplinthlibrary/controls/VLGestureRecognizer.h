// VLGestureRecognizer: taps and swipes in eight directions made with one or
// several fingers at once over an area (module "VLGestureRecognizer"). A
// gesture counts when every finger taking part shows it; it is reported to
// the callback with the number of fingers and the fingers' latest events.
// Distances are content units, measured from each finger's start.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/display/DisplayObject.h"

namespace vl {

class Context;

inline constexpr const char* kGestureEvent = "gesture";
inline constexpr const char* kGestureTap = "kTap";
inline constexpr const char* kGestureSwipeLeft = "kSwipeLeft";
inline constexpr const char* kGestureSwipeUpperLeft = "kSwipeUpperLeft";
inline constexpr const char* kGestureSwipeUpperRight = "kSwipeUpperRight";
inline constexpr const char* kGestureSwipeBottomLeft = "kSwipeBottomLeft";
inline constexpr const char* kGestureSwipeBottomRight = "kSwipeBottomRight";
inline constexpr const char* kGestureSwipeRight = "kSwipeRight";
inline constexpr const char* kGestureSwipeDown = "kSwipeDown";
inline constexpr const char* kGestureSwipeUp = "kSwipeUp";

// A finger's latest event and the gesture it shows ("" for none).
struct VLGestureTouch {
    platform::TouchEvent event;
    std::string gesture;
};
using VLGestureTouches = std::map<int, VLGestureTouch>;  // by touch id, in id order

struct VLGestureRecognizerParams {
    std::shared_ptr<platform::DisplayObject> group;        // the recognition area (required)
    std::shared_ptr<platform::DisplayObject> parentGroup;  // receives the touches (required)
    std::function<void(const std::string& gesture, int fingers, const VLGestureTouches& touches)> callback;
    double minHorizontalDeltaForSwipe = 30;
    double verticalLimitForHorizontalSwipe = 20;
    double minVerticaDeltaForSwipe = 30;
    double horizontalLimitForVerticalSwipe = 20;
    double deltaLimitForTap = 10;
};

class VLGestureRecognizer {
public:
    // Throws without `group` or `parentGroup`.
    VLGestureRecognizer(Context& context, VLGestureRecognizerParams params);
    ~VLGestureRecognizer();
    VLGestureRecognizer(const VLGestureRecognizer&) = delete;
    VLGestureRecognizer& operator=(const VLGestureRecognizer&) = delete;

    // The desktop's touch input always takes every finger: there is no
    // multi-touch switch, so start() only attaches the listener and the flag
    // of stop() changes nothing.
    void start();
    // Detaches and releases every captured finger.
    void stop(bool keepMultiTouchEnabled = false);
    bool touchEventListener(const platform::TouchEvent& event);
    // The gesture a finger's travel shows, "" for none.
    std::string classify(double dx, double dy) const;

    bool startRecognizing = false;
    const VLGestureTouches& touches() const { return touches_; }

private:
    void analiseGestures();
    void resetRecognitionIfNeeded();
    void capture(int touchId, bool on);

    Context& context_;
    VLGestureRecognizerParams p_;
    VLGestureTouches touches_;
    std::map<int, bool> touchIDs_;  // fingers captured
    platform::ListenerId listener_ = 0;
};

}  // namespace vl
