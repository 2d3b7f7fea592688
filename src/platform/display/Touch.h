// Touch: delivery of touches to the display tree. The mouse is touch id 1;
// tests and headless runs inject scripted touches with any ids (multi-touch).
// Each touch has the phases began, moved, ended and cancelled; it goes to the
// objects under it from the topmost down until a listener answers true, then
// to the global listeners. An object can take the focus of all touches or of
// one touch id; the focused object then receives that touch wherever it goes.
// A touch that ends near where it began, soon, is also a tap (with a count).
// In a window, a mouse press with Alt (or Ctrl) held makes two fingers: the
// mouse and a second finger mirrored about the window's centre, so pinches
// and two-finger gestures can be made without a touch screen.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "platform/display/DisplayObject.h"

union SDL_Event;

namespace platform {

class Runtime;
class Group;
class ContentScaling;

class Touch {
public:
    Touch(Runtime& runtime, Group& root);

    // Delivers a touch now (positions in content units).
    void dispatch(int id, TouchPhase phase, double x, double y);
    // Queues a touch for the next frame's input phase (the injector).
    void inject(int id, TouchPhase phase, double x, double y);
    void began(int id, double x, double y) { inject(id, TouchPhase::Began, x, y); }
    void moved(int id, double x, double y) { inject(id, TouchPhase::Moved, x, y); }
    void ended(int id, double x, double y) { inject(id, TouchPhase::Ended, x, y); }
    void cancelled(int id, double x, double y) { inject(id, TouchPhase::Cancelled, x, y); }
    // Delivers the queued touches (the display calls it in the input phase).
    void deliverQueued();
    // Mouse events of the window become touch id 1. `pointScale` converts
    // window points to renderer pixels.
    void handleSdlEvent(const SDL_Event& event, const ContentScaling& scaling, double pointScale);

    // Focus: null releases. The per-id focus wins over the focus of all touches.
    void setFocus(const std::shared_ptr<DisplayObject>& object);
    void setFocus(const std::shared_ptr<DisplayObject>& object, int id);
    DisplayObject* focus(int id) const;
    // Releases every focus `object` holds (of all touches and of single ids).
    void releaseFocusOf(const DisplayObject* object);

    // Listeners for touches (and taps) that no object took.
    ListenerId addListener(TouchListener listener);
    ListenerId addTapListener(TapListener listener);
    bool removeListener(ListenerId id);

    // Objects under the point, topmost first (groups after their children).
    std::vector<std::shared_ptr<DisplayObject>> hitTest(double x, double y) const;
    // While disabled (e.g. during scene transitions) touches are dropped.
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    static constexpr double kTapDistance = 10;   // content units
    static constexpr double kTapTimeMs = 500;    // longest tap
    static constexpr double kMultiTapMs = 400;   // gap that keeps counting taps
    static constexpr int kMirroredFingerId = 0x7fff0001;  // the second finger of Alt + mouse
    // The mirrored finger's point for a mouse point: reflected about `centre`.
    static Point mirrored(Point mouse, Point centre) { return {2 * centre.x - mouse.x, 2 * centre.y - mouse.y}; }

private:
    struct Active {
        double xStart, yStart, startTime;
        bool movedFar = false;
    };
    struct Queued {
        int id;
        TouchPhase phase;
        double x, y;
    };
    void deliverTap(double x, double y, double time);
    std::shared_ptr<DisplayObject> liveFocus(int id) const;

    Runtime& runtime_;
    Group& root_;
    bool enabled_ = true;
    std::map<int, Active> active_;
    std::vector<Queued> queue_;
    std::weak_ptr<DisplayObject> focusAll_;
    std::map<int, std::weak_ptr<DisplayObject>> focusById_;
    struct GlobalListener {
        ListenerId id;
        TouchListener touch;
        TapListener tap;
    };
    bool hasListener(ListenerId id) const;
    std::vector<GlobalListener> listeners_;
    ListenerId nextListener_ = 1;
    double lastTapTime_ = -1e9, lastTapX_ = 0, lastTapY_ = 0;
    int tapCount_ = 0;
    bool mouseDown_ = false;
    bool mirroring_ = false;  // the mouse press carries a mirrored second finger
};

}  // namespace platform
