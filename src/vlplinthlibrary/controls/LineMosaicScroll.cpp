// LineMosaicScroll: dragging, the glide and the per-frame position update.
#include "vlplinthlibrary/controls/LineMosaicScroll.h"

#include <algorithm>
#include <cmath>

namespace vl {

namespace {

constexpr double kGlideDecay = 0.92;   // per frame
// From a velocity of 2 the frames give 1.84, 1.69 and 1.56, and the next one gives 0.
constexpr double kGlideStop = 1.6;     // units per frame at or below which the glide stops

}  // namespace

LineMosaicScroll::LineMosaicScroll(Private, ScrollPages& container, ScrollControllerConfig config)
    : ScrollControllerBase(container, std::move(config)) {
    // Scroll positions grow forwards while content offsets go negative, hence the sign change here
    // and in setScrollPosition.
    oldPos_ = -config_.startPosition.value_or(0);
    if (config_.startPosition) toPos_ = -*config_.startPosition;
}

std::shared_ptr<LineMosaicScroll> LineMosaicScroll::create(ScrollPages& container, ScrollControllerConfig config) {
    auto controller = std::make_shared<LineMosaicScroll>(Private{}, container, std::move(config));
    controller->setUp(container);
    return controller;
}

void LineMosaicScroll::setScrollPosition(double position) {
    // Setting both to the same value makes the next velocity difference 0, so the jump starts no
    // glide.
    oldPos_ = -position;
    toPos_ = -position;
    vel_ = 0;
    if (!gameObject_->isDead()) step();
}

void LineMosaicScroll::onStart() {
    // Makes step apply the start offset even when the content already stands there.
    firstUpdate_ = true;
    vel_ = 0;
    oldPos_ = -config_.startPosition.value_or(0);
    startListening();
    step();
    model_.loadVisiblePages();
}

void LineMosaicScroll::onStop() { stopListening(); }

void LineMosaicScroll::moveEnded(bool completed, double target) {
    // Without this the content would glide on from its target with the velocity it had before.
    vel_ = 0;
    ScrollControllerBase::moveEnded(completed, target);
}

// With a window of 400 and content of 1000 the offset stays within -600 and 0. Content shorter
// than the window gives a lower limit of 0, which pins it to the start and keeps the clamp's
// limits in order.
double LineMosaicScroll::bound(double target) {
    const double lower = std::min(0.0, config_.scrollSize - model_.totalScrollableSize());
    return std::clamp(target, lower, 0.0);
}

void LineMosaicScroll::step() {
    std::optional<double> t = toPos_;
    if (!snapRunning()) {
        if (startTouchPos_ || animatingContent_) {
            // The velocity is the difference between the last two targets that arrived.
            if (t) {
                // Targets -100 and then -112 give -12. A frame without a new target keeps the last
                // velocity for the release.
                vel_ = *t - oldPos_;
                oldPos_ = *t;
            }
        } else {
            vel_ = std::abs(vel_) > kGlideStop ? vel_ * kGlideDecay : 0;
            // A target that is already waiting wins over the glide.
            if (!t) t = contentOffset() + vel_;
        }
    }
    if (t && (*t != contentOffset() || firstUpdate_)) {
        firstUpdate_ = false;
        // A target is used once, except during a content animation, where it stays set.
        if (!animatingContent_) toPos_.reset();
        const double offset = bound(*t);
        setContentOffset(offset);
        updatePages();
        reportPosition(offset);
    } else if (t && vel_ == 0) {
        atRest();
    }
}

bool LineMosaicScroll::onAreaTouch(const platform::TouchEvent& event) {
    if (snapRunning()) return true;
    switch (event.phase) {
        case platform::TouchPhase::Began:
            startDrag(event);
            setScrollPosition(getScrollPosition());  // stops any glide where the content is
            break;
        case platform::TouchPhase::Moved: followDrag(event); break;
        case platform::TouchPhase::Ended:
        case platform::TouchPhase::Cancelled:
            releaseCapture(event.id);
            startPos_.reset();
            // Clearing this sends step into its glide branch on the next frame.
            startTouchPos_.reset();  // the velocity stays: the content glides on
            break;
    }
    return true;
}

}  // namespace vl
