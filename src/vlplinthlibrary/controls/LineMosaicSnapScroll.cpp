// LineMosaicSnapScroll: elastic ends, focus and the snap at rest.
#include "vlplinthlibrary/controls/LineMosaicSnapScroll.h"

#include <algorithm>
#include <cmath>

#include "vlplinthlibrary/core/VLError.h"

namespace vl {

// Adds yielding ends and a snap at rest to the gliding scroll it derives from. When the base
// reports rest, snap picks a builder, corrects it for the focus offsets and moves the content
// there through moveToPosition. snappingContent_ stays set until that move completes or is
// cancelled, and while it is set neither snap nor focusOnItem does anything. Construction throws
// when the two focus offsets differ.
LineMosaicSnapScroll::LineMosaicSnapScroll(Private, ScrollPages& container, ScrollControllerConfig config)
    : LineMosaicScroll(LineMosaicScroll::Private{}, container, std::move(config)) {
    if (config_.leftFocusOffset != config_.rightFocusOffset) {
        throw Error("LineMosaicSnapScroll :: Error known issue when leftFocusOffset and rightFocusOffset are different");
    }
    focusedIndex_ = config_.focusedIndex;
}

std::shared_ptr<LineMosaicSnapScroll> LineMosaicSnapScroll::create(ScrollPages& container,
                                                                   ScrollControllerConfig config) {
    auto controller = std::make_shared<LineMosaicSnapScroll>(Private{}, container, std::move(config));
    platform::Group& parent = container;
    // setUp calls shared_from_this, so it can run only once the shared_ptr owns the object, not
    // from the constructor.
    controller->setUp(parent);
    // The shift is relative to the position setUp gave the area, so it has to follow setUp.
    if (const auto& shift = controller->config().touchAreaOffset) controller->touchArea()->translate(shift->x, shift->y);
    return controller;
}

// Uses the line's own coordinate, without the half builder size the base subtracts, so builders
// sharing a line share one focus position.
double LineMosaicSnapScroll::focusPosition(const LineMosaicBuilder& builder) const {
    return model_.lineOf(builder).scrollCoord;
}

double LineMosaicSnapScroll::sizeOfBuilders(int first, int count) const {
    double sum = 0;
    const auto& builders = model_.builders();
    for (int i = first; i < first + count && i >= 1 && i <= static_cast<int>(builders.size()); ++i) {
        sum += builders[i - 1]->sizeAlong(scrollableCoord_);
    }
    return sum;
}

// Stopping the glide at an end keeps momentum from pushing further out. With an upper limit of
// -100, a target of -75 is 25 past it and shows at -100 + 2 * 5 = -90.
double LineMosaicSnapScroll::bound(double target) {
    const int count = builderCount();
    // The start of the list stops before its leading builders that never take
    // the focus, the end after its trailing ones; without builders both are 0.
    const double upper = count == 0 ? 0 : -sizeOfBuilders(1, config_.leftFocusOffset) - config_.borderOffset;
    const double lower = count == 0 ? 0
                                    : sizeOfBuilders(count - config_.rightFocusOffset + 1, config_.rightFocusOffset) +
                                          config_.borderOffset - model_.totalScrollableSize();
    if (target <= lower) {
        vel_ = 0;
        return lower - 2 * std::sqrt(lower - target);
    }
    if (target > upper) {
        vel_ = 0;
        return upper + 2 * std::sqrt(target - upper);
    }
    return target;
}

void LineMosaicSnapScroll::snap(std::optional<int> index) {
    const int count = builderCount();
    // A finger on the area, a programmed move or a running snap each take precedence, and an empty
    // list has nothing to focus.
    if (startTouchPos_ || animatingContent_ || snappingContent_ || count == 0) return;
    int focus = index ? *index : model_.getBuilderIndexForPositionClamped(contentOffset()).value_or(1);
    // With 10 builders and offsets of 2, choices 1 to 3 become 3 and choices 8 to 10 become 8. In
    // a list too short for both offsets the second line decides, and its lower bound of 1 keeps
    // the index below valid.
    if (focus <= 1 + config_.leftFocusOffset) focus = std::min(1 + config_.leftFocusOffset, count);
    if (focus >= count - config_.rightFocusOffset) focus = std::max(1, count - config_.rightFocusOffset);
    focusedIndex_ = focus;
    const double target = -focusPosition(*model_.builders()[focus - 1]);
    // The focus is already updated here, but content exactly in place gets neither sound nor move.
    if (contentOffset() == target) return;
    playSnapSound();
    snappingContent_ = true;
    std::weak_ptr<ScrollControllerBase> weak = shared_from_this();
    auto done = [weak] {
        if (auto self = std::static_pointer_cast<LineMosaicSnapScroll>(weak.lock())) self->snappingContent_ = false;
    };
    ScrollMoveParams move;
    move.pos = target;
    move.transition = "inOutSine";
    move.onComplete = done;
    // Cancelling must clear the flag too, or no later snap could start.
    move.onCancel = done;
    moveToPosition(std::move(move));
}

void LineMosaicSnapScroll::focusOnItem(int index) {
    if (snappingContent_) return;
    const int count = builderCount();
    if (count == 0) return;
    index = std::clamp(index, 1, count);
    if (index == focusedIndex_) return;
    focusedIndex_ = index;
    // snap applies the focus offsets to the index again, so with offsets of 2 in a list of 10,
    // asking for item 1 focuses item 3.
    snap(index);
}

}  // namespace vl
