// VLTouchControl: one stream of "touchControl" events from many fingers.
#include "vlplinthlibrary/controls/VLTouchControl.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/Runtime.h"
#include "platform/display/Display.h"
#include "vlplinthlibrary/core/VLContext.h"

namespace vl {

// Listens on one group and keeps the ids of the held fingers in touchIds_, oldest first, so that
// the last one is the finger being followed. onTouch() updates that list and passes on the first
// press, the moves of the followed finger and the last lift as runtime events. activate() has to
// be called before touches arrive, and deactivate() undoes it.
VLTouchControl::VLTouchControl(Context& context, VLTouchControlParams params)
    : context_(context), group_(std::move(params.group)) {
    initialize();
    calibrate();
}

VLTouchControl::~VLTouchControl() {
    // The listener captures this, so it must not stay on a group that outlives the control.
    if (listener_ != 0 && group_) group_->removeListener(listener_);
}

void VLTouchControl::activate() {
    // A nonzero listener_ means already listening; a second call adds no second listener, which
    // would report each touch twice.
    if (listener_ != 0 || !group_) return;
    listener_ = group_->addTouchListener([this](const platform::TouchEvent& event) { return onTouch(event); });
}

void VLTouchControl::deactivate() {
    if (listener_ != 0 && group_) group_->removeListener(listener_);
    listener_ = 0;
    removeFocus();
    // Sent even when no finger is down, with the last position known.
    nlohmann::json end{{"name", kEventName}, {"phase", "ended"}};
    if (x_) end["x"] = *x_;
    if (y_) end["y"] = *y_;
    context_.runtime().events().dispatch(kEventName, end);
    touchIds_.clear();
    touches_.clear();
}

void VLTouchControl::setFocus() {
    if (auto* display = context_.find<platform::Display>()) display->touch().setFocus(group_);
}

void VLTouchControl::removeFocus() {
    if (auto* display = context_.find<platform::Display>()) display->touch().setFocus(nullptr);
}

void VLTouchControl::dispatch(const platform::TouchEvent& event) {
    nlohmann::json record{{"name", kEventName},   {"phase", platform::touchPhaseName(event.phase)},
                          {"x", event.x},         {"y", event.y},
                          {"xStart", event.xStart}, {"yStart", event.yStart},
                          {"id", event.id},       {"time", event.time}};
    context_.runtime().events().dispatch(kEventName, record);
}

bool VLTouchControl::onTouch(const platform::TouchEvent& event) {
    // Read before the switch changes touchIds_: after the erase below, the list no longer tells
    // whether the lifted finger was the active one.
    const std::optional<int> active = touchIds_.empty() ? std::nullopt : std::optional<int>(touchIds_.back());
    switch (event.phase) {
        case platform::TouchPhase::Began:
            if (touchIds_.empty()) {
                setFocus();
                dispatch(event);
            }
            // With fingers 1 and 2 down the list is {1, 2} and 2 is followed. Lifting 1 leaves 2
            // in charge; lifting 2 hands over to 1. Neither sends an event.
            touchIds_.push_back(event.id);
            touches_[event.id] = event;
            x_ = event.x, y_ = event.y;
            break;
        case platform::TouchPhase::Ended:
        case platform::TouchPhase::Cancelled:
            touchIds_.erase(std::remove(touchIds_.begin(), touchIds_.end(), event.id), touchIds_.end());
            touches_.erase(event.id);
            if (touchIds_.empty()) {
                removeFocus();
                dispatch(event);
            } else if (active == event.id) {
                // The previous finger takes over from where it began.
                const platform::TouchEvent& previous = touches_[touchIds_.back()];
                x_ = previous.x, y_ = previous.y;
            }
            break;
        case platform::TouchPhase::Moved:
            if (active == event.id) {
                dispatch(event);
                x_ = event.x, y_ = event.y;
            }
            break;
    }
    return true;
}

}  // namespace vl
