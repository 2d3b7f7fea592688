// Touch: hit testing, focus, global listeners, taps and the mouse.
#include "platform/display/Touch.h"

#include <cmath>

#include <SDL.h>

#include "platform/Runtime.h"
#include "platform/display/ContentScaling.h"
#include "platform/display/Group.h"

namespace platform {

namespace {

// Turns SDL input into touch and tap events in content coordinates. handleSdlEvent only queues
// touches, and deliverQueued later dispatches them in order. A dispatched touch goes to the
// focused object alone if there is one, otherwise to the hit objects and then to the global
// listeners until one handles it; a short, still touch is then delivered as a tap too. active_
// keeps the start of each touch between its events. Listeners may change the tree, the focus and
// the listener list while they run, so delivery goes over copies and shared pointers.
bool receivesTouches(const DisplayObject& object) {
    return (object.isVisible() && object.alpha() > 0) || object.isHitTestable();
}

bool collectHits(const std::shared_ptr<DisplayObject>& object, const Matrix& world, double x, double y,
                 std::vector<std::shared_ptr<DisplayObject>>& out) {
    // A group that fails this test hides its whole subtree from touches.
    if (!receivesTouches(*object)) return false;
    const Point local = world.inverse().apply(x, y);
    if (!object->isGroup()) {
        if (!object->containsLocalPoint(local.x, local.y)) return false;
        out.push_back(object);
        return true;
    }
    const auto& group = static_cast<const Group&>(*object);
    // The clip area is compared in the group's own coordinates, before the child offset is
    // applied.
    if (auto clip = group.clipArea(); clip && group.isHitTestMasked && !clip->contains(local.x, local.y)) return false;
    const Matrix inner = world * group.childOffset();
    bool any = false;
    const auto& children = group.children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        // The walk does not stop at the first hit: siblings behind it are listed too, because the
        // front one may leave the event unhandled.
        if (collectHits(*it, inner * (*it)->localTransform(), x, y, out)) any = true;
    }
    // A group is hit only through its children, and it follows them in the list, so an event
    // reaches the innermost object first and then its parents.
    if (any) out.push_back(object);
    return any;
}

}  // namespace

Touch::Touch(Runtime& runtime, Group& root) : runtime_(runtime), root_(root) {}

std::vector<std::shared_ptr<DisplayObject>> Touch::hitTest(double x, double y) const {
    std::vector<std::shared_ptr<DisplayObject>> hits;
    const auto& children = root_.children();
    const Matrix inner = root_.localTransform() * root_.childOffset();
    // The walk starts at the root's children, so the root itself is never among the hits.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        collectHits(*it, inner * (*it)->localTransform(), x, y, hits);
    }
    return hits;
}

std::shared_ptr<DisplayObject> Touch::liveFocus(int id) const {
    auto byId = focusById_.find(id);
    if (byId != focusById_.end()) {
        // A focus set for this id wins over the general one. A target that was destroyed or has
        // left the stage is passed over, so the touch falls back to the general focus and then to
        // hit testing.
        if (auto object = byId->second.lock(); object && object->isOnStage()) return object;
    }
    if (auto object = focusAll_.lock(); object && object->isOnStage()) return object;
    return nullptr;
}

DisplayObject* Touch::focus(int id) const { return liveFocus(id).get(); }

void Touch::setFocus(const std::shared_ptr<DisplayObject>& object) { focusAll_ = object; }

void Touch::setFocus(const std::shared_ptr<DisplayObject>& object, int id) {
    if (object) {
        focusById_[id] = object;
    } else {
        focusById_.erase(id);
    }
}

void Touch::releaseFocusOf(const DisplayObject* object) {
    if (focusAll_.lock().get() == object) focusAll_.reset();
    std::erase_if(focusById_, [object](const auto& entry) { return entry.second.lock().get() == object; });
}

