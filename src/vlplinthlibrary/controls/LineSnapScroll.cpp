// LineSnapScroll: swipes that move the focus by one item, and the snap.
#include "vlplinthlibrary/controls/LineSnapScroll.h"

#include <algorithm>
#include <cmath>

#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/objects/VLTouchLocker.h"

namespace vl {

namespace {
// Turns a long enough drag into a focus change of one item and then brings the focused item into
// place. Touches only record the drag and set toPos_; step applies it each frame through bound and
// starts the snap once neither a drag nor a programmed move is active. For the length of a snap
// listening_ is off and the touch lock is held, and endSnap restores both. create must make
// touchGroup_ before setUp, since the touch area goes into it.
constexpr double kSwipeLength = 50;  // content units a drag must exceed to move the focus
}  // namespace

LineSnapScroll::LineSnapScroll(Private, ScrollPages& container, ScrollControllerConfig config)
    : ScrollControllerBase(container, std::move(config)) {
    focusedIndex_ = config_.focusedIndex;
}

std::shared_ptr<LineSnapScroll> LineSnapScroll::create(ScrollPages& container, ScrollControllerConfig config) {
    auto controller = std::make_shared<LineSnapScroll>(Private{}, container, std::move(config));
    controller->touchGroup_ = platform::Group::create();
    container.insert(1, controller->touchGroup_);
    controller->setUp(*controller->touchGroup_);
    return controller;
}

void LineSnapScroll::onStart() {
    listening_ = true;
    startListening();
    animatingContent_ = false;
    needsSnap_ = false;
    if (builderCount() > 0) {
        const int index = std::clamp(focusedIndex_, 1, builderCount());
        // The content is put at the focused item directly, without a tween. The pages are updated
        // afterwards, so that they match the new offset.
        setContentOffset(-focusPosition(*model_.builders()[index - 1]));
    }
    updatePages();
}

void LineSnapScroll::onStop() {
    animatingContent_ = false;
    needsSnap_ = false;
    toPos_.reset();
    startPos_.reset();
    startTouchPos_.reset();
    stopListening();
    // A stop can fall in the middle of a snap, so the lock is released here as well as in endSnap.
    context_.get<VLTouchLocker>().unlockTouch(*touchGroup_);
}

// Dropping toPos_ on completion matters: with the move flag cleared, step would take a leftover
// target for a drag, set needsSnap_ and snap again without end. After a cancel the target stays,
// so the next step does ask for a new snap.
void LineSnapScroll::moveEnded(bool completed, double target) {
    if (completed) {
        setContentOffset(target);
        toPos_.reset();
    }
    ScrollControllerBase::moveEnded(completed, target);
}

double LineSnapScroll::bound(double target) {
    // A programmed move starts from the offset already shown, so bending it again would make the
    // content jump: 16 past the start would become 8.
    if (!config_.elasticOnBorders || animatingContent_) return target;
    // An area of 300 and content of 1000 give a lower limit of -700, and a target of -716 shows at
    // -700 - 2 * 4 = -708. For content shorter than the area both limits are 0.
    const double upper = 0, lower = std::min(0.0, config_.scrollSize - model_.totalScrollableSize());
    if (target > upper) {
        // Holds true past the start, false past the end and nothing in between; snap chooses its
        // easing by it.
        outOfBorders_ = true;
        return upper + 2 * std::sqrt(target - upper);
    }
    if (target < lower) {
        outOfBorders_ = false;
        return lower - 2 * std::sqrt(lower - target);
    }
    outOfBorders_.reset();
    return target;
}

void LineSnapScroll::step() {
    if (toPos_) {
        const double offset = bound(*toPos_);
        setContentOffset(offset);
        // A drag target is used up in one frame and leaves a snap due, even if the focus does not
        // change. During a programmed move toPos_ belongs to the tween and must stay.
        if (!animatingContent_) {
            needsSnap_ = true;
            toPos_.reset();
        }
        reportPosition(offset);
        updatePages();
    }
    if (!startTouchPos_ && !animatingContent_ && needsSnap_) snap();
}

void LineSnapScroll::snap() {
    needsSnap_ = false;
    if (builderCount() == 0) return;
    // Touches are shut out before the move begins. Even with the content already in place the move
    // lasts the default minimum of 200 ms, and its end reopens the area.
    listening_ = false;
    context_.get<VLTouchLocker>().lockLocalTouch(*touchGroup_);
    playSnapSound();
    const int index = std::clamp(focusedIndex_, 1, builderCount());
    std::weak_ptr<ScrollControllerBase> weak = shared_from_this();
    auto done = [weak] {
        if (auto self = std::static_pointer_cast<LineSnapScroll>(weak.lock())) self->endSnap();
    };
    ScrollMoveParams move;
    move.pos = -focusPosition(*model_.builders()[index - 1]);
    // Only a return from past the start eases out; from past the end it eases in and out.
    move.transition = outOfBorders_ == true ? "outQuint" : "inOutSine";
    move.onComplete = done;
    move.onCancel = done;  // a cancelled snap must not leave the area deaf and locked
    moveToPosition(std::move(move));
}

void LineSnapScroll::endSnap() {
    context_.get<VLTouchLocker>().unlockTouch(*touchGroup_);
    listening_ = true;
}

void LineSnapScroll::focusOnItem(int index) {
    if (builderCount() == 0) return;
    index = std::clamp(index, 1, builderCount());
    if (index == focusedIndex_) return;
    focusedIndex_ = index;
    // Only marks the snap as due; step starts it. A swipe back from item 1 is clamped to 1 and
    // returns above, leaving the drag's own mark to bring the content back.
    needsSnap_ = true;
}

void LineSnapScroll::endDrag(int id) {
    releaseCapture(id);
    startPos_.reset();
    startTouchPos_.reset();
    toPos_.reset();
}

bool LineSnapScroll::onAreaTouch(const platform::TouchEvent& event) {
    if (!listening_) return false;
    if (!isScrollEnabled_) return true;
    switch (event.phase) {
        case platform::TouchPhase::Began: startDrag(event); break;
        case platform::TouchPhase::Moved: followDrag(event); break;
        case platform::TouchPhase::Ended:
            if (startTouchPos_) {
                const double swipe = touchCoordinate(event) - *startTouchPos_;
                // Measured before endDrag clears the start. A drag from 100 to 160 selects the
                // previous item, while one to exactly 150 changes nothing.
                if (std::abs(swipe) > kSwipeLength) focusOnItem(swipe > 0 ? focusedIndex_ - 1 : focusedIndex_ + 1);
            }
            endDrag(event.id);
            break;
        case platform::TouchPhase::Cancelled: endDrag(event.id); break;
    }
    return true;
}

}  // namespace vl
