// VLDPad: sectors, presses per touch id, and the hold repeat.
#include "vlplinthlibrary/controls/VLDPad.h"

#include <algorithm>

#include "platform/Runtime.h"
#include "platform/display/Display.h"
#include "vlplinthlibrary/controls/VLControlsStyle.h"
#include "vlplinthlibrary/controls/ReferenceAnchor.h"
#include "vlplinthlibrary/core/VLError.h"
#include "vlplinthlibrary/core/VLPresentationContracts.h"
#include "vlplinthlibrary/core/VLScreenDimensions.h"

namespace vl {

namespace {

// Edges included.
bool inTriangle(platform::Point p, platform::Point a, platform::Point b, platform::Point c) {
    // Each cross product tells on which side of an edge p lies. Inside, the three never have
    // opposite signs, whichever way round the corners are listed; a zero means p is on an edge's
    // line and counts for neither sign. With corners (0,0), (-50,-50), (50,-50), the point (0,-10)
    // gives 500, 4000, 500 and is inside; (0,-60) gives 3000, -1000, 3000 and is outside.
    auto cross = [](platform::Point o, platform::Point u, platform::Point v) {
        return (u.x - o.x) * (v.y - o.y) - (u.y - o.y) * (v.x - o.x);
    };
    const double d1 = cross(p, a, b), d2 = cross(p, b, c), d3 = cross(p, c, a);
    const bool negative = d1 < 0 || d2 < 0 || d3 < 0, positive = d1 > 0 || d2 > 0 || d3 > 0;
    return !(negative && positive);
}

// Every direction needs its sheet: the loader's own errors say which half is missing.
void requireSheet(const VLDPadButtonParams& params) {
    // The description is tested first, so a direction with both halves missing reports the
    // sheetInfo error.
    if (params.sheetInfo.is_null()) throw Error("ERROR : VLUtil : newImageSheet - sheetInfo could not be created");
    if (params.imageSheet.is_null()) throw Error("ERROR : VLUtil : newImageSheet - imageSheet could not be created");
}

}  // namespace

VLDPadButton::VLDPadButton(std::string id, std::shared_ptr<platform::DisplayObject> normal,
                           std::shared_ptr<platform::DisplayObject> over)
    : id_(std::move(id)), normal_(std::move(normal)), over_(std::move(over)) {
    setAnchorChildren(true);
    if (normal_) insert(normal_);
    if (over_) insert(over_);
    // Run after both looks are in the group, so that the button starts with the normal look at
    // alpha 1 and the pressed one at 0. Either look may be null.
    setPressed(false);
}

// Both looks stay in the group and only their alphas change. Nothing is reported from here; that
// is left to the pad's touch handler and its repeat.
void VLDPadButton::setPressed(bool pressed) {
    pressed_ = pressed;
    if (normal_) normal_->setAlpha(pressed ? 0 : 1);
    if (over_) over_->setAlpha(pressed ? 1 : 0);
}

std::shared_ptr<VLDPad> VLDPad::create(Context& context, VLDPadParams params) {
    auto pad = std::make_shared<VLDPad>(Private{}, context, std::move(params));
    // Building is a separate step because build() calls shared_from_this(), which works only once
    // a shared_ptr owns the pad, so not in the constructor.
    pad->build();
    return pad;
}

VLDPad::VLDPad(Private, Context& context, VLDPadParams params) : context_(context), p_(std::move(params)) {}

// The timer callbacks hold weak pointers and would do nothing after this, but the repeating timer
// would keep firing until cancelled.
VLDPad::~VLDPad() {
    stopHoldDelay();
    stopHoldRefresh();
}

std::shared_ptr<VLDPadButton> VLDPad::makeButton(const VLDPadButtonParams& params) {
    requireSheet(params);
    auto style = controlsStyle<contract::StyleFactories>(context_);
    auto image = [&](const std::string& frame) {
        // Without a style the button is still made, placed and registered, only with no pictures.
        return style ? style->newImage({{"imageSheet", params.imageSheet}, {"sheetInfo", params.sheetInfo}, {"name", frame}})
                     : nullptr;
    };
    auto button = std::make_shared<VLDPadButton>(params.id, image(params.defaultImageName), image(params.overImageName));
    double anchorX = params.anchorX, anchorY = params.anchorY;
    anchorFromReferencePoint(params.referencePoint, anchorX, anchorY);
    button->setAnchor(anchorX, anchorY);
    button->setPosition(params.xButtonOffset, params.yButtonOffset);
    insert(button);
    // Keyed by the reported id: if two directions were given the same id, the later one would
    // replace the earlier here, while sectors_ would still hold both.
    buttons_[params.id] = button;
    return button;
}

void VLDPad::build() {
    setAnchorChildren(true);
    anchorFromReferencePoint(p_.referencePoint, p_.anchorX, p_.anchorY);
    setAnchor(p_.anchorX, p_.anchorY);
    if (!p_.center.is_null()) {
        if (auto style = controlsStyle<contract::StyleFactories>(context_)) {
            if (auto picture = style->newImage(p_.center)) insert(picture);
        }
    }
    // A direction without its sheet throws out of makeButton and so out of create(), which then
    // answers no pad at all.
    auto left = makeButton(p_.left), up = makeButton(p_.up), right = makeButton(p_.right), down = makeButton(p_.down);
    // The order has to match the corner pairs in buttonAt, which uses one index for both.
    sectors_ = {up, right, down, left};
    const platform::Bounds content = childrenBounds();
    // The bounds are measured before the touch area is inserted, so they cover only the pictures.
    // Padding counts on both sides: content of 200 by 200 with padding 10 gives an area of 220 by
    // 220.
    const double w = content.width() + 2 * p_.padding, h = content.height() + 2 * p_.padding;
    touchArea_ = platform::Rect::create(w, h);
    touchArea_->setVisible(false);
    // The area is never drawn, so it has to be made hit testable explicitly to receive touches.
    touchArea_->setHitTestable(true);
    insert(touchArea_);
    const ScreenGeometry& screen = context_.get<VLScreenDimensions>().geometry();
    setPosition(p_.x.value_or(screen.centerX - 160), p_.y.value_or(screen.centerY + 75));
    // The pad owns this listener, so a shared pointer in it would keep the pad alive for ever.
    std::weak_ptr<VLDPad> weak = std::static_pointer_cast<VLDPad>(shared_from_this());
    addTouchListener([weak](const platform::TouchEvent& event) {
        auto self = weak.lock();
        return self ? self->onButtonTouch(event) : false;
    });
}

std::shared_ptr<VLDPadButton> VLDPad::buttonAt(double contentX, double contentY) const {
    // Local coordinates of the pad's content, whose centre is the touch area's.
    const platform::Point p = touchArea_->contentToLocal(contentX, contentY);
    const double w = touchArea_->width() / 2, h = touchArea_->height() / 2;
    const platform::Point o{0, 0}, topLeft{-w, -h}, topRight{w, -h}, bottomRight{w, h}, bottomLeft{-w, h};
    const platform::Point corners[4][2] = {{topLeft, topRight}, {topRight, bottomRight}, {bottomLeft, bottomRight},
                                           {topLeft, bottomLeft}};
    // The first match wins, which settles shared edges. With a 220 by 220 area, local (0,-50) is
    // up; (50,-50) lies on the edge between up and right and gives up, as does the exact centre. A
    // point outside the rectangle gives null.
    for (size_t i = 0; i < 4; ++i) {
        if (inTriangle(p, o, corners[i][0], corners[i][1])) return sectors_[i];
    }
    return nullptr;
}

// Focus is set and cleared per touch id, so letting go of one finger leaves the others captured.
// Without a display this does nothing.
void VLDPad::capture(int touchId, bool on) {
    if (auto* display = context_.find<platform::Display>()) {
        display->touch().setFocus(on ? shared_from_this() : nullptr, touchId);
    }
}

void VLDPad::pressButton(const std::shared_ptr<VLDPadButton>& button, int touchId) {
    auto held = focusedTouches_.find(touchId);
    // A touch already on this button changes nothing, which keeps it to one entry in
    // pressedButtons_ and does not restart the hold delay.
    if (held != focusedTouches_.end() && held->second == button) return;
    // A touch holds one button at a time, so the old one is let go first. This also drops the
    // touch's focus, which is why the capture comes afterwards.
    if (held != focusedTouches_.end()) releaseButton(touchId);
    button->setPressed(true);
    capture(touchId, true);
    focusedTouches_[touchId] = button;
    pressedButtons_.push_back(button);
    // The newest press gets a full delay of its own. A repeat still running for an earlier button
    // is stopped, or it would go on at once with the new one, since refresh() takes the last
    // entry.
    resetHoldDelay();
    stopHoldRefresh();
}

void VLDPad::releaseButton(int touchId) {
    auto held = focusedTouches_.find(touchId);
    if (held == focusedTouches_.end()) return;
    // This copy is needed because erasing the map entry below invalidates held.
    std::shared_ptr<VLDPadButton> button = held->second;
    button->setPressed(false);
    capture(touchId, false);
    focusedTouches_.erase(held);
    if (!pressedButtons_.empty() && pressedButtons_.back() == button) {
        stopHoldDelay();
        stopHoldRefresh();
    }
    auto first = std::find(pressedButtons_.begin(), pressedButtons_.end(), button);
    // Removes one entry only: a button held by two fingers is listed twice, and the other finger's
    // entry has to stay.
    if (first != pressedButtons_.end()) pressedButtons_.erase(first);
    // When other presses remain, the delay starts afresh for the latest of them, even if the
    // button let go was an older one.
    if (!pressedButtons_.empty()) {
        resetHoldDelay();
        stopHoldRefresh();
    }
}

// Lets go of every touch without dispatching "released". The loop ends because each call erases
// the entry it was given.
void VLDPad::releaseAllButtons() {
    while (!focusedTouches_.empty()) releaseButton(focusedTouches_.begin()->first);
    stopHoldDelay();
    stopHoldRefresh();
}

bool VLDPad::onButtonTouch(const platform::TouchEvent& event) {
    std::shared_ptr<VLDPadButton> under = buttonAt(event.x, event.y);
    auto heldAt = focusedTouches_.find(event.id);
    std::shared_ptr<VLDPadButton> held = heldAt == focusedTouches_.end() ? nullptr : heldAt->second;
    switch (event.phase) {
        case platform::TouchPhase::Began:
            // A direction already pressed by another finger ignores a new touch that begins on it.
            if (under && !under->pressed()) {
                pressButton(under, event.id);
                report("pressed", *under);
            }
            break;
        case platform::TouchPhase::Moved:
            // A finger that slides off the area keeps its direction, and nothing is reported until
            // it comes back or ends.
            if (!under) break;
            if (under == held) {
                report("moved", *under);
            } else {
                // Reported before pressButton, which releases the old direction itself, so
                // listeners get "released" for the old one ahead of "pressed" for the new. A touch
                // that held nothing so far only gets the "pressed".
                if (held) report("released", *held);
                pressButton(under, event.id);
                report("pressed", *under);
            }
            break;
        case platform::TouchPhase::Ended:
        case platform::TouchPhase::Cancelled:
            if (held && held->pressed()) {
                releaseButton(event.id);
                report("released", *held);
            } else if (held) {
                // Two fingers can share a direction when one slides onto it. Lifting the first
                // clears the pressed look and reports "released"; lifting the second finds it no
                // longer pressed, so only its touch is dropped, without a second report.
                releaseButton(event.id);
            }
            break;
    }
    return true;
}

void VLDPad::report(const char* phase, const VLDPadButton& button, std::uint64_t target) {
    context_.runtime().events().dispatch(
        kDPadEvent, nlohmann::json{{"name", kDPadEvent}, {"phase", phase}, {"target", target}, {"button", button.id()}});
}

void VLDPad::startHoldDelay() {
    // Without a delay time no timer starts, and as the repeat is started from this timer's
    // callback, touches then never lead to one.
    if (!p_.holdDelayTime) return;
    stopHoldDelay();
    std::weak_ptr<VLDPad> weak = std::static_pointer_cast<VLDPad>(shared_from_this());
    holdDelayTimer_ = context_.runtime().performWithDelay(*p_.holdDelayTime, [weak](const platform::TimerEvent&) {
        if (auto self = weak.lock()) {
            // The one-shot timer has fired, so its id is forgotten before the repeat starts and is
            // not cancelled later. With a delay of 500 and a refresh time of 75, the first repeat
            // comes about 575 ms after the press, the next at about 650.
            self->holdDelayTimer_ = 0;
            self->startHoldRefresh();
        }
    });
}

void VLDPad::stopHoldDelay() {
    if (holdDelayTimer_ != 0) context_.runtime().cancelTimer(holdDelayTimer_);
    holdDelayTimer_ = 0;
}

void VLDPad::startHoldRefresh() {
    stopHoldRefresh();
    std::weak_ptr<VLDPad> weak = std::static_pointer_cast<VLDPad>(shared_from_this());
    holdRefreshTimer_ = context_.runtime().performWithDelay(
        p_.holdRefreshTime,
        [weak](const platform::TimerEvent&) {
            if (auto self = weak.lock()) self->refresh();
        },
        0);
}

void VLDPad::stopHoldRefresh() {
    if (holdRefreshTimer_ != 0) context_.runtime().cancelTimer(holdRefreshTimer_);
    holdRefreshTimer_ = 0;
}

void VLDPad::refresh() {
    // back() on an empty vector is undefined, so this test has to come first; it also ends a
    // repeat that has nothing left to report.
    if (pressedButtons_.empty()) {
        stopHoldRefresh();
        return;
    }
    const VLDPadButton& latest = *pressedButtons_.back();
    report("pressed", latest, latest.targetId());
}

}  // namespace vl
