// VLTouchLocker: invisible rectangles that swallow touches (see the header).
#include "vlplinthlibrary/objects/VLTouchLocker.h"

#include <algorithm>
#include <cmath>

#include "platform/display/Display.h"
#include "vlplinthlibrary/core/VLContext.h"

namespace vl {

platform::Bounds visibleScreen(const Context& context) {
    const auto* display = context.find<platform::Display>();
    if (display == nullptr) return platform::Bounds::of(0, 0, 480, 320);
    const auto& scaling = display->scaling();
    const double left = scaling.screenOriginX(), top = scaling.screenOriginY();
    return platform::Bounds::of(left, top, left + scaling.actualContentWidth(), top + scaling.actualContentHeight());
}

// Halves go up toward positive infinity, so 10.5 gives 11 and -2.5 gives -2, where std::round
// would give -3.
double VLTouchLocker::roundCorner(double value) { return std::floor(value + 0.50001); }

std::shared_ptr<platform::Rect> VLTouchLocker::newLocker(double margin, double baseWidth, double baseHeight,
                                                         double left, double top) {
    const double width = baseWidth + 2 * margin, height = baseHeight + 2 * margin;
    auto rect = platform::Rect::create(width, height);
    // The position is the rectangle's centre, hence the half sizes. With margin 10 and a 100 by 50
    // base at (20.5, 0), the size is 120 by 70 and the centre (71, 25), so it spans 11 to 131
    // across and -10 to 60 down.
    rect->setPosition(roundCorner(left) - margin + width / 2, roundCorner(top) - margin + height / 2);
    rect->setVisible(false);
    rect->setHitTestable(true);
    // Returning true marks the event as handled, so it goes no further. Taps are delivered
    // separately from touches and need their own listener.
    rect->addTouchListener([](const platform::TouchEvent&) { return true; });
    rect->addTapListener([](const platform::TapEvent&) { return true; });
    rect->name = "touchLock";
    return rect;
}

std::shared_ptr<platform::Rect> VLTouchLocker::newGlobalLocker(double margin) const {
    const platform::Bounds screen = visibleScreen(context_);
    return newLocker(margin, screen.width(), screen.height(), screen.xMin, screen.yMin);
}

std::shared_ptr<platform::Rect> VLTouchLocker::newLocalLocker(platform::Group& group, double margin) {
    const platform::Bounds content = group.contentBounds();
    // The corner in the coordinates of the group's children, where the lock goes.
    const platform::Matrix toChildren = (group.contentTransform() * group.childOffset()).inverse();
    // The bounds are in content coordinates, but a child is placed in the group's own. For an
    // unscaled group at (100, 50) with no child offset, a content corner at (110, 70) becomes (10,
    // 20).
    const platform::Point corner = toChildren.apply(content.xMin, content.yMin);
    return newLocker(margin, group.contentWidth(), group.contentHeight(), corner.x, corner.y);
}

void VLTouchLocker::lockGlobalTouch(platform::Group& group, double margin) {
    unlockTouch(group);
    lay(group, newGlobalLocker(margin));
}

void VLTouchLocker::lockLocalTouch(platform::Group& group, double margin) {
    // The old lock has to leave before the group is measured, or its rectangle and margin could
    // count as content and enlarge the new one.
    unlockTouch(group);
    lay(group, newLocalLocker(group, margin));
}

void VLTouchLocker::lay(platform::Group& group, std::shared_ptr<platform::Rect> rect) {
    prune();
    group.insert(rect);
    // Only weak references are recorded, so the group's child list is what keeps the rectangle
    // alive. The group must itself be owned by a shared_ptr; otherwise its weak pointer is empty
    // and the next prune() forgets the lock.
    locks_.emplace_back(group.weak_from_this(), rect);
}

void VLTouchLocker::unlockTouch(platform::Group& group) {
    prune();
    auto it = std::find_if(locks_.begin(), locks_.end(),
                           [&group](const auto& lock) { return lock.first.lock().get() == &group; });
    if (it == locks_.end()) return;
    if (auto rect = it->second.lock()) rect->removeSelf();
    locks_.erase(it);
}

// Does not prune: an expired owner locks to null and so matches no group, and an expired rectangle
// comes back as null.
std::shared_ptr<platform::Rect> VLTouchLocker::touchLock(const platform::Group& group) const {
    for (const auto& [owner, rect] : locks_) {
        if (owner.lock().get() == &group) return rect.lock();
    }
    return nullptr;
}

void VLTouchLocker::prune() {
    locks_.erase(std::remove_if(locks_.begin(), locks_.end(),
                                [](const auto& lock) { return lock.first.expired() || lock.second.expired(); }),
                 locks_.end());
}

}  // namespace vl