ListenerId Touch::addListener(TouchListener listener) {
    // Touch and tap listeners share one list and one id counter, so removeListener serves both.
    listeners_.push_back(GlobalListener{nextListener_, std::move(listener), nullptr});
    return nextListener_++;
}

ListenerId Touch::addTapListener(TapListener listener) {
    listeners_.push_back(GlobalListener{nextListener_, nullptr, std::move(listener)});
    return nextListener_++;
}

bool Touch::removeListener(ListenerId id) {
    for (auto it = listeners_.begin(); it != listeners_.end(); ++it) {
        if (it->id == id) {
            listeners_.erase(it);
            return true;
        }
    }
    return false;
}

void Touch::dispatch(int id, TouchPhase phase, double x, double y) {
    if (!enabled_) return;
    const double now = runtime_.nowMs();
    // A move or an end whose beginning was not seen is treated as starting here, so it has a start
    // point and time to be measured against.
    if (phase == TouchPhase::Began || active_.find(id) == active_.end()) {
        active_[id] = Active{x, y, now};
    }
    Active& touch = active_[id];
    // The flag stays set, so a touch that wanders off and comes back does not count as a tap.
    if (std::hypot(x - touch.xStart, y - touch.yStart) > kTapDistance) touch.movedFar = true;
    TouchEvent event{phase, x, y, touch.xStart, touch.yStart, now, id, nullptr, false};
    const bool isTap = phase == TouchPhase::Ended && !touch.movedFar && now - touch.startTime <= kTapTimeMs;
    // Erasing invalidates the `touch` reference, so the event and isTap must be worked out before
    // this. It also means that listeners run with the ended touch already forgotten.
    if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) active_.erase(id);

    bool handled = false;
    if (auto focused = liveFocus(id)) {
        event.focused = true;
        focused->dispatchTouch(event);
        // A focused object takes the touch whatever dispatchTouch returns; neither the objects
        // under the point nor the global listeners see it.
        handled = true;
    } else {
        for (const auto& object : hitTest(x, y)) {
            if (object->hasTouchListeners() && object->dispatchTouch(event)) {
                handled = true;
                break;
            }
        }
    }
    if (!handled) {
        // The copy keeps the loop valid when a listener adds or removes others. hasListener then
        // skips those removed meanwhile, and new ones wait for the next touch.
        std::vector<std::pair<ListenerId, TouchListener>> global;
        for (const auto& listener : listeners_) {
            if (listener.touch) global.emplace_back(listener.id, listener.touch);
        }
        for (auto& [listenerId, listener] : global) {
            if (hasListener(listenerId) && listener(event)) break;
        }
    }
    // The tap follows the touch event even when that was handled.
    if (isTap) deliverTap(x, y, now);
}

void Touch::deliverTap(double x, double y, double time) {
    // Each tap is compared with the one before it, not with the first of the series, so quick taps
    // close together count 1, 2, 3 and on, and a late or distant one starts again at 1.
    const bool continues = time - lastTapTime_ <= kMultiTapMs && std::hypot(x - lastTapX_, y - lastTapY_) <= 2 * kTapDistance;
    tapCount_ = continues ? tapCount_ + 1 : 1;
    lastTapTime_ = time, lastTapX_ = x, lastTapY_ = y;
    TapEvent event{x, y, tapCount_, time, nullptr};
    // The objects are looked up again because touch listeners may just have changed the tree.
    // Focus plays no part in taps.
    for (const auto& object : hitTest(x, y)) {
        if (object->hasTapListeners() && object->dispatchTap(event)) return;
    }
    std::vector<std::pair<ListenerId, TapListener>> global;
    for (const auto& listener : listeners_) {
        if (listener.tap) global.emplace_back(listener.id, listener.tap);
    }
    for (auto& [listenerId, listener] : global) {
        if (hasListener(listenerId) && listener(event)) return;
    }
}

bool Touch::hasListener(ListenerId id) const {
    for (const auto& listener : listeners_) {
        if (listener.id == id) return true;
    }
    return false;
}

void Touch::inject(int id, TouchPhase phase, double x, double y) { queue_.push_back(Queued{id, phase, x, y}); }

void Touch::deliverQueued() {
    if (queue_.empty()) return;
    std::vector<Queued> pending;
    // Touches injected by listeners during delivery land in the emptied queue and wait for the
    // next call, so the loop ends and its vector is not changed under it.
    pending.swap(queue_);
    for (const auto& touch : pending) dispatch(touch.id, touch.phase, touch.x, touch.y);
}

void Touch::handleSdlEvent(const SDL_Event& event, const ContentScaling& scaling, double pointScale) {
    // Mouse positions come in window units, which pointScale turns into pixels before the
    // conversion to content units.
    auto content = [&](int px, int py) { return scaling.pixelToContent(px * pointScale, py * pointScale); };
    auto finger = [&](float nx, float ny) {  // SDL gives fingers in 0..1 of the window
        return scaling.pixelToContent(nx * scaling.pixelWidth(), ny * scaling.pixelHeight());
    };
    // Finger ids become touch ids from 2 up; the mouse is 1.
    auto fingerId = [](SDL_FingerID id) { return 2 + static_cast<int>(id & 0x3fffffff); };
    const Point centre = scaling.pixelToContent(scaling.pixelWidth() / 2.0, scaling.pixelHeight() / 2.0);
    auto mouse = [&](TouchPhase phase, Point p) {
        inject(1, phase, p.x, p.y);
        if (mirroring_) {
            const Point second = mirrored(p, centre);
            inject(kMirroredFingerId, phase, second.x, second.y);
        }
    };
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
            // SDL can also report a finger as a mouse, marked with SDL_TOUCH_MOUSEID. Those events
            // are dropped here and below, since the finger events already deliver the touch.
            if (event.button.button != SDL_BUTTON_LEFT || event.button.which == SDL_TOUCH_MOUSEID) return;
            mouseDown_ = true;
            // Decided once per press, so letting go of the key during a drag does not leave the
            // second touch without its end.
            mirroring_ = (SDL_GetModState() & (KMOD_ALT | KMOD_CTRL)) != 0;
            mouse(TouchPhase::Began, content(event.button.x, event.button.y));
            break;
        case SDL_MOUSEMOTION:
            if (!mouseDown_ || event.motion.which == SDL_TOUCH_MOUSEID) return;
            mouse(TouchPhase::Moved, content(event.motion.x, event.motion.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button != SDL_BUTTON_LEFT || !mouseDown_ || event.button.which == SDL_TOUCH_MOUSEID) return;
            mouseDown_ = false;
            mouse(TouchPhase::Ended, content(event.button.x, event.button.y));
            // Cleared only after the end was sent, because mouse() reads it to end the second
            // touch as well.
            mirroring_ = false;
            break;
        case SDL_WINDOWEVENT:
            // A press cut short by the window losing the focus is cancelled.
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST && mouseDown_) {
                mouseDown_ = false;
                // active_ keeps no latest position, so the cancel reports where the press began,
                // or 0, 0 when the press has not been dispatched yet.
                auto it = active_.find(1);
                const double x = it != active_.end() ? it->second.xStart : 0;
                const double y = it != active_.end() ? it->second.yStart : 0;
                inject(1, TouchPhase::Cancelled, x, y);
                if (mirroring_) inject(kMirroredFingerId, TouchPhase::Cancelled, x, y);
                mirroring_ = false;
            }
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const Point p = finger(event.tfinger.x, event.tfinger.y);
            const TouchPhase phase = event.type == SDL_FINGERDOWN   ? TouchPhase::Began
                                     : event.type == SDL_FINGERUP ? TouchPhase::Ended
                                                                  : TouchPhase::Moved;
            inject(fingerId(event.tfinger.fingerId), phase, p.x, p.y);
            break;
        }
        default:
            break;
    }
}

}  // namespace platform
